/*
 * Four schedule pages of the programming frame: event codes, programmed arming and disarming with
 * holidays and auto-arming settings, time zone with daylight saving, and remote-control buttons.
 * Each page follows the base order: the constructor makes the controls, Inicia sets the texts,
 * choices and visibility for the built model and firmware, Carrega copies record bytes into the
 * controls, Salva writes them back, and CarregaCores colours them against the reference. Each grid
 * page has its own m_filling flag. It is raised while the code writes cells, so only the
 * operator's edits call marcaAlterado. Byte and flag controls are built from tables and placed
 * into group boxes chosen by group number.
 */
#include "editor/ui/SchedulePages.h"

#include "base/Language.h"
#include "base/TextHelpers.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

using namespace schedule;

// Background of caption cells, which sets them apart from the value cells.
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Called in each Inicia, so a page rebuilt in read-only mode no longer opens cell editors.
// Otherwise, typing on a selected cell also starts an edit.
void setEditing(QTableWidget *grid, bool readOnly)
{
    grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

// A caption cell: neither clicked nor edited.
QTableWidgetItem *captionItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(kSilver);
    return item;
}

// editable goes through setCellEditable; the pages pass !readOnly(), so value cells are fixed in a
// backup view.
QTableWidgetItem *valueItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    setCellEditable(item, editable);
    return item;
}

} // namespace

// --- "Cód. Eventos" --------------------------------------------------------------------

CodEventosPage::CodEventosPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::CodEventos)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridCodEventos", this);
    m_grid->setColumnCount(2);
    // The code column takes only kEventCodeCharacters, up to kEventCodeLength of them. On
    // finishing, the text is trimmed and upper-cased, so a lower-case entry is stored in upper
    // case.
    auto *codes = new TextCellDelegate(QString::fromLatin1(kEventCodeCharacters), kEventCodeLength, m_grid);
    codes->setFinish([](const QString &typed) { return typed.trimmed().toUpper(); });
    m_grid->setItemDelegateForColumn(kColCodigo, codes);
    layout->addWidget(m_grid, 1);
    // As in the zone grid: a code cell that no longer shows what was loaded
    // is an edit.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        // Inicia, Carrega and CarregaCores raise m_filling while they write cells, so their writes
        // do not mark the page altered.
        if (!m_filling)
            marcaAlterado();
    });
}

void CodEventosPage::IniciaPaginaCodEventos()
{
    m_filling = true;
    m_grid->clearContents();
    // clearContents drops every item, and Inicia makes them all again below. Later Carrega and
    // Salva calls rely on each code cell existing.
    m_grid->setRowCount(kEventRows);
    m_grid->setHorizontalHeaderLabels({m_texts(QEL_TEXT("Evento")), m_texts(QEL_TEXT("Código"))});
    m_grid->setColumnWidth(kColEvento, 320);
    m_grid->setColumnWidth(kColCodigo, 60);
    setEditing(m_grid, readOnly());
    const ScheduleTranslate tr = m_texts.translator();
    // Events are numbered from 1; rowOf maps each event number to its grid row.
    for (int row = 1; row <= kEventRows; ++row) {
        m_grid->setItem(rowOf(row), kColEvento, captionItem(eventCodeCaption(row, tr)));
        // Until Carrega runs, a cell shows the event's default code, or stays empty when the event
        // has none.
        const std::optional<std::uint8_t> code = eventCodeDefault(row);
        QTableWidgetItem *item = valueItem(code ? eventCodeText(*code) : QString(), !readOnly());
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(rowOf(row), kColCodigo, item);
    }
    m_filling = false;
}

void CodEventosPage::CarregaPaginaCodEventos()
{
    m_filling = true;
    for (int row = 1; row <= kEventRows; ++row)
        m_grid->item(rowOf(row), kColCodigo)->setText(eventCodeText(record()[eventCodeOffset(row)]));
    m_filling = false;
}

