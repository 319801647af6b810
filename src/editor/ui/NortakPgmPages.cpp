/*
 * Builds three of the Nortak pages. PGM shows one grid row per output (output 1, then the expander
 * outputs, then the wireless ones) with event and mode columns. Its load decodes record bytes into
 * texts and remembers them per row. Its save turns the texts back into codes, reusing the loaded
 * code while a cell still shows its loaded text. PGM Programada maps each output's seven switch-on
 * and switch-off times to two record bytes each and validates every typed time. Atv/Dtv Programada
 * edits arming and disarming days and times, ten holidays, two timers and the auto-arming
 * partition bits. The two grids colour their cells when drawn, from a copied reference.
 */
#include "editor/ui/NortakPgmPages.h"

#include "base/Language.h"
#include "editor/PgmFields.h"
#include "editor/ScheduleFields.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

using namespace nortakpgm;

// Partition captions in order A..H, indexed alongside kLetras.
const char *const kParticoes[] = {QEL_TEXT("Partição A"), QEL_TEXT("Partição B"), QEL_TEXT("Partição C"),
                                  QEL_TEXT("Partição D"), QEL_TEXT("Partição E"), QEL_TEXT("Partição F"),
                                  QEL_TEXT("Partição G"), QEL_TEXT("Partição H")};
// The letter of each partition, indexed 0..7.
constexpr const char *kLetras = "ABCDEFGH";

QString twoDigits(int n)
{
    // Zero-padded to at least two digits: 7 gives "07", 12 gives "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// --- output events and modes ----------------------------------------------------

// Output 1's events; the codes without a text (0, 6, 13..15) show an empty
// cell.
struct Saida1Evento {
    int code;
    const char *text;
};
// The order here is also the order eventChoices offers for output 1.
constexpr Saida1Evento kEventosSaida1[] = {
    {1, QEL_TEXT("Acionamento de senha")},
    {2, QEL_TEXT("Ativação do sistema")},
    {3, QEL_TEXT("Desativação do sistema")},
    {4, QEL_TEXT("Reportagem de eventos")},
    {5, QEL_TEXT("Falha na reportagem de eventos")},
    {7, QEL_TEXT("Corte ou curto-circuito na sirene")},
    {8, QEL_TEXT("Disparo ou pânico")},
    {9, QEL_TEXT("Disparo ou pânico silenciosos")},
    {10, QEL_TEXT("Disparo de zona de incêndio")},
    {11, QEL_TEXT("Abertura da zona 01")},
    {12, QEL_TEXT("Dispositivo sem fio")},
};
// Texts of output 1 the drop-down no longer offers that still name a code.
constexpr Saida1Evento kEventosSaida1Antigos[] = {
    {0, QEL_TEXT("Acionamento por senha ou disp. sem fio")},
    {0, QEL_TEXT("Somente por telefone")},
    {6, QEL_TEXT("Corte da linha telefônica")},
};

// Expander and wireless outputs: 0 password or remote, 1..8 a partition's
// arming, 9..16 a partition's alarm, 17..24 a block's alarm, 25 the weekly
// times.
constexpr int kDisparoParticaoA = 9;
constexpr int kDisparoParticaoH = 16;
constexpr int kDataHoraProgramada = 25;
constexpr int kUltimoEvento = 25;
// Mode codes: 0 on/off, 1..8 pulses of that many seconds, 9 the siren time, and 10..255 a pulse
// named by its number.
constexpr int kPeloTempoDeSirene = 9;
constexpr int kPrimeiroPulso = 10;

// Empty for codes without an entry, such as 0 or 6.
QString saida1EventText(int code)
{
    for (const Saida1Evento &e : kEventosSaida1) {
        if (e.code == code)
            return translated(e.text);
    }
    return {};
}

// Reverse lookup over translated texts, the current list first, then the old texts; unknown text
// gives 0. For example, "Corte da linha telefônica" still gives 6, although the drop-down no
// longer offers it.
int saida1EventCode(const QString &text)
{
    for (const Saida1Evento &e : kEventosSaida1) {
        if (translated(e.text) == text)
            return e.code;
    }
    for (const Saida1Evento &e : kEventosSaida1Antigos) {
        if (translated(e.text) == text)
            return e.code;
    }
    return 0;
}

// Example: code 3 gives the arming text plus " C", code 11 the partition-alarm text plus " C", and
// code 20 the block-alarm text plus " 4".
QString expansorEventText(int code)
{
    if (code == 0)
        return translated(QEL_TEXT("Acionamento por senha ou disp. RF"));
    if (code >= 1 && code <= 8)
        return translated(QEL_TEXT("Acionamento na ativação da partição")) + u' ' + QLatin1Char(kLetras[code - 1]);
    if (code >= 9 && code <= 16)
        return translated(QEL_TEXT("Acionamento no disparo da partição")) + u' ' + QLatin1Char(kLetras[code - 9]);
    if (code >= 17 && code <= 24)
        return translated(QEL_TEXT("Acionamento no disparo do bloco")) + u' ' + QString::number(code - 16);
    if (code == kDataHoraProgramada)
        return translated(QEL_TEXT("Acionamento por data e hora programada"));
    return {};
}

// Works by generating every code's text and comparing, so it follows the current translation.
// Empty or unknown text gives 0.
int expansorEventCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    for (int code = 0; code <= kUltimoEvento; ++code) {
        if (expansorEventText(code) == text)
            return code;
    }
    return 0;
}

