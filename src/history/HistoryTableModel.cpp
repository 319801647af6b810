/*
 * Presents history entries to Qt views and pages through loadHistory as the view scrolls. setQuery
 * stores the base filter and names and calls reload, which turns column-filter names into code
 * lists via distinctHistoryCodes and then reads the first page. fetchMore and loadAll append later
 * pages through appendPage, each starting after the last entry held. Cells become text only on
 * request, through historyCell and the stored name book.
 */
#include "history/HistoryTableModel.h"

#include "base/NameTables.h"

#include <algorithm>

namespace qel {
namespace {

QStringList sortedNames(QStringList names)
{
    // Duplicates are removed first, so two codes sharing a name offer a single choice.
    names.removeDuplicates();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return names;
}

} // namespace

HistoryTableModel::HistoryTableModel(QObject *parent) : QAbstractTableModel(parent), m_headers(historyHeaders()) {}

Status HistoryTableModel::setQuery(const QSqlDatabase &db, const HistoryFilter &filter, HistoryNameBook names)
{
    m_db = db;
    m_base = filter;
    m_names = std::move(names);
    // A new query drops earlier column filters before its first page is read.
    m_filters = {};
    return reload();
}

void HistoryTableModel::clear()
{
    beginResetModel();
    m_db = QSqlDatabase();
    m_entries.clear();
    // Marked complete so canFetchMore stops the view from paging an empty model.
    m_complete = true;
    m_filters = {};
    m_names = HistoryNameBook();
    endResetModel();
}

Status HistoryTableModel::reload()
{
    // The reset brackets the queries as well as the change of rows.
    beginResetModel();
    m_entries.clear();
    m_complete = false;
    m_filter = m_base;
    Status status;
    // A picked name may stand for several codes; each found code whose name equals the pick is
    // kept. If none does, the list is empty and whereOf makes the query return nothing. An empty
    // pick keeps the codes whose name is empty.
    if (m_filters[ColResponsavel] || m_filters[ColOcorrencia] || m_filters[ColClienteUsuario]) {
        // A chosen name stands for every code found with that name.
        auto codes = distinctHistoryCodes(m_db, m_base);
        if (!codes) {
            status = codes.error();
        } else {
            auto matching = [this](int column, const QList<int> &found, bool operatorSubject) {
                QList<int> chosen;
                for (int code : found) {
                    if (nameOf(column, code, operatorSubject) == m_filters[column])
                        chosen << code;
                }
                return chosen;
            };
            if (m_filters[ColResponsavel])
                m_filter.responsaveis = matching(ColResponsavel, codes->operadores, false);
            if (m_filters[ColOcorrencia])
                m_filter.acoes = matching(ColOcorrencia, codes->acoes, false);
            if (m_filters[ColClienteUsuario]) {
                m_filter.clientesSujeito = matching(ColClienteUsuario, codes->clientesSujeito, false);
                // Client and operator subjects are matched separately, since one number may name a
                // different client and operator.
                m_filter.operadoresSujeito = matching(ColClienteUsuario, codes->operadoresSujeito, true);
            }
        }
    }
    if (status) {
        auto page = nextPage(kBatch);
        if (page) {
            m_entries = std::move(*page);
            // Only a short first page means nothing more: 999 rows leaves it complete, exactly
            // 1000 leaves it open and the next fetch may return none.
            m_complete = loadedCount() < kBatch;
        } else {
            status = page.error();
        }
    }
    // On any failure paging stops, and the error is kept for lastError.
    if (!status)
        m_complete = true;
    endResetModel();
    m_lastError = status;
    return status;
}

Result<std::vector<HistoryEntry>> HistoryTableModel::nextPage(int size) const
{
    std::optional<HistoryPageStart> start;
    // The page starts after the last entry held; with none held it starts at the beginning.
    if (!m_entries.empty())
        start = HistoryPageStart{m_entries.back().dataMs, m_entries.back().codigo};
    return loadHistory(m_db, m_filter, size, start);
}

Status HistoryTableModel::appendPage(int size)
{
    auto page = nextPage(size);
    if (!page) {
        m_complete = true;
        return m_lastError = page.error();
    }
    // Size 0 reads everything left, so it always completes.
    m_complete = size == 0 || static_cast<int>(page->size()) < size;
    // Rows are announced only for a non-empty page, since an empty page would give an inverted
    // insert range.
    if (!page->empty()) {
        const int first = loadedCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(page->size()) - 1);
        m_entries.insert(m_entries.end(), page->begin(), page->end());
        endInsertRows();
    }
    return {};
}

Status HistoryTableModel::loadAll()
{
    if (m_complete)
        return {};
    return appendPage(0);
}

QString HistoryTableModel::nameOf(int column, int code, bool operatorSubject) const
{
    switch (column) {
    case ColResponsavel:
        return m_names.operatorName(code);
    case ColOcorrencia:
        return HistoryActionName(code);
    case ColClienteUsuario:
        return operatorSubject ? m_names.operatorName(code) : m_names.clientName(code);
    default:
        return {};
    }
}

QString HistoryTableModel::cellText(int row, int column) const
{
    if (row < 0 || row >= loadedCount())
        return {};
    return historyCell(m_entries[row], column, m_names);
}

Result<QStringList> HistoryTableModel::distinctValues(int column) const
{
    auto codes = distinctHistoryCodes(m_db, m_base);
    if (!codes)
        return codes.error();
    QStringList names;
    switch (column) {
    case ColResponsavel:
        for (int code : codes->operadores)
            names << nameOf(column, code);
        break;
    case ColOcorrencia:
        for (int code : codes->acoes)
            names << nameOf(column, code);
        break;
    case ColClienteUsuario:
        for (int code : codes->clientesSujeito)
            names << nameOf(column, code, false);
        for (int code : codes->operadoresSujeito)
            names << nameOf(column, code, true);
        break;
    default:
        break;
    }
    return sortedNames(names);
}

Status HistoryTableModel::setColumnFilter(int column, const std::optional<QString> &value)
{
    // An out-of-range column or an unchanged value leaves the model as it is and skips the reload.
    if (column < 0 || column >= HistoryColumnCount || m_filters[column] == value)
        return {};
    m_filters[column] = value;
    return reload();
}

std::optional<QString> HistoryTableModel::columnFilter(int column) const
{
    return column >= 0 && column < HistoryColumnCount ? m_filters[column] : std::nullopt;
}

Result<TextTable> HistoryTableModel::textTable()
{
    if (Status all = loadAll(); !all)
        return all.error();
    // The cell callback reads through this model, so the table shows the model's current rows and
    // depends on the model staying alive.
    return TextTable{m_headers, loadedCount(), [this](int row, int column) { return cellText(row, column); }};
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : loadedCount();
}

int HistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : HistoryColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= loadedCount())
        return {};
    // What an entry changed is often longer than its column: the whole text
    // shows when the pointer rests on it.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == ColAlteracoes))
        return cellText(index.row(), index.column());
    return {};
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A narrowed column is marked, so that the operator sees why rows are missing.
    return m_filters[section] ? m_headers[section] + QStringLiteral(" *") : m_headers[section];
}

bool HistoryTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

void HistoryTableModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && !m_complete)
        (void)appendPage(std::max(kBatch, loadedCount()));
}

} // namespace qel
