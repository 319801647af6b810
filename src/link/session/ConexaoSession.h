#pragma once

#include "base/Clock.h"
#include "base/Result.h"
#include "link/codec/Commands.h"
#include "link/codec/ConnectionKind.h"
#include "link/codec/FrameEvent.h"
#include "link/codec/IpFrame.h"
#include "link/codec/MemoryMap.h"
#include "link/codec/SerialFrame.h"
#include "link/session/AnswerQueue.h"
#include "link/session/LinkTrace.h"
#include "link/session/SessionOptions.h"
#include "link/session/TransferCursor.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace qel::link {

class Transport;

// What the operator asked the connection for.
enum class LinkOperation : int {
    Connect = 0,
    DownloadConfiguration = 2,
    DownloadMessages = 3,
    DownloadEvents = 4,
    DownloadDevices = 5,
    UploadConfiguration = 6,
    UploadMessages = 7,
    UploadDevices = 9,
    AnswerCallBack = 10,
};
bool isDownload(LinkOperation op);
bool isUpload(LinkOperation op);
// The area a transfer moves.
MemoryArea operationArea(LinkOperation op);

// The memory images a session fills and sends; owned by the caller, which
// keeps them between sessions (the editor and the record pages read them).
struct MemoryImages {
    QByteArray configuration;
    QByteArray messages;
    QByteArray devices;
};
// The image a transfer of the area fills or sends (the event log goes into the
// configuration image); its base and size are link::areaImage's.
QByteArray &imageOf(MemoryImages &images, MemoryArea area);

// The session's inputs, read by the caller from the client record and the
// settings before a connection.
struct SessionSetup {
    ConnectionKind kind = ConnectionKind::Ethernet;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    QString password;   // the panel's remote-access password, deciphered
    QString clientName; // names the trace file
    LinkOperation operation = LinkOperation::Connect;
    int page = 0; // 0: the whole memory; 1 to 22: one editor page
    qint64 maximumConnectionMs = 10 * 60 * 1000;
    int linkVariant = 69; // chosen by the receiver-account dialogue
    bool callBackExpected = false;
    SessionOptions options; // what the settings file said when the session was set up
};

// MDM_DURACAO in minutes as a maximum connection time: a value below 1 (a
// NULL reads as 0) counts as 10 minutes rather than ending every session at
// its first round.
qint64 maximumConnectionMs(int minutes);

// The session engine: the headless core of TFormConexao. Once a transport is
// up it refreshes, identifies with the panel password, checks the model and
// then runs the requested transfer or keeps the session alive for the online
// pages.
//
// It runs on the Qt event loop: it moves on the moment an acknowledgement or
// an answer arrives, and waits only through timers of its Clock (answer
// time-outs, keep-alive, maximum connection time, user-command busy mark).
// State numbers, actions, three sends per command and end states 144-159
// follow the link's state table (see the enums below).
class ConexaoSession : public QObject {
    Q_OBJECT
public:
    // Session states.
    enum State : int {
        Stop = 0,
        Idle = 1,
        ResendNeeded = 2,
        UserCommandSent = 3,
        RefreshToSend = 16,
        IdentifyToSend = 17,
        RefreshSent = 32,
        IdentifySent = 33,
        ReadSent = 34,
        WriteSent = 35,
        RefreshAcknowledged = 48,
        IdentifyAcknowledged = 49,
        ReadAcknowledged = 50,
        WriteAcknowledged = 51,
        ModelCheckToSend = 81,
        ModelCheckSent = 82,
        FirstEndState = 128,
        NoAnswer = 144,
        UnexpectedAnswer = 145,
        CallBack = 146,
        WrongPassword = 147,
        NeedsNewerVersion = 148,
        UnknownAuthentication = 149,
        UploadFailed = 157,
        MaximumTime = 158,
    };
    // Actions of the main thread, by number.
    enum Action : int {
        NoAction = 0,
        Resend = 2,
        StartDownload = 3,
        StartUpload = 4,
        Close = 5,
        ModelCheck = 6,
        SendRefresh = 16,
        SendIdentify = 17,
        NextRead = 18,
        NextWrite = 19,
        HangUp = 21,
        SendModelCheck = 23,
        DownloadDone = 66,
        UploadDone = 67,
    };

