/*
 * Builds and drives the editor pages for PGM outputs: radio groups per output, a grid of event and
 * mode with switching-partition boxes, a user-by-output permission grid, a zone-by-block grid and
 * a weekly switch-on and switch-off timetable. Each page follows the same cycle: Inicia builds
 * captions and cells for the model, Carrega copies the record into them, Salva writes them back,
 * CarregaCores colours each value against the reference record, and desabilitaEdicao locks the
 * page. Carrega, Salva and CarregaCores fetch the cells Inicia created, so Inicia must run first.
 * Each grid page sets m_filling while code writes its cells, so only the operator's edits reach
 * its itemChanged handler.
 */
#include "editor/ui/PgmPages.h"

#include "base/Language.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qel::editor {
namespace {

// Buttons are made for every one of these codes; IniciaPaginaPGM hides those a given output does
// not offer.
constexpr int kEventosRadio = 14; // codes 0..13 of the older panels
// One mode button per code from zero up to and including pgm::kPeloTempoDeSirene.
constexpr int kModos = pgm::kPeloTempoDeSirene + 1;
constexpr const char *kParticaoLetras = "ABCD";
const char *const kParticoes[] = {QEL_TEXT("Partição A"), QEL_TEXT("Partição B"), QEL_TEXT("Partição C"),
                                  QEL_TEXT("Partição D")};

// Without editable the cell has no user-checkable flag, so the operator cannot toggle it while
// code still sets its state; no cell made here takes typed text.
QTableWidgetItem *checkItem(bool editable)
{
    auto *item = new QTableWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void setChecked(QTableWidgetItem *item, bool on)
{
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool isChecked(const QTableWidgetItem *item)
{
    return item->checkState() == Qt::Checked;
}

// Zero-pads to two digits: 7 becomes "07", 12 stays "12".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// --- shared ---------------------------------------------------------------------------

QString PgmTexts::operator()(const QString &text)
{
    // Each distinct text goes through Translate only once per object; later calls return the
    // stored result.
    auto found = m_texts.constFind(text);
    if (found == m_texts.constEnd())
        found = m_texts.insert(text, Translate(text));
    return *found;
}

PgmTranslate PgmTexts::translator()
{
    // The function captures this, so it must not be called after the object is gone.
    return [this](const QString &text) { return (*this)(text); };
}

QColor PgmPageBase::nibbleColour(int offset, int shift) const
{
    const EditorRecord *reference = core().reference;
    // Only the four bits at shift are compared: with shift 4, record byte 0x3A and reference 0x5A,
    // (0x60 >> 4) & 0x0F is 6, so the colour marks a difference; with no reference every nibble
    // counts as equal.
    const bool equal = !reference || ((record()[offset] ^ (*reference)[offset]) >> shift & 0x0F) == 0;
    return m_frame.GetFontColor(equal);
}

// --- "PGM" ------------------------------------------------------------------------------

PgmPage::PgmPage(TFrameProgramacao &frame) : PgmPageBase(frame, PageId::PGM)
{
    // One box per output holds its event and mode radio groups side by side; button ids are the
    // codes themselves, so checkedId reads a code back directly.
    auto *layout = new QHBoxLayout(this);
    for (int k = 1; k <= int(m_outputs.size()); ++k) {
        Output &out = m_outputs[size_t(k - 1)];
        const QString name = QStringLiteral("PGM%1").arg(k);
        auto *box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("gb") + name);
        auto *boxLayout = new QHBoxLayout(box);
        out.eventos = new QGroupBox(box);
        out.eventos->setObjectName(QStringLiteral("rg%1Evento").arg(name));
        out.modos = new QGroupBox(box);
        out.modos->setObjectName(QStringLiteral("rg%1Modo").arg(name));
        boxLayout->addWidget(out.eventos);
        boxLayout->addWidget(out.modos, 0, Qt::AlignTop);
        out.evento = new QButtonGroup(out.eventos);
        out.modo = new QButtonGroup(out.modos);
        auto addButtons = [](QGroupBox *group, QButtonGroup *buttons, const QString &prefix, int count) {
            auto *groupLayout = new QVBoxLayout(group);
            for (int code = 0; code < count; ++code) {
                auto *button = new QRadioButton(group);
                button->setObjectName(prefix + QString::number(code));
                buttons->addButton(button, code);
                groupLayout->addWidget(button);
            }
        };
        addButtons(out.eventos, out.evento, QStringLiteral("rb%1Evento").arg(name), kEventosRadio);
        addButtons(out.modos, out.modo, QStringLiteral("rb%1Modo").arg(name), kModos);
        for (QButtonGroup *buttons : {out.evento, out.modo})
            connect(buttons, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
        layout->addWidget(box);
    }
    layout->addStretch();
}

void PgmPage::IniciaPaginaPGM()
{
    const PgmTranslate tr = translator();
    for (int k = 1; k <= int(m_outputs.size()); ++k) {
        Output &out = m_outputs[size_t(k - 1)];
        findChild<QGroupBox *>(QStringLiteral("gbPGM%1").arg(k))->setTitle(pgmCaption(k, tr));
        out.eventos->setTitle(texto(QEL_TEXT("Evento")));
        out.modos->setTitle(texto(QEL_TEXT("Modo")));
        // Every code keeps its button; those not offered for output k on this model and firmware
        // are only hidden.
        const std::vector<int> offered = pgmEventChoices(model(), firmware(), k);
        for (QAbstractButton *button : out.evento->buttons()) {
            const int code = out.evento->id(button);
            button->setText(pgmEventText(model(), firmware(), k, code, tr));
            button->setVisible(std::find(offered.begin(), offered.end(), code) != offered.end());
        }
        for (QAbstractButton *button : out.modo->buttons())
            button->setText(pgmModeText(out.modo->id(button), tr));
        out.eventos->setEnabled(!readOnly());
        out.modos->setEnabled(!readOnly());
    }
}

void PgmPage::CarregaPaginaPGM()
{
    for (int k = 1; k <= int(m_outputs.size()); ++k) {
        Output &out = m_outputs[size_t(k - 1)];
        // The whole loaded row is kept so SalvaPaginaPGM can write back what the buttons cannot
        // show.
        out.loaded = loadPgmRow(record(), k);
        // A code without a button leaves its group without a choice.
        checkChoice(out.evento, out.loaded.event);
        checkChoice(out.modo, out.loaded.mode);
    }
}

void PgmPage::SalvaPaginaPGM()
{
    for (int k = 1; k <= int(m_outputs.size()); ++k) {
        const Output &out = m_outputs[size_t(k - 1)];
        // A group without a choice keeps what the record holds: the operator
        // cannot clear a radio group, so it was never touched.
        PgmRow row = out.loaded;
        // checkedId is -1 with no button checked; e.g. a loaded event code with no button is saved
        // back unchanged from out.loaded.
        if (out.evento->checkedId() >= 0)
            row.event = out.evento->checkedId();
        if (out.modo->checkedId() >= 0)
            row.mode = out.modo->checkedId();
        savePgmRow(record(), k, row);
    }
}

void PgmPage::CarregaCoresPaginaPGM()
{
    for (int k = 1; k <= int(m_outputs.size()); ++k) {
        const Output &out = m_outputs[size_t(k - 1)];
        // Shift 0 compares the low nibble of the event byte and shift 4 the high nibble of the
        // mode byte.
        setTextColour(out.eventos, nibbleColour(pgmEventOffset(k), 0));
        setTextColour(out.modos, nibbleColour(pgmModeOffset(k), 4));
    }
}

void PgmPage::desabilitaEdicao()
{
    // Only disables the groups; the next IniciaPaginaPGM enables them again unless the page is
    // read-only.
    for (const Output &out : m_outputs) {
        out.eventos->setEnabled(false);
        out.modos->setEnabled(false);
    }
}

// --- "PGM19" --------------------------------------------------------------------------------

namespace {
enum Pgm19Column { ColSaida, ColEvento, ColModo, Pgm19Columns };
} // namespace

Pgm19Page::Pgm19Page(TFrameProgramacao &frame) : PgmPageBase(frame, PageId::PGM19)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridPGM", this);
    m_grid->setColumnCount(Pgm19Columns);
    // The delegates ask per row because the event list depends on the row's output and the mode
    // list also on the event shown in that row.
    m_grid->setItemDelegateForColumn(ColEvento,
                                     new RowChoiceDelegate([this](int row) { return eventChoices(row); }, m_grid));
    m_grid->setItemDelegateForColumn(ColModo,
                                     new RowChoiceDelegate([this](int row) { return modeChoices(row); }, m_grid));
    // m_filling keeps code-made writes, such as loading, colouring or the mode reset in
    // GridPGMCellsChanged, from counting as edits.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            GridPGMCellsChanged(item->row());
    });
    layout->addWidget(m_grid, 1);