// Page rows are numbered from 1: row 1 is output 1, rows 2..17 are the sixteen expander outputs,
// and rows 18..kLinhas are the wireless outputs. Grid rows are one lower.
bool isSaida1(int row)
{
    return row == 1;
}
bool isExpansor(int row)
{
    return row >= 2 && row <= 17;
}
bool isSemFio(int row)
{
    return row >= 18 && row <= kLinhas;
}

QString eventText(int row, int code)
{
    return isSaida1(row) ? saida1EventText(code) : expansorEventText(code);
}

int eventCodeOf(int row, const QString &text)
{
    return isSaida1(row) ? saida1EventCode(text) : expansorEventCode(text);
}

// Four outputs per expander: row 2 gives "PGM1 do MDP 01", row 6 gives "PGM1 do MDP 02", and row
// 18 gives "PGM SF 01".
QString rowCaption(int row)
{
    if (isSaida1(row))
        return QStringLiteral("PGM1");
    if (isExpansor(row)) {
        const int j = row - 2;
        return QStringLiteral("PGM") + QString::number(j % 4 + 1) + u' ' + translated(QEL_TEXT("do MDP")) + u' ' +
               twoDigits(j / 4 + 1);
    }
    return QStringLiteral("PGM SF ") + twoDigits(row - 17);
}

} // namespace

// Output 1 keeps event and mode in one byte, so both of its offsets are kSaida1. Other rows add
// the page row to a base, so consecutive rows use consecutive bytes.
int nortakPgmEventOffset(int row)
{
    if (isSaida1(row))
        return kSaida1;
    return isExpansor(row) ? kEventoExpansor + row : kEventoSemFio + row;
}

int nortakPgmModeOffset(int row)
{
    if (isSaida1(row))
        return kSaida1;
    return isExpansor(row) ? kModoExpansor + row : kModoSemFio + row;
}

// Example: 0 gives "Liga / Desliga", 3 gives "Pulso 3 segundos", 9 gives the siren time, and 45
// gives "Pulso de 045". Any code not handled above takes the three-digit form.
QString nortakPgmModeText(int mode)
{
    switch (mode) {
    case 0:
        return translated(QEL_TEXT("Liga / Desliga"));
    case 1:
        return translated(QEL_TEXT("Pulso 1 segundo"));
    case kPeloTempoDeSirene:
        return translated(QEL_TEXT("Pelo tempo de sirene"));
    default:
        break;
    }
    static const char *const kPulsos[] = {QEL_TEXT("Pulso 2 segundos"), QEL_TEXT("Pulso 3 segundos"),
                                          QEL_TEXT("Pulso 4 segundos"), QEL_TEXT("Pulso 5 segundos"),
                                          QEL_TEXT("Pulso 6 segundos"), QEL_TEXT("Pulso 7 segundos"),
                                          QEL_TEXT("Pulso 8 segundos")};
    if (mode >= 2 && mode <= 8)
        return translated(kPulsos[mode - 2]);
    return translated(QEL_TEXT("Pulso de")) + u' ' + QStringLiteral("%1").arg(mode, 3, 10, QLatin1Char('0'));
}

int nortakPgmModeCode(const QString &text)
{
    // Codes 0..9 are matched by their exact text first. A text that matches none of them and does
    // not start with "Pulso de" gives 0.
    for (int mode = 0; mode <= kPeloTempoDeSirene; ++mode) {
        if (nortakPgmModeText(mode) == text)
            return mode;
    }
    if (!text.startsWith(translated(QEL_TEXT("Pulso de"))))
        return 0;
    // The value is the number the text ends with, wherever the translation
    // puts it.
    static const QRegularExpression trailing(QStringLiteral("(\\d+)\\s*$"));
    const QRegularExpressionMatch m = trailing.match(text);
    const int value = m.hasMatch() ? m.captured(1).toInt() : 0;
    // A number outside 10..255, or no number, falls back to 10: "Pulso de 045" gives 45, and
    // "Pulso de 300" gives 10.
    return value >= kPrimeiroPulso && value <= 255 ? value : kPrimeiroPulso;
}

// --- "PGM" -------------------------------------------------------------------------------

// A grid cell drawn in the colour of its difference to the reference.
class NortakPgmPage::Item : public QTableWidgetItem {
public:
    // Holds the page by reference; the page's grid owns the items, so they do not outlive it.
    explicit Item(const NortakPgmPage &page) : m_page(page) {}
    QVariant data(int role) const override
    {
        // The colour is computed at each paint rather than stored. Grid rows are 0-based and page
        // rows 1-based, hence the +1. Without a table widget the item has no row to look up.
        if (role == Qt::ForegroundRole && tableWidget())
            return m_page.cellColour(row() + 1, column());
        return QTableWidgetItem::data(role);
    }

private:
    const NortakPgmPage &m_page;
};

