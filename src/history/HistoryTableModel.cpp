#include "history/HistoryTableModel.h"

#include <QSet>

#include <algorithm>

namespace qel {

HistoryTableModel::HistoryTableModel(QObject *parent) : QAbstractTableModel(parent), m_headers(historyHeaders()) {}

void HistoryTableModel::setEntries(std::vector<HistoryEntry> entries, HistoryNameBook names)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_names = std::move(names);
    m_filters = {};
    refilter();
    endResetModel();
}

void HistoryTableModel::clear() { setEntries({}, HistoryNameBook()); }

void HistoryTableModel::refilter()
{
    m_visible.clear();
    m_visible.reserve(m_entries.size());
    const bool anyFilter = std::any_of(m_filters.begin(), m_filters.end(), [](const QString &f) { return !f.isEmpty(); });
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        bool shown = true;
        for (int column = 0; anyFilter && shown && column < HistoryColumnCount; ++column) {
            if (!m_filters[column].isEmpty())
                shown = historyCell(m_entries[i], column, m_names) == m_filters[column];
        }
        if (shown)
            m_visible.push_back(i);
    }
    m_fetched = std::min(kBatch, filteredCount());
}

QString HistoryTableModel::cellText(int filteredRow, int column) const
{
    if (filteredRow < 0 || filteredRow >= filteredCount())
        return {};
    return historyCell(entry(filteredRow), column, m_names);
}

QStringList HistoryTableModel::distinctValues(int column) const
{
    QSet<QString> seen;
    for (const HistoryEntry &e : m_entries)
        seen.insert(historyCell(e, column, m_names));
    QStringList values(seen.begin(), seen.end());
    std::sort(values.begin(), values.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return values;
}

void HistoryTableModel::setColumnFilter(int column, const QString &value)
{
    if (column < 0 || column >= HistoryColumnCount || m_filters[column] == value)
        return;
    beginResetModel();
    m_filters[column] = value;
    refilter();
    endResetModel();
}

QString HistoryTableModel::columnFilter(int column) const
{
    return column >= 0 && column < HistoryColumnCount ? m_filters[column] : QString();
}

void HistoryTableModel::fetchUpTo(int filteredRow)
{
    const int wanted = std::min(filteredRow + 1, filteredCount());
    if (wanted <= m_fetched)
        return;
    beginInsertRows(QModelIndex(), m_fetched, wanted - 1);
    m_fetched = wanted;
    endInsertRows();
}

TextTable HistoryTableModel::textTable() const
{
    return TextTable{m_headers, filteredCount(), [this](int row, int column) { return cellText(row, column); }};
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_fetched; }

int HistoryTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : HistoryColumnCount; }

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_fetched)
        return {};
    return cellText(index.row(), index.column());
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A narrowed column is marked, so that the operator sees why rows are missing.
    return m_filters[section].isEmpty() ? m_headers[section] : m_headers[section] + QStringLiteral(" *");
}

bool HistoryTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_fetched < filteredCount();
}

void HistoryTableModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        fetchUpTo(std::min(m_fetched + kBatch, filteredCount()) - 1);
}

} // namespace qel
