#pragma once

#include "base/Clock.h"
#include "base/Result.h"
#include "online/BypassSelection.h"
#include "online/OnlineFamilies.h"
#include "online/OnlineStatus.h"
#include "online/OnlineTrace.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qel::link {
class ConexaoSession;
}

namespace qel::online {

// What the online page needs from the work session around it.
struct OnlineHost {
    // A history entry of the operator and the open client (action code).
    std::function<void(int action)> history;
    // The panel reported another firmware version: stored with the client
    // (an error is shown in the status bar; polling goes on).
    std::function<Status(std::uint8_t firmware)> storeFirmware;
    // TFrameOnlineNovo also has the editor rebuild its pages for it.
    std::function<void(std::uint8_t firmware)> editorFirmware;
    // Bit 0 of the configuration's partition-enable byte.
    std::function<bool()> partitioned;
    // The configuration record the page consults: QEL Mezvin's partition
    // and stay zones, QEL Nortak's zones of partitions A..H.
    std::function<std::span<const std::uint8_t>()> record;
    // The operator's level (1..4): the firmware download and the reset of
    // the panel's programming are open to levels 1 and 2 only. Without it
    // they are open (qelctl speaks for the panel password's holder).
    std::function<int()> operatorLevel;
};

// The client the next online session is for.
struct OnlineClient {
    qint64 code = 0;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    QString name;               // names the online trace file
    bool trace = false;         // [Comunicacao] Log
    bool manualBusScan = false; // "Varredura manual do barramento"
    bool troubleBytes = false;  // [Comunicacao] BytesTrouble: QEL Mezvin's raw trouble bytes
    bool downloadDev = false;   // [Comunicacao] DownloadDEV: "Iniciar download BETA" shown
};

// Bus devices of TFrameOnlineNovo: keypads 1..4, receivers 1..4, PGM
// expanders 1..4, zone expanders 1..6.
struct BusDevices {
    std::array<bool, 4> keypads{};
    std::array<bool, 4> receivers{};
    std::array<bool, 4> pgmExpanders{};
    std::array<bool, 6> zoneExpanders{};
};

// Everything an online frame shows; the frame paints it after changed().
struct OnlineView {
    // General status (empty texts until the first status answer).
    QString modelText, firmwareText, panelTime, panelDate, weekday, supply, battery;
    double supplyVolts = 0, batteryVolts = 0;
    std::uint8_t armedBits = 0;
    int zoneCount = 48;
    std::vector<bool> open, violated, bypassed; // zone n at n - 1
    // Partitions and the arm/disarm button.
    bool partitioned = false;
    std::uint8_t selection = 0;
    ArmState arm;
    // Siren and outputs.
    bool pgmGroupVisible = true;
    bool siren = false;
    std::array<bool, 33> pgm{}; // PGM n (QEL Nortak: output tag n) at n - 1
    bool functionsKnown = false;
    // Troubles: the list and the ticker's five rows.
    QStringList troubles;
    std::array<QString, TroubleTicker::kRows> ticker;
    // TFrameOnlineNovo's "Barramento" page.
    bool busPageVisible = false;
    BusDevices busDevices;
    bool busDevicesKnown = false;
    // The outcome of the operator's last command, untranslated pieces
    // already translated; empty until one ends.
    QString outcome;

    // Firmware download over the cloud (QEL Mezvin / Drumel, QEL Nortak).
    bool downloadRunning = false;
    int downloadPercent = 0;

    // QEL Mezvin / QEL Drumel.
    MezvinChoices choices;
    MezvinChoice choice = MezvinChoice::Full;
    std::vector<bool> wirelessZones; // zone n at n - 1
    bool wirelessZonesKnown = false;
    WirelessSensors sensors;
    bool sensorsKnown = false;
    NetworkCard network;
    bool networkKnown = false;
    Cellular cellular;
    bool cellularKnown = false;
    MezvinBusDevices mezvinBus;
    bool mezvinBusKnown = false;
    Connections connections;
    bool connectionsKnown = false;

    // QEL Nortak: the partitions with zones (boxes enabled when
    // partitioned) and the bus devices.
    std::array<bool, 8> partitionHasZones{};
    NortakBusDevices nortakBus;