NortakPgmPage::NortakPgmPage(QWidget *parent) : NortakPage(8, QEL_TEXT("PGM"), parent)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridPGM", this);
    m_grid->setColumnCount(Columns);
    m_grid->setRowCount(kLinhas);
    m_grid->setHorizontalHeaderLabels(
        {translated(QEL_TEXT("PGM")), translated(QEL_TEXT("Evento")), translated(QEL_TEXT("Modo"))});
    m_grid->setColumnWidth(ColPgm, 140);
    m_grid->setColumnWidth(ColEvento, 320);
    m_grid->setColumnWidth(ColModo, 180);
    // Event and mode drop-downs are built for each row when an editor opens, so the mode list
    // follows the row's current event.
    m_grid->setItemDelegateForColumn(ColEvento,
                                     new RowChoiceDelegate([this](int row) { return eventChoices(row + 1); }, m_grid));
    m_grid->setItemDelegateForColumn(ColModo,
                                     new RowChoiceDelegate([this](int row) { return modeChoices(row + 1); }, m_grid));
    // The second argument is the read-only flag, as setReadOnly passes it, so the grid starts
    // editable.
    setGridEditing(m_grid, false);
    for (int row = 1; row <= kLinhas; ++row) {
        m_grid->setItem(row - 1, ColPgm, captionCell(rowCaption(row)));
        for (int c : {ColEvento, ColModo}) {
            // Event and mode cells are the colour-aware Item; the caption cell is plain.
            auto *item = new Item(*this);
            setCellEditable(item, true);
            m_grid->setItem(row - 1, c, item);
        }
    }
    // The sixteenth wireless output is not offered; its bytes go back as
    // they came.
    m_grid->setRowHidden(kLinhas - 1, true);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Writes made with m_filling set (load, the dependent mode updates, flag changes) are
        // ignored here; caption cells never mark anything.
        if (m_filling || item->column() == ColPgm)
            return;
        GridPGMCellsChanged(item->row() + 1, item->column());
        marcaAlterado();
    });
    layout->addWidget(m_grid, 1);

    // Output 1's partition boxes; only the arming and disarming events enable them.
    m_gbParticoes = new QGroupBox(translated(QEL_TEXT("Partições de acionamento")), this);
    m_gbParticoes->setObjectName(QStringLiteral("gbParticoesAcionamento"));
    auto *boxes = new QHBoxLayout(m_gbParticoes);
    for (int p = 0; p < 8; ++p) {
        auto *box = new QCheckBox(translated(kParticoes[p]), m_gbParticoes);
        box->setObjectName(QStringLiteral("PGM1_Part") + QLatin1Char(kLetras[p]));
        // clicked rather than toggled, so setChecked from load or HabilitaParticaoAcionamento
        // marks nothing.
        connect(box, &QCheckBox::clicked, this, [this] { marcaAlterado(); });
        m_particoes[size_t(p)] = box;
        boxes->addWidget(box);
    }
    boxes->addStretch();
    layout->addWidget(m_gbParticoes);
}

QStringList NortakPgmPage::eventChoices(int row) const
{
    QStringList texts;
    // Wireless outputs offer only the password-or-remote event and the weekly-time event.
    if (isSaida1(row)) {
        for (const Saida1Evento &e : kEventosSaida1)
            texts << translated(e.text);
    } else if (isExpansor(row)) {
        for (int code = 0; code <= kUltimoEvento; ++code)
            texts << expansorEventText(code);
    } else {
        texts << expansorEventText(0) << expansorEventText(kDataHoraProgramada);
    }
    return texts;
}

// Example: an expander row whose event is partition B's alarm (code 10) offers only the siren-time
// mode. A wireless row with the weekly-time event offers pulses 10..255, which is 246 entries.
QStringList NortakPgmPage::modeChoices(int row) const
{
    QStringList texts;
    const int event = eventCode(row);
    if (isSemFio(row)) {
        if (event == kDataHoraProgramada) {
            for (int mode = kPrimeiroPulso; mode <= 255; ++mode)
                texts << nortakPgmModeText(mode);
        } else {
            texts << nortakPgmModeText(0);
        }
        return texts;
    }
    // A partition's alarm switches an expander output for the siren's time.
    if (isExpansor(row) && event >= kDisparoParticaoA && event <= kDisparoParticaoH)
        return {nortakPgmModeText(kPeloTempoDeSirene)};
    for (int mode = 0; mode <= 8; ++mode)
        texts << nortakPgmModeText(mode);
    if (isSaida1(row))
        texts << nortakPgmModeText(kPeloTempoDeSirene);
    return texts;
}

// While the cell still shows the text loaded for it, the loaded code is used, so a code with no
// text survives a save unchanged. For example, output 1 loaded with event 6 shows an empty cell
// and saves 6 again.
int NortakPgmPage::eventCode(int row) const
{
    const QString text = m_grid->item(row - 1, ColEvento)->text();
    const Loaded &loaded = m_loaded[size_t(row - 1)];
    return text == loaded.event ? loaded.eventCode : eventCodeOf(row, text);
}

int NortakPgmPage::modeCode(int row) const
{
    const QString text = m_grid->item(row - 1, ColModo)->text();
    const Loaded &loaded = m_loaded[size_t(row - 1)];
    return text == loaded.mode ? loaded.modeCode : nortakPgmModeCode(text);
}

// Any other event unchecks the boxes as well as disabling them, so save writes those bits as 0.
void NortakPgmPage::HabilitaParticaoAcionamento(int event)
{
    const bool open = event == pgm::kAtivacaoSistema || event == pgm::kDesativacaoSistema;
    for (QCheckBox *box : m_particoes) {
        box->setEnabled(open);
        if (!open)
            box->setChecked(false);
    }
}

