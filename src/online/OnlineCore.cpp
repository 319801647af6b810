/*
 * Runs the online page's polling loop over a ConexaoSession. prepare() resets all state for a
 * client; start() clears the zones, takes the partition settings and starts polling, at once or
 * after a delay; after that pump() drives everything from the event loop. Each pass first handles
 * the answers the session queued through trataDados(), then sends at most one request: a pending
 * operator command before the next poll step, with m_awaited marking the answer still due. Session
 * signals reach pump() through queued connections, while timers restart cycles, give up unanswered
 * requests and drive the ticker; results land in m_view and are announced with changed().
 */
#include "online/OnlineCore.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/TextHelpers.h"
#include "link/codec/Commands.h"
#include "link/session/ConexaoSession.h"

#include <algorithm>

namespace qel::online {
namespace {

// Queue codes of the partition reads.
constexpr std::uint8_t kPartitionEnable = '=';  // 61
constexpr std::uint8_t kPartitionZones = '>';   // 62
constexpr std::uint8_t kPartitionKeypads = '?'; // 63

// The function-status parameters: read, siren off, PGM 1..3.
constexpr std::uint8_t kReadFunctions = 0x10;
constexpr std::uint8_t kFunctionOf[] = {0x40, 0x60, 0x80, 0xC0}; // codes 58..61

// The slot of the answer queue: [queue code][length][command | 0x80][data...].
constexpr std::size_t kSlotData = 3;

} // namespace

OnlineCore::OnlineCore(Clock &clock, link::ConexaoSession &session, QObject *parent)
    : QObject(parent), m_clock(clock), m_session(session), m_startTimer(clock), m_pauseTimer(clock), m_tickTimer(clock),
      m_bypassTimer(clock), m_answerTimer(clock), m_progressTimer(clock)
{
    // Both are emitted from inside the session's processing: the core sends
    // again only once it is done.
    connect(&m_session, &link::ConexaoSession::answerQueued, this, &OnlineCore::pump, Qt::QueuedConnection);
    // onExchangeEnded() gives up a request whose answer never reached the queue.
    connect(&m_session, &link::ConexaoSession::userCommandEnded, this, &OnlineCore::onExchangeEnded,
            Qt::QueuedConnection);
    connect(&m_session, &link::ConexaoSession::succeeded, this, &OnlineCore::pump, Qt::QueuedConnection);
    connect(&m_session, &link::ConexaoSession::sessionEnded, this, &OnlineCore::pump, Qt::QueuedConnection);
}

OnlineCore::~OnlineCore() = default;

void OnlineCore::prepare(const OnlineClient &client)
{
    // Timers stop and running and polling are cleared before the reset, so no timer callback or
    // pass acts on the previous client's state.
    m_startTimer.stop();
    m_pauseTimer.stop();
    m_tickTimer.stop();
    m_bypassTimer.stop();
    m_answerTimer.stop();
    m_progressTimer.stop();
    m_running = false;
    m_polling = false;
    m_client = client;
    m_variant = onlineVariant(client.model);
    m_firmware = client.firmware;
    m_trace.setClient(client.name);
    m_trace.setEnabled(client.trace);

    m_view = OnlineView{};
    m_view.zoneCount = onlineZoneCount(client.model);
    // The three zone vectors all get zoneCount entries; atualizaStatusGeral() later writes that
    // many from each status.
    m_view.open.assign(static_cast<std::size_t>(m_view.zoneCount), false);
    m_view.violated = m_view.open;
    m_view.bypassed = m_view.open;
    // The PGM group is shown from the start for the Novo variant or for firmware above 0x11;
    // atualizaStatusFuncoes() can change it later.
    m_view.pgmGroupVisible = m_variant == OnlineVariant::Novo || m_firmware > 0x11;
    m_bypassedFlags.fill(0);
    m_bypassSelection.clear();
    m_ticker.clear();
    m_needPartitionInfo = true;
    m_partitionReadStep = 1;
    m_pending = NoCommand;
    m_awaited = 0;
    m_pollStep = 0;
    m_bypassBusy = false;
    m_disconnectRequested = false;
    m_reconfigureRequested = false;
    m_busScanStamp = 0;
    m_busScanRounds = 0;
    m_readBusDevices = true;
    m_framePage = FramePage::Main;
    m_progressDue = true;
    // Room for 48 wireless zones, whatever the model.
    m_view.wirelessZones.assign(48, false);
    // The communicator has no partitions to read.
    m_needPartitionInfo = m_variant != OnlineVariant::Gprs;
    if (hasBusPage()) {
        m_view.firmwareText = FirmwareVersionText(m_firmware);
        // The bus devices are there to read from version 3.80 (QEL Nortak
        // 1.8), compared as text, as the panel's versions are.
        m_readBusDevices = m_view.firmwareText.compare(busPageVersion()) >= 0;
        m_view.busPageVisible = m_readBusDevices;
    }
    updateArmState();
    emit changed();
}

void OnlineCore::start()
{
    // A call while already running does nothing.
    if (m_running)
        return;
    m_running = true;
    m_session.setOnlinePageVisible(m_pageVisible);
    m_reconfigureRequested = false;
    // Zones and bypass flags are cleared and the partition state is read from the host before the
    // first poll.
    configuraPainel();
    // QEL Nortak's page starts polling at once.
    if (m_variant == OnlineVariant::Nortak)
        begin();
    else
        m_startTimer.start(kStartDelayMs, [this] { begin(); });
}

void OnlineCore::begin()
{
    m_polling = true;
    m_pending = NoCommand;
    m_awaited = 0;
    m_disconnectRequested = false;
    m_session.answerQueue().restartReading();
    // The first cycle starts at once.
    m_pollStep = 1;
    // The tick timer runs apart from the poll cycle; onTick() re-arms it on every tick.
    m_tickTimer.start(kTickMs, [this] { onTick(); });
    pump();
}

int OnlineCore::pauseSeconds() const
{
    // Gprs uses its own pause; any other variant waits kModemPauseSeconds on a phone-modem link
    // and kPauseSeconds on every other link.
    if (m_variant == OnlineVariant::Gprs)
        return kGprsPauseSeconds;
    return m_session.setup().kind == link::ConnectionKind::PhoneModem ? kModemPauseSeconds : kPauseSeconds;
}

// A cycle starts again once more whole seconds than the pause have passed
// since the last one ended; the communicator's status every 15 s.
void OnlineCore::startPause()
{
    // Example: with a 5 s pause, a non-Gprs cycle restarts after (5 + 1) * 1000 = 6000 ms, while
    // Gprs restarts after exactly its own pause.
    const qint64 delay = m_variant == OnlineVariant::Gprs ? pauseSeconds() * 1000LL : (pauseSeconds() + 1) * 1000LL;
    m_pauseTimer.start(delay, [this] {
        // A step of 0 means between cycles; setting it to 1 lets the next pass send the cycle's
        // first step.
        m_pollStep = 1;
        pump();
    });
}

void OnlineCore::setPageVisible(bool visible)
{
    m_pageVisible = visible;
    if (!m_running)
        return;
    // While the page is hidden the pause timer is stopped and pass() sends nothing, so no cycle
    // starts until the page is shown again.
    m_session.setOnlinePageVisible(visible);
    if (!visible) {
        m_pauseTimer.stop();
        return;
    }
    // Back on the page: a pause that was running starts over from now.
    if (m_pollStep == 0 && m_polling)
        startPause();
    pump();
}

void OnlineCore::requestDisconnect()
{
    // Before start() there is no loop to run the request, so the session is asked to disconnect
    // directly.
    if (!m_running) {
        m_session.SolicitaDesconexao();
        return;
    }
    // Handled at the top of the next pass, before any queued answer or new request.
    m_disconnectRequested = true;
    pump();
}

void OnlineCore::requestReconfigure()
{
    m_reconfigureRequested = true;
    pump();
}

// One pass of the loop: what the session reported is handled first, then
// the next request goes out, an operator's command before the next poll.
void OnlineCore::pump()
{
    if (!m_running)
        return;
    if (m_inPump) {
        // Asked from a slot of one of our own signals: one more pass follows.
        m_pumpAgain = true;
        return;
    }
    m_inPump = true;
    bool moved = false;
    // The pass repeats while a nested pump() came in during it; changed() is emitted once at the
    // end if any pass did something.
    do {
        m_pumpAgain = false;
        moved = pass() || moved;
    } while (m_pumpAgain && m_running);
    m_inPump = false;
    if (moved && m_running)
        emit changed();
}

bool OnlineCore::pass()
{
    // A dropped link ends the page through finish(), which emits ended().
    if (!m_session.linkUp()) {
        finish();
        return false;
    }
    if (m_disconnectRequested) {
        m_disconnectRequested = false;
        m_session.SolicitaDesconexao();
        finish();
        return false;
    }
    link::AnswerQueue &queue = m_session.answerQueue();
    bool moved = false;
    // Every queued answer is handled before anything new is sent, so the answer to the awaited
    // request clears m_awaited in the same pass.
    while (m_polling && queue.hasUnread()) {
        trataDados(queue.take());
        moved = true;
    }
    if (m_polling && m_pageVisible) {
        if (m_reconfigureRequested) {
            m_reconfigureRequested = false;
            configuraPainel();
            moved = true;
        }
        // At most one request is outstanding: nothing goes out while m_awaited is non-zero or
        // while the session does not take user commands.
        if (m_awaited == 0 && m_session.takesUserCommands()) {
            if (m_pending != NoCommand)
                enviaComandoUsuario();
            else if (onFirmwarePage())
                pollProgress(); // nothing else while the firmware page is shown
            else if (m_pollStep > 0)
                solicitaDadosAuto();
            moved = true;
        }
    }
    return moved;
}

void OnlineCore::finish()
{
    // A second call does nothing, so ended() is emitted only once for each run.
    if (!m_running)
        return;
    m_running = false;
    m_polling = false;
    m_startTimer.stop();
    m_pauseTimer.stop();
    m_tickTimer.stop();
    m_bypassTimer.stop();
    m_answerTimer.stop();
    m_progressTimer.stop();
    m_view.downloadRunning = false;
    emit changed();
    emit ended();
}

// SynchroConfiguraPainel.
void OnlineCore::configuraPainel()
{
    // Zones, bypass state and flags are cleared before the partition settings are taken again.
    m_bypassBusy = false;
    std::fill(m_view.open.begin(), m_view.open.end(), false);
    std::fill(m_view.violated.begin(), m_view.violated.end(), false);
    std::fill(m_view.bypassed.begin(), m_view.bypassed.end(), false);
    m_bypassedFlags.fill(0);
    AtualizaParticionamento();
}

void OnlineCore::AtualizaParticionamento()
{
    if (m_variant == OnlineVariant::Nortak) {
        // QEL Nortak keeps its partition-enable flag in bit 0 of its
        // record's first byte, where the partition read puts it.
        const std::span<const std::uint8_t> record = m_host.record ? m_host.record() : std::span<const std::uint8_t>();
        m_view.partitioned = !record.empty() && (record[0] & 0x01);
    } else {
        // Other variants ask the host; without a callback the page is not partitioned.
        m_view.partitioned = m_host.partitioned && m_host.partitioned();
    }
    atualizaEscolhas();
    // TFrameOnline selects "A+B" (or "Completo"); the mask of
    // TFrameOnlineNovo's boxes stays as the operator ticked it.
    if (m_variant == OnlineVariant::Common)
        m_view.selection = 0;
    updateArmState();
    emit changed();
}

void OnlineCore::updateArmState()
{
    // Mezvin is judged by the Common rules.
    const OnlineVariant rules = m_variant == OnlineVariant::Mezvin ? OnlineVariant::Common : m_variant;
    m_view.arm = armState(rules, historySelection(), m_view.armedBits, m_view.partitioned);
}

void OnlineCore::setSelection(std::uint8_t selection)
{
    m_view.selection = selection;
    updateArmState();
    emit changed();
}

bool OnlineCore::send(const QByteArray &block)
{
    // A refused send leaves m_awaited as it was and starts no answer timer.
    if (!m_session.sendUserCommand(block).ok())
        return false;
    stamp();
    return true;
}

// A request of the cycle, awaited until its answer is handled.
bool OnlineCore::sendRequest(const QByteArray &block, std::uint8_t awaited)
{
    if (!send(block))
        return false;
    // awaited is the queue code the answer will carry; trataDados() resets it to 0 when an answer
    // is handled.
    m_awaited = awaited;
    return true;
}

// The first step of a cycle: the next partition read while the partition
// settings are needed, else the function status.
bool OnlineCore::sendFirstStep()
{
    if (!m_needPartitionInfo)
        return sendRequest(link::TXComandoStatusFuncao(kReadFunctions), 25);
    // m_partitionReadStep, from 1 to 3, picks which of the three partition reads goes out;
    // trataDados() moves it on as each answer arrives.
    static constexpr char kWhich[] = {'=', '>', '?'};
    Result<link::PartitionRead> read =
        link::TXComandoPedeParticionamento(m_client.model, kWhich[m_partitionReadStep - 1]);
    if (!read || !m_session.sendPartitionRead(*read).ok())
        return false;
    stamp();
    // The awaited code is the queue code the partition read reports, not a fixed one.
    m_awaited = static_cast<std::uint8_t>(read->queueCode);
    return true;
}

// Every request's stamp: QEL Mezvin and QEL Nortak give its answer up after
// kAnswerTimeoutMs.
void OnlineCore::stamp()
{
    // Other variants start no timer, so their requests wait for an answer or for
    // onExchangeEnded().
    if (hasAnswerTimeout())
        m_answerTimer.start(kAnswerTimeoutMs, [this] { onAnswerTimeout(); });
}

// SynchroSolicitaDadosAuto: the next request of the cycle.
void OnlineCore::solicitaDadosAuto()
{
    if (m_variant == OnlineVariant::Mezvin) {
        solicitaDadosMezvin();
        return;
    }
    if (m_variant == OnlineVariant::Gprs) {
        solicitaDadosGprs();
        return;
    }
    // Once a scan is running and more than kBusScanRoundSeconds whole seconds have passed since
    // its stamp, one round is counted and the stamp is renewed; after kBusScanRounds rounds the
    // stamp goes to 0 and rounds stop.
    if (hasBusPage() && m_busScanStamp > 0 && (m_clock.nowMs() - m_busScanStamp) / 1000 > kBusScanRoundSeconds) {
        // A bus scan runs: the device list is read again each round.
        ++m_busScanRounds;
        m_busScanStamp = m_busScanRounds >= kBusScanRounds ? 0 : m_clock.nowMs();
        m_readBusDevices = true;
    }
    const bool readBus = hasBusPage() && m_readBusDevices;
    bool sent = false;
    // Step 1 sends a partition read or the function status, step 2 the troubles, step 3 the
    // general status, and step 4 the bus devices, which is only reached when readBus holds.
    switch (m_pollStep) {
    case 1:
        sent = sendFirstStep();
        break;
    case 2:
        sent = sendRequest(link::TXComandoReadStatusProblemas(m_client.model), 20);
        break;
    case 3:
        sent = sendRequest(link::TXComandoReadStatus(), 23);
        break;
    case 4:
        sent = sendRequest(link::TXComandoDispositivosBarramento(), 35);
        if (sent)
            m_readBusDevices = false;
        break;
    default:
        break;
    }
    if (!sent)
        return; // tried again on the next pass
    // readBus was taken before step 4 cleared m_readBusDevices, so the cycle that sent the bus
    // read still ends at step 4.
    const int lastStep = readBus ? 4 : 3;
    if (m_pollStep >= lastStep) {
        m_pollStep = 0;
        startPause();
    } else if (!m_needPartitionInfo) {
        ++m_pollStep;
    }
}

bool OnlineCore::setPending(std::uint8_t code)
{
    // Only one operator command can wait; another is refused until the first has been sent.
    if (!m_running || m_pending != NoCommand)
        return false;
    m_pending = code;
    pump();
    emit changed();
    return true;
}

bool OnlineCore::armDisarm()
{
    return armEnabled() && setPending(ArmDisarm);
}

bool OnlineCore::setClock(const QDateTime &when)
{
    if (!setClockEnabled() || !when.isValid())
        return false;
    m_clockToSend = when;
    return setPending(SetClock);
}

bool OnlineCore::clearAlarms()
{
    return clearAlarmsEnabled() && setPending(ClearAlarms);
}

bool OnlineCore::sirenOff()
{
    return sirenOffEnabled() && setPending(SirenOff);
}

bool OnlineCore::switchPgm(int pgm)
{
    // PGM n maps to code 58 + n; pgmEnabled() has already bounded n by the model's output count.
    return pgmEnabled(pgm) && setPending(static_cast<std::uint8_t>(58 + pgm));
}

bool OnlineCore::busScan()
{
    if (!busScanEnabled() || !setPending(BusScan))
        return false;
    // The round counter and the stamp are set only once the scan has been accepted as pending.
    m_busScanRounds = 0;
    m_busScanStamp = m_clock.nowMs();
    return true;
}

bool OnlineCore::startBypass()
{
    if (!bypassEnabled())
        return false;
    // Without the bypass-status read (TFrameOnline and QEL Mezvin below
    // firmware 0x30) the dialog opens on the flags as they are.
    const bool readFirst = m_variant == OnlineVariant::Novo || m_variant == OnlineVariant::Nortak || m_firmware >= 0x30;
    if (readFirst && !setPending(ReadBypass))
        return false;
    // The dialog is requested after kBypassDialogDelayMs whether or not the read has been
    // answered; m_bypassBusy blocks another start until the bypass answer comes in, the dialog is
    // cancelled or the request is given up.
    m_bypassBusy = true;
    m_bypassSelection.clear();
    m_bypassTimer.start(kBypassDialogDelayMs, [this] { emit bypassDialogRequested(); });
    emit changed();
    return true;
}

void OnlineCore::bypassChosen(const QStringList &zones)
{
    m_bypassSelection = zones;
    m_pending = BypassZones; // the dialog's answer replaces a bypass read not yet sent
    pump();
    emit changed();
}

void OnlineCore::bypassCleared()
{
    m_pending = ClearBypass;
    pump();
    emit changed();
}

void OnlineCore::bypassCancelled()
{
    m_bypassBusy = false;
    // A bypass read not yet sent is dropped; one already sent is still awaited.
    if (m_pending == ReadBypass)
        m_pending = NoCommand;
    emit changed();
}

bool OnlineCore::armEnabled() const
{
    // Each of these checks also refuses the same command while its answer is still awaited, so it
    // cannot be sent twice.
    return m_running && m_variant != OnlineVariant::Gprs && m_pending == NoCommand && m_awaited != ArmDisarm;
}

bool OnlineCore::setClockEnabled() const
{
    return m_running && m_variant != OnlineVariant::Gprs && m_pending == NoCommand && m_awaited != SetClock;
}

bool OnlineCore::clearAlarmsEnabled() const
{
    return m_running && m_pending == NoCommand && m_awaited != ClearAlarms && m_view.arm.clearAlarmsAllowed;
}

bool OnlineCore::bypassEnabled() const
{
    return m_running && m_variant != OnlineVariant::Gprs && m_pending == NoCommand && !m_bypassBusy;
}

bool OnlineCore::sirenOffEnabled() const
{
    return m_running && m_pending == NoCommand && m_view.siren && m_awaited != SirenOff;
}

bool OnlineCore::pgmEnabled(int pgm) const
{
    if (m_variant == OnlineVariant::Gprs || pgm < 1 || pgm > onlineOutputCount(m_client.model) || !m_running ||
        m_pending != NoCommand)
        return false;
    // PGM 1..3 (QEL Nortak: the panel's own) follow the function status, the
    // others the general status.
    const int fromFunctions = m_variant == OnlineVariant::Nortak ? 1 : 3;
    // A PGM is offered only once its state is known: from the function status for the first ones,
    // from a general status that set a model text for the rest.
    const bool known = pgm <= fromFunctions ? m_view.functionsKnown : !m_view.modelText.isEmpty();
    return known && m_awaited != 58 + pgm;
}

bool OnlineCore::busScanEnabled() const
{
    if (!m_running || m_pending != NoCommand || m_awaited == BusScan)
        return false;
    if (m_variant == OnlineVariant::Mezvin)
        return busSearchShown();
    return hasBusPage() && m_view.busPageVisible && m_client.manualBusScan;
}

// SynchroEnviaComandoUsuario: the pending command goes out and is awaited.
void OnlineCore::enviaComandoUsuario()
{
    const std::uint8_t code = m_pending;
    QByteArray block = familyCommand(code);
    // A non-empty familyCommand() block sends the switch to the NoCommand case, and that block is
    // sent unchanged.
    switch (block.isEmpty() ? code : std::uint8_t(NoCommand)) {
    case NoCommand:
        break;
    case ArmDisarm:
        m_selectionSent = historySelection();
        m_armedAtSend = m_view.arm.armed;
        block = link::TXComandoAtivacaoRemota(armSelectionByte());
        break;
    case SetClock:
        block = link::TXComandoClockAdjust(clockBytes(m_clockToSend));
        break;
    case BypassZones:
    case ClearBypass: {
        m_sentBypass = code == ClearBypass ? QStringList() : m_bypassSelection;
        const std::vector<std::uint8_t> bitmap =
            bypassBitmap(m_bypassSelection, modelInfo(m_client.model).bypassBitmapBytes, code == ClearBypass);
        block = link::TXComandoByPASS(m_client.model, bitmap);
        break;
    }
    case ClearAlarms:
        block = link::TXComandoLimpaMemoriaZonas();
        break;
    case ReadBypass:
        block = link::TXComandoReadZoneStatus();
        break;
    case BusScan:
        block = link::TXComandoVarreduraBarramento();
        break;
    default:
        if (code >= SirenOff && code <= Pgm3) {
            block = link::TXComandoStatusFuncao(kFunctionOf[code - SirenOff]);
        } else if (code > Pgm3 && code <= 58 + 19) {
            const int pgm = code - 58;
            if (m_view.firmwareText.compare(QStringLiteral("1.50")) < 0) {
                // Older panels take the output as one bit of a 16-bit mask.
                const unsigned bit = 1u << (pgm - 4);
                block = link::TXComandoAtivaPGM(m_client.model, static_cast<std::uint8_t>(bit & 0xFF),
                                                static_cast<std::uint8_t>(bit >> 8));
            } else {
                block = link::TXComandoAtivaPGM(m_client.model, static_cast<std::uint8_t>(pgm), 0);
            }
        }
        break;
    }
    // A code for which no block was built is dropped, not retried.
    if (block.isEmpty()) {
        m_pending = NoCommand;
        return;
    }
    if (!send(block))
        return; // still pending: tried again on the next pass
    // The command is awaited under its own code, the same code its answer carries in the queue.
    m_awaited = code;
    m_pending = NoCommand;
}

// The session ended an exchange: when its answer did not reach the queue
// (another command's answer, a refusal the session does not queue), the
// request is given up rather than waited for all session long.
void OnlineCore::onExchangeEnded()
{
    // A call during a pass is ignored because the pass sees the session state itself.
    if (!m_running || m_inPump)
        return;
    // The report may come after the next request already went out: only an
    // idle session with nothing queued has really dropped the answer.
    if (m_polling && m_awaited != 0 && m_session.state() == link::ConexaoSession::Idle &&
        !m_session.userCommandHeld() && !m_session.answerQueue().hasUnread()) {
        progressGivenUp();
        m_awaited = 0;
        m_bypassBusy = false;
        m_view.outcome = Translate("Sem resposta da central");
    }
    pump();
}

// SynchroTrataDadosOnline: one answer of the queue.
void OnlineCore::trataDados(const std::array<std::uint8_t, 121> &slot)
{
    // type is the queue code in the slot's first byte; data starts after the echoed command byte,
    // and echoAndData starts at it.
    const std::uint8_t type = slot[0];
    const std::span<const std::uint8_t> data = std::span<const std::uint8_t>(slot).subspan(kSlotData);
    const std::span<const std::uint8_t> echoAndData = std::span<const std::uint8_t>(slot).subspan(kSlotData - 1);
    const VariantLayout layout = variantLayout(m_variant);
    // Records the history action through the host when it provides a callback, and shows the
    // action as accepted.
    auto accepted = [this](int action) {
        if (m_host.history)
            m_host.history(action);
        m_view.outcome = HistoryActionName(action) + QStringLiteral(": ") + Translate("comando aceito pela central");
    };
    // A family-specific handler gets the answer first; when it takes it, only the wait and the
    // answer timer are cleared.
    if (trataDadosFamilia(type, data, echoAndData)) {
        m_awaited = 0;
        m_answerTimer.stop();
        return;
    }
    switch (type) {
    case 20:
        m_view.troubles =
            troubleTexts(data.first(static_cast<std::size_t>(layout.troubleBytes)), m_client.model, m_variant);
        break;
    case ArmDisarm:
        // The top bit of the first data byte means the panel refused because zones are open; the
        // outcome is stored and a warning is emitted as well.
        if (data[0] & 0x80) {
            m_view.outcome =
                Translate("Existem zonas abertas.") + QLatin1Char(' ') + Translate("Operação não realizada");
            emit warning(Translate("Aviso"),
                         Translate("Existem zonas abertas.") + QLatin1Char('\n') + Translate("Operação não realizada"));
        } else {
            accepted(armHistoryCode(m_variant == OnlineVariant::Mezvin ? OnlineVariant::Common : m_variant,
                                    m_view.partitioned, m_armedAtSend, m_selectionSent));
        }
        break;
    case 23:
        atualizaStatusGeral(data.first(static_cast<std::size_t>(layout.statusBytes)));
        break;
    case SetClock:
        accepted(history_action::AlteracaoCalendario);
        break;
    case 25:
        atualizaStatusFuncoes(data[0]);
        break;
    case BypassZones:
        accepted(history_action::BypassDeZona);
        m_bypassBusy = false;
        // What was sent is what the panel bypasses now.
        for (std::size_t z = 0; z < m_view.bypassed.size(); ++z)
            m_view.bypassed[z] = m_sentBypass.contains(bypassZoneText(static_cast<int>(z) + 1));
        break;
    case ClearAlarms:
        accepted(history_action::LimpezaDisparos);
        break;
    case ReadBypass: {
        // QEL Mezvin reports zones 1..48 in six bytes.
        const int bytes = m_variant == OnlineVariant::Mezvin ? 6 : modelInfo(m_client.model).bypassBitmapBytes;
        atualizaZonasAnuladas(data.first(static_cast<std::size_t>(bytes)));
        break;
    }
    case 35:
        if (m_variant == OnlineVariant::Novo) {
            log(QStringLiteral("Tratando barramento"), echoAndData.first(4));
            atualizaDispositivos(data.first(3));
        }
        break;
    case kPartitionEnable:
        // A variant with more than one partition read goes on to the zones read.
        if (layout.partitionReads > 1) {
            m_partitionReadStep = 2;
            break;
        }
        // QEL Nortak reads the partition-enable flag only.
        m_needPartitionInfo = false;
        AtualizaParticionamento();
        break;
    case kPartitionZones:
        if (layout.partitionReads > 2) {
            m_partitionReadStep = 3;
            break;
        }
        // With exactly two reads, the zones answer ends the sequence the same way the keypads
        // answer does.
        [[fallthrough]];
    case kPartitionKeypads:
        m_partitionReadStep = 1;
        m_needPartitionInfo = false;
        AtualizaParticionamento();
        break;
    default:
        break; // answers the page does not use
    }
    // Every answer handled here, used or not, ends the wait and stops the answer timer.
    m_awaited = 0;
    m_answerTimer.stop();
}

// AtualizaStatusGeral.
void OnlineCore::atualizaStatusGeral(std::span<const std::uint8_t> data)
{
    if (m_variant == OnlineVariant::Novo) {
        // The log gets the echoed command byte (23 | 0x80) followed by at most 35 bytes of data.
        std::vector<std::uint8_t> echoed{23 | 0x80};
        echoed.insert(echoed.end(), data.begin(), data.begin() + std::min<std::ptrdiff_t>(35, std::ssize(data)));
        log(QStringLiteral("Tratando status"), echoed);
    }
    const PanelStatus status = decodeStatus(data, m_variant);
    m_view.panelTime = panelTimeText(status);
    m_view.panelDate = panelDateText(status);
    if (m_variant == OnlineVariant::Novo)
        m_view.weekday = panelWeekdayText(status);
    m_view.supply = voltageText(status.supplyRaw, m_client.model);
    m_view.battery = voltageText(status.batteryRaw, m_client.model);
    m_view.supplyVolts = voltage(status.supplyRaw, m_client.model);
    m_view.batteryVolts = voltage(status.batteryRaw, m_client.model);
    m_view.modelText = onlineModelText(status.model, m_variant);
    // A changed firmware is passed to atualizaVersaoFirmware() before m_firmware takes the new
    // value.
    if (status.firmware != m_firmware)
        atualizaVersaoFirmware(status.firmware);
    m_firmware = status.firmware;
    m_view.firmwareText = FirmwareVersionText(m_firmware);
    m_view.armedBits = status.armedBits;
    updateArmState();
    for (int z = 0; z < m_view.zoneCount; ++z) {
        m_view.open[static_cast<std::size_t>(z)] = status.open[static_cast<std::size_t>(z)];
        m_view.violated[static_cast<std::size_t>(z)] = status.violated[static_cast<std::size_t>(z)];
    }
    if (m_variant == OnlineVariant::Novo) {
        log(QStringLiteral("Status PGM"));
        // Bit n - 4 of pgm4to19 is PGM n, stored at index n - 1: bit 0 is PGM 4 at index 3, bit 15
        // is PGM 19 at index 18.
        for (int n = 4; n <= 19; ++n)
            m_view.pgm[static_cast<std::size_t>(n - 1)] = (status.pgm4to19 >> (n - 4)) & 1u;
        // A firmware at or above the bus-page version turns the bus page on once and makes the
        // next cycle read the bus devices.
        if (!m_view.busPageVisible && m_view.firmwareText.compare(busPageVersion()) >= 0) {
            m_view.busPageVisible = true;
            m_readBusDevices = true;
        }
        log(QStringLiteral("Fim tratando status"));
    }
}

void OnlineCore::atualizaVersaoFirmware(std::uint8_t firmware)
{
    if (m_host.storeFirmware) {
        const Status stored = m_host.storeFirmware(firmware);
        // A failed store is only reported through statusMessage(); polling goes on.
        if (!stored)
            emit statusMessage(Translate("Falha ao gravar a versão do firmware") + QStringLiteral(": ") +
                               stored.errorMessage());
    }
    if (m_variant == OnlineVariant::Novo && m_host.editorFirmware)
        m_host.editorFirmware(firmware);
}

// AtualizaStatusFuncoes / AtualizaStatusPGM1_2_3.
void OnlineCore::atualizaStatusFuncoes(std::uint8_t bits)
{
    // The Common variant below firmware 0x12 hides the PGM group and leaves the functions unknown,
    // so pgmEnabled() refuses the first three PGMs.
    if (m_variant == OnlineVariant::Common && m_firmware < 0x12) {
        m_view.pgmGroupVisible = false;
        m_view.functionsKnown = false;
        return;
    }
    m_view.pgmGroupVisible = true;
    const Functions f = decodeFunctions(bits, m_client.model, m_variant);
    m_view.siren = f.siren;
    for (std::size_t i = 0; i < f.pgm.size(); ++i)
        m_view.pgm[i] = f.pgm[i];
    m_view.functionsKnown = true;
}

// AtualizaStatusZonasAnuladas: the panel's bypasses come up selected in the
// dialog.
void OnlineCore::atualizaZonasAnuladas(std::span<const std::uint8_t> data)
{
    // The zone count follows the data length; flags and view are only written within their own
    // sizes.
    const std::vector<bool> zones = decodeBypassed(data, static_cast<int>(data.size()));
    m_bypassSelection.clear();
    for (std::size_t z = 0; z < zones.size() && z < m_bypassedFlags.size(); ++z) {
        m_bypassedFlags[z] = zones[z] ? 1 : 0;
        if (z < m_view.bypassed.size())
            m_view.bypassed[z] = zones[z];
        if (zones[z])
            m_bypassSelection.append(bypassZoneText(static_cast<int>(z) + 1));
    }
    emit bypassReportArrived();
}

// AtualizaStatusDispositivos.
void OnlineCore::atualizaDispositivos(std::span<const std::uint8_t> data)
{
    BusDevices &d = m_view.busDevices;
    for (int i = 0; i < 4; ++i) {
        // In data[0] the low nibble holds keypads 1..4 and the high nibble receivers 1..4; in
        // data[1] the low nibble holds PGM expanders and the high nibble zone expanders 1..4; bits
        // 0 and 1 of data[2] are zone expanders 5 and 6.
        d.keypads[static_cast<std::size_t>(i)] = (data[0] >> i) & 1u;
        d.receivers[static_cast<std::size_t>(i)] = (data[0] >> (4 + i)) & 1u;
        d.pgmExpanders[static_cast<std::size_t>(i)] = (data[1] >> i) & 1u;
        d.zoneExpanders[static_cast<std::size_t>(i)] = (data[1] >> (4 + i)) & 1u;
    }
    d.zoneExpanders[4] = data[2] & 0x01;
    d.zoneExpanders[5] = data[2] & 0x02;
    m_view.busDevicesKnown = true;
}

void OnlineCore::onTick()
{
    // Re-armed on every tick, which keeps it periodic until prepare() or finish() stops it.
    m_tickTimer.start(kTickMs, [this] { onTick(); });
    m_ticker.tick(m_view.troubles);
    m_view.ticker = m_ticker.rows();
    emit ticked();
}

void OnlineCore::log(const QString &text, std::span<const std::uint8_t> echoAndData)
{
    m_trace.Log(text, echoAndData);
}

} // namespace qel::online
