/*
 * Builds the history dialog and forwards its user actions to the HistoryBrowser it owns, whose
 * model the table shows directly. CarregaFiltros fills the operator and action boxes and the dates
 * from the browser. CarregaItens, run by the apply button, pushes the chosen filters into the
 * browser and reloads. Header clicks open drop-down filters for three columns, and a search first
 * loads the whole list. Exports build CSV or HTML from the model's text table. Browser errors
 * reach the operator through the Prompter, and updateButtons re-syncs the export button after each
 * load or filter.
 */
#include "history/ui/TFormHistorico.h"

#include "base/Language.h"
#include "base/ProgramDirectory.h"
#include "history/TableExport.h"
#include "widgets/ListGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace qel {
namespace {

// The columns whose headers carry a drop-down filter.
bool hasColumnFilter(int column)
{
    // Clicks on any other header are ignored by showColumnFilterMenu.
    return column == ColResponsavel || column == ColOcorrencia || column == ColClienteUsuario;
}

} // namespace

// The prompter starts as the standard message boxes; setPrompter can swap it later.
TFormHistorico::TFormHistorico(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), m_browser(std::move(db)), m_prompter(Prompter::boxes())
{
    setWindowTitle(TranslateCaption("Histórico de atividades"));
    resize(860, 560);

    auto *filters = new QGroupBox(Translate(" Filtros "), this);
    m_operator = new QComboBox(filters);
    m_action = new QComboBox(filters);
    m_client = new QLineEdit(filters);
    m_select = new QPushButton(TranslateCaption("Selecionar"), filters);
    // The event filter turns typing in the client field into opening the client search (see
    // eventFilter).
    m_client->installEventFilter(this);
    auto *filterGrid = new QGridLayout(filters);
    filterGrid->addWidget(new QLabel(TranslateCaption("Usuário"), filters), 0, 0);
    filterGrid->addWidget(m_operator, 0, 1, 1, 2);
    filterGrid->addWidget(new QLabel(TranslateCaption("Cliente"), filters), 1, 0);
    filterGrid->addWidget(m_client, 1, 1);
    filterGrid->addWidget(m_select, 1, 2);
    filterGrid->addWidget(new QLabel(TranslateCaption("Operação"), filters), 2, 0);
    filterGrid->addWidget(m_action, 2, 1, 1, 2);
    filterGrid->setColumnStretch(1, 1);

    auto *period = new QGroupBox(Translate(" Período "), this);
    m_from = new QDateEdit(period);
    m_to = new QDateEdit(period);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    m_apply = new QPushButton(TranslateCaption("Aplicar filtros"), period);
    auto *periodGrid = new QGridLayout(period);
    periodGrid->addWidget(new QLabel(TranslateCaption("Início"), period), 0, 0);
    periodGrid->addWidget(m_from, 0, 1);
    periodGrid->addWidget(new QLabel(TranslateCaption("Fim"), period), 1, 0);
    periodGrid->addWidget(m_to, 1, 1);
    periodGrid->addWidget(m_apply, 2, 0, 1, 2);

    m_table = new QTableView(this);
    // The view uses the browser's model itself, so every reload or column filter in the browser
    // shows up without resetting the view.
    m_table->setModel(&m_browser.model());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of the font height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(ColCod, 60);
    m_table->setColumnWidth(ColData, 140);
    m_table->setColumnWidth(ColResponsavel, 170);
    m_table->setColumnWidth(ColOcorrencia, 190);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // Every header click reaches showColumnFilterMenu, which decides whether the column has a
    // filter.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormHistorico::showColumnFilterMenu);

    auto *close = new QPushButton(TranslateCaption("&Fechar"), this);
    m_find = newFindButton(this, [this](const QString &text, const FindOptions &options) { findNext(text, options); });
    m_export = new QPushButton(TranslateCaption("&Exportar"), this);
    auto *exportMenu = new QMenu(m_export);
    exportMenu->addAction(TranslateCaption("Exportar para formato CVS"), this, &TFormHistorico::exportCsv);
    exportMenu->addAction(TranslateCaption("Exportar para formato HTML"), this, &TFormHistorico::exportHtml);
    m_export->setMenu(exportMenu);

    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(filters, 3);
    topLayout->addWidget(period, 1);
    layOutListWindow(this, top, m_table, {m_find, m_export}, close);

    connect(m_apply, &QPushButton::clicked, this, &TFormHistorico::CarregaItens);
    connect(m_select, &QPushButton::clicked, this, &TFormHistorico::chooseClient);
    // An empty chooser leaves the Selecionar button disabled until a real chooser is set.
    setClientChooser({});
    updateButtons();
}

void TFormHistorico::setClientChooser(ClientChooser chooser)
{
    m_chooser = std::move(chooser);
    m_select->setEnabled(static_cast<bool>(m_chooser));
}

void TFormHistorico::CarregaFiltros(const QDate &today, const QString &openClientName)
{
    m_openClientName = openClientName;
    // On a failed load the error is shown, but the boxes and dates are still refilled from
    // whatever the browser then offers.
    const Status loaded = m_browser.CarregaFiltros(today);
    if (!loaded)
        m_prompter.show(this, captionErro(), loaded.errorMessage());
    m_operator->clear();
    m_operator->addItems(m_browser.operatorChoices());
    m_action->clear();
    m_action->addItems(m_browser.actionChoices());
    m_client->clear();
    m_from->setDate(m_browser.from());
    m_to->setDate(m_browser.to());
    updateButtons();
}

