/*
 * Client picker dialog. The grid is filled once from listClients, filtered in place by hiding
 * rows, and its "Em uso" column is refreshed by a timer that reads from the separate automation
 * connection. The timer runs only while the window is visible: its first tick comes after a short
 * delay and later ticks at the longer interval. Enter in the filter or the grid and a double click
 * all go through selecionar, which stores the chosen row in m_chosen before the dialog is
 * accepted. historyChooser wraps the whole cycle in a function that returns the chosen code and
 * client name.
 */
#include "clients/ui/TFormBuscaCliente.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "clients/ClientsInUse.h"
#include "widgets/ListGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qel {
namespace {

constexpr int kFirstRefreshMs = 100;
constexpr int kRefreshMs = 5000;
// The last column, after code, description and client.
constexpr int kInUseColumn = 3;

} // namespace

TFormBuscaCliente::TFormBuscaCliente(QSqlDatabase db, QSqlDatabase autoDb, QWidget *parent, Purpose purpose)
    : QDialog(parent), m_db(std::move(db)), m_autoDb(std::move(autoDb)), m_purpose(purpose),
      m_prompter(Prompter::boxes()), m_timer(new QTimer(this))
{
    setWindowTitle(TranslateCaption("Busca de cliente"));
    resize(620, 420);
    auto *filterGroup = new QGroupBox(TranslateCaption(" Filtro "), this);
    m_byDescription = new QRadioButton(TranslateCaption("Descrição"), filterGroup);
    m_byClient = new QRadioButton(TranslateCaption("Cliente"), filterGroup);
    m_byDescription->setChecked(true);
    m_filter = new QLineEdit(filterGroup);
    auto *filterLayout = new QHBoxLayout(filterGroup);
    filterLayout->addWidget(m_byDescription);
    filterLayout->addWidget(m_byClient);
    filterLayout->addWidget(m_filter, 1);

    m_grid = newListGrid({TranslateCaption("Cod"), TranslateCaption("Descrição"), TranslateCaption("Cliente"),
                          TranslateCaption("Em uso")},
                         this);
    m_grid->setColumnWidth(1, 240);
    m_grid->setColumnWidth(2, 200);
    QPushButton *find = newFindButton(this, m_grid, m_finder, [this](const QString &message) {
        m_prompter.show(this, captionInformacao(), message);
    });
    layOutListWindow(this, filterGroup, m_grid, {find}, nullptr);

    m_filter->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &TFormBuscaCliente::aplicaFiltro);
    connect(m_byDescription, &QRadioButton::toggled, this, &TFormBuscaCliente::aplicaFiltro);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (selecionar())
            accept();
    });
    connect(m_timer, &QTimer::timeout, this, &TFormBuscaCliente::AtualizaEmUso);
}

void TFormBuscaCliente::CarregaItens()
{
    auto clients = listClients(m_db);
    if (!clients)
        m_prompter.show(this, captionErro(), clients.errorMessage());
    // A failed read is reported and leaves an empty grid rather than the previous rows.
    setClients(clients.valueOr({}));
}

void TFormBuscaCliente::setClients(const QList<ClienteRow> &clients)
{
    m_clients = clients;
    // Setting the count to 0 first discards the old items before the grid is rebuilt.
    m_grid->setRowCount(0);
    m_grid->setRowCount(clients.size());
    for (int row = 0; row < clients.size(); ++row) {
        const ClienteRow &c = clients[row];
        const QStringList cells{QString::number(c.codigo), c.descricao, c.cliente};
        for (int column = 0; column < cells.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        auto *mark = new QTableWidgetItem;
        // The item is not editable and has no user-checkable flag, so the check box only reflects
        // the timer's reading.
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        mark->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, kInUseColumn, mark);
    }
    AtualizaEmUso();
    aplicaFiltro();
}

void TFormBuscaCliente::AtualizaEmUso()
{
    // The first tick fires 100 ms after showing; from then on the timer waits 5 s between
    // readings.
    m_timer->setInterval(kRefreshMs);
    // A failed read keeps the marks as they were; the next tick tries again.
    if (auto inUse = clientesEmUso(m_autoDb))
        m_inUse = *inUse;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // Column 0's text is the client code, so the mark follows the row even while rows are
        // filtered.
        const bool used = m_inUse.contains(m_grid->item(row, 0)->text().toInt());
        // The text in UserRole is what emUso reads back; the check state is only for display.
        m_grid->item(row, kInUseColumn)->setData(Qt::UserRole, BoolText(used));
        m_grid->item(row, kInUseColumn)->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    }
}

bool TFormBuscaCliente::emUso(int row) const
{
    const QTableWidgetItem *mark = m_grid->item(row, kInUseColumn);
    // A row without a mark item counts as not in use.
    return mark && mark->data(Qt::UserRole).toString() == BoolText(true);
}

void TFormBuscaCliente::aplicaFiltro()
{
    const QString typed = m_filter->text();
    // Column 2 is the client name and column 1 the description.
    const int column = m_byClient->isChecked() ? 2 : 1;
    int firstShown = -1;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // An empty filter matches every row, since every text starts with the empty string.
        const bool shown = m_grid->item(row, column)->text().startsWith(typed, Qt::CaseInsensitive);
        m_grid->setRowHidden(row, !shown);
        if (shown && firstShown < 0)
            firstShown = row;
    }
    // The current row moves only when it is hidden or there is none. For example, typing "A" while
    // row 3 is current and still shown keeps row 3.
    if (firstShown >= 0 && (m_grid->currentRow() < 0 || m_grid->isRowHidden(m_grid->currentRow())))
        m_grid->selectRow(firstShown);
}

bool TFormBuscaCliente::selecionar()
{
    const int row = m_grid->currentRow();
    // A hidden current row cannot be chosen, even though the grid still reports it as current.
    if (row < 0 || m_grid->isRowHidden(row) || !m_grid->item(row, 0))
        return false;
    // Naming a client is allowed while a desk holds it; only opening it is refused.
    if (m_purpose == Purpose::Open && emUso(row)) {
        m_prompter.show(this, captionInformacao(), Translate("Central em edição não pode ser selecionada"));
        return false;
    }
    m_chosen =
        ClienteRow{m_grid->item(row, 0)->text().toInt(), m_grid->item(row, 1)->text(), m_grid->item(row, 2)->text()};
    return true;
}

void TFormBuscaCliente::showEvent(QShowEvent *event)
{
    // Each showing starts with no choice, so an earlier pick does not carry over into escolhido().
    m_chosen.reset();
    m_timer->start(kFirstRefreshMs);
    QDialog::showEvent(event);
}

void TFormBuscaCliente::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QDialog::hideEvent(event);
}

bool TFormBuscaCliente::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_filter || watched == m_grid) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (selecionar())
                accept();
            // Enter is consumed even when the selection is refused, so it never reaches the
            // dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ClientChooser TFormBuscaCliente::historyChooser(QSqlDatabase db, QSqlDatabase autoDb)
{
    return [db, autoDb](QWidget *parent) -> std::optional<ChosenClient> {
        TFormBuscaCliente search(db, autoDb, parent, Purpose::Name);
        search.CarregaItens();
        // A dialog accepted without a choice is treated as cancelled.
        if (search.exec() != QDialog::Accepted || !search.escolhido())
            return std::nullopt;
        return ChosenClient{search.escolhido()->codigo, search.escolhido()->cliente};
    };
}

} // namespace qel
