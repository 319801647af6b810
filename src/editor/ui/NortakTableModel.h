#pragma once

#include "editor/NortakRecord.h"
#include "editor/NortakUserTable.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

namespace qel::editor {

// What QEL Nortak's user grids share: a view over the users table, cells read
// from it when drawn, read-only mode and the colours against a reference.
class NortakTableModel : public QAbstractTableModel {
public:
    NortakTableModel(NortakUserTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table) {}

    // Called after every edit that changed a cell.
    std::function<void()> onEdited;

    void setReadOnly(bool on)
    {
        m_readOnly = on;
        refreshAll();
    }
    void setReference(const NortakRecord *reference)
    {
        m_reference = reference;
        refreshAll();
    }
    void setCompare(bool on)
    {
        m_compare = on;
        refreshAll();
    }
    void setGrey(const QColor &grey) { m_grey = grey; }
    // The table's rows were replaced.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void refreshAll()
    {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

protected:
    NortakUserTable &m_table;
    const NortakRecord *m_reference = nullptr;
    bool m_compare = false;
    bool m_readOnly = false;
    QColor m_grey;
};

} // namespace qel::editor