    // The GPRS communicator.
    GprsStatus gprs;
    bool gprsKnown = false;
};

// The page of a frame with several: what the poll cycle does depends on it.
enum class FramePage {
    Main,     // zones, troubles, clock (and every page without polls of its own)
    Status,   // QEL Mezvin's "Status": its items are refreshed continuously
    Firmware, // "Firmware": only the download's progress is polled
};

// The machinery every online frame shares, without widgets: the poll cycle
// (partition reads once, then function status, troubles and general status,
// and TFrameOnlineNovo's bus devices when due), a pause between cycles, the
// operator's one pending command, the one awaited request, the dispatch of
// the answers the session queues, the trouble ticker and the bypass flow.
//
// It runs on the event loop: it moves on when the session queues an answer
// or ends an exchange, when the operator asks for something, and on timers
// of its Clock (the start delay, the pause, the one-second ticker, the bypass
// dialog delay). Nothing waits in a loop.
class OnlineCore : public QObject {
    Q_OBJECT
public:
    // The operator's commands (pending codes); PGM n of TFrameOnlineNovo is
    // 58 + n for n = 4..19, QEL Nortak's output tag t is 58 + t (t = 1..32).
    enum Command : std::uint8_t {
        NoCommand = 0,
        ArmDisarm = 22,
        SetClock = 24,
        BypassZones = 27,
        ClearAlarms = 28,
        ReadBypass = 29,
        ClearBypass = 31,
        BusScan = 34,
        SirenOff = 58,
        Pgm1 = 59,
        Pgm2 = 60,
        Pgm3 = 61,
        FirmwareStart = 36,
        FirmwarePercent = 37,
        FirmwareStartVariant = 40,
        ResetProgramming = 57,
        GprsPgm = 30,
        GprsLineSwitch = 29,
    };
    static constexpr qint64 kStartDelayMs = 2000;
    static constexpr qint64 kTickMs = 1000;
    static constexpr qint64 kBypassDialogDelayMs = 100;
    static constexpr int kModemPauseSeconds = 2;
    static constexpr int kPauseSeconds = 4;
    static constexpr int kBusScanRoundSeconds = 10;
    static constexpr int kBusScanRounds = 5;
    // QEL Mezvin and QEL Nortak give an awaited answer up after this long.
    static constexpr qint64 kAnswerTimeoutMs = 10000;
    // The communicator's status is asked for this often.
    static constexpr int kGprsPauseSeconds = 15;
    // The download's progress is asked for once a second.
    static constexpr qint64 kProgressPollMs = 1000;

    OnlineCore(Clock &clock, link::ConexaoSession &session, QObject *parent = nullptr);
    ~OnlineCore() override;

    void setHost(OnlineHost host) { m_host = std::move(host); }

    // IniciaFrameOnline: the client of the session to come; clears what the
    // last one showed.
    void prepare(const OnlineClient &client);
    // Starts polling on the connected session (after a short delay, so that
    // a transfer asked for right after the connect goes first).
    void start();
    bool running() const { return m_running; }
    // The Online page is shown or hidden: requests go out only while shown.
    void setPageVisible(bool visible);
    // Hang up; the polling ends with the session.
    void requestDisconnect();
    // After an upload: the partition mode is taken from the configuration again.
    void requestReconfigure();
    // Re-reads the partition mode from the configuration.
    void AtualizaParticionamento();

    // The operator's commands. Each is ignored (false) while a command is
    // pending or the polling is not running.
    bool commandPending() const { return m_pending != NoCommand; }
    void setSelection(std::uint8_t selection); // the partition choice (see ArmState)
    bool armDisarm();
    bool setClock(const QDateTime &when);
    bool clearAlarms();
    bool sirenOff();
    bool switchPgm(int pgm); // 1..3, 4..19 on TFrameOnlineNovo, tags 1..32 on QEL Nortak
    bool busScan();
    // The frame's page (QEL Mezvin, QEL Nortak).
    void setFramePage(FramePage page);
    FramePage framePage() const { return m_framePage; }
    // QEL Mezvin: the arm choice.
    void setChoice(MezvinChoice choice);
    // Firmware download: variant 0 "Iniciar download", 1 "... BETA"
    // (QEL Mezvin from firmware 0x18), refused to levels 3 and 4.
    bool startFirmwareDownload(std::uint8_t variant = 0);
    // QEL Mezvin's "Reset" page: one of resetOptions(); 0 sends nothing.
    // The reset of the programming is refused to levels 3 and 4.
    bool sendReset(std::uint8_t option);
    // The communicator: "Acionar" and "Comutar".
    bool gprsSwitchPgm();
    bool gprsSwitchLine();
    // "Anulação de zonas": the panel's bypasses are read (firmware 0x30 and
    // up on TFrameOnline), and bypassDialogRequested() follows.
    bool startBypass();
    // The bypass dialog ended: "&Ok" with the chosen zones, "&Limpar", or
    // cancelled.
    void bypassChosen(const QStringList &zones);
    void bypassCleared();
    void bypassCancelled();

    // Which buttons take a click now.
    bool armEnabled() const;
    bool setClockEnabled() const;
    bool clearAlarmsEnabled() const;
    bool bypassEnabled() const;
    bool sirenOffEnabled() const;
    bool pgmEnabled(int pgm) const;
    bool busScanEnabled() const;
    bool firmwareDownloadEnabled() const;
    bool resetEnabled() const;
    bool gprsPgmEnabled() const;
    bool gprsLineEnabled() const;
    // What the frame shows (by firmware): QEL Mezvin's "Sensores sem fio"
    // (above 0x18), "Reset" (0x30 and up), "Busca Dispositivos" (above 0x32),
    // "Iniciar download BETA" ([Comunicacao] DownloadDEV); QEL Nortak's
    // "Barramento" (version 1.8 and up).
    bool wirelessPageShown() const;
    // The operator may start a firmware download or wipe the programming
    // (levels 1 and 2).
    bool levelAllows() const;
    bool resetPageShown() const;
    bool busSearchShown() const;