void NortakPgmPage::GridPGMCellsChanged(int row, int column)
{
    // m_filling keeps the mode rewrites below from re-entering the itemChanged handler.
    m_filling = true;
    const int event = eventCode(row);
    if (isSaida1(row))
        HabilitaParticaoAcionamento(event);
    QTableWidgetItem *mode = m_grid->item(row - 1, ColModo);
    // On expander outputs, a partition-alarm event forces the siren-time mode. Moving to any other
    // event resets a siren-time mode to on/off, because other events do not offer it.
    if (isExpansor(row)) {
        const QString sirene = nortakPgmModeText(kPeloTempoDeSirene);
        if (event >= kDisparoParticaoA && event <= kDisparoParticaoH)
            mode->setText(sirene);
        else if (mode->text() == sirene)
            mode->setText(nortakPgmModeText(0));
    }
    // Changing a wireless output's event resets its mode: to the first pulse, 10, for weekly
    // times, otherwise to on/off.
    if (isSemFio(row) && column == ColEvento)
        mode->setText(nortakPgmModeText(event == kDataHoraProgramada ? kPrimeiroPulso : 0));
    m_filling = false;
}

void NortakPgmPage::load(const NortakRecord &record)
{
    // The guard mutes marcaAlterado, and m_filling mutes the itemChanged handler, while texts are
    // written.
    Loading guard(*this);
    m_filling = true;
    for (int row = 1; row <= kLinhas; ++row) {
        Loaded &loaded = m_loaded[size_t(row - 1)];
        if (isSaida1(row)) {
            // Output 1 packs the event in the low nibble and the mode in the high one: byte 0x32
            // gives event 2 and mode 3.
            loaded.eventCode = record[kSaida1] & 0x0F;
            loaded.modeCode = record[kSaida1] >> 4;
        } else {
            loaded.eventCode = record[size_t(nortakPgmEventOffset(row))];
            loaded.modeCode = record[size_t(nortakPgmModeOffset(row))];
        }
        // The shown text is stored with its code so that eventCode and modeCode can recognise an
        // untouched cell.
        loaded.event = eventText(row, loaded.eventCode);
        loaded.mode = nortakPgmModeText(loaded.modeCode);
        m_grid->item(row - 1, ColEvento)->setText(loaded.event);
        m_grid->item(row - 1, ColModo)->setText(loaded.mode);
    }
    // Bit p of the partition byte is partition A+p.
    for (int p = 0; p < 8; ++p)
        m_particoes[size_t(p)]->setChecked((record[kParticoesSaida1] >> p & 1) != 0);
    // Runs after the boxes are set, so an output 1 event other than arming or disarming clears
    // them again.
    HabilitaParticaoAcionamento(m_loaded[0].eventCode);
    m_filling = false;
}

void NortakPgmPage::save(NortakRecord &record) const
{
    commitFocusedCell(*this);
    for (int row = 1; row <= kLinhas; ++row) {
        if (isSaida1(row)) {
            // Both codes are masked to four bits: mode 9 with event 2 writes 0x92.
            record[kSaida1] = static_cast<std::uint8_t>((modeCode(row) & 0x0F) << 4 | (eventCode(row) & 0x0F));
        } else {
            // Other outputs store each code in its own byte, so pulse numbers up to 255 fit.
            record[size_t(nortakPgmEventOffset(row))] = static_cast<std::uint8_t>(eventCode(row));
            record[size_t(nortakPgmModeOffset(row))] = static_cast<std::uint8_t>(modeCode(row));
        }
    }
    std::uint8_t partitions = 0;
    for (int p = 0; p < 8; ++p) {
        if (m_particoes[size_t(p)]->isChecked())
            partitions |= std::uint8_t(1u << p);
    }
    record[kParticoesSaida1] = partitions;
}

QColor NortakPgmPage::cellColour(int row, int column) const
{
    if (!m_reference || column == ColPgm)
        return kIgual;
    const NortakRecord &reference = *m_reference;
    if (isSaida1(row)) {
        // Output 1 compares only its own nibble of the shared byte, so a changed mode does not
        // colour the event cell.
        const bool equal = column == ColEvento ? (reference[kSaida1] & 0x0F) == (eventCode(row) & 0x0F)
                                               : (reference[kSaida1] >> 4) == (modeCode(row) & 0x0F);
        return equal ? kIgual : kDiferente;
    }
    const int offset = column == ColEvento ? nortakPgmEventOffset(row) : nortakPgmModeOffset(row);
    const int value = column == ColEvento ? eventCode(row) : modeCode(row);
    return reference[size_t(offset)] == value ? kIgual : kDiferente;
}

void NortakPgmPage::colour(const NortakRecord &record, const NortakRecord *reference)
{
    // The reference is copied so the Items can read it at any later paint; the viewport repaint
    // makes them recolour now.
    if (reference)
        m_reference = *reference;
    else
        m_reference.reset();
    m_grid->viewport()->update();
    for (int p = 0; p < 8; ++p)
        setTextColour(m_particoes[size_t(p)], bitColourOf(record, reference, kParticoesSaida1, p));
}

void NortakPgmPage::setReadOnly(bool on)
{
    m_readOnly = on;
    setGridEditing(m_grid, on);
    m_filling = true;
    // Changing item flags emits itemChanged, hence m_filling.
    for (int row = 0; row < kLinhas; ++row) {
        for (int c : {ColEvento, ColModo})
            setCellEditable(m_grid->item(row, c), !on);
    }
    m_filling = false;
    m_gbParticoes->setEnabled(!on);
}

