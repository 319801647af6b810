#pragma once

#include "history/HistoryNames.h"
#include "history/HistoryQuery.h"
#include "history/TableExport.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <vector>

namespace qel {

// The history list: the entries of one query, narrowed by the drop-down
// filters of three columns. Entries are held as numbers and turned into text
// only when a cell is shown, and the view is handed the rows in batches as it
// scrolls, so a long history opens at once.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 1000;

    explicit HistoryTableModel(QObject *parent = nullptr);

    void setEntries(std::vector<HistoryEntry> entries, HistoryNameBook names);
    void clear();

    // All entries of the query, and those the column filters let through.
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    int filteredCount() const { return static_cast<int>(m_visible.size()); }
    QString cellText(int filteredRow, int column) const;
    const HistoryEntry &entry(int filteredRow) const { return m_entries[m_visible[filteredRow]]; }

    // The distinct texts of a column over all entries, sorted.
    QStringList distinctValues(int column) const;
    // A column's filter: empty shows every row ("[Todos]").
    void setColumnFilter(int column, const QString &value);
    QString columnFilter(int column) const;
    // Makes sure the view has been handed `filteredRow` (for the find dialog).
    void fetchUpTo(int filteredRow);

    // The rows the filters let through, for the exports.
    TextTable textTable() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void refilter();

    std::vector<HistoryEntry> m_entries;
    HistoryNameBook m_names;
    std::vector<int> m_visible;
    int m_fetched = 0;
    std::array<QString, HistoryColumnCount> m_filters;
    QStringList m_headers;
};

} // namespace qel
