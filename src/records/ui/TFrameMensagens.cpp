/*
 * Lays out seven name tables (panel name, keypad message, zones, users, bus devices, wireless
 * panic and wireless fire) in one group, all backed by records::MessagesCore. Loading runs in a
 * fixed order. First setClient and read prepare the core; then IniciaPaginaMensagens sets row
 * counts, flags and visibility for the model; last, CarregaPaginaMensagens puts the core's texts
 * into the cells. cellEdited checks each committed edit. SalvaPaginaMensagens copies the cells
 * back into the core before storing, uploading or recording an upload. m_loading silences
 * cellEdited while this code writes cells itself, and DesabilitaEdicao sets read-only mode, which
 * turns the save and transfer paths into no-ops; nothing here clears that mode again.
 */
#include "records/ui/TFrameMensagens.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"

#include <QApplication>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qel {
namespace {

using records::NameGrid;

// The text a name cell held when it was loaded or last accepted: a refused
// edit goes back to it.
constexpr int kAcceptedRole = Qt::UserRole + 1;

// The first is the colour of name text; the second is the background of cells the model does not
// let the user edit.
const QColor kNameColour(8, 55, 114);
const QColor kGreyCell(212, 208, 200);

// One entry per table; construction, shaping, loading, saving and forEachNameCell all walk kGrids
// in this same order.
struct PageGrid {
    NameGrid grid;
    const char *objectName;
    const char *groupName;
    const char *caption;      // the group's, shown between spaces
    const char *numberHeader; // nullptr: a single cell
};

// numberHeader is null only for the panel name and keypad entries, which become single cells with
// no number column.
constexpr PageGrid kGrids[] = {
    {NameGrid::PanelName, "GridNomeCentral", "GroupNomeCentral", QEL_TEXT("Nome da central de alarme"), nullptr},
    {NameGrid::Keypad, "GridTeclado", "GroupTeclado", QEL_TEXT("Mensagem do teclado"), nullptr},
    {NameGrid::Zones, "GridNomeZonas", "GroupNomeZonas", QEL_TEXT("Nomes das Zonas"), QEL_TEXT("Zona")},
    {NameGrid::Users, "GridNomeUsers", "GroupNomeUsers", QEL_TEXT("Nomes dos Usuários"), QEL_TEXT("Usuário")},
    {NameGrid::Devices, "GridNomeDevices", "GroupNomeDevices", QEL_TEXT("Nomes dos dispositivos de barramento"),
     QEL_TEXT("Perif.")},
    {NameGrid::Panic, "GridNomePanicoSF", "GroupNomePanicoSF", QEL_TEXT("Mensagens de Pânico Sem Fio"),
     QEL_TEXT("Cód.")},
    {NameGrid::Fire, "GridNomeIncendioSF", "GroupNomeIncendioSF", QEL_TEXT("Mensagens de Incêndio Sem Fio"),
     QEL_TEXT("Cód.")},
};

// Single-cell tables hold their name in column 0; every other table has the number in column 0 and
// the name in column 1.
bool singleCell(NameGrid grid)
{
    return grid == NameGrid::PanelName || grid == NameGrid::Keypad;
}

int nameColumn(NameGrid grid)
{
    return singleCell(grid) ? 0 : 1;
}

int maxChars(NameGrid grid)
{
    // The limit passed to records::panelTextProblem: records::kKeypadChars for the keypad message,
    // records::kNameChars for every other cell.
    return grid == NameGrid::Keypad ? records::kKeypadChars : records::kNameChars;
}

QString groupCaption(const char *caption)
{
    return QLatin1Char(' ') + Translate(QString::fromUtf8(caption)) + QLatin1Char(' ');
}

QString numberText(int number)
{
    // Zero-padded to at least two digits; for example, 7 gives "07" and 123 gives "123".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The panel name shown in place of a blank one, empty when the model's
// panel name is not edited on the page.
QString blankPanelName(const ModelInfo &info)
{
    if (!info.panelNameEditable)
        return {};
    // Falls back to the model's name when the model supplies no blank panel name of its own.
    return info.blankPanelName != nullptr ? QString::fromLatin1(info.blankPanelName) : ModelName(info.code);
}

} // namespace

TFrameMensagens::TFrameMensagens(records::MessagesHost host, QWidget *parent)
    : MessagesFrame(parent), m_core(std::move(host)), m_prompter(Prompter::boxes())
{
    auto *layout = new QHBoxLayout(this);
    m_messagesGroup = new QGroupBox(groupCaption(QEL_TEXT("Mensagens")), this);
    m_messagesGroup->setObjectName(QStringLiteral("GroupMensagens"));
    auto *columns = new QGridLayout(m_messagesGroup);
    layout->addWidget(m_messagesGroup, 1);

    for (const PageGrid &pg : kGrids) {
        auto *group = new QGroupBox(groupCaption(pg.caption), m_messagesGroup);
        group->setObjectName(QString::fromLatin1(pg.groupName));
        auto *box = new QVBoxLayout(group);
        auto *table = new QTableWidget(group);
        table->setObjectName(QString::fromLatin1(pg.objectName));
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->verticalHeader()->setDefaultSectionSize(20);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The two single-cell tables have no column header and no scroll bars, and a fixed
        // 26-pixel height. Only the panel name gets a "Nome" row header.
        if (singleCell(pg.grid)) {
            table->setRowCount(1);
            table->setColumnCount(1);
            table->horizontalHeader()->setVisible(false);
            table->horizontalHeader()->setStretchLastSection(true);
            table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            if (pg.grid == NameGrid::PanelName) {
                auto *header = new QTableWidgetItem(Translate(QStringLiteral("Nome")));
                header->setTextAlignment(Qt::AlignCenter);
                table->setVerticalHeaderItem(0, header);
            } else {
                table->verticalHeader()->setVisible(false);
            }
            table->setFixedHeight(26);
        } else {
            // Row counts for the numbered tables are set later, by IniciaPaginaMensagens, from the
            // core's rows.
            table->setColumnCount(2);
            table->setHorizontalHeaderLabels(
                {Translate(QString::fromUtf8(pg.numberHeader)), Translate(QStringLiteral("Mensagem"))});
            table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
            table->horizontalHeader()->setStretchLastSection(true);
            table->verticalHeader()->setVisible(false);
            table->setColumnWidth(0, 52);
        }
        box->addWidget(table);
        // Tables and groups are stored by index(pg.grid), so later code reaches them by NameGrid.
        m_grids[index(pg.grid)] = table;
        m_groups[index(pg.grid)] = group;
        const NameGrid grid = pg.grid;
        // itemChanged also fires for the code's own setText and setData calls; cellEdited filters
        // those out through m_loading.
        connect(table, &QTableWidget::itemChanged, this,
                [this, grid](QTableWidgetItem *item) { cellEdited(grid, item); });
    }
    // The panel name, the keypad message and the zones in the first column
    // (the zones move up when the keypad group is hidden); users, bus
    // devices and the wireless buttons beside them.
    columns->addWidget(m_groups[index(NameGrid::PanelName)], 0, 0);
    columns->addWidget(m_groups[index(NameGrid::Keypad)], 1, 0);
    columns->addWidget(m_groups[index(NameGrid::Zones)], 2, 0);
    // Users and bus devices each span rows 0 to 2 of their own column, beside the first column's
    // three groups.
    columns->addWidget(m_groups[index(NameGrid::Users)], 0, 1, 3, 1);
    columns->addWidget(m_groups[index(NameGrid::Devices)], 0, 2, 3, 1);
    auto *wireless = new QVBoxLayout;
    // The panic group gets three times the fire group's share of the height.
    wireless->addWidget(m_groups[index(NameGrid::Panic)], 3);
    wireless->addWidget(m_groups[index(NameGrid::Fire)], 1);
    columns->addLayout(wireless, 0, 3, 3, 1);
    // Stretching row 2 gives the zones group the first column's spare height.
    columns->setRowStretch(2, 1);

    auto *buttons = new QVBoxLayout;
    m_download = new QPushButton(Translate(QStringLiteral("Baixar mensagens")), this);
    m_download->setObjectName(QStringLiteral("BtnBaixarMensagens"));
    // Both buttons stay disabled until setTransfersEnabled, and they are never enabled on a
    // read-only page.
    m_download->setEnabled(false);
    m_upload = new QPushButton(Translate(QStringLiteral("Enviar mensagens")), this);
    m_upload->setObjectName(QStringLiteral("BtnEnviarMensagens"));
    m_upload->setEnabled(false);
    buttons->addWidget(m_download);
    buttons->addWidget(m_upload);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_download, &QPushButton::clicked, this, [this] { emit downloadRequested(); });
    connect(m_upload, &QPushButton::clicked, this, [this] { emit uploadRequested(); });
}