    static constexpr int kMaxSends = 3;
    static constexpr int kSerialIdleMs = 9000;
    static constexpr int kIpIdleMs = 20000;

    ConexaoSession(Clock &clock, MemoryImages &images, QObject *parent = nullptr);
    ~ConexaoSession() override;

    // The inputs of the next connection; refused when the operation or page
    // does not fit the model's memory.
    Status configure(const SessionSetup &setup);
    const SessionSetup &setup() const { return m_setup; }

    // IniciaSocket / the serial port's open: opens the transport and starts the
    // session when it is up. The transport must outlive the session's use of
    // it (until sessionEnded()).
    void IniciaConexao(Transport &transport);
    // ThreadComunicacaoExecute: the transport is up; the session begins.
    void start(Transport &transport);

    // An operator's transfer on an established session (the connection window
    // shown again with an operation): it starts as soon as the session is idle.
    // Refused without a session and while another transfer is asked for or
    // moving.
    Status requestOperation(LinkOperation op, int page);
    // A transfer has been asked for and has not ended yet.
    bool transferPending() const { return isDownload(m_operation) || isUpload(m_operation); }
    // Hang up and end the session (online pages).
    void SolicitaDesconexao();
    // Close the transport and reset the session; `reason` is appended to the
    // situation on the serial links.
    void CancelaConexao(const QString &reason = {});
    // A user command of the online pages; its answer goes to the answer
    // queue. It goes out at once when the session is idle; while another
    // exchange is in flight (a refresh, an earlier command) it is held,
    // replacing any command held before, and goes out as soon as that
    // exchange ends. Refused without a session and while a transfer is asked
    // for or moving.
    Status sendUserCommand(const QByteArray &block);
    // A partition read (TXComandoPedeParticionamento), sent as a user
    // command: its answer is written into the configuration record (see
    // setConfigurationRecord()) and queued under the read's queue code.
    Status sendPartitionRead(const PartitionRead &read);
    // A command waits for the exchange in flight.
    bool userCommandHeld() const { return m_held.has_value(); }
    // The editor's configuration record, where partition reads are written;
    // without one their answers are only queued.
    void setConfigurationRecord(std::function<std::span<std::uint8_t>()> record)
    {
        m_configurationRecord = std::move(record);
    }
    void setOnlinePageVisible(bool visible) { m_onlinePageVisible = visible; }
    bool onlinePageVisible() const { return m_onlinePageVisible; }
    // A user command would be taken now (held or sent): a session is up and
    // no transfer is asked for or moving.
    bool takesUserCommands() const { return m_sessionActive && !transferPending() && !m_operatorRequest; }

    int state() const { return m_state; }
    bool linkUp() const { return m_linkUp; }
    // A transport is being opened or carries the session.
    bool transportInUse() const { return !m_transport.isNull(); }
    LinkOperation operation() const { return m_operation; }
    std::uint8_t connectedModel() const { return m_connectedModel; }
    std::uint8_t firmware() const { return m_setup.firmware; }
    bool callBackExpected() const { return m_callBackExpected; }
    bool maximumTimeReached() const { return m_maximumTimeReached; }
    // The end state (144-159) the last session ended in; 0 when none.
    int endState() const { return m_endState; }
    // Why the last session failed, untranslated: the end state's text, the
    // model mismatch, or "Desconectado" when the link dropped. Empty after a
    // success.
    QString failureText() const { return m_failureText; }
    QString situationText() const { return m_situation; }
    // The link trace of the client configured last; the set-up dialogues
    // write their frames to it as well.
    LinkTrace &trace() { return m_trace; }
    const AnswerQueue &answerQueue() const { return m_queue; }
    AnswerQueue &answerQueue() { return m_queue; }
    qint64 progress() const { return m_cursor.progress(); }
    qint64 progressMaximum() const { return m_cursor.total(); }
    std::uint8_t pendingCommand() const { return m_pendingCommand; }
    int tries() const { return m_tries; }

signals:
    // The situation label, untranslated (Translate it to show it).
    void situationChanged(const QString &text);
    void progressChanged(qint64 value, qint64 maximum);
    // The connection window would close with success: the model check passed
    // (connect, call-back) or the transfer finished.
    void succeeded(qel::link::LinkOperation operation);
    // The status answer of models 30 and 65 reported another firmware version
    // and the model check passed: the caller stores it in the client record.
    void firmwareChanged(std::uint8_t version);
    // The connected panel is not the client's model: the window warns that
    // the connection will be ended (it ends right after).
    void modelMismatch();
    // The session is over (state 0, transport closed). `endState` as endState().
    void sessionEnded(int endState);
    // An answer was stored in the answer queue. This and userCommandEnded()
    // are emitted from inside the session's own processing: a receiver that
    // sends again connects with Qt::QueuedConnection.
    void answerQueued();
    // The exchange of a user command is over (its answer, queued or not, has
    // come); the session is idle again.
    void userCommandEnded();

private:
    void onReceived(const QByteArray &bytes);
    void onTransportClosed();
    void handleEvent(const FrameEvent &event);
    void dispatchAnswer(const QByteArray &block);
    void refreshAnswered();
    bool needsResync(std::uint8_t command, int sentState) const;
    bool acceptTransferAnswer(const QByteArray &block);