void CodEventosPage::SalvaPaginaCodEventos()
{
    // Each event writes only its own byte at eventCodeOffset(row); the bytes of other pages are
    // left alone.
    for (int row = 1; row <= kEventRows; ++row) {
        // The cell editor lets only hexadecimal digits in; anything else
        // (never shown) leaves the record as it is.
        if (const std::optional<std::uint8_t> code = eventCodeOf(m_grid->item(rowOf(row), kColCodigo)->text()))
            record()[eventCodeOffset(row)] = *code;
    }
}

void CodEventosPage::CarregaCoresPaginaCodEventos()
{
    // Setting a foreground also emits itemChanged, so colouring needs the same guard as loading.
    m_filling = true;
    for (int row = 1; row <= kEventRows; ++row)
        m_grid->item(rowOf(row), kColCodigo)->setForeground(colourOf(eventCodeOffset(row)));
    m_filling = false;
}

void CodEventosPage::desabilitaEdicao()
{
    lockGrid(m_grid);
}

// --- "Atv/Dtv Programada" ----------------------------------------------------------------

AtvDtvProgramadaPage::AtvDtvProgramadaPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::AtvDtvPrograma)
{
    // The days group spans rows 0–1 of column 0 and the holidays group column 1. The clock group
    // sits below the days, and the times and partitions groups are stacked in column 2.
    auto *layout = new QGridLayout(this);

    auto *gbDias = new QGroupBox(this);
    gbDias->setObjectName(QStringLiteral("gbAtvDtvDias"));
    auto *days = new QGridLayout(gbDias);
    // Column 1 heads the arming controls, column 2 the disarming ones.
    for (int column : {1, 2}) {
        auto *label = new QLabel(gbDias);
        label->setObjectName(column == 1 ? QStringLiteral("lbAtivacao") : QStringLiteral("lbDesativacao"));
        days->addWidget(label, 0, column);
    }
    for (int day = 0; day < kDias; ++day) {
        auto *label = new QLabel(gbDias);
        label->setObjectName(QStringLiteral("lbDia%1").arg(scheduleDaySuffix(day)));
        days->addWidget(label, day + 1, 0);
        // m_days[0] holds the arming days and m_days[1] the disarming days; any change marks the
        // page altered.
        for (int a = 0; a < 2; ++a)
            m_days[size_t(a)][size_t(day)] = addScheduleDay(days, a == 0, day, [this] { marcaAlterado(); });
    }
    layout->addWidget(gbDias, 0, 0, 2, 1);

    auto *gbFeriados = new QGroupBox(this);
    gbFeriados->setObjectName(QStringLiteral("gbFeriados"));
    auto *holidays = new QGridLayout(gbFeriados);
    for (int k = 0; k < kNumFeriados; ++k) {
        HolidayControls &h = m_holidays[size_t(k)];
        h = addHoliday(holidays, k);
        // A click goes through cbFerClick, which also enables or disables the date and may reset
        // it.
        connect(h.box, &QCheckBox::clicked, this, [this, k] { cbFerClick(k); });
        connect(h.date, &QDateEdit::dateChanged, this, [this] { marcaAlterado(); });
    }
    layout->addWidget(gbFeriados, 0, 1, 2, 1);

    m_gbRelogio = new QGroupBox(this);
    m_gbRelogio->setObjectName(QStringLiteral("gbSincronismo"));
    // The clock group gets only a layout here. The table-driven controls made below are placed
    // into it through group().
    new QVBoxLayout(m_gbRelogio);
    layout->addWidget(m_gbRelogio, 2, 0);

    m_gbTempos = new QGroupBox(this);
    m_gbTempos->setObjectName(QStringLiteral("gbTemposSmart"));
    auto *tempos = new QVBoxLayout(m_gbTempos);
    auto *horaLine = new QWidget(m_gbTempos);
    auto *horaLayout = new QHBoxLayout(horaLine);
    horaLayout->setContentsMargins(0, 0, 0, 0);
    auto *horaLabel = new QLabel(horaLine);
    horaLabel->setObjectName(QStringLiteral("lbHoraAutoAtivSmart"));
    horaLayout->addWidget(horaLabel, 1);
    m_dtHoraAutoAtivSmart = new QTimeEdit(horaLine);
    m_dtHoraAutoAtivSmart->setObjectName(QStringLiteral("dtHoraAutoAtivSmart"));
    m_dtHoraAutoAtivSmart->setDisplayFormat(QStringLiteral("HH:mm"));
    horaLayout->addWidget(m_dtHoraAutoAtivSmart);
    tempos->addWidget(horaLine);
    connect(m_dtHoraAutoAtivSmart, &QTimeEdit::timeChanged, this, [this] { marcaAlterado(); });
    layout->addWidget(m_gbTempos, 0, 2);

    m_gbParticoes = new QGroupBox(this);
    m_gbParticoes->setObjectName(QStringLiteral("gbParticoesSmart"));
    new QVBoxLayout(m_gbParticoes);
    layout->addWidget(m_gbParticoes, 1, 2);

    auto changed = [this] { marcaAlterado(); };
    auto groupOf = [this](int number) { return group(number); };
    // Created after all three groups exist, because groupOf hands the controls m_gbTempos,
    // m_gbParticoes or m_gbRelogio.
    m_bytes = std::make_unique<ByteControls>(scheduleBytes(), groupOf, changed);
    m_flags = std::make_unique<FlagControls>(scheduleFlags(), groupOf, changed);

    // The unit of the inactivity time, after its spin edit.
    m_unidade = new QWidget(m_gbTempos);
    auto *unidade = new QHBoxLayout(m_unidade);
    unidade->setContentsMargins(0, 0, 0, 0);
    m_unidadeGroup = new QButtonGroup(m_unidade);
    // Button id 0 means minutes and id 1 hours, matching the kBitHoras value read in Carrega and
    // written in Salva.
    for (int hours : {0, 1}) {
        auto *button = new QRadioButton(m_unidade);
        button->setObjectName(hours ? QStringLiteral("advHoras") : QStringLiteral("advMinutos"));
        m_unidadeGroup->addButton(button, hours);
        unidade->addWidget(button);
    }
    connect(m_unidadeGroup, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
    tempos->addWidget(m_unidade);
    tempos->addStretch();
    // The stretches are added after the table-driven controls, so those controls stay at the top
    // of their groups.
    static_cast<QVBoxLayout *>(m_gbParticoes->layout())->addStretch();
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(3, 1);
}

// Any group number other than Tempos and Particoes goes to the clock group.
QWidget *AtvDtvProgramadaPage::group(int number) const
{
    switch (number) {
    case Tempos:
        return m_gbTempos;
    case Particoes:
        return m_gbParticoes;
    default:
        return m_gbRelogio;
    }
}

void AtvDtvProgramadaPage::IniciaPaginaAtvDtvPrograma()
{
    findChild<QGroupBox *>(QStringLiteral("gbAtvDtvDias"))->setTitle(m_texts(QEL_TEXT("Atv/Dtv Programada")));
    findChild<QLabel *>(QStringLiteral("lbAtivacao"))->setText(m_texts(QEL_TEXT("Ativação")));
    findChild<QLabel *>(QStringLiteral("lbDesativacao"))->setText(m_texts(QEL_TEXT("Desativação")));
    for (int day = 0; day < kDias; ++day)
        findChild<QLabel *>(QStringLiteral("lbDia%1").arg(scheduleDaySuffix(day)))
            ->setText(m_texts(scheduleDayCaption(day)));
    findChild<QGroupBox *>(QStringLiteral("gbFeriados"))->setTitle(m_texts(QEL_TEXT("Feriados")));
    for (int k = 0; k < kNumFeriados; ++k)
        m_holidays[size_t(k)].box->setText(m_texts(QStringLiteral("Feriado %1").arg(k, 2, 10, QLatin1Char('0'))));
    m_gbRelogio->setTitle(m_texts(QEL_TEXT("Relógio")));
    m_gbTempos->setTitle(m_texts(QEL_TEXT("Tempos")));
    m_gbParticoes->setTitle(m_texts(QEL_TEXT("Partições")));
    findChild<QLabel *>(QStringLiteral("lbHoraAutoAtivSmart"))->setText(m_texts(QEL_TEXT("Horário de auto ativação")));
    m_unidadeGroup->button(0)->setText(m_texts(QEL_TEXT("Minutos")));
    m_unidadeGroup->button(1)->setText(m_texts(QEL_TEXT("Horas")));
    m_bytes->spin("seIntervSinc")->setSuffix(u' ' + m_texts(QEL_TEXT("horas")));

    // The groups' visibility is set after the controls are started, by model, and for partitions
    // also by firmware. A hidden group keeps its controls but does not show them.
    m_flags->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    m_gbTempos->setVisible(hasScheduleAutoArming(model()));
    m_gbParticoes->setVisible(hasAutoArmingPartitions(model(), firmware()));
    // The auto-arming time stays visible but cannot be edited when the firmware does not use it.
    m_dtHoraAutoAtivSmart->setEnabled(autoArmingTimeUsed(firmware()));
    m_unidade->setVisible(hasInactivityUnit(model()));
}

void AtvDtvProgramadaPage::CarregaPaginaAtvDtvPrograma()
{
    const EditorRecord &r = record();
    // a = 0 is arming and a = 1 is disarming, the same indexing as m_days.
    for (int a = 0; a < 2; ++a) {
        const bool arming = a == 0;
        for (int day = 0; day < kDias; ++day) {
            Day &d = m_days[size_t(a)][size_t(day)];
            d.box->setChecked(scheduleDay(r, arming, day));
            d.time->setTime(scheduleTime(r, arming, day));
        }
    }
    for (int k = 0; k < kNumFeriados; ++k) {
        const Holiday holiday = loadHoliday(r, k);
        HolidayControls &h = m_holidays[size_t(k)];
        h.box->setChecked(holiday.used);
        h.date->setDate(holiday.date);
        // A holiday's date can be edited only while the holiday is marked as used.
        h.date->setEnabled(holiday.used);
    }
    m_bytes->carrega(r);
    // Flags, auto-arming time and unit are loaded only for models with schedule auto-arming;
    // otherwise those controls keep whatever they held before.
    if (hasScheduleAutoArming(model())) {
        m_flags->carrega(r);
        // From firmware 0x23 on the panel has no auto-arming time: 00:00.
        m_dtHoraAutoAtivSmart->setTime(autoArmingTimeUsed(firmware()) ? autoArmingTime(r) : QTime(0, 0));
        if (hasInactivityUnit(model()))
            checkChoice(m_unidadeGroup, r[kOpcoesSmart] >> kBitHoras & 1);
    }
}

void AtvDtvProgramadaPage::SalvaPaginaAtvDtvPrograma()
{
    EditorRecord &r = record();
    for (int a = 0; a < 2; ++a) {
        const bool arming = a == 0;
        // Each day's enable is one bit of the byte at scheduleDaysOffset, so all days are
        // collected first and written in one call, while times are written day by day.
        std::array<bool, kDias> enabled{};
        for (int day = 0; day < kDias; ++day) {
            const Day &d = m_days[size_t(a)][size_t(day)];
            enabled[size_t(day)] = d.box->isChecked();
            saveScheduleTime(r, arming, day, d.time->time());
        }
        saveScheduleDays(r, arming, enabled);
    }
    for (int k = 0; k < kNumFeriados; ++k) {
        const HolidayControls &h = m_holidays[size_t(k)];
        saveHoliday(r, k, {h.box->isChecked(), h.date->date()});
    }
    // Bytes are saved for every model. Flags and auto-arming extras are saved only where the model
    // has schedule auto-arming, so other models keep those record bytes as loaded.
    m_bytes->salva(r);
    if (hasScheduleAutoArming(model())) {
        m_flags->salva(r);
        saveAutoArmingExtras(r, model(), firmware());
        saveAutoArmingTime(r, firmware(), m_dtHoraAutoAtivSmart->time());
        // With no unit button checked, checkedId is -1 and the bit keeps its loaded value.
        if (hasInactivityUnit(model()) && m_unidadeGroup->checkedId() >= 0)
            r[kOpcoesSmart] = putBit(r[kOpcoesSmart], kBitHoras, m_unidadeGroup->checkedId() == 1);
    }
}

void AtvDtvProgramadaPage::cbFerClick(int k)
{
    HolidayControls &h = m_holidays[size_t(k)];
    const bool used = h.box->isChecked();
    h.date->setEnabled(used);
    // An unused holiday's date is reset to firstHolidayDate, so Salva stores that date with it.
    if (!used)
        h.date->setDate(firstHolidayDate());
    marcaAlterado();
}

void AtvDtvProgramadaPage::CarregaCoresPaginaAtvDtvPrograma()
{
    for (int a = 0; a < 2; ++a) {
        const bool arming = a == 0;
        for (int day = 0; day < kDias; ++day) {
            const Day &d = m_days[size_t(a)][size_t(day)];
            // Each day box is coloured by its own bit, while each time spans two bytes at its
            // offset.
            setTextColour(d.box, bitColourOf(scheduleDaysOffset(arming), day));
            setTextColour(d.time, colourOf(scheduleTimeOffset(arming, day), 2));
        }
    }
    for (int k = 0; k < kNumFeriados; ++k) {
        // Box and date share one colour, taken from the holiday's two bytes.
        const QColor colour = colourOf(holidayOffset(k), 2);
        setTextColour(m_holidays[size_t(k)].box, colour);
        setTextColour(m_holidays[size_t(k)].date, colour);
    }
    m_bytes->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
    // Mirrors Carrega: the auto-arming flags, time and unit are coloured only where the model has
    // them.
    if (hasScheduleAutoArming(model())) {
        m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
        setTextColour(m_dtHoraAutoAtivSmart, colourOf(kHoraAutoAtivacao, 2));
        setTextColour(m_unidade, bitColourOf(kOpcoesSmart, kBitHoras));
    }
}

// --- "Fuso horário" ----------------------------------------------------------------------------

FusoHorarioPage::FusoHorarioPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::FusoHorario)
{
    auto *layout = new QVBoxLayout(this);
    m_gbFuso = new QGroupBox(this);
    m_gbFuso->setObjectName(QStringLiteral("gbFusoHorario"));
    auto *zones = new QVBoxLayout(m_gbFuso);
    m_fuso = new QButtonGroup(m_gbFuso);
    // Zones run from 0 to kMaxFuso inclusive; each button id is the zone number loaded and saved.
    for (int zone = 0; zone <= kMaxFuso; ++zone) {
        auto *button = new QRadioButton(m_gbFuso);
        button->setObjectName(zone == 0 ? QStringLiteral("rbFusoGMT0") : QStringLiteral("rbFusoGMT_%1").arg(zone));
        m_fuso->addButton(button, zone);
        zones->addWidget(button);
    }
    connect(m_fuso, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
    layout->addWidget(m_gbFuso);
    m_gbVerao = new QGroupBox(this);
    m_gbVerao->setObjectName(QStringLiteral("gbHorarioVerao"));
    new QVBoxLayout(m_gbVerao);
    layout->addWidget(m_gbVerao);
    layout->addStretch();
    // Every time-zone flag goes into the daylight-saving group, whatever group number its table
    // row gives.
    m_flags = std::make_unique<FlagControls>(
        timeZoneFlags(), [this](int) { return m_gbVerao; }, [this] { marcaAlterado(); });
}

void FusoHorarioPage::IniciaPaginaFusoHorario()
{
    m_gbFuso->setTitle(m_texts(QEL_TEXT("Fuso horário")));
    m_gbVerao->setTitle(m_texts(QEL_TEXT("Horário de verão")));
    const ScheduleTranslate tr = m_texts.translator();
    for (QAbstractButton *button : m_fuso->buttons())
        button->setText(timeZoneCaption(m_fuso->id(button), tr));
    m_flags->inicia(model(), firmware());
    // The daylight-saving group is shown only when the cbHorarioVerao flag exists for this model
    // and firmware.
    m_gbVerao->setVisible(flagFor(timeZoneFlags(), "cbHorarioVerao", model(), firmware()) != nullptr);
}

void FusoHorarioPage::CarregaPaginaFusoHorario()
{
    checkChoice(m_fuso, timeZone(record()));
    m_flags->carrega(record());
}

void FusoHorarioPage::SalvaPaginaFusoHorario()
{
    // With no zone checked, checkedId is -1, so zone 0 is saved.
    saveTimeZone(record(), std::max(0, m_fuso->checkedId()));
    m_flags->salva(record());
}

void FusoHorarioPage::CarregaCoresPaginaFusoHorario()
{
    // The whole zone group takes the colour of the single kFusoHorario byte.
    setTextColour(m_gbFuso, colourOf(kFusoHorario));
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
}

// --- "Controle Remoto" -----------------------------------------------------------------------------

ControleRemotoPage::ControleRemotoPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::ControleRemoto)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = makeGrid("GridControleRemoto", this);
    // Column 0 holds the user caption, followed by one column per button; columnOf maps the button
    // numbers, which start at 1.
    m_grid->setColumnCount(1 + kBotoes);
    // One delegate serves every button column. Its list starts empty and is filled in Inicia,
    // because the offered functions depend on the model.
    m_choices = new ChoiceDelegate({}, m_grid);
    for (int button = 1; button <= kBotoes; ++button)
        m_grid->setItemDelegateForColumn(columnOf(button), m_choices);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            marcaAlterado();
    });
}