    m_gbParticoes = new QGroupBox(this);
    m_gbParticoes->setObjectName(QStringLiteral("gbParticoesAcionamento"));
    auto *boxes = new QGridLayout(m_gbParticoes);
    // One label and four partition checkboxes per output, kept as m_particoes[k - 1][p].
    for (int k = 1; k <= int(m_particoes.size()); ++k) {
        auto *label = new QLabel(m_gbParticoes);
        label->setObjectName(QStringLiteral("lbPGM%1Particoes").arg(k));
        boxes->addWidget(label, k - 1, 0);
        for (int p = 0; p < 4; ++p) {
            auto *box = new QCheckBox(m_gbParticoes);
            // Named, e.g., PGM2_PC for output 2 and partition index 2.
            box->setObjectName(QStringLiteral("PGM%1_P%2").arg(k).arg(QLatin1Char(kParticaoLetras[p])));
            connect(box, &QCheckBox::clicked, this, [this] { marcaAlterado(); });
            m_particoes[size_t(k - 1)][size_t(p)] = box;
            boxes->addWidget(box, k - 1, p + 1);
        }
    }
    layout->addWidget(m_gbParticoes);
}

void Pgm19Page::IniciaPaginaPGM()
{
    // Set for the whole rebuild so that filling cells never reaches GridPGMCellsChanged.
    m_filling = true;
    m_grid->clearContents();
    m_grid->setHorizontalHeaderLabels({texto(QEL_TEXT("PGM")), texto(QEL_TEXT("Evento")), texto(QEL_TEXT("Modo"))});
    m_grid->setColumnWidth(ColSaida, 60);
    m_grid->setColumnWidth(ColEvento, 300);
    m_grid->setColumnWidth(ColModo, 160);
    setGridEditing(m_grid, readOnly());
    // One row per output the model has; outputOf maps a row index to its output number.
    const int rows = pgmOutputs(model());
    m_grid->setRowCount(rows);
    const PgmTranslate tr = translator();
    for (int row = 0; row < rows; ++row) {
        m_grid->setItem(row, ColSaida, captionCell(pgmCaption(outputOf(row), tr)));
        for (int c : {ColEvento, ColModo}) {
            auto *item = new QTableWidgetItem;
            setCellEditable(item, !readOnly());
            m_grid->setItem(row, c, item);
        }
    }
    // m_loaded is reset to one empty row per grid row; CarregaPaginaPGM fills it and rowCodes
    // reads it by row.
    m_loaded.assign(size_t(rows), PgmRow{});

    // The group is shown only when the model has switching partitions; each output up to
    // panelOutputs then shows one box per partition, e.g. 2 partitions show A and B and hide C and
    // D.
    const int partitions = switchingPartitions(model());
    m_gbParticoes->setTitle(texto(QEL_TEXT("Partições de acionamento")));
    m_gbParticoes->setVisible(partitions > 0);
    m_gbParticoes->setEnabled(!readOnly());
    for (int k = 1; k <= int(m_particoes.size()); ++k) {
        const bool shown = k <= panelOutputs(model()) && partitions > 0;
        auto *label = m_gbParticoes->findChild<QLabel *>(QStringLiteral("lbPGM%1Particoes").arg(k));
        label->setText(pgmCaption(k, tr));
        label->setVisible(shown);
        for (int p = 0; p < 4; ++p) {
            QCheckBox *box = m_particoes[size_t(k - 1)][size_t(p)];
            box->setText(texto(kParticoes[p]));
            box->setVisible(shown && p < partitions);
        }
    }
    m_filling = false;
}