    void run();
    bool round();
    void stepState();
    void runAction();
    void endWithMessage();
    void endSession();
    void onAnswerTimeout();
    void onIdleDeadline();

    bool send(const QByteArray &block, int sentState);
    void retransmite();
    void transmit(const QString &direction, bool resend);
    Status holdUserCommand(const QByteArray &block, std::optional<PartitionRead> partition);
    void sendHeldCommand();
    int idlePeriodMs() const;
    void traceSent(const QString &direction, const QByteArray &frame);

    bool startTransfer(bool download);
    void sendNextRead();
    bool UploadEEProm();
    QByteArray *areaImage();
    std::uint32_t areaBase() const;
    void modelCheck();
    void finishTransfer(bool download);
    void setSituation(const QString &text);
    void setSituation(const char *text) { setSituation(QString::fromUtf8(text)); }

    Clock &m_clock;
    MemoryImages &m_images;
    SessionSetup m_setup;
    QPointer<Transport> m_transport;
    LinkTrace m_trace;
    SerialDecoder m_serialDecoder;
    IpDecoder m_ipDecoder;
    AnswerQueue m_queue;

    ClockTimer m_answerTimer;
    ClockTimer m_idleTimer;
    ClockTimer m_maximumTimer;
    ClockTimer m_busyTimer;

    int m_state = Stop;
    int m_action = NoAction;
    LinkOperation m_operation = LinkOperation::Connect;
    int m_page = 0;
    bool m_linkUp = false;
    bool m_sessionActive = false;
    AckState m_ackState = AckState::None;
    AnswerState m_answerState = AnswerState::None;
    std::uint8_t m_identificationResult = 0;
    std::uint8_t m_pendingCommand = 0;
    int m_sentState = Stop;
    int m_tries = 0;
    bool m_awaiting = false;
    QByteArray m_lastFrame;
    // The command held back behind a refresh after a resend (see send()).
    struct Resync {
        QByteArray frame;
        std::uint8_t command = 0;
        int sentState = Stop;
    };
    std::optional<Resync> m_resync;
    // A user command waiting for the exchange in flight.
    struct HeldCommand {
        QByteArray block;
        std::optional<PartitionRead> partition;
    };
    std::optional<HeldCommand> m_held;
    std::optional<PartitionRead> m_partitionRead; // the partition read in flight
    std::uint32_t m_requestAddress = 0;           // of the read in flight, for the trace
    std::function<std::span<std::uint8_t>()> m_configurationRecord;
    qint64 m_busyMarkDue = -1; // -1: cleared
    bool m_maximumPassed = false;
    bool m_maximumTimeReached = false;
    bool m_onlinePageVisible = false;
    bool m_callBackExpected = false;
    bool m_operatorRequest = false;
    bool m_downloadFinished = false;
    bool m_uploadFinished = false;
    std::uint8_t m_connectedModel = 0;
    std::optional<std::uint8_t> m_reportedFirmware;
    int m_endState = 0;
    QString m_failureText;
    QString m_situation;

    // The transfer in progress.
    TransferCursor m_cursor;
    MemoryArea m_area = MemoryArea::Configuration;
    TransferBlock m_block; // the read or write in flight
    bool m_stopFlag = false;
    bool m_inRun = false;
    bool m_runAgain = false;
};

} // namespace qel::link