QTableWidgetItem *TFrameMensagens::nameCell(NameGrid grid, int row) const
{
    // Returns null for a row whose items have not been created; forEachNameCell skips those rows.
    return m_grids[index(grid)]->item(row, nameColumn(grid));
}

void TFrameMensagens::carregaCliente(const HostedClient &client)
{
    m_client = client;
    m_core.setClient(client.clientCode, static_cast<std::uint8_t>(client.model));
    // Code 0 is passed here, where mostraBackup passes a backup's code. The read status is
    // reported only after the page is shaped and filled, so a failed read still leaves a built
    // page.
    const Status read = LerMensagens(0);
    IniciaPaginaMensagens();
    CarregaPaginaMensagens();
    if (!read)
        showFailure(Translate(QStringLiteral("Falha ao ler as mensagens")), read);
}

void TFrameMensagens::mostraBackup(const HostedClient &client, qint64 code)
{
    // Read-only mode is set first, so IniciaPaginaMensagens makes no cell editable and
    // CarregaPaginaMensagens does not mark the page changed.
    DesabilitaEdicao();
    m_client = client;
    m_core.setClient(client.clientCode, static_cast<std::uint8_t>(client.model));
    const Status read = LerMensagens(code);
    IniciaPaginaMensagens();
    CarregaPaginaMensagens();
    if (!read)
        showFailure(Translate(QStringLiteral("Falha ao ler as mensagens")), read);
}