// Texts come in the order pgmEventChoices gives the codes for the row's output.
QStringList Pgm19Page::eventChoices(int row)
{
    const PgmTranslate tr = translator();
    QStringList texts;
    for (int code : pgmEventChoices(model(), firmware(), outputOf(row)))
        texts << pgmEventText(model(), firmware(), outputOf(row), code, tr);
    return texts;
}

// The mode list depends on the event currently shown in the row, decoded from the cell texts by
// rowCodes.
QStringList Pgm19Page::modeChoices(int row)
{
    const PgmTranslate tr = translator();
    QStringList texts;
    for (int mode : pgmModeChoices(model(), outputOf(row), rowCodes(row).event))
        texts << pgmModeText(mode, tr);
    return texts;
}

// Decodes the two cell texts back to codes through pgmRowCodes, which also gets the row as loaded
// from the record.
PgmRow Pgm19Page::rowCodes(int row)
{
    const PgmCells shown{m_grid->item(row, ColEvento)->text(), m_grid->item(row, ColModo)->text()};
    return pgmRowCodes(model(), firmware(), outputOf(row), shown, m_loaded[size_t(row)], translator());
}

void Pgm19Page::HabilitaParticaoAcionamento(int output, int event)
{
    // Outputs outside 1 to m_particoes.size() are ignored.
    if (output < 1 || output > int(m_particoes.size()))
        return;
    // When the event closes partitions, each box is disabled and unchecked, so a later save writes
    // them cleared; setChecked does not emit clicked, so this alone does not mark the page
    // changed.
    const bool open = switchingPartitionsOpen(event);
    for (QCheckBox *box : m_particoes[size_t(output - 1)]) {
        box->setEnabled(open);
        if (!open)
            box->setChecked(false);
    }
}