NortakPage *newNortakPgmPage(QWidget *parent)
{
    return new NortakPgmPage(parent);
}

// --- "PGM Programada" ----------------------------------------------------------------------

namespace {

constexpr int kDiasSemana = 7;

// Output 1 gives "PGM1 do MDP 01" and output 17 gives "PGM SF 01", matching the PGM grid's rows 2
// and 18, but with " MDP " outside the translation.
QString programadaCaption(int output)
{
    // Outputs 1..16 are the expanders' (grid rows 2..17), then the wireless
    // ones.
    const int row = output + 1;
    if (isExpansor(row)) {
        const int j = row - 2;
        return QStringLiteral("PGM") + QString::number(j % 4 + 1) + u' ' + translated(QEL_TEXT("do")) +
               QStringLiteral(" MDP ") + twoDigits(j / 4 + 1);
    }
    return QStringLiteral("PGM SF ") + twoDigits(row - 17);
}

struct HoraMinuto {
    int hour = 0;
    int minute = 0;
};

// A cell's text as the time it stores: 00:00 for what is no time of day.
HoraMinuto cellTime(const QString &text)
{
    const WeeklyEntry entry = checkWeeklyTime(text);
    if (!entry.accepted)
        return {};
    // Accepted text is HH:MM, so "07:45" gives hour 7 and minute 45; rejected text gives 00:00.
    return {entry.text.left(2).toInt(), entry.text.mid(3, 2).toInt()};
}

} // namespace

int NortakPgmProgramadaPage::offsetOf(int output, int day, bool switchOn)
{
    // Each output takes 14 bytes, two per day, minute first. For example, output 2, day 3,
    // switch-on is at kAtiva + 14 + 6 = kAtiva + 20.
    return (switchOn ? kAtiva : kDesativa) + 14 * (output - 1) + 2 * day;
}

class NortakPgmProgramadaPage::Item : public QTableWidgetItem {
public:
    Item(const NortakPgmProgramadaPage &page, int offset)
        : QTableWidgetItem(QStringLiteral("  :  ")), m_page(page), m_offset(offset)
    {
    }
    QVariant data(int role) const override
    {
        if (role == Qt::ForegroundRole) {
            if (!m_page.m_reference)
                return kIgual;
            const NortakRecord &reference = *m_page.m_reference;
            const HoraMinuto shown = cellTime(text());
            // The stored pair is compared with the shown time. A rejected text counts as 00:00, so
            // it matches a reference holding 00:00.
            const bool equal =
                reference[size_t(m_offset)] == shown.minute && reference[size_t(m_offset) + 1] == shown.hour;
            return equal ? kIgual : kDiferente;
        }
        return QTableWidgetItem::data(role);
    }
    int offset() const { return m_offset; }

private:
    const NortakPgmProgramadaPage &m_page;
    int m_offset;
};

NortakPgmProgramadaPage::NortakPgmProgramadaPage(QWidget *parent) : NortakPage(21, QEL_TEXT("PGM Programada"), parent)
{
    // Validation messages go through showError, a warning box by default; it is checked before
    // each call.
    showError = [this](const QString &caption, const QString &text) { QMessageBox::warning(this, caption, text); };
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridPGMProgramada", this);
    m_grid->horizontalHeader()->hide();
    // One editor for every cell: digits and colon, at most five characters, the length of HH:MM.
    m_grid->setItemDelegate(new TextCellDelegate(QStringLiteral("0123456789:"), 5, m_grid));
    m_grid->setColumnCount(1 + 2 * kDiasSemana);
    m_grid->setRowCount(rowOf(kSaidasProgramadas) + 1);
    setGridEditing(m_grid, false);
    setWeeklyCaptions(m_grid, kDiasSemana, translated(QEL_TEXT("PGM")), translated, 54);
    m_grid->setColumnWidth(0, 130);
    for (int output = 1; output <= kSaidasProgramadas; ++output) {
        m_grid->setItem(rowOf(output), 0, captionCell(programadaCaption(output)));
        for (int day = 0; day < kDiasSemana; ++day) {
            for (bool on : {true, false}) {
                auto *item = new Item(*this, offsetOf(output, day, on));
                setCellEditable(item, true);
                item->setTextAlignment(Qt::AlignCenter);
                m_grid->setItem(rowOf(output), columnOf(day, on), item);
            }
        }
    }
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Loads and normalising rewrites run with m_filling set and are not validated again.
        if (!m_filling)
            GridPGMProgramadaCellValidate(item->row(), item->column());
    });
    layout->addWidget(m_grid, 1);
}

