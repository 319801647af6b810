#pragma once

#include "editor/NortakRecord.h"
#include "editor/NortakUserTable.h"

#include <QWidget>

#include <memory>

class QAbstractItemModel;
class QTabWidget;
class QTableView;

namespace qel::editor {

class NortakUserPgmModel;

// QEL Nortak's "PGM de usuário" page: which users may switch each output.
// The sub-page "PGM" (GridPGMUsuario) holds the wired outputs 1..17 as the
// columns "01".."17", "PGM sem fio" (GridPGMSemFioUsuario) the wireless
// outputs 1..15 as "18".."32". Row 0 is "Master", always allowed; then one
// row per user of the password grid, in its order.
//
// The page works on the user table the "Senhas" page owns: the permission
// cells live beside the users there, so inserting or removing users on that
// page keeps every other user's cells, unsaved edits included.
class NortakUserPgmPage : public QWidget {
    Q_OBJECT
public:
    // Grid column 0 is the user; output j is column j.
    static constexpr int ColumnUsuario = 0;

    explicit NortakUserPgmPage(NortakUserTable &table, QWidget *parent = nullptr);
    ~NortakUserPgmPage() override;

    // CarregaPaginaPGMUsuario over the users the table lists now (the
    // "Senhas" page loads first). `reference`, when given, is copied: cells
    // that differ from it are drawn in red while compare is on.
    void load(const NortakRecord &record, const NortakRecord *reference);
    // SalvaPaginaPGMUsuario.
    void save(NortakRecord &record) const;

    // Read-only: no cell takes a check.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // The record the cells are coloured against, copied (null: none).
    void setReference(const NortakRecord *reference);
    // Whether cells are coloured against the reference record.
    void setCompare(bool on);

    QTabWidget *tabs() const { return m_tabs; }
    QTableView *wiredView() const { return m_wiredView; }
    QTableView *wirelessView() const { return m_wirelessView; }
    QAbstractItemModel *wiredModel() const;
    QAbstractItemModel *wirelessModel() const;

public slots:
    // AtualizaPGMUsuarios: users were inserted into or removed from the
    // table; the rows follow it, each user keeping its cells.
    void usersChanged();

signals:
    // The operator changed a permission.
    void changed();

private:
    NortakUserTable &m_table;
    std::unique_ptr<NortakRecord> m_reference;
    NortakUserPgmModel *m_wiredModel = nullptr;
    NortakUserPgmModel *m_wirelessModel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_wiredView = nullptr;
    QTableView *m_wirelessView = nullptr;
    bool m_readOnly = false;
};

} // namespace qel::editor