void Pgm19Page::CarregaPaginaPGM()
{
    const PgmTranslate tr = translator();
    m_filling = true;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const int output = outputOf(row);
        // The loaded row is stored per grid row for rowCodes and the partition check below.
        const PgmRow loaded = loadPgmRow(record(), output);
        m_loaded[size_t(row)] = loaded;
        const PgmCells cells = pgmRowTexts(model(), firmware(), output, loaded, tr);
        m_grid->item(row, ColEvento)->setText(cells.event);
        m_grid->item(row, ColModo)->setText(cells.mode);
    }
    // Every checkbox is loaded, hidden ones too; only those of outputs up to panelOutputs are then
    // enabled or disabled by the loaded event.
    for (int k = 1; k <= int(m_particoes.size()); ++k) {
        for (int p = 0; p < 4; ++p)
            m_particoes[size_t(k - 1)][size_t(p)]->setChecked(switchingPartition(record(), k, p));
        if (k <= panelOutputs(model()))
            HabilitaParticaoAcionamento(k, m_loaded[size_t(k - 1)].event);
    }
    m_filling = false;
}

void Pgm19Page::SalvaPaginaPGM()
{
    for (int row = 0; row < m_grid->rowCount(); ++row)
        savePgmRow(record(), outputOf(row), rowCodes(row));
    // Only outputs up to panelOutputs and partitions below switchingPartitions are written, so
    // hidden checkboxes leave their record bits as they were.
    for (int k = 1; k <= panelOutputs(model()); ++k) {
        for (int p = 0; p < switchingPartitions(model()); ++p)
            setSwitchingPartition(record(), model(), k, p, m_particoes[size_t(k - 1)][size_t(p)]->isChecked());
    }
}

void Pgm19Page::GridPGMCellsChanged(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    marcaAlterado();
    const int output = outputOf(row);
    const PgmRow codes = rowCodes(row);
    // A new event may open or close this output's partitions.
    if (output <= panelOutputs(model()))
        HabilitaParticaoAcionamento(output, codes.event);
    // pgmModeAfterChange may replace the mode for the new event; writing it under m_filling keeps
    // itemChanged from calling this handler again.
    const int mode = pgmModeAfterChange(model(), output, codes);
    if (mode != codes.mode) {
        m_filling = true;
        m_grid->item(row, ColModo)->setText(pgmModeText(mode, translator()));
        m_filling = false;
    }
}