void TFormHistorico::CarregaItens()
{
    // currentIndex is -1 for an empty box; std::max maps it to choice 0.
    m_browser.setOperatorChoice(std::max(0, m_operator->currentIndex()));
    m_browser.setActionChoice(std::max(0, m_action->currentIndex()));
    m_browser.setPeriod(m_from->date(), m_to->date());
    // Only the typed text is passed here. The client code reaches the browser earlier, through
    // setClient in chooseClient.
    const Status loaded = m_browser.CarregaItens(m_client->text());
    if (!loaded)
        m_prompter.show(this, captionErro(), loaded.errorMessage());
    updateButtons();
}

void TFormHistorico::showColumnFilterMenu(int column)
{
    if (!hasColumnFilter(column))
        return;
    // A failure shows the error, and an empty choice list opens no menu at all.
    const Result<QStringList> offered = m_browser.columnFilterChoices(column);
    if (!offered) {
        m_prompter.show(this, captionErro(), offered.errorMessage());
        return;
    }
    const QStringList &choices = *offered;
    if (choices.isEmpty())
        return;
    QMenu menu(this);
    const std::optional<QString> current = m_browser.model().columnFilter(column);
    for (const QString &choice : choices) {
        // The label for an empty value becomes a space, but the choice applied later stays the
        // empty string.
        QAction *action = menu.addAction(choice.isEmpty() ? QStringLiteral(" ") : choice);
        action->setCheckable(true);
        action->setChecked(current ? choice == *current : choice == todosText());
        // column and choice are captured by value, so each entry applies its own value once the
        // menu closes.
        connect(action, &QAction::triggered, this, [this, column, choice] { applyColumnFilter(column, choice); });
    }
    QHeaderView *header = m_table->horizontalHeader();
    // The menu opens below the header, at the left edge of the clicked section.
    menu.exec(header->mapToGlobal(QPoint(header->sectionViewportPosition(column), header->height())));
}

void TFormHistorico::applyColumnFilter(int column, const QString &choice)
{
    // The buttons are updated whether or not the filter applied.
    if (const Status applied = m_browser.applyColumnFilter(column, choice); !applied)
        m_prompter.show(this, captionErro(), applied.errorMessage());
    updateButtons();
}

void TFormHistorico::findNext(const QString &text, const FindOptions &options)
{
    // The search covers the whole list, not only the rows shown so far.
    HistoryTableModel &model = m_browser.model();
    if (const Status all = model.loadAll(); !all) {
        m_prompter.show(this, captionErro(), all.errorMessage());
        return;
    }
    // The search runs over every loaded row and all HistoryColumnCount columns, reading cell text
    // from the model.
    const auto found = m_finder.findNext(text, options, model.loadedCount(), HistoryColumnCount,
                                         [&model](int row, int column) { return model.cellText(row, column); });
    if (!found) {
        m_prompter.show(this, captionInformacao(), Translate("Nenhuma ocorrência encontrada"));
        return;
    }
    // Selecting and scrolling to the found cell lets the next search continue from that position
    // in the view.
    const QModelIndex index = model.index(found->row, found->column);
    m_table->setCurrentIndex(index);
    m_table->scrollTo(index);
}

void TFormHistorico::exportCsv()
{
    exportAs(false);
}
void TFormHistorico::exportHtml()
{
    exportAs(true);
}

void TFormHistorico::exportAs(bool html)
{
    // When the browser has nothing to export, no save dialog opens.
    if (!m_browser.canExport())
        return;
    // The suggested name is the open client's name plus the extension, passed through programFile;
    // for example Centro becomes Centro.CSV.
    const QString suggested = programFile(m_openClientName + (html ? QStringLiteral(".HTML") : QStringLiteral(".CSV")));
    const QString path =
        html ? m_prompter.saveFile(this, suggested, Translate("Documento HTML") + QStringLiteral(" (*.HTML)"),
                                   QStringLiteral("HTML"))
             : m_prompter.saveFile(this, suggested, Translate("Texto CSV") + QStringLiteral(" (*.CSV)"),
                                   QStringLiteral("CSV"));
    // An empty path means no file was chosen, so nothing is built or written.
    if (path.isEmpty())
        return;
    // The table is built only after a file was chosen, so an error can appear after the dialog.
    const Result<TextTable> table = m_browser.model().textTable();
    if (!table) {
        m_prompter.show(this, captionErro(), table.errorMessage());
        return;
    }
    const QByteArray bytes =
        html ? tableToHtml(*table, TranslateCaption("Histórico de atividades")) : tableToCsv(*table);
    if (const Status saved = saveExportFile(path, bytes); !saved)
        m_prompter.show(this, captionErro(), saved.errorMessage());
}

void TFormHistorico::updateButtons()
{
    // The browser alone decides whether export is possible.
    m_export->setEnabled(m_browser.canExport());
}

void TFormHistorico::chooseClient()
{
    if (!m_chooser)
        return;
    // When nothing is chosen, the browser and the field both stay as they were. Otherwise both are
    // set, so the code and the shown name agree.
    if (const auto chosen = m_chooser(this)) {
        m_browser.setClient(chosen->code, chosen->name);
        m_client->setText(chosen->name);
    }
}

bool TFormHistorico::eventFilter(QObject *watched, QEvent *event)
{
    // Any key that would type a character opens the client search; backspace,
    // Enter, Esc and space edit the field as usual.
    if (watched == m_client && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys let through are the listed editing keys, plus any key without printable text, such
        // as arrows or modifiers.
        const bool passes = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                            key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
                            key->key() == Qt::Key_Space || key->text().isEmpty() || !key->text().at(0).isPrint();
        if (!passes) {
            chooseClient();
            // Returning true swallows the key, so the typed character never lands in the field;
            // the name comes only from the chooser.
            return true;
        }
    }
    // All other events and watched objects keep the default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace qel
