#pragma once

#include "history/HistoryNames.h"
#include "history/HistoryQuery.h"
#include "history/TableExport.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qel {

// The history list. It reads the entries of its filter a page at a time as
// the view scrolls (each page twice the one before, from kBatch), so a long
// history shows at once; the search and the exports read the rest when they
// need it. Entries are held as numbers and turned into text only when a cell
// is shown. The drop-down filters of three columns narrow the query itself.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 1000;

    explicit HistoryTableModel(QObject *parent = nullptr);

    // Runs `filter` and reads its first page; the column filters are reset.
    Status setQuery(const QSqlDatabase &db, const HistoryFilter &filter, HistoryNameBook names);
    void clear();

    // The rows read so far, and whether the query has more.
    int loadedCount() const { return static_cast<int>(m_entries.size()); }
    bool complete() const { return m_complete; }
    Status loadAll();
    QString cellText(int row, int column) const;
    const HistoryEntry &entry(int row) const { return m_entries[row]; }

    // The names a column's drop-down offers: those of the codes found by the
    // query (column filters aside), distinct and sorted.
    Result<QStringList> distinctValues(int column) const;
    // A column's filter: none shows every row ("[Todos]"); an empty text
    // shows the rows whose cell is empty.
    Status setColumnFilter(int column, const std::optional<QString> &value);
    std::optional<QString> columnFilter(int column) const;

    // Every row of the query, for the exports (reads the rest first).
    Result<TextTable> textTable();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The error of the last page read while scrolling, if any.
    const Status &lastError() const { return m_lastError; }

private:
    Status reload();
    // The next `size` entries after those read (all of them for 0).
    Result<std::vector<HistoryEntry>> nextPage(int size) const;
    Status appendPage(int size);
    QString nameOf(int column, int code, bool operatorSubject = false) const;

    QSqlDatabase m_db;
    HistoryFilter m_base;
    HistoryFilter m_filter;
    HistoryNameBook m_names;
    std::vector<HistoryEntry> m_entries;
    bool m_complete = true;
    std::array<std::optional<QString>, HistoryColumnCount> m_filters;
    QStringList m_headers;
    Status m_lastError;
};

} // namespace qel