void Pgm19Page::CarregaCoresPaginaPGM()
{
    // setForeground changes item data and so emits itemChanged; m_filling keeps colouring from
    // marking the page changed.
    m_filling = true;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const int output = outputOf(row);
        QColor event, mode;
        // Expansion outputs are coloured by colourOf on their offsets; the others compare nibbles
        // as PgmPage does.
        if (isExpansionOutput(output)) {
            event = colourOf(pgmEventOffset(output));
            mode = colourOf(pgmModeOffset(output));
        } else {
            event = nibbleColour(pgmEventOffset(output), 0);
            mode = nibbleColour(pgmModeOffset(output), 4);
        }
        m_grid->item(row, ColEvento)->setForeground(event);
        m_grid->item(row, ColModo)->setForeground(mode);
    }
    m_filling = false;
    for (int k = 1; k <= int(m_particoes.size()); ++k) {
        for (int p = 0; p < 4; ++p)
            setTextColour(m_particoes[size_t(k - 1)][size_t(p)], bitColourOf(pgm::kParticoes + k, p));
    }
}

void Pgm19Page::desabilitaEdicao()
{
    // Locks the grid and disables the partitions group; IniciaPaginaPGM re-enables the group
    // unless read-only.
    lockGrid(m_grid);
    m_gbParticoes->setEnabled(false);
}

// --- "PGM de usuário" -------------------------------------------------------------------------

PgmUsuariosPage::PgmUsuariosPage(TFrameProgramacao &frame) : PgmPageBase(frame, PageId::PGMUsuarios)
{
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lbPGMs"));
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(caption);
    m_grid = makeGrid("GridPGMUsuario", this);
    layout->addWidget(m_grid, 1);
    // Any cell change outside m_filling marks the page changed.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            marcaAlterado();
    });
}

void PgmUsuariosPage::IniciaPaginaPGMUsuarios()
{
    findChild<QLabel *>(QStringLiteral("lbPGMs"))->setText(texto(QEL_TEXT("PGMs")));
    m_filling = true;
    const int outputs = pgmUserOutputs(model());
    // clear drops items and header labels, so the page can be rebuilt for a model with another
    // output count.
    m_grid->clear();
    // Column 0 holds captions and columns 1 to outputs the outputs; users take rows 1 to
    // pgm::kUsuariosPorSaida.
    m_grid->setColumnCount(1 + outputs);
    m_grid->setRowCount(1 + pgm::kUsuariosPorSaida);
    setGridEditing(m_grid, true);
    QStringList headers{texto(QEL_TEXT("Usuário"))};
    for (int i = 1; i <= outputs; ++i) {
        headers << twoDigits(i);
        m_grid->setColumnWidth(i, 36);
    }
    m_grid->setHorizontalHeaderLabels(headers);
    // The master may switch every output; the panel keeps no bit for it.
    m_grid->setItem(kMasterRow, 0, captionCell(texto(QEL_TEXT("Master"))));
    for (int i = 1; i <= outputs; ++i) {
        // Master cells are shown checked and are never user-checkable, even when editing is
        // allowed.
        QTableWidgetItem *master = checkItem(false);
        master->setCheckState(Qt::Checked);
        m_grid->setItem(kMasterRow, i, master);
    }
    for (int user = 1; user <= pgm::kUsuariosPorSaida; ++user) {
        m_grid->setItem(user, 0, captionCell(twoDigits(user)));
        for (int i = 1; i <= outputs; ++i)
            m_grid->setItem(user, i, checkItem(!readOnly()));
    }
    m_filling = false;
}

void PgmUsuariosPage::CarregaPaginaPGMUsuarios()
{
    m_filling = true;
    // Loops start at row 1 and column 1, past the first row and the caption column, so the row
    // index is the user and the column index the output.
    for (int user = 1; user < m_grid->rowCount(); ++user) {
        for (int i = 1; i < m_grid->columnCount(); ++i)
            setChecked(m_grid->item(user, i), pgmUserAllowed(record(), i, user));
    }
    m_filling = false;
}

void PgmUsuariosPage::SalvaPaginaPGMUsuarios()
{
    for (int user = 1; user < m_grid->rowCount(); ++user) {
        for (int i = 1; i < m_grid->columnCount(); ++i)
            setPgmUserAllowed(record(), i, user, isChecked(m_grid->item(user, i)));
    }
}