void NortakPgmProgramadaPage::GridPGMProgramadaCellValidate(int row, int column)
{
    // Grid row r is treated as output r - 1; rows that give no output, and the caption column 0,
    // are ignored.
    const int output = row - 1;
    if (output < 1 || output > kSaidasProgramadas || column < 1)
        return;
    QTableWidgetItem *item = m_grid->item(row, column);
    const QString typed = item->text();
    const WeeklyEntry entry = checkWeeklyTime(typed);
    // The cell is rewritten with the normalised text, with m_filling set so the rewrite is not
    // validated again.
    if (entry.text != typed) {
        m_filling = true;
        item->setText(entry.text);
        m_filling = false;
    }
    // The page is marked changed even when the time is rejected. Whatever stays in the cell saves
    // as 00:00 if it is no valid time.
    marcaAlterado();
    if (entry.accepted)
        return;
    // After the caption, columns alternate switch-on and switch-off for each day, so column 4 is
    // day 1, switch-off.
    const int day = (column - 1) / 2;
    const bool on = (column - 1) % 2 == 0;
    const QChar blank(u' ');
    const QString message = translated(QEL_TEXT("Horário")) + blank + u'"' + typed + u'"' + blank +
                            translated(QEL_TEXT("é incorreto para coluna")) + blank +
                            translated(weeklyColumnCaption(on)) + blank + translated(QEL_TEXT("de")) + blank +
                            translated(weekdayCaption(day)) + blank + translated(QEL_TEXT("para")) + blank +
                            programadaCaption(output);
    if (showError)
        showError(translated(QEL_TEXT("Erro")), message);
}

void NortakPgmProgramadaPage::load(const NortakRecord &record)
{
    Loading guard(*this);
    m_filling = true;
    for (int output = 1; output <= kSaidasProgramadas; ++output) {
        for (int day = 0; day < kDiasSemana; ++day) {
            for (bool on : {true, false}) {
                const int offset = offsetOf(output, day, on);
                int minute = record[size_t(offset)];
                int hour = record[size_t(offset) + 1];
                // A stored pair that is no time of day shows as 00:00, and is then saved as 00:00.
                if (hour > 23 || minute > 59)
                    hour = minute = 0;
                m_grid->item(rowOf(output), columnOf(day, on))
                    ->setText(QStringLiteral("%1:%2").arg(twoDigits(hour), twoDigits(minute)));
            }
        }
    }
    m_filling = false;
}

void NortakPgmProgramadaPage::save(NortakRecord &record) const
{
    commitFocusedCell(*this);
    for (int output = 1; output <= kSaidasProgramadas; ++output) {
        for (int day = 0; day < kDiasSemana; ++day) {
            for (bool on : {true, false}) {
                const int offset = offsetOf(output, day, on);
                const HoraMinuto time = cellTime(m_grid->item(rowOf(output), columnOf(day, on))->text());
                // Minute then hour, the order load reads.
                record[size_t(offset)] = static_cast<std::uint8_t>(time.minute);
                record[size_t(offset) + 1] = static_cast<std::uint8_t>(time.hour);
            }
        }
    }
}

// Only the reference is needed: cells compare against it when painted, and the viewport repaint
// applies it at once.
void NortakPgmProgramadaPage::colour(const NortakRecord &, const NortakRecord *reference)
{
    if (reference)
        m_reference = *reference;
    else
        m_reference.reset();
    m_grid->viewport()->update();
}

void NortakPgmProgramadaPage::setReadOnly(bool on)
{
    setGridEditing(m_grid, on);
    m_filling = true;
    for (int output = 1; output <= kSaidasProgramadas; ++output) {
        // Column 0 holds captions and is left as it is.
        for (int c = 1; c < m_grid->columnCount(); ++c)
            setCellEditable(m_grid->item(rowOf(output), c), !on);
    }
    m_filling = false;
}

NortakPage *newNortakPgmProgramadaPage(QWidget *parent)
{
    return new NortakPgmProgramadaPage(parent);
}

// --- "Atv/Dtv Programada" -----------------------------------------------------------------------

namespace {

// The auto-arming partitions: record byte and bit of "Partição A".."H".
struct ParticaoBit {
    int offset;
    int bit;
};
// Byte and bit of each auto-arming partition. Several partitions share a byte, so save changes
// only the listed bits.
constexpr ParticaoBit kAutoAtivacao[8] = {{0, 5}, {0, 6}, {3, 5}, {3, 6}, {8, 4}, {8, 5}, {8, 6}, {8, 7}};

// Two bytes per day, hour first: day 2 of arming starts at kAtivaHorarios + 4.
int timesOffset(bool arming, int day)
{
    return (arming ? kAtivaHorarios : kDesativaHorarios) + 2 * day;
}

int daysOffset(bool arming)
{
    return arming ? kAtivaDias : kDesativaDias;
}

// Ten holidays of two bytes each, day then month.
int holidayAt(int k)
{
    return kFeriados + 2 * k;
}

} // namespace