void ControleRemotoPage::IniciaPaginaControleRemoto()
{
    m_filling = true;
    m_grid->clearContents();
    m_grid->setRowCount(kNumControles);
    QStringList headers{m_texts(QEL_TEXT("Usuário"))};
    for (int button = 1; button <= kBotoes; ++button) {
        headers << m_texts(QStringLiteral("Função Botão %1").arg(button));
        m_grid->setColumnWidth(columnOf(button), 240);
    }
    m_grid->setHorizontalHeaderLabels(headers);
    setEditing(m_grid, readOnly());
    const ScheduleTranslate tr = m_texts.translator();
    QStringList choices;
    for (int code : remoteFunctionChoices(model()))
        choices << remoteFunctionText(code, tr);
    // Choices are the texts of remoteFunctionChoices(model()) in that order.
    m_choices->setChoices(choices);
    for (int remote = 0; remote < kNumControles; ++remote) {
        m_grid->setItem(rowOf(remote), 0, captionItem(remoteCaption(remote, tr)));
        for (int button = 1; button <= kBotoes; ++button)
            m_grid->setItem(rowOf(remote), columnOf(button), valueItem(remoteFunctionText(0, tr), !readOnly()));
    }
    m_filling = false;
}

void ControleRemotoPage::CarregaPaginaControleRemoto()
{
    const ScheduleTranslate tr = m_texts.translator();
    m_filling = true;
    for (int remote = 0; remote < kNumControles; ++remote) {
        for (int button = 1; button <= kBotoes; ++button)
            m_grid->item(rowOf(remote), columnOf(button))
                ->setText(remoteFunctionText(record()[remoteButtonOffset(remote, button)], tr));
    }
    m_filling = false;
}

void ControleRemotoPage::SalvaPaginaControleRemoto()
{
    // Inicia, Carrega and Salva all translate through m_texts, so a cell's text maps back to the
    // code it was loaded from or picked from the delegate list.
    const ScheduleTranslate tr = m_texts.translator();
    for (int remote = 0; remote < kNumControles; ++remote) {
        for (int button = 1; button <= kBotoes; ++button)
            record()[remoteButtonOffset(remote, button)] = static_cast<std::uint8_t>(
                remoteFunctionCode(m_grid->item(rowOf(remote), columnOf(button))->text(), tr));
    }
}

void ControleRemotoPage::CarregaCoresPaginaControleRemoto()
{
    // Setting a foreground emits itemChanged, so colouring is guarded like loading.
    m_filling = true;
    for (int remote = 0; remote < kNumControles; ++remote) {
        for (int button = 1; button <= kBotoes; ++button)
            m_grid->item(rowOf(remote), columnOf(button))->setForeground(colourOf(remoteButtonOffset(remote, button)));
    }
    m_filling = false;
}

void ControleRemotoPage::desabilitaEdicao()
{
    lockGrid(m_grid);
}

} // namespace qel::editor