// Users share bytes eight at a time: user 10 is bit (10 - 1) % 8 = 1 of the byte pgmUserOffset
// gives.
void PgmUsuariosPage::CarregaCoresPaginaPGMUsuarios()
{
    m_filling = true;
    for (int user = 1; user < m_grid->rowCount(); ++user) {
        for (int i = 1; i < m_grid->columnCount(); ++i)
            m_grid->item(user, i)->setForeground(bitColourOf(pgmUserOffset(i, user), (user - 1) % 8));
    }
    m_filling = false;
}

void PgmUsuariosPage::desabilitaEdicao()
{
    lockGrid(m_grid);
}

// --- "Bloco PGM" -------------------------------------------------------------------------------

BlocoPgmPage::BlocoPgmPage(TFrameProgramacao &frame) : PgmPageBase(frame, PageId::BlocoPGM)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridBlocoPGM", this);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            marcaAlterado();
    });
}

void BlocoPgmPage::IniciaPaginaBlocoPGM()
{
    m_filling = true;
    m_grid->clear();
    // Column 0 holds zone captions and column b block b; zone z sits in row z - 1.
    m_grid->setColumnCount(1 + pgm::kNumBlocos);
    m_grid->setRowCount(pgm::kZonasPorBloco);
    setGridEditing(m_grid, true);
    QStringList headers{texto(QEL_TEXT("Zonas"))};
    for (int b = 1; b <= pgm::kNumBlocos; ++b)
        headers << texto(QEL_TEXT("Bloco")) + u' ' + QString::number(b);
    m_grid->setHorizontalHeaderLabels(headers);
    const QString zona = texto(QEL_TEXT("Zona"));
    for (int zone = 1; zone <= pgm::kZonasPorBloco; ++zone) {
        m_grid->setItem(zone - 1, 0, captionCell(zona + u' ' + QString::number(zone)));
        for (int b = 1; b <= pgm::kNumBlocos; ++b)
            m_grid->setItem(zone - 1, b, checkItem(!readOnly()));
    }
    m_filling = false;
}

void BlocoPgmPage::CarregaPaginaBlocoPGM()
{
    m_filling = true;
    // Zones count from 1, so zone z is read from row z - 1.
    for (int zone = 1; zone <= m_grid->rowCount(); ++zone) {
        for (int b = 1; b < m_grid->columnCount(); ++b)
            setChecked(m_grid->item(zone - 1, b), blockZone(record(), b, zone));
    }
    m_filling = false;
}

void BlocoPgmPage::SalvaPaginaBlocoPGM()
{
    for (int zone = 1; zone <= m_grid->rowCount(); ++zone) {
        for (int b = 1; b < m_grid->columnCount(); ++b)
            setBlockZone(record(), b, zone, isChecked(m_grid->item(zone - 1, b)));
    }
}

void BlocoPgmPage::CarregaCoresPaginaBlocoPGM()
{
    m_filling = true;
    // Eight zones share a byte: zone 9 is bit (9 - 1) % 8 = 0 of the byte blockZoneOffset gives.
    for (int zone = 1; zone <= m_grid->rowCount(); ++zone) {
        for (int b = 1; b < m_grid->columnCount(); ++b)
            m_grid->item(zone - 1, b)->setForeground(bitColourOf(blockZoneOffset(b, zone), (zone - 1) % 8));
    }
    m_filling = false;
}

void BlocoPgmPage::desabilitaEdicao()
{
    lockGrid(m_grid);
}

// --- "PGM Programada" ------------------------------------------------------------------------------

PgmProgramadaPage::PgmProgramadaPage(TFrameProgramacao &frame) : PgmPageBase(frame, PageId::PGMProgramada)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridPGMProgramada", this);
    m_grid->horizontalHeader()->hide();
    // Digits and the colon; what they make is checked when the cell is left.
    m_grid->setItemDelegate(new TextCellDelegate(QStringLiteral("0123456789:"), 5, m_grid));
    layout->addWidget(m_grid, 1);
    // Each cell the operator changes is checked at once; writes under m_filling are not.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            GridPGMProgramadaCellValidate(item->row(), item->column());
    });
}