int TFrameMensagens::marcaDiferencas(const records::MessagesCore &current)
{
    // The colour changes below fire itemChanged, so m_loading is held for the whole walk.
    const QScopedValueRollback loading(m_loading, true);
    int differing = 0;
    forEachNameCell([&](NameGrid grid, int row, QTableWidgetItem *cell) {
        // Compares the cores' texts, not the cells' texts. For example, three zone names that
        // differ make three red cells and return 3.
        const bool differs = m_core.text(grid, row) != current.text(grid, row);
        differing += differs ? 1 : 0;
        if (differs)
            cell->setForeground(QColor(Qt::red));
        else
            cell->setData(Qt::ForegroundRole, QVariant());
    });
    return differing;
}

void TFrameMensagens::forEachNameCell(const std::function<void(NameGrid, int, QTableWidgetItem *)> &visit) const
{
    for (const PageGrid &pg : kGrids) {
        const QTableWidget *table = m_grids[index(pg.grid)];
        // Row counts come from the tables themselves, so this walk must follow
        // IniciaPaginaMensagens.
        for (int r = 0; r < table->rowCount(); ++r) {
            if (QTableWidgetItem *cell = nameCell(pg.grid, r))
                visit(pg.grid, r, cell);
        }
    }
}

Status TFrameMensagens::LerMensagens(qint64 code)
{
    return m_core.read(code);
}

void TFrameMensagens::setTransfersEnabled(bool enabled)
{
    m_download->setEnabled(enabled && !m_readOnly);
    m_upload->setEnabled(enabled && !m_readOnly);
}

