/*
 * A dialog that lists a client's backups, lets the user choose or delete one, sort by the leading
 * columns and filter by kind. CarregaConfiguracoesBackup loads m_rows and fillGrid rebuilds the
 * grid from it; each line keeps the index of its row on the Cod cell, so sorting and hiding never
 * lose the link. applyFilter hides lines and makes the first shown one current, and updateButtons
 * enables Ok and deletion from currentBackup. choose copies the current row into m_chosen and
 * accepts; deletion asks, removes, writes history and reloads.
 */
#include "records/ui/TFormBuscaBackup.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "history/HistoryBrowser.h"
#include "widgets/ListGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {
namespace {

// The row of m_rows a grid line shows; kept on the "Cod" cell, since sorting
// moves the lines.
constexpr int kRowIndexRole = Qt::UserRole + 1;
// The key SortedItem::operator< compares; a cell whose key is empty is compared by its text.
constexpr int kSortKeyRole = Qt::UserRole + 2;

// A cell that sorts by a key of its own: the code as a number, the date as a
// time (its text, day first, would sort 02/01 after 01/02), names as words.
class SortedItem : public QTableWidgetItem {
public:
    SortedItem(const QString &text, const QVariant &key) : QTableWidgetItem(text) { setData(kSortKeyRole, key); }

    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant mine = data(kSortKeyRole);
        const QVariant theirs = other.data(kSortKeyRole);
        // Keys are compared as values only when both cells hold a date-time or both a 64-bit
        // integer; the name cells (keyed by a string) and the content cells (no key) fall back to
        // locale-aware text.
        if (mine.typeId() == QMetaType::QDateTime && theirs.typeId() == QMetaType::QDateTime)
            return mine.toDateTime() < theirs.toDateTime();
        if (mine.typeId() == QMetaType::LongLong && theirs.typeId() == QMetaType::LongLong)
            return mine.toLongLong() < theirs.toLongLong();
        return text().localeAwareCompare(other.text()) < 0;
    }
};

} // namespace

TFormBuscaBackup::TFormBuscaBackup(BackupWindowHost host, QWidget *parent)
    : QDialog(parent), m_host(std::move(host)), m_prompter(Prompter::boxes())
{
    setWindowTitle(TranslateCaption("Backup das configurações"));
    resize(560, 380);

    m_grid = newListGrid({TranslateCaption("Cod"), TranslateCaption("Data"), TranslateCaption("Responsável"),
                          TranslateCaption("Conteúdo do backup")},
                         this);
    m_grid->setColumnWidth(ColCod, 60);
    m_grid->setColumnWidth(ColData, 140);
    m_grid->setColumnWidth(ColResponsavel, 170);
    // Header clicks are handled by headerClicked, which sorts or opens the kind menu.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormBuscaBackup::headerClicked);
    // Ok and deletion follow the current cell through updateButtons.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TFormBuscaBackup::updateButtons);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFormBuscaBackup::choose);

    m_remove = new QAction(TranslateCaption("Excluir registro"), m_grid);
    connect(m_remove, &QAction::triggered, this, &TFormBuscaBackup::excluirRegistro);
    m_grid->addAction(m_remove);
    // Deletion is offered in the grid's context menu through its action list.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_ok = new QPushButton(TranslateCaption("&Ok"), this);
    m_cancel = new QPushButton(TranslateCaption("&Cancelar"), this);
    // Ok is the default button, but Enter inside the grid is taken by eventFilter.
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFormBuscaBackup::choose);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    updateButtons();
}

bool TFormBuscaBackup::CarregaConfiguracoesBackup(qint64 clientCode)
{
    m_clientCode = clientCode;
    m_chosen.reset();
    Result<QList<records::BackupRow>> rows = records::listBackups(database(), clientCode);
    // On failure the grid is still rebuilt from an empty list, so no rows from an earlier load
    // remain; the error is shown after.
    m_rows = rows.valueOr({});
    fillGrid();
    if (!rows) {
        m_prompter.show(this, captionErro(), rows.errorMessage());
        return false;
    }
    return true;
}

void TFormBuscaBackup::fillGrid()
{
    // Clearing to zero lines first drops every old item before the new lines are filled.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const records::BackupRow &row = m_rows[i];
        // The code is keyed as a 64-bit integer and the date as a QDateTime, so both sort by
        // value.
        auto *code = new SortedItem(QString::number(row.code), QVariant::fromValue(row.code));
        // The index is stored before any sorting, while line i still shows row i.
        code->setData(kRowIndexRole, i);
        m_grid->setItem(i, ColCod, code);
        m_grid->setItem(i, ColData, new SortedItem(records::backupDateText(row), row.when));
        m_grid->setItem(i, ColResponsavel, new SortedItem(row.operatorName, row.operatorName));
        m_grid->setItem(i, ColConteudo, new SortedItem(records::backupKindText(row.kind), QVariant()));
    }
    // New items arrive in m_rows order, so the last chosen sort is applied again.
    if (m_sortColumn >= 0)
        m_grid->sortItems(m_sortColumn, m_sortOrder);
    applyFilter();
}