NortakAtvDtvPage::NortakAtvDtvPage(QWidget *parent) : NortakPage(17, QEL_TEXT("Atv/Dtv Programada"), parent)
{
    auto *layout = new QGridLayout(this);
    // Every plain value control marks the page changed through this lambda.
    auto changed = [this] { marcaAlterado(); };

    auto *gbDias = new QGroupBox(translated(QEL_TEXT("Atv/Dtv Programada")), this);
    gbDias->setObjectName(QStringLiteral("gbAtvDtvDias"));
    auto *days = new QGridLayout(gbDias);
    days->addWidget(new QLabel(translated(QEL_TEXT("Ativação")), gbDias), 0, 1);
    days->addWidget(new QLabel(translated(QEL_TEXT("Desativação")), gbDias), 0, 2);
    // Eight rows, each with an arming and a disarming check box and time; bit `day` of each side's
    // day byte enables that row.
    for (int day = 0; day < 8; ++day) {
        days->addWidget(new QLabel(translated(scheduleDayCaption(day)), gbDias), day + 1, 0);
        for (int a = 0; a < 2; ++a)
            m_days[size_t(a)][size_t(day)] = addScheduleDay(days, a == 0, day, changed);
    }
    layout->addWidget(gbDias, 0, 0, 3, 1);

    auto *gbFeriados = new QGroupBox(translated(QEL_TEXT("Feriados")), this);
    gbFeriados->setObjectName(QStringLiteral("gbFeriados"));
    auto *holidays = new QGridLayout(gbFeriados);
    for (int k = 0; k < 10; ++k) {
        HolidayControls &h = m_holidays[size_t(k)];
        h = addHoliday(holidays, k);
        h.box->setText(Translate(QStringLiteral("Feriado")) + QLatin1Char(' ') + twoDigits(k));
        // Dates start disabled until their box is checked.
        h.date->setEnabled(false);
        // cbFerClick also sets the date's enabled state and resets an unused date.
        connect(h.box, &QCheckBox::clicked, this, [this, k] { cbFerClick(k); });
        connect(h.date, &QDateEdit::dateChanged, this, changed);
    }
    layout->addWidget(gbFeriados, 0, 1, 3, 1);

    auto *gbRelogio = new QGroupBox(translated(QEL_TEXT("Relógio")), this);
    gbRelogio->setObjectName(QStringLiteral("gbSincronismo"));
    auto *relogio = new QVBoxLayout(gbRelogio);
    relogio->addWidget(new QLabel(translated(QEL_TEXT("Intervalo sincronismo data e hora")), gbRelogio));
    m_seIntervSinc = new QSpinBox(gbRelogio);
    m_seIntervSinc->setObjectName(QStringLiteral("seIntervSinc"));
    m_seIntervSinc->setRange(0, 255);
    // 1 hour until a record is loaded; the range 0..255 fits the byte.
    m_seIntervSinc->setValue(1);
    m_seIntervSinc->setSuffix(u' ' + translated(QEL_TEXT("horas")));
    relogio->addWidget(m_seIntervSinc);
    connect(m_seIntervSinc, &QSpinBox::valueChanged, this, changed);
    layout->addWidget(gbRelogio, 0, 2);

    auto *gbTempos = new QGroupBox(translated(QEL_TEXT("Tempos")), this);
    gbTempos->setObjectName(QStringLiteral("gbTemposSmart"));
    auto *tempos = new QVBoxLayout(gbTempos);
    tempos->addWidget(new QLabel(translated(QEL_TEXT("Tempo de inatividade")), gbTempos));
    m_seTmpInatividade = new QSpinBox(gbTempos);
    m_seTmpInatividade->setObjectName(QStringLiteral("seTmpInatividadeSmart"));
    // 0..99 minutes, stored in one byte.
    m_seTmpInatividade->setRange(0, 99);
    m_seTmpInatividade->setSuffix(u' ' + translated(QEL_TEXT("minutos")));
    tempos->addWidget(m_seTmpInatividade);
    connect(m_seTmpInatividade, &QSpinBox::valueChanged, this, changed);
    layout->addWidget(gbTempos, 1, 2);

    auto *gbParticoes = new QGroupBox(translated(QEL_TEXT("Partições")), this);
    gbParticoes->setObjectName(QStringLiteral("gbParticoesSmart"));
    auto *particoes = new QGridLayout(gbParticoes);
    for (int p = 0; p < 8; ++p) {
        auto *box = new QCheckBox(translated(kParticoes[p]), gbParticoes);
        box->setObjectName(QStringLiteral("chkAutoAtivPart%1Smart").arg(QLatin1Char(kLetras[p])));
        connect(box, &QCheckBox::clicked, this, changed);
        m_particoes[size_t(p)] = box;
        // Four rows by two columns: A..D in the first column, E..H in the second.
        particoes->addWidget(box, p % 4, p / 4);
    }
    layout->addWidget(gbParticoes, 2, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(3, 1);
}

NortakAtvDtvPage::~NortakAtvDtvPage() = default;

void NortakAtvDtvPage::cbFerClick(int k)
{
    HolidayControls &h = m_holidays[size_t(k)];
    const bool used = h.box->isChecked();
    // A date is editable only while its holiday is used and the page is writable. An unused
    // holiday goes back to the first holiday date.
    h.date->setEnabled(used && !m_readOnly);
    if (!used)
        h.date->setDate(firstHolidayDate());
    marcaAlterado();
}

void NortakAtvDtvPage::load(const NortakRecord &record)
{
    Loading guard(*this);
    for (int a = 0; a < 2; ++a) {
        const bool arming = a == 0;
        for (int day = 0; day < 8; ++day) {
            Day &d = m_days[size_t(a)][size_t(day)];
            d.box->setChecked((record[size_t(daysOffset(arming))] >> day & 1) != 0);
            const int offset = timesOffset(arming, day);
            // Stored hour first, unlike PGM Programada's minute-first pairs.
            const int hour = record[size_t(offset)];
            const int minute = record[size_t(offset) + 1];
            // A pair that is no time of day shows as midnight and one second.
            d.time->setTime(hour <= 23 && minute <= 59 ? QTime(hour, minute) : QTime(0, 0, 1));
        }
    }
    for (int k = 0; k < 10; ++k) {
        HolidayControls &h = m_holidays[size_t(k)];
        const int offset = holidayAt(k);
        // A holiday is used while its day byte is set; a date that is none
        // shows as 1 January.
        const bool used = record[size_t(offset)] != 0;
        h.box->setChecked(used);
        h.date->setDate(holidayDate(record[size_t(offset)], record[size_t(offset) + 1]).value_or(firstHolidayDate()));
        // Enabled by the same rule as in cbFerClick.
        h.date->setEnabled(used && !m_readOnly);
    }
    m_seIntervSinc->setValue(record[kIntervaloSincronismo]);
    m_seTmpInatividade->setValue(record[kTempoInatividade]);
    for (int p = 0; p < 8; ++p) {
        const ParticaoBit &where = kAutoAtivacao[p];
        m_particoes[size_t(p)]->setChecked((record[size_t(where.offset)] >> where.bit & 1) != 0);
    }
}

void NortakAtvDtvPage::save(NortakRecord &record) const
{
    for (int a = 0; a < 2; ++a) {
        const bool arming = a == 0;
        std::uint8_t enabled = 0;
        for (int day = 0; day < 8; ++day) {
            const Day &d = m_days[size_t(a)][size_t(day)];
            if (d.box->isChecked())
                enabled |= std::uint8_t(1u << day);
            const QTime time = d.time->time();
            const int offset = timesOffset(arming, day);
            // Seconds are not stored, so the one-second midnight that load shows for an invalid
            // pair saves as 00:00.
            record[size_t(offset)] = static_cast<std::uint8_t>(time.isValid() ? time.hour() : 0);
            record[size_t(offset) + 1] = static_cast<std::uint8_t>(time.isValid() ? time.minute() : 0);
        }
        record[size_t(daysOffset(arming))] = enabled;
    }
    for (int k = 0; k < 10; ++k) {
        const HolidayControls &h = m_holidays[size_t(k)];
        const int offset = holidayAt(k);
        const QDate date = h.date->date();
        const bool write = h.box->isChecked() && date.isValid();
        // Day and month are written as BCD. An unused holiday, or an invalid date, writes 0 and 0,
        // which load reads back as unused.
        record[size_t(offset)] = write ? bcdByte(date.day()) : 0;
        record[size_t(offset) + 1] = write ? bcdByte(date.month()) : 0;
    }
    record[kIntervaloSincronismo] = static_cast<std::uint8_t>(m_seIntervSinc->value());
    record[kTempoInatividade] = static_cast<std::uint8_t>(m_seTmpInatividade->value());
    for (int p = 0; p < 8; ++p) {
        const ParticaoBit &where = kAutoAtivacao[p];
        std::uint8_t &byte = record[size_t(where.offset)];
        // Read-modify-write: only this partition's bit changes, and the byte's other bits keep
        // what the record held.
        byte = static_cast<std::uint8_t>(m_particoes[size_t(p)]->isChecked() ? byte | (1u << where.bit)
                                                                             : byte & ~(1u << where.bit));
    }
    // The panel has no auto-arming time any more: it is kept at 00:00.
    record[kHoraAutoAtivacao] = 0;
    record[kHoraAutoAtivacao + 1] = 0;
}

void NortakAtvDtvPage::colour(const NortakRecord &record, const NortakRecord *reference)
{
    for (int a = 0; a < 2; ++a) {
        const bool arming = a == 0;
        for (int day = 0; day < 8; ++day) {
            const Day &d = m_days[size_t(a)][size_t(day)];
            setTextColour(d.box, bitColourOf(record, reference, daysOffset(arming), day));
            // Each time is compared as its two-byte pair, and each day box by its single bit.
            setTextColour(d.time, colourOf(record, reference, timesOffset(arming, day), 2));
        }
    }
    for (int k = 0; k < 10; ++k) {
        // Box and date share one colour, taken from the holiday's two bytes.
        const QColor colour = colourOf(record, reference, holidayAt(k), 2);
        setTextColour(m_holidays[size_t(k)].box, colour);
        setTextColour(m_holidays[size_t(k)].date, colour);
    }
    setTextColour(m_seIntervSinc, colourOf(record, reference, kIntervaloSincronismo));
    setTextColour(m_seTmpInatividade, colourOf(record, reference, kTempoInatividade));
    for (int p = 0; p < 8; ++p) {
        const ParticaoBit &where = kAutoAtivacao[p];
        setTextColour(m_particoes[size_t(p)], bitColourOf(record, reference, where.offset, where.bit));
    }
}

void NortakAtvDtvPage::setReadOnly(bool on)
{
    m_readOnly = on;
    for (auto &side : m_days) {
        for (Day &d : side) {
            d.box->setEnabled(!on);
            d.time->setEnabled(!on);
        }
    }
    for (HolidayControls &h : m_holidays) {
        h.box->setEnabled(!on);
        // Holiday dates stay disabled while unchecked, as in cbFerClick.
        h.date->setEnabled(!on && h.box->isChecked());
    }
    m_seIntervSinc->setEnabled(!on);
    m_seTmpInatividade->setEnabled(!on);
    for (QCheckBox *box : m_particoes)
        box->setEnabled(!on);
}

NortakPage *newNortakAtvDtvPage(QWidget *parent)
{
    return new NortakAtvDtvPage(parent);
}

} // namespace qel::editor