void PgmProgramadaPage::IniciaPaginaPGMProgramada()
{
    m_filling = true;
    // Spans of the previous caption rows are removed before clear and the new captions.
    m_grid->clearSpans();
    m_grid->clear();
    // Column 0 holds captions, then a switch-on and a switch-off column per day.
    m_grid->setColumnCount(1 + 2 * pgm::kDias);
    // Enough rows to reach the last scheduled output's row below the captions.
    m_grid->setRowCount(rowOf(pgm::kSaidasProgramadas) + 1);
    setGridEditing(m_grid, readOnly());
    const PgmTranslate tr = translator();
    // Two caption rows: the day over its switch-on and switch-off columns.
    setWeeklyCaptions(
        m_grid, pgm::kDias, texto(QEL_TEXT("PGM")), [this](const char *t) { return texto(t); }, 56);
    for (int k = 1; k <= pgm::kSaidasProgramadas; ++k) {
        m_grid->setItem(rowOf(k), 0, captionCell(pgmCaption(k, tr)));
        for (int c = 1; c < m_grid->columnCount(); ++c) {
            // Each time cell starts at 00:00 until CarregaPaginaPGMProgramada fills it.
            auto *item = new QTableWidgetItem(QStringLiteral("00:00"));
            setCellEditable(item, !readOnly());
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(rowOf(k), c, item);
        }
    }
    m_filling = false;
}

void PgmProgramadaPage::CarregaPaginaPGMProgramada()
{
    m_filling = true;
    for (int k = 1; k <= pgm::kSaidasProgramadas; ++k) {
        for (int day = 0; day < pgm::kDias; ++day) {
            for (bool on : {true, false})
                m_grid->item(rowOf(k), columnOf(day, on))->setText(loadWeeklyTime(record(), k, day, on));
        }
    }
    m_filling = false;
}

void PgmProgramadaPage::SalvaPaginaPGMProgramada()
{
    for (int k = 1; k <= pgm::kSaidasProgramadas; ++k) {
        for (int day = 0; day < pgm::kDias; ++day) {
            for (bool on : {true, false})
                saveWeeklyTime(record(), k, day, on, m_grid->item(rowOf(k), columnOf(day, on))->text());
        }
    }
}

void PgmProgramadaPage::GridPGMProgramadaCellValidate(int row, int column)
{
    // Turns the row back into an output number; caption rows give an output below 1 and are
    // ignored, as is column 0.
    const int output = row - rowOf(1) + 1;
    if (output < 1 || output > pgm::kSaidasProgramadas || column < 1)
        return;
    // Columns pair up per day, switch-on first: column 4 gives day (4 - 1) / 2 = 1 and, as (4 - 1)
    // % 2 is 1, switch-off.
    const int day = (column - 1) / 2;
    const bool on = (column - 1) % 2 == 0;
    QTableWidgetItem *item = m_grid->item(row, column);
    const QString typed = item->text();
    const WeeklyEntry entry = checkWeeklyTime(typed);
    // The normalised text replaces the typed one under m_filling so this handler is not
    // re-entered.
    if (entry.text != typed) {
        m_filling = true;
        item->setText(entry.text);
        m_filling = false;
    }
    // A refused time leaves the cell at 00:00, which is an edit too unless
    // the record holds that already.
    if (entry.accepted || entry.text != loadWeeklyTime(record(), output, day, on))
        marcaAlterado();
    // The error names what was typed, not the text now in the cell.
    if (!entry.accepted)
        m_frame.mensagem(texto(QEL_TEXT("Erro")), weeklyTimeError(typed, output, day, on, translator()));
}

void PgmProgramadaPage::CarregaCoresPaginaPGMProgramada()
{
    m_filling = true;
    for (int k = 1; k <= pgm::kSaidasProgramadas; ++k) {
        for (int day = 0; day < pgm::kDias; ++day) {
            for (bool on : {true, false})
                m_grid->item(rowOf(k), columnOf(day, on))->setForeground(colourOf(weeklyOffset(k, day, on), 2));
        }
    }
    m_filling = false;
}

void PgmProgramadaPage::desabilitaEdicao()
{
    lockGrid(m_grid);
}

} // namespace qel::editor