void TFrameMensagens::DesabilitaEdicao()
{
    m_readOnly = true;
    // Disabling the outer group disables every table in it, and the edit triggers are switched off
    // as well.
    m_messagesGroup->setEnabled(false);
    m_download->setEnabled(false);
    m_upload->setEnabled(false);
    for (QTableWidget *table : m_grids)
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The page's shape for the client's model: row counts and numbers, which
// cells are edited, which groups are shown.
void TFrameMensagens::IniciaPaginaMensagens()
{
    const ModelInfo info = modelInfo(m_core.model());
    const QScopedValueRollback loading(m_loading, true);
    for (const PageGrid &pg : kGrids) {
        QTableWidget *table = m_grids[index(pg.grid)];
        const QList<records::NameRow> &rows = m_core.rows(pg.grid);
        // Every name cell is editable unless the page is read-only; the panel name and keypad are
        // further limited by the model.
        bool editable = !m_readOnly;
        bool grey = false;
        if (pg.grid == NameGrid::PanelName) {
            editable = editable && info.panelNameEditable;
            grey = !info.panelNameEditable;
        } else if (pg.grid == NameGrid::Keypad) {
            editable = editable && info.keypadMessage == KeypadMessageUse::Editable;
            grey = info.keypadMessage != KeypadMessageUse::Editable;
        }
        // Single-cell tables keep their one row; only their name item is replaced below.
        if (!singleCell(pg.grid)) {
            table->clearContents();
            // Example: a core list of 16 zone rows gives 16 table rows, numbered from
            // rows[r].number rather than from r.
            table->setRowCount(static_cast<int>(rows.size()));
        }
        for (int r = 0; r < table->rowCount(); ++r) {
            if (!singleCell(pg.grid)) {
                auto *number = new QTableWidgetItem(numberText(rows[r].number));
                number->setTextAlignment(Qt::AlignCenter);
                // Number cells are enabled only, so they can be neither selected nor edited.
                number->setFlags(Qt::ItemIsEnabled);
                table->setItem(r, 0, number);
            }
            auto *name = new QTableWidgetItem;
            name->setForeground(kNameColour);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (editable)
                flags |= Qt::ItemIsEditable;
            name->setFlags(flags);
            if (grey)
                name->setBackground(kGreyCell);
            table->setItem(r, nameColumn(pg.grid), name);
        }
    }
    // A model without an editable panel name gets that group disabled rather than hidden.
    m_groups[index(NameGrid::PanelName)]->setEnabled(info.panelNameEditable);
    // The keypad group is hidden only for KeypadMessageUse::Hidden; a shown keypad that is not
    // editable is grey and empty.
    m_groups[index(NameGrid::Keypad)]->setVisible(info.keypadMessage != KeypadMessageUse::Hidden);
    m_groups[index(NameGrid::Panic)]->setVisible(info.wirelessNamesShown);
    m_groups[index(NameGrid::Fire)]->setVisible(info.wirelessNamesShown);
    // Set after the loop, so the outer group follows read-only mode whatever state it was in
    // before.
    m_messagesGroup->setEnabled(!m_readOnly);
}

// The table into the cells; a blank panel name (or the "PGM 01" some panels
// leave) shows the model's name, which reaches the table when the page is
// saved: the page is then marked changed.
void TFrameMensagens::CarregaPaginaMensagens()
{
    const ModelInfo info = modelInfo(m_core.model());
    bool defaultShown = false;
    {
        const QScopedValueRollback loading(m_loading, true);
        // m_loading covers both setText and setData, so cellEdited ignores them.
        forEachNameCell([&](NameGrid grid, int row, QTableWidgetItem *cell) {
            QString text = m_core.text(grid, row);
            if (grid == NameGrid::PanelName) {
                if (!info.panelNameEditable) {
                    // A panel name the model does not let the user edit is shown empty.
                    text.clear();
                } else if (const QString trimmed = text.trimmed();
                           trimmed.isEmpty() || trimmed == QLatin1String("PGM 01")) {
                    // Example: a stored "PGM 01 " trims to "PGM 01" and is replaced by
                    // blankPanelName.
                    text = blankPanelName(info);
                    defaultShown = true;
                }
            } else if (grid == NameGrid::Keypad && info.keypadMessage != KeypadMessageUse::Editable) {
                text.clear();
            }
            cell->setText(text);
            // The shown text becomes the accepted text, which a refused edit reverts to and
            // against which unchanged commits are recognised.
            cell->setData(kAcceptedRole, text);
        });
    }
    // The default name is not yet in the core, so marking the page changed makes the next save
    // write it; a read-only page is never marked.
    if (defaultShown && !m_readOnly)
        m_core.markChanged();
}

// The cells into the table by the same mapping; the panel name only where it
// is edited, the keypad message only where it is editable.
void TFrameMensagens::SalvaPaginaMensagens()
{
    // A read-only page never writes into the core.
    if (m_readOnly)
        return;
    // An open cell editor commits first; otherwise its text would not be in the cell that is read
    // below.
    commitEdits();
    const ModelInfo info = modelInfo(m_core.model());
    for (const PageGrid &pg : kGrids) {
        // Tables the model does not let the user edit are skipped, so their cleared cells do not
        // overwrite the stored text.
        if (pg.grid == NameGrid::PanelName && !info.panelNameEditable)
            continue;
        if (pg.grid == NameGrid::Keypad && info.keypadMessage != KeypadMessageUse::Editable)
            continue;
        const QTableWidget *table = m_grids[index(pg.grid)];
        for (int r = 0; r < table->rowCount(); ++r) {
            // Edits were checked as they were made: a cell the display
            // could not show never got past them.
            if (const QTableWidgetItem *cell = nameCell(pg.grid, r))
                (void)m_core.setText(pg.grid, r, cell->text());
        }
    }
}

void TFrameMensagens::commitEdits()
{
    // A cell editor commits what it holds when it loses the focus.
    QWidget *focused = QApplication::focusWidget();
    // Only a focused widget inside this page can be an open cell editor of its tables.
    if (focused == nullptr || !isAncestorOf(focused))
        return;
    for (QTableWidget *table : m_grids) {
        // A focused widget inside a table, other than the table itself, is taken as its cell
        // editor. Clearing its focus makes it commit, which calls cellEdited before the save goes
        // on.
        if (focused != table && table->isAncestorOf(focused)) {
            focused->clearFocus();
            return;
        }
    }
}

// An edit committed in a name cell: a text the display cannot show is
// refused, the cell going back to its text before; any other marks the page.
void TFrameMensagens::cellEdited(NameGrid grid, QTableWidgetItem *item)
{
    // Ignores the code's own writes, read-only pages and changes in the number column.
    if (m_loading || m_readOnly || item->column() != nameColumn(grid))
        return;
    const QString text = item->text();
    // A commit that leaves the accepted text as it was does not mark the page changed.
    if (text == item->data(kAcceptedRole).toString())
        return;
    // An empty problem text means the text is accepted; any other text is shown to the user and
    // the edit is refused.
    const QString problem = records::panelTextProblem(text, maxChars(grid));
    if (!problem.isEmpty()) {
        {
            const QScopedValueRollback loading(m_loading, true);
            // The revert runs under m_loading so that it does not re-enter cellEdited.
            item->setText(item->data(kAcceptedRole).toString());
        }
        // After the editor has closed: a box opened while it commits would
        // take its focus and commit it again.
        QTimer::singleShot(0, this, [this, problem] { m_prompter.show(this, captionAviso(), problem); });
        return;
    }
    {
        const QScopedValueRollback loading(m_loading, true);
        // setData also fires itemChanged, hence m_loading here too.
        item->setData(kAcceptedRole, text);
    }
    m_core.markChanged();
}

bool TFrameMensagens::SalvarMensagens()
{
    // A read-only page reports success without storing anything.
    if (m_readOnly)
        return true;
    SalvaPaginaMensagens();
    const Status stored = m_core.store();
    if (!stored)
        showFailure(Translate(QStringLiteral("As mensagens não foram gravadas")), stored);
    // True only when the core stored the messages; the failure has already been shown.
    return stored.ok();
}

void TFrameMensagens::mensagensRecebidas(const QByteArray &image)
{
    // Ignored on a read-only page or when no client is set (client code 0).
    if (m_readOnly || m_core.clientCode() == 0)
        return;
    // The received image goes into the core, is shown, and is stored at once; SalvarMensagens
    // first copies the cells back, which by then hold the new texts.
    m_core.downloaded(image);
    CarregaPaginaMensagens();
    SalvarMensagens();
}

QByteArray TFrameMensagens::imagemParaEnvio()
{
    if (m_readOnly || m_core.clientCode() == 0)
        return {};
    // Cell edits reach the core before the image is built, so the upload includes them; the early
    // return gives an empty array.
    SalvaPaginaMensagens();
    return m_core.uploadImage();
}

void TFrameMensagens::mensagensEnviadas()
{
    if (m_readOnly || m_core.clientCode() == 0)
        return;
    SalvaPaginaMensagens();
    // Copies the cells into the core and then records the upload; a failure is reported through
    // the prompter.
    const Status stored = m_core.uploaded();
    if (!stored)
        showFailure(Translate(QStringLiteral("As mensagens não foram gravadas")), stored);
}

void TFrameMensagens::showFailure(const QString &what, const Status &status)
{
    // Every failure on this page is shown through the prompter with the error caption, in the form
    // "<what>: <error text>".
    m_prompter.show(this, captionErro(), what + QStringLiteral(": ") + status.errorMessage());
}

} // namespace qel