    const OnlineView &view() const { return m_view; }
    OnlineVariant variant() const { return m_variant; }
    std::uint8_t model() const { return m_client.model; }
    const OnlineClient &client() const { return m_client; }
    std::uint8_t firmware() const { return m_firmware; }
    // The program-wide bypassed-zone flags and the bypass dialog's selection.
    BypassedFlags &bypassedFlags() { return m_bypassedFlags; }
    const QStringList &bypassSelection() const { return m_bypassSelection; }

    // For tests: the request in flight (0: none) and the next poll step.
    std::uint8_t awaited() const { return m_awaited; }
    std::uint8_t pending() const { return m_pending; }
    int pollStep() const { return m_pollStep; }

signals:
    // The view changed; the frame paints it.
    void changed();
    // Each second: the ticker moved (and the clock pickers follow the
    // computer's time).
    void ticked();
    // The bypass dialog is to be shown.
    void bypassDialogRequested();
    // The panel's bypasses arrived while the dialog is up.
    void bypassReportArrived();
    // A box for the operator ("Aviso" when an arming is refused).
    void warning(const QString &caption, const QString &text);
    // An information box ("Informação").
    void information(const QString &caption, const QString &text);
    // A line for the main window's status bar.
    void statusMessage(const QString &text);
    // The polling ended with the session (EncerramentoOnline).
    void ended();

private:
    void begin();
    void pump();
    bool pass();
    void finish();
    void configuraPainel();
    void solicitaDadosAuto();
    void enviaComandoUsuario();
    void trataDados(const std::array<std::uint8_t, 121> &slot);
    void atualizaStatusGeral(std::span<const std::uint8_t> data);
    void atualizaStatusFuncoes(std::uint8_t bits);
    void atualizaZonasAnuladas(std::span<const std::uint8_t> data);
    void atualizaDispositivos(std::span<const std::uint8_t> data);
    void atualizaVersaoFirmware(std::uint8_t firmware);
    // The frames of their own: OnlineCoreFamilies.cpp.
    void solicitaDadosMezvin();
    void solicitaDadosGprs();
    bool pollProgress();
    bool trataDadosFamilia(std::uint8_t type, std::span<const std::uint8_t> data,
                           std::span<const std::uint8_t> echoAndData);
    QByteArray familyCommand(std::uint8_t code);
    void atualizaStatusNortak(std::span<const std::uint8_t> data, std::span<const std::uint8_t> echoAndData);
    void atualizaStatusGprs(std::span<const std::uint8_t> data);
    void atualizaDownload(std::uint8_t percent);
    void progressGivenUp();
    void atualizaEscolhas();
    void onAnswerTimeout();
    bool hasAnswerTimeout() const;
    bool hasBusPage() const;
    bool onFirmwarePage() const;
    QString busPageVersion() const;
    std::uint8_t armSelectionByte() const;
    std::uint8_t historySelection() const;
    void updateArmState();
    bool setPending(std::uint8_t code);
    bool send(const QByteArray &block);
    bool sendRequest(const QByteArray &block, std::uint8_t awaited);
    bool sendFirstStep();
    void stamp();
    void onExchangeEnded();
    void onTick();
    void startPause();
    void log(const QString &text, std::span<const std::uint8_t> echoAndData = {});
    int pauseSeconds() const;

    Clock &m_clock;
    link::ConexaoSession &m_session;
    OnlineHost m_host;
    OnlineClient m_client;
    OnlineVariant m_variant = OnlineVariant::Common;
    OnlineView m_view;
    OnlineTrace m_trace;

    ClockTimer m_startTimer;
    ClockTimer m_pauseTimer;
    ClockTimer m_tickTimer;
    ClockTimer m_bypassTimer;
    ClockTimer m_answerTimer;   // QEL Mezvin / QEL Nortak: the awaited answer's time-out
    ClockTimer m_progressTimer; // the next question for the download's progress

    bool m_running = false;
    bool m_polling = false; // past the start delay
    bool m_pageVisible = false;
    bool m_disconnectRequested = false;
    bool m_reconfigureRequested = false;
    bool m_inPump = false;
    bool m_pumpAgain = false;
    int m_pollStep = 0;
    std::uint8_t m_pending = NoCommand;
    std::uint8_t m_awaited = 0;
    bool m_needPartitionInfo = true;
    int m_partitionReadStep = 1;
    std::uint8_t m_selectionSent = 0;
    bool m_armedAtSend = false;
    bool m_bypassBusy = false;
    std::uint8_t m_firmware = 0;
    QDateTime m_clockToSend;
    BypassedFlags m_bypassedFlags{};
    QStringList m_bypassSelection;
    QStringList m_sentBypass; // the zones of the bypass command in flight
    TroubleTicker m_ticker;
    // TFrameOnlineNovo's bus scan.
    bool m_readBusDevices = true;
    qint64 m_busScanStamp = 0; // 0: no scan running
    int m_busScanRounds = 0;
    // The frames of their own.
    FramePage m_framePage = FramePage::Main;
    bool m_progressDue = true;
    std::uint8_t m_downloadVariant = 0;
    std::uint8_t m_resetOption = 0;
};

} // namespace qel::online