void TFormBuscaBackup::applyFilter()
{
    int firstShown = -1;
    for (int line = 0; line < m_grid->rowCount(); ++line) {
        // The row is found through the stored index, since after sorting the line number no longer
        // matches it.
        const int index = m_grid->item(line, ColCod)->data(kRowIndexRole).toInt();
        const bool shown = !m_kindFilter || m_rows[index].kind == *m_kindFilter;
        m_grid->setRowHidden(line, !shown);
        if (shown && firstShown < 0)
            firstShown = line;
    }
    if (firstShown >= 0)
        m_grid->setCurrentCell(firstShown, ColCod);
    else
        m_grid->setCurrentCell(-1, -1);
    updateButtons();
}

const records::BackupRow *TFormBuscaBackup::currentBackup() const
{
    const int line = m_grid->currentRow();
    // A hidden current line counts as no selection, so a filtered-out row cannot be chosen.
    if (line < 0 || m_grid->isRowHidden(line) || m_grid->item(line, ColCod) == nullptr)
        return nullptr;
    const int index = m_grid->item(line, ColCod)->data(kRowIndexRole).toInt();
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

void TFormBuscaBackup::updateButtons()
{
    const records::BackupRow *row = currentBackup();
    m_ok->setEnabled(row != nullptr);
    // A row without a valid time can be chosen but not deleted.
    m_remove->setEnabled(row != nullptr && row->when.isValid());
}

QStringList TFormBuscaBackup::kindFilterChoices() const
{
    return {todosText(), records::backupKindText(records::BackupKind::Configuracao),
            records::backupKindText(records::BackupKind::Mensagens)};
}

void TFormBuscaBackup::applyKindFilter(const QString &choice)
{
    m_kindFilter.reset();
    for (records::BackupKind kind : {records::BackupKind::Configuracao, records::BackupKind::Mensagens})
        if (choice == records::backupKindText(kind))
            m_kindFilter = kind;
    applyFilter();
}

void TFormBuscaBackup::showKindFilterMenu()
{
    // Shown without waiting for it: the choice arrives through its action.
    auto *menu = new QMenu(this);
    // Each click makes a new menu, which is freed once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString current = m_kindFilter ? records::backupKindText(*m_kindFilter) : todosText();
    for (const QString &choice : kindFilterChoices()) {
        QAction *action = menu->addAction(choice);
        action->setCheckable(true);
        action->setChecked(choice == current);
        connect(action, &QAction::triggered, this, [this, choice] { applyKindFilter(choice); });
    }
    QHeaderView *header = m_grid->horizontalHeader();
    // The menu opens under the header, at the left edge of the content column.
    menu->popup(header->mapToGlobal(QPoint(header->sectionViewportPosition(ColConteudo), header->height())));
}

void TFormBuscaBackup::sortByColumn(int column)
{
    // Columns from ColConteudo on are never sorted.
    if (column < 0 || column >= ColConteudo)
        return;
    // Clicking the sorted column while ascending gives descending; any other click gives
    // ascending. Example: Data clicked three times sorts ascending, descending, ascending.
    m_sortOrder =
        column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
    m_grid->sortItems(m_sortColumn, m_sortOrder);
    // The current line moves with its row.
    if (currentBackup() != nullptr)
        m_grid->scrollToItem(m_grid->item(m_grid->currentRow(), ColCod));
}

void TFormBuscaBackup::headerClicked(int column)
{
    if (column == ColConteudo)
        showKindFilterMenu();
    else
        sortByColumn(column);
}

void TFormBuscaBackup::choose()
{
    const records::BackupRow *row = currentBackup();
    if (row == nullptr)
        return;
    // A copy is kept because the next load replaces m_rows.
    m_chosen = *row;
    accept();
}

void TFormBuscaBackup::excluirRegistro()
{
    const records::BackupRow *current = currentBackup();
    if (current == nullptr || !current->when.isValid())
        return;
    // Copied before the prompt and the reload, since CarregaConfiguracoesBackup replaces the
    // m_rows that current points into.
    const records::BackupRow row = *current;
    const QString question = Translate("Confirma exclusão do registro de backup") + QLatin1Char(' ') +
                             records::backupDateText(row) + QStringLiteral(" ?");
    if (!m_prompter.ask(this, captionConfirmacao(), question))
        return;
    const Status removed = records::removeBackup(database(), m_clientCode, row.kind, row.code);
    if (!removed) {
        m_prompter.show(this, captionErro(),
                        Translate("Não foi possível remover registro de backup") + QStringLiteral("\n\n") +
                            removed.errorMessage());
        return;
    }
    if (m_host.history)
        m_host.history(history_action::RemocaoBackup, row.code);
    // The reload rebuilds the grid with the same sort and kind filter.
    CarregaConfiguracoesBackup(m_clientCode);
}

QSqlDatabase TFormBuscaBackup::database() const
{
    // Without a database callback, a default QSqlDatabase is passed on.
    return m_host.database ? m_host.database() : QSqlDatabase();
}

bool TFormBuscaBackup::eventFilter(QObject *watched, QEvent *event)
{
    // Enter chooses and Delete removes from the grid itself; Esc goes on to
    // the dialog, which cancels.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_ok->isEnabled())
                m_ok->click();
            // Enter is consumed even when Ok is disabled, so the dialog never acts on it.
            return true;
        case Qt::Key_Delete:
            excluirRegistro();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qel
