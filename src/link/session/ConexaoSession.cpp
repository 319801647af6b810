#include "link/session/ConexaoSession.h"

#include "base/ModelCatalogue.h"
#include "link/codec/CommandTable.h"
#include "link/codec/Commands.h"
#include "link/codec/PanelFrame.h"
#include "link/session/SessionTexts.h"
#include "link/session/Transport.h"

#include <algorithm>

namespace qel::link {
namespace {

constexpr std::uint8_t kCodeRefresh = code(LinkCode::Refresh);
constexpr std::uint8_t kCodeIdentify = code(LinkCode::Identify);
constexpr std::uint8_t kCodeRead = code(LinkCode::ReadEEProm);
constexpr std::uint8_t kCodeWrite = code(LinkCode::WriteEEProm);
constexpr std::uint8_t kCodeStatus = code(LinkCode::ReadStatus);
constexpr std::uint8_t kCodeEventCodes = code(LinkCode::WriteEventCodes);
// The serial refresh frame (command byte 0) keeps this much in the queue.
constexpr int kRefreshFrameKept = 20;

bool allZero(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

std::span<std::uint8_t> writableSpan(QByteArray &bytes)
{
    return {reinterpret_cast<std::uint8_t *>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

// The image a transfer needs, at least as large as the area requires; what
// it held is kept.
void ensureSize(QByteArray &image, int size)
{
    if (image.size() < size)
        image.append(QByteArray(size - image.size(), '\0'));
}

} // namespace

bool isDownload(LinkOperation op)
{
    return op == LinkOperation::DownloadConfiguration || op == LinkOperation::DownloadMessages ||
           op == LinkOperation::DownloadEvents || op == LinkOperation::DownloadDevices;
}

bool isUpload(LinkOperation op)
{
    return op == LinkOperation::UploadConfiguration || op == LinkOperation::UploadMessages ||
           op == LinkOperation::UploadDevices;
}

MemoryArea operationArea(LinkOperation op)
{
    switch (op) {
    case LinkOperation::DownloadMessages:
    case LinkOperation::UploadMessages:
        return MemoryArea::Messages;
    case LinkOperation::DownloadEvents:
        return MemoryArea::Events;
    case LinkOperation::DownloadDevices:
    case LinkOperation::UploadDevices:
        return MemoryArea::Devices;
    default:
        return MemoryArea::Configuration;
    }
}

QByteArray &imageOf(MemoryImages &images, MemoryArea area)
{
    switch (area) {
    case MemoryArea::Devices:
        return images.devices;
    case MemoryArea::Messages:
        return images.messages;
    case MemoryArea::Configuration:
    case MemoryArea::Events:
        break;
    }
    return images.configuration;
}

qint64 maximumConnectionMs(int minutes)
{
    return qint64(minutes < 1 ? 10 : minutes) * 60 * 1000;
}

ConexaoSession::ConexaoSession(Clock &clock, MemoryImages &images, QObject *parent)
    : QObject(parent), m_clock(clock), m_images(images), m_answerTimer(clock), m_idleTimer(clock),
      m_maximumTimer(clock), m_busyTimer(clock)
{
}

ConexaoSession::~ConexaoSession()
{
    if (m_transport)
        m_transport->disconnect(this);
}

namespace {

// The ranges a transfer of `op` walks, or why it cannot run.
Result<RangeList> transferRanges(LinkOperation op, int page, std::uint8_t model, std::uint8_t firmware)
{
    const MemoryArea area = operationArea(op);
    RangeList ranges = area == MemoryArea::Configuration && page != 0 ? pageRanges(page, model, firmware)
                                                                      : memoryRanges(area, model, firmware);
    if (page != 0 && (page < kFirstPage || page > kLastPage || area != MemoryArea::Configuration))
        return makeError(QStringLiteral("Página %1 não existe").arg(page));
    if (ranges.empty())
        return makeError(QStringLiteral("O modelo não tem esta área de memória"));
    if (Status fits = checkRangesFitImage(ranges, area, model); !fits)
        return fits.error();
    return ranges;
}

} // namespace

Status ConexaoSession::configure(const SessionSetup &setup)
{
    if (isDownload(setup.operation) || isUpload(setup.operation)) {
        Result<RangeList> ranges = transferRanges(setup.operation, setup.page, setup.model, setup.firmware);
        if (!ranges)
            return ranges.error();
    }
    m_setup = setup;
    m_setup.maximumConnectionMs = setup.maximumConnectionMs > 0 ? setup.maximumConnectionMs : maximumConnectionMs(0);
    m_callBackExpected = setup.callBackExpected;
    m_operation = setup.operation;
    m_page = setup.page;
    m_trace.setClient(setup.clientName, setup.model);
    m_trace.setConnectionKind(setup.kind);
    m_trace.setEnabled(setup.options.trace);
    return {};
}

void ConexaoSession::IniciaConexao(Transport &transport)
{
    m_queue.restart();
    m_linkUp = false;
    m_endState = 0;
    m_failureText.clear();
    transport.disconnect(this);
    m_transport = &transport;
    if (!usesSerialFraming(m_setup.kind))
        setSituation(situation::Conectando);
    connect(&transport, &Transport::opened, this, [this] {
        if (!usesSerialFraming(m_setup.kind))
            setSituation(situation::PortaConectada);
        if (m_transport)
            start(*m_transport);
    });
    connect(&transport, &Transport::failed, this, [this](const QString &) {
        if (m_sessionActive)
            return;
        setSituation(situation::FalhaAoConectar);
        m_failureText = QString::fromUtf8(situation::FalhaAoConectar);
        if (m_transport)
            m_transport->disconnect(this);
        m_transport = nullptr;
        emit sessionEnded(0);
    });
    transport.open();
}

void ConexaoSession::start(Transport &transport)
{
    if (m_transport && m_transport != &transport)
        m_transport->disconnect(this);
    m_transport = &transport;
    disconnect(&transport, &Transport::received, this, nullptr);
    disconnect(&transport, &Transport::closed, this, nullptr);
    connect(&transport, &Transport::received, this, &ConexaoSession::onReceived);
    connect(&transport, &Transport::closed, this, &ConexaoSession::onTransportClosed);

    m_linkUp = true;
    m_sessionActive = true;
    m_onlinePageVisible = false;
    m_awaiting = false;
    m_ackState = AckState::None;
    m_answerState = AnswerState::None;
    m_pendingCommand = 0;
    m_tries = 0;
    m_resync.reset();
    m_held.reset();
    m_partitionRead.reset();
    m_identificationResult = 0;
    m_serialDecoder.reset();
    m_ipDecoder.reset();
    m_endState = 0;
    m_failureText.clear();
    m_maximumPassed = false;
    m_maximumTimeReached = false;
    m_maximumTimer.start(m_setup.maximumConnectionMs, [this] {
        m_maximumPassed = true;
        run();
    });
    m_idleTimer.start(idlePeriodMs(), [this] { onIdleDeadline(); });
    m_state = m_callBackExpected ? IdentifyToSend : RefreshToSend;
    m_operatorRequest = isDownload(m_operation) || isUpload(m_operation) || m_callBackExpected;
    if (m_callBackExpected)
        m_operation = LinkOperation::AnswerCallBack;
    m_callBackExpected = false;
    m_downloadFinished = false;
    m_uploadFinished = false;
    m_stopFlag = false;
    m_busyMarkDue = -1;
    m_connectedModel = 0;
    m_reportedFirmware.reset();
    setSituation(situation::Autenticando);
    run();
}

Status ConexaoSession::requestOperation(LinkOperation op, int page)
{
    if (!m_sessionActive)
        return makeError(QString::fromUtf8(situation::Desconectado));
    // A transfer that is asked for or moving owns the session until it ends:
    // a second one would take over its cursor and report under its name.
    if (transferPending())
        return makeError(QStringLiteral("Transferência em andamento"));
    if (isDownload(op) || isUpload(op)) {
        Result<RangeList> ranges = transferRanges(op, page, m_setup.model, m_setup.firmware);
        if (!ranges)
            return ranges.error();
    }
    m_operation = op;
    m_page = page;
    m_operatorRequest = op != LinkOperation::Connect;
    run();
    return {};
}

void ConexaoSession::SolicitaDesconexao()
{
    if (!m_sessionActive)
        return;
    m_action = HangUp;
    run();
}

Status ConexaoSession::sendUserCommand(const QByteArray &block)
{
    return holdUserCommand(block, std::nullopt);
}

Status ConexaoSession::sendPartitionRead(const PartitionRead &read)
{
    return holdUserCommand(read.block, read);
}

Status ConexaoSession::holdUserCommand(const QByteArray &block, std::optional<PartitionRead> partition)
{
    if (!takesUserCommands())
        return makeError(QStringLiteral("Sessão ocupada"));
    if (Status ok = checkCommandBlock(block); !ok)
        return ok;
    m_held = HeldCommand{block, std::move(partition)};
    run();
    return {};
}

// The held command goes out: the session is idle and nothing else is due.
void ConexaoSession::sendHeldCommand()
{
    const HeldCommand held = *std::exchange(m_held, std::nullopt);
    m_partitionRead = held.partition;
    if (held.partition)
        m_requestAddress = held.partition->address;
    const LinkCodeInfo *info = findLinkCode(byteAt(held.block, 1));
    const bool unchanged = info != nullptr && info->pendingState == PendingState::Unchanged;
    if (!unchanged)
        m_state = UserCommandSent;
    send(held.block, m_state);
}

// --- receiving -------------------------------------------------------------

void ConexaoSession::onReceived(const QByteArray &bytes)
{
    if (!m_linkUp)
        return; // bytes outside a session are not the session's
    const std::vector<FrameEvent> events =
        usesSerialFraming(m_setup.kind) ? m_serialDecoder.feed(bytes) : m_ipDecoder.feed(bytes);
    for (const FrameEvent &event : events)
        handleEvent(event);
    run();
}

void ConexaoSession::handleEvent(const FrameEvent &event)
{
    const bool serial = usesSerialFraming(m_setup.kind);
    const auto frameBytes = byteSpan(event.frame);
    switch (event.kind) {
    case FrameEvent::Kind::Acknowledge:
        if (serial)
            m_trace.Log(QStringLiteral("RX"), frameBytes, event.receivedLength, 0, false, event.code);
        if (m_ackState == AckState::Waiting)
            m_ackState = event.ack;
        break;
    case FrameEvent::Kind::Answer:
        if (serial)
            m_trace.Log(QStringLiteral("RX"), frameBytes, event.receivedLength, event.crcResidue, true, event.code);
        else
            m_trace.Log(QStringLiteral("RX: "), frameBytes, event.receivedLength, event.crcResidue, true,
                        code(LinkCode::AccForward), m_requestAddress);
        if (event.answer == AnswerState::Good)
            dispatchAnswer(event.block);
        else if (m_awaiting)
            m_answerState = AnswerState::Bad; // the time-out resends
        break;
    case FrameEvent::Kind::RefreshFrame:
        m_trace.Log(QStringLiteral("RX"), frameBytes, event.receivedLength, 0, false, kCodeRefresh);
        m_queue.store(kCodeRefresh, event.block, std::min<int>(kRefreshFrameKept, event.block.size()));
        emit answerQueued();
        // A complete answer with code 16. On a serial link the panel's
        // identification result 0 comes in this shape too, so outside a
        // transfer it still completes the exchange that waits.
        if (m_pendingCommand == kCodeRefresh) {
            refreshAnswered();
        } else if (m_awaiting && m_state != ReadSent && m_state != ReadAcknowledged && m_state != WriteSent &&
                   m_state != WriteAcknowledged) {
            m_awaiting = false;
            m_answerTimer.stop();
            m_answerState = AnswerState::Good;
        }
        break;
    case FrameEvent::Kind::Malformed:
        m_trace.Log(QStringLiteral("RX (formato incorreto)"), frameBytes, event.receivedLength, 0, false, 0);
        break;
    case FrameEvent::Kind::ShortAnswer:
    case FrameEvent::Kind::CloudByte:
        break; // the set-up dialogues are over before a session starts
    }
}

// An answer to a refresh. A refresh is completed by nothing else, and a
// refresh answer (code 0x90) completes nothing else: refreshes are resent like
// any command, and an answer still owed to one must not be taken for the
// identification or a status.
void ConexaoSession::refreshAnswered()
{
    if (!m_awaiting || m_pendingCommand != kCodeRefresh)
        return;
    m_awaiting = false;
    m_answerTimer.stop();
    if (m_resync) {
        // Everything sent before the marker has been answered or is lost:
        // the command it held back goes out now on a clean link.
        const Resync held = *std::exchange(m_resync, std::nullopt);
        m_lastFrame = held.frame;
        m_pendingCommand = held.command;
        m_sentState = held.sentState;
        m_state = held.sentState;
        m_tries = 1;
        transmit(QStringLiteral("TX"), false);
        return;
    }
    m_answerState = AnswerState::Good;
}

// A good panel frame.
void ConexaoSession::dispatchAnswer(const QByteArray &block)
{
    if (!m_awaiting || block.size() < 2)
        return; // nothing asked for: a late answer to an exchange already given up
    const std::uint8_t command = byteAt(block, 1);
    const bool matches = command == (m_pendingCommand | kAnswerFlag);
    const bool refreshAnswer = command == (kCodeRefresh | kAnswerFlag);
    if (m_pendingCommand == kCodeRefresh || refreshAnswer) {
        if (refreshAnswer)
            refreshAnswered();
        return; // an answer owed to an earlier send: the exchange stays open
    }

    if (m_state == ModelCheckSent && m_pendingCommand == kCodeStatus) {
        // Any status answer identifies the connected panel.
        if (block.size() >= 3)
            m_connectedModel = m_setup.options.ignoraQELModelo ? m_setup.model : byteAt(block, 2);
        if (block.size() >= 4 && block.at(0) >= 3)
            m_reportedFirmware = byteAt(block, 3);
    } else if (m_pendingCommand == kCodeIdentify) {
        m_identificationResult = command;
    } else if (m_state == ReadSent || m_state == ReadAcknowledged || m_state == WriteSent ||
               m_state == WriteAcknowledged) {
        // A transfer moves on only with the answer to the block in flight;
        // anything else leaves the exchange open for the time-out to resend.
        if (!acceptTransferAnswer(block))
            return;
    } else if (matches && m_state == UserCommandSent && m_pendingCommand == kCodeRead && m_partitionRead) {
        m_busyMarkDue = -1;
        if (m_configurationRecord)
            applyPartitionRead(*m_partitionRead, byteSpan(block).subspan(2), m_configurationRecord());
        m_queue.store(static_cast<std::uint8_t>(m_partitionRead->queueCode), block,
                      AnswerQueue::keptBytes(m_setup.model, block));
        emit answerQueued();
    } else if (matches && answerGoesToQueue(m_pendingCommand)) {
        m_busyMarkDue = -1;
        m_queue.store(m_pendingCommand, block, AnswerQueue::keptBytes(m_setup.model, block));
        emit answerQueued();
    }
    m_awaiting = false;
    m_answerTimer.stop();
    m_answerState = AnswerState::Good;
}

bool ConexaoSession::acceptTransferAnswer(const QByteArray &block)
{
    const std::uint8_t command = byteAt(block, 1);
    if (command != (m_pendingCommand | kAnswerFlag))
        return false;
    if (m_pendingCommand != kCodeRead)
        return m_pendingCommand == kCodeWrite || m_pendingCommand == kCodeEventCodes;
    QByteArray *image = areaImage();
    if (image == nullptr)
        return false;
    const std::size_t offset = m_block.address - areaBase();
    if (!storeReadAnswer(writableSpan(*image), offset, block, m_block.count))
        return false; // another length than asked for: resent, never stored in part
    const QByteArray data = block.mid(2, m_block.count);
    if (m_area == MemoryArea::Devices && m_setup.options.bloqueiaBlocoZeroDispRF && allZero(data))
        m_stopFlag = true;
    if (modelInfo(m_setup.model).countedEntryArea && m_area == MemoryArea::Configuration &&
        m_block.address == kNortakEntryCountAddress && data.size() >= 2)
        m_cursor.setNortakEntryCount(byteAt(data, 0) | (byteAt(data, 1) << 8));
    return true;
}

void ConexaoSession::onTransportClosed()
{
    if (!m_linkUp)
        return;
    m_linkUp = false;
    if (m_failureText.isEmpty() && m_endState == 0)
        m_failureText = QString::fromUtf8(situation::Desconectado);
    run();
}

// --- the state machine -----------------------------------------------------

void ConexaoSession::run()
{
    if (m_inRun) {
        m_runAgain = true;
        return;
    }
    m_inRun = true;
    do {
        m_runAgain = false;
        while (m_sessionActive && round()) {
        }
    } while (m_runAgain && m_sessionActive);
    m_inRun = false;
}

// One round of the engine; true when something moved, so that the next
// round follows at once (there is no pause between rounds).
bool ConexaoSession::round()
{
    const int stateBefore = m_state;
    const int actionBefore = m_action;
    if (m_maximumPassed && m_operation == LinkOperation::Connect && m_state != Stop && m_state < FirstEndState) {
        m_maximumPassed = false;
        m_state = MaximumTime;
    }
    stepState();
    if (m_state >= FirstEndState)
        endWithMessage();
    if (m_action != NoAction)
        runAction();
    if (!m_linkUp && m_state != Stop)
        m_state = Stop;
    if (m_state == Stop) {
        endSession();
        return false;
    }
    return m_state != stateBefore || m_action != actionBefore;
}

void ConexaoSession::stepState()
{
    const bool answerGood = m_answerState == AnswerState::Good;
    switch (m_state) {
    case Idle:
        if (m_operatorRequest && m_action == NoAction) {
            m_operatorRequest = false;
            if (m_operation == LinkOperation::AnswerCallBack) {
                setSituation(situation::AtendendoChamada);
                m_operation = LinkOperation::Connect;
            } else if (isDownload(m_operation)) {
                m_action = StartDownload;
            } else if (isUpload(m_operation)) {
                m_action = StartUpload;
            }
        }
        if (m_held && m_action == NoAction && !m_operatorRequest)
            sendHeldCommand();
        break;
    case ResendNeeded:
        m_action = Resend;
        break;
    case RefreshToSend:
        m_action = SendRefresh;
        break;
    case IdentifyToSend:
        m_action = SendIdentify;
        break;
    case ModelCheckToSend:
        m_action = SendModelCheck;
        break;
    case UserCommandSent:
        if (answerGood) {
            m_answerState = AnswerState::None;
            m_state = Idle;
            emit userCommandEnded();
        }
        break;
    case RefreshSent:
    case IdentifySent:
    case ReadSent:
    case WriteSent:
        // A negative acknowledgement leaves the state: the time-out resends.
        // A good answer shows the frame arrived even when its
        // acknowledgement was lost in a late answer's bytes; without this
        // the session would wait for ever (no time-out runs once answered).
        if (m_ackState == AckState::Positive || m_answerState == AnswerState::Good) {
            m_ackState = AckState::None;
            m_state += 16;
        }
        break;
    case RefreshAcknowledged:
        if (answerGood) {
            m_answerState = AnswerState::None;
            if (m_identificationResult != 0) {
                if (m_downloadFinished) {
                    m_action = DownloadDone;
                    m_downloadFinished = false;
                } else if (m_uploadFinished) {
                    m_action = UploadDone;
                    m_uploadFinished = false;
                }
                m_state = Idle;
            } else {
                m_state = IdentifyToSend;
            }
        }
        break;
    case IdentifyAcknowledged:
        if (answerGood) {
            m_answerState = AnswerState::None;
            switch (m_identificationResult) {
            case code(LinkCode::CallBack):
                m_state = CallBack;
                break;
            case code(LinkCode::Connected):
                if (!modelInfo(m_setup.model).statusModelCheck) {
                    m_connectedModel = m_setup.model;
                    m_action = ModelCheck;
                    m_state = Idle;
                } else {
                    m_state = ModelCheckToSend;
                }
                break;
            case code(LinkCode::WrongPassword):
                m_state = WrongPassword;
                break;
            case code(LinkCode::NeedUpdate):
                m_state = NeedsNewerVersion;
                break;
            default:
                // Including 0: a result the program does not know must end
                // the session rather than leave it waiting for ever.
                m_state = UnknownAuthentication;
                break;
            }
        }
        break;
    case ReadAcknowledged:
    case WriteAcknowledged:
        if (answerGood) {
            m_answerState = AnswerState::None;
            const bool download = m_state == ReadAcknowledged;
            m_cursor.advance(m_block.count);
            emit progressChanged(m_cursor.progress(), m_cursor.total());
            if (m_cursor.atEnd() || m_stopFlag)
                finishTransfer(download);
            else
                m_action = download ? NextRead : NextWrite;
        }
        break;
    case ModelCheckSent:
        if (answerGood) {
            m_answerState = AnswerState::None;
            m_action = ModelCheck;
            m_state = Idle;
        }
        break;
    default:
        break;
    }
}

void ConexaoSession::finishTransfer(bool download)
{
    if (download)
        m_downloadFinished = true;
    else
        m_uploadFinished = true;
    // The answer to this last refresh reports the completion.
    m_state = RefreshToSend;
}

void ConexaoSession::runAction()
{
    const int action = m_action;
    m_action = NoAction;
    switch (action) {
    case Resend:
        retransmite();
        break;
    case StartDownload:
    case StartUpload:
        if (m_busyMarkDue >= 0 && m_busyMarkDue > m_clock.nowMs()) {
            // A user command is still waiting for its answer: try again when
            // its mark has passed.
            setSituation(situation::AguardandoInformacoes);
            m_action = action;
            if (!m_busyTimer.isActive())
                m_busyTimer.start(m_busyMarkDue - m_clock.nowMs(), [this] { run(); });
            break;
        }
        m_busyMarkDue = -1;
        startTransfer(action == StartDownload);
        break;
    case Close:
        CancelaConexao();
        break;
    case ModelCheck:
        modelCheck();
        break;
    case SendRefresh:
        m_state = RefreshSent;
        send(TXComandoRefresh(), RefreshSent);
        break;
    case SendIdentify: {
        m_connectedModel = 0;
        Result<QByteArray> block = TxComandoSenha(m_setup.password);
        if (!block) {
            // A password the panel cannot be given is a wrong one.
            m_state = WrongPassword;
            break;
        }
        m_state = IdentifySent;
        send(*block, IdentifySent);
        break;
    }
    case NextRead:
        sendNextRead();
        break;
    case NextWrite:
        m_state = WriteSent;
        if (!UploadEEProm())
            m_state = UploadFailed;
        break;
    case HangUp:
        m_state = Stop;
        send(TXComandoHANGUP(), Stop);
        break;
    case SendModelCheck:
        m_state = ModelCheckSent;
        send(TXComandoReadStatus(), ModelCheckSent);
        m_busyMarkDue = -1;
        break;
    case DownloadDone:
    case UploadDone: {
        if (action == UploadDone)
            emit progressChanged(m_cursor.total(), m_cursor.total());
        setSituation(action == DownloadDone ? situation::RecepcaoConcluida : situation::TransmissaoConcluida);
        const LinkOperation finished = m_operation;
        m_operation = LinkOperation::Connect;
        m_state = Idle;
        m_failureText.clear();
        emit succeeded(finished);
        break;
    }
    default:
        break;
    }
}

void ConexaoSession::modelCheck()
{
    if (m_connectedModel == m_setup.model) {
        setSituation(situation::Conectado);
        // The firmware reported by the status answer is the client's only once
        // the panel is known to be the client's.
        if (m_reportedFirmware && modelInfo(m_setup.model).firmwareFromStatus &&
            *m_reportedFirmware != m_setup.firmware) {
            m_setup.firmware = *m_reportedFirmware;
            emit firmwareChanged(m_setup.firmware);
        }
        m_reportedFirmware.reset();
        // A transfer closes the window when it ends, not here.
        if (m_operation == LinkOperation::Connect || m_operation == LinkOperation::AnswerCallBack)
            emit succeeded(m_operation);
        return;
    }
    setSituation(situation::ModeloDiferente);
    m_failureText = QString::fromUtf8(situation::ModeloDiferente);
    m_state = Stop;
    emit modelMismatch();
    send(TXComandoHANGUP(), Stop);
}

void ConexaoSession::endWithMessage()
{
    m_endState = m_state;
    m_failureText = endStateText(m_state);
    if (m_state == CallBack) {
        setSituation(situation::CentralRealizaraCallBack);
        m_callBackExpected = true;
        setSituation(situation::AguardandoContatoCallBack);
    } else {
        setSituation(m_failureText);
    }
    if (m_linkUp)
        m_maximumTimeReached = m_state == MaximumTime;
    m_state = Stop;
}

void ConexaoSession::endSession()
{
    if (!m_sessionActive)
        return;
    CancelaConexao();
}

void ConexaoSession::CancelaConexao(const QString &reason)
{
    const bool wasActive = m_sessionActive;
    if (m_linkUp)
        m_trace.Log(QStringLiteral("FIM"), {}, 0, 0, false, 0);
    m_sessionActive = false;
    m_answerTimer.stop();
    m_idleTimer.stop();
    m_maximumTimer.stop();
    m_busyTimer.stop();
    m_awaiting = false;
    m_resync.reset();
    m_held.reset();
    m_action = NoAction;
    m_operatorRequest = false;
    if (usesSerialFraming(m_setup.kind)) {
        QString text = QString::fromUtf8(m_callBackExpected ? situation::AguardandoCallBack : situation::Desconectado);
        if (!reason.isEmpty())
            text += QStringLiteral(" (") + reason + QLatin1Char(')');
        setSituation(text);
    }
    if (m_transport) {
        m_transport->disconnect(this);
        m_transport->close();
    }
    m_transport = nullptr;
    m_linkUp = false;
    m_state = Stop;
    if (wasActive)
        emit sessionEnded(m_endState);
}

// --- timers ----------------------------------------------------------------

void ConexaoSession::onAnswerTimeout()
{
    if (!m_awaiting)
        return;
    m_awaiting = false;
    if (m_tries < kMaxSends) {
        m_state = ResendNeeded;
    } else {
        m_action = NoAction;
        m_state = NoAnswer;
        send(TXComandoHANGUP(), Stop);
    }
    run();
}

void ConexaoSession::onIdleDeadline()
{
    m_idleTimer.start(idlePeriodMs(), [this] { onIdleDeadline(); });
    // Only an idle session without the Online page is refreshed; every send
    // moves the deadline anyway.
    if (m_operation == LinkOperation::Connect && m_state == Idle && !m_onlinePageVisible) {
        m_state = RefreshToSend;
        run();
    }
}

// --- sending ---------------------------------------------------------------

bool ConexaoSession::send(const QByteArray &block, int sentState)
{
    Result<QByteArray> frame = encodePanelFrame(block, m_setup.kind);
    if (!frame)
        return false;
    const std::uint8_t command = byteAt(block, 1);
    if (needsResync(command, sentState)) {
        // The last command went out more than once, so answers may still be
        // owed to it, and a read's or a write's answer carries no address:
        // taken for the next block's, it would shift the image. A refresh,
        // which only a refresh answer completes, goes first; when it is
        // answered, the panel has answered or dropped everything before it.
        Result<QByteArray> marker = encodePanelFrame(TXComandoRefresh(), m_setup.kind);
        if (!marker)
            return false;
        m_resync = Resync{*frame, command, sentState};
        m_lastFrame = *marker;
        m_pendingCommand = kCodeRefresh;
    } else {
        m_resync.reset();
        m_lastFrame = *frame;
        m_pendingCommand = command;
    }
    m_sentState = sentState;
    m_tries = 1;
    transmit(QStringLiteral("TX"), false);
    return true;
}

bool ConexaoSession::needsResync(std::uint8_t command, int sentState) const
{
    // A refresh needs none (only a refresh answer completes it), nor does
    // the hang-up; commands that leave the state idle wait for nothing.
    const bool waitsInItsState = sentState == IdentifySent || sentState == ReadSent || sentState == WriteSent ||
                                 sentState == ModelCheckSent || sentState == UserCommandSent;
    return m_tries > 1 && m_pendingCommand != kCodeRefresh && command != kCodeRefresh && waitsInItsState && !m_resync;
}

// Retransmite: the identical frame once more, back in the state it was sent
// from (a write of the event codes resumes the upload, a status read the
// model check).
void ConexaoSession::retransmite()
{
    ++m_tries;
    m_state = m_sentState;
    transmit(LinkTrace::resendDirection(m_tries), true);
}

// The bookkeeping of every send and resend, then the frame goes out.
void ConexaoSession::transmit(const QString &direction, bool resend)
{
    m_answerState = AnswerState::None;
    m_ackState = AckState::Waiting;
    m_awaiting = true;
    if (usesSerialFraming(m_setup.kind))
        m_serialDecoder.expectAcknowledge(m_pendingCommand);
    else
        m_ipDecoder.expectAcknowledge();
    m_answerTimer.start(
        answerTimeoutMs(m_setup.kind, m_pendingCommand, m_setup.linkVariant, m_setup.options.timeout19Ms),
        [this] { onAnswerTimeout(); });
    m_idleTimer.start(idlePeriodMs(), [this] { onIdleDeadline(); });
    if (setsBusyMark(m_pendingCommand, resend))
        m_busyMarkDue = m_clock.nowMs() + kUserCommandBusyMs;
    // An encrypting link (the cloud) shows the plain frame first: its
    // cipher says nothing to whoever reads the trace.
    const QByteArray wire = m_transport ? m_transport->wireBytes(m_lastFrame) : m_lastFrame;
    if (wire != m_lastFrame)
        traceSent(QStringLiteral("Prepara TX"), m_lastFrame);
    traceSent(direction, wire);
    if (m_transport)
        m_transport->write(m_lastFrame);
}

int ConexaoSession::idlePeriodMs() const
{
    return usesSerialFraming(m_setup.kind) ? kSerialIdleMs : kIpIdleMs;
}

void ConexaoSession::traceSent(const QString &direction, const QByteArray &frame)
{
    const std::uint8_t traceCode = usesSerialFraming(m_setup.kind) ? m_pendingCommand : code(LinkCode::AccForward);
    m_trace.Log(direction, byteSpan(frame), static_cast<int>(frame.size()), 0, false, traceCode);
}

// --- transfers -------------------------------------------------------------

QByteArray *ConexaoSession::areaImage()
{
    return &imageOf(m_images, m_area);
}

std::uint32_t ConexaoSession::areaBase() const
{
    return link::areaImage(m_area, m_setup.model).base;
}

bool ConexaoSession::startTransfer(bool download)
{
    const std::uint8_t model = m_setup.model;
    Result<RangeList> ranges = transferRanges(m_operation, m_page, model, m_setup.firmware);
    if (!ranges) {
        m_state = download ? UnexpectedAnswer : UploadFailed;
        return false;
    }
    m_area = operationArea(m_operation);
    m_stopFlag = false;
    const bool serial = usesSerialFraming(m_setup.kind);
    const int blockSize = serial ? kSerialBlockSize : (m_page != 0 ? kIpPageBlockSize : kIpBlockSize);
    TransferCursor::Options options;
    options.withReadExtras = download;
    options.skipReadOnly = !download && m_area == MemoryArea::Configuration;
    const ModelInfo info = modelInfo(model);
    options.nortakEntries = info.countedEntryArea && m_area == MemoryArea::Configuration;
    m_cursor = TransferCursor(*ranges, blockSize, options);

    ensureSize(m_images.configuration, link::areaImage(MemoryArea::Configuration, model).size);
    const int areaSize = link::areaImage(m_area, model).size;
    switch (m_area) {
    case MemoryArea::Configuration:
        // Only a whole download replaces the configuration: a page download
        // fills its page into the current image, which the editor then stores
        // whole.
        if (download && m_page == 0)
            m_images.configuration.fill('\0');
        if (info.countedEntryArea) {
            const int n = download ? 0
                                   : byteAt(m_images.configuration, kNortakEntryCountAddress) |
                                         (byteAt(m_images.configuration, kNortakEntryCountAddress + 1) << 8);
            m_cursor.setNortakEntryCount(n);
        }
        if (download || m_page == 0)
            setSituation(download ? situation::RecebendoConfiguracoes : situation::TransmitindoConfiguracoes);
        break;
    case MemoryArea::Events:
        setSituation(situation::RecebendoEventos);
        break;
    case MemoryArea::Messages:
        if (download)
            m_images.messages = QByteArray(areaSize, '\0');
        ensureSize(m_images.messages, areaSize);
        setSituation(download ? situation::RecebendoMensagens : situation::TransmitindoMensagens);
        break;
    case MemoryArea::Devices:
        if (download)
            m_images.devices = QByteArray(areaSize, '\0');
        ensureSize(m_images.devices, areaSize);
        setSituation(download ? situation::RecebendoDispositivos : situation::TransmitindoDispositivos);
        break;
    }
    emit progressChanged(0, m_cursor.total());
    if (download) {
        sendNextRead();
        return true;
    }
    m_state = WriteSent;
    if (!UploadEEProm()) {
        m_state = UploadFailed;
        return false;
    }
    return true;
}

void ConexaoSession::sendNextRead()
{
    m_block = m_cursor.current();
    m_requestAddress = m_block.address;
    Result<QByteArray> block = TXComandoLeituraEEProm(m_setup.model, m_block.address, m_block.count);
    if (!block) {
        m_state = UnexpectedAnswer;
        return;
    }
    m_state = ReadSent;
    send(*block, ReadSent);
}

// Builds and sends the next write; false when the upload must stop.
bool ConexaoSession::UploadEEProm()
{
    if (m_cursor.atEnd())
        return false;
    m_block = m_cursor.current();
    const QByteArray *image = areaImage();
    const qint64 offset = qint64(m_block.address) - areaBase();
    if (offset < 0 || offset + m_block.count > image->size())
        return false;
    const QByteArray data = image->mid(offset, m_block.count);
    if (m_area == MemoryArea::Configuration && m_block.address == 0 && allZero(data))
        return false; // an empty configuration would wipe the panel
    if (m_area == MemoryArea::Devices && m_setup.options.bloqueiaBlocoZeroDispRF && allZero(data))
        m_stopFlag = true; // this block still goes out
    const bool lastRangeIsEventCodes = modelInfo(m_setup.model).customEventCodes && m_cursor.inLastRange();
    const bool eventCodes =
        m_area == MemoryArea::Configuration && (m_page == kEventCodesPage || (m_page == 0 && lastRangeIsEventCodes));
    const auto bytes = byteSpan(data);
    Result<QByteArray> block = eventCodes ? TXComandoEscritaCodigoEventos(m_setup.model, m_block.address, bytes)
                                          : TXComandoEscritaEEProm(m_setup.model, m_block.address, bytes);
    if (!block)
        return false;
    return send(*block, WriteSent);
}

void ConexaoSession::setSituation(const QString &text)
{
    m_situation = text;
    emit situationChanged(text);
}

} // namespace qel::link
