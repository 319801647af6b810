#pragma once

#include "sim/PanelMemory.h"
#include "sim/SimFaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <array>
#include <bitset>
#include <cstdint>

namespace qel::sim {

// The ways a program reaches a simulated panel.
enum class LinkKind { Tcp, Serial, Modem, Receiver, Cloud };
QString linkKindName(LinkKind kind);

// What a panel is, fixed for a run.
struct PanelOptions {
    std::uint8_t model = 24;
    std::uint8_t firmware = 0x30;
    QString password = QStringLiteral("402615"); // six hexadecimal digits
    // Result of a good identification: 80 connected, 67 the panel calls back
    // (and answers 80 on the call it makes), 86 the program must be updated.
    std::uint8_t identification = 80;
    // A real panel ignores everything but refresh, identification and
    // hang-up until the password was given.
    bool requireIdentification = true;
    std::array<std::uint8_t, 6> mac{0x00, 0x1A, 0x3F, 0x00, 0x00, 0x01};
    QDateTime clock = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
};

// The live side of a panel: what its online pages show and its user commands
// change. Nothing here moves by itself: it changes only through commands and
// the test calls of SimPanel, so a run is repeatable.
struct LiveState {
    std::uint8_t armed = 0;    // bit p: partition p armed (bit 0 = A)
    std::bitset<256> open;     // zone n at n - 1
    std::bitset<256> violated; // alarm memory
    std::bitset<256> bypassed;
    std::array<std::uint8_t, 68> troubles{}; // bit k of byte i = trouble bit 8i + k
    bool siren = false;
    // PGM n at n. QEL Nortak: the PGM command's output number, expander
    // outputs 1..16 at 1..16 and wireless outputs 1..15 at 17..31.
    std::bitset<33> outputs;
    bool panelOutput = false;       // QEL Nortak's own output, switched through the function command
    QDateTime clock;                // the panel clock stands still unless set
    std::uint16_t supplyRaw = 841;  // about 13.8 V
    std::uint16_t batteryRaw = 804; // about 13.2 V
    std::array<std::uint8_t, 4> busDevices{0x11, 0x01, 0x00, 0x00};
    int downloadPercent = -1;   // firmware download progress; -1 none running
    bool downloadFails = false; // the progress answer reports 255 instead of going on
    std::uint8_t lastReset = 0; // the option of the last reset command; 0 none
    bool lineLed = true;        // model 81: "Comutar Linha telefônica" lit (status data 7 is 0)
    bool digitalInput = true;
    std::uint8_t gsmLevel = 80;
};

// What one program link knows about its panel conversation.
struct PanelSession {
    LinkKind link = LinkKind::Tcp;
    bool identified = false;
    bool callBack = false; // this call was placed by the panel
};

// The panel's reaction to one command block.
struct PanelReply {
    QList<QByteArray> answers; // answer blocks [len][cmd][payload], in order
    bool endCall = false;      // the panel closes the link after its answers
    bool callBack = false;     // ... and then calls the program back
};

struct ReceivedCommand {
    int exchange = 0;
    LinkKind link = LinkKind::Tcp;
    QByteArray block; // [len][cmd][payload]
    bool answered = false;
    std::uint8_t command() const { return block.size() > 1 ? static_cast<std::uint8_t>(block.at(1)) : 0; }
};

// The line --verbose prints for a command: exchange, link, trace name and
// the block in hexadecimal, the identification's password digits masked.
QString verboseLine(const ReceivedCommand &command, std::uint8_t model);

class SimPanel : public QObject {
    Q_OBJECT
public:
    SimPanel(PanelOptions options, PanelMemory memory, QObject *parent = nullptr);

    const PanelOptions &options() const { return m_options; }
    std::uint8_t model() const { return m_options.model; }
    int addressWidth() const;
    int partitionCount() const;

    Faults &faults() { return m_faults; }
    const Faults &faults() const { return m_faults; }

    PanelMemory &memory() { return m_memory; }
    const PanelMemory &memory() const { return m_memory; }
    LiveState &live() { return m_live; }
    const LiveState &live() const { return m_live; }

    // Every command received, in order, with the link it came on.
    const QList<ReceivedCommand> &received() const { return m_received; }
    QList<std::uint8_t> receivedCodes() const;
    int exchangeCount() const { return m_exchanges; }
    // Frames from the program that failed their check, as received.
    const QList<QByteArray> &rejectedFrames() const { return m_rejected; }
    void noteRejectedFrame(const QByteArray &frame) { m_rejected.append(frame); }

    // Numbers and records an intact frame; the link then decides, by the
    // faults, whether to run it.
    int beginExchange(LinkKind link, const QByteArray &block);
    // Carries out a command and gives the answers.
    PanelReply handle(PanelSession &session, int exchange, const QByteArray &block);

    // What the live state of this model holds: zones 1..zoneCount() (the
    // zones its status answer reports), trouble bits 0..troubleBitCount() - 1
    // and outputs 1..outputCount().
    int zoneCount() const;
    int troubleBitCount() const;
    static constexpr int outputCount() { return 32; }

    // Test calls that change the live state as the site would. Numbers out of
    // range are ignored. Opening a zone while a partition is armed sets off
    // the alarm; the others only change what the answers report.
    void setZoneOpen(int zone, bool open);
    void setZoneViolated(int zone, bool violated); // the alarm memory
    void clearAlarms();
    void setBypassed(int zone, bool bypassed);
    void setTrouble(int bit, bool on);
    void setSiren(bool on) { m_live.siren = on; }
    void setPanelOutput(bool on) { m_live.panelOutput = on; }
    // From now on the firmware download fails: the next progress answer of
    // a running download reports 255 and the download is over.
    void setDownloadFails(bool fails) { m_live.downloadFails = fails; }
    void setOutput(int pgm, bool on)
    {
        if (pgm > 0 && pgm <= outputCount())
            m_live.outputs[pgm] = on;
    }
    // Bit p of `partitions` is partition p (bit 0 = A); bits beyond the
    // model's partitions are ignored.
    void setArmed(std::uint8_t partitions, bool armed);
    void setSupplyVoltage(std::uint16_t raw) { m_live.supplyRaw = raw; }
    void setBatteryVoltage(std::uint16_t raw) { m_live.batteryRaw = raw; }
    void setClock(const QDateTime &clock) { m_live.clock = clock; }

signals:
    void commandReceived(const qel::sim::ReceivedCommand &command);

private:
    QByteArray answer(std::uint8_t command, const QByteArray &data = {}) const;
    bool fitsThisPanel(std::uint8_t command, qsizetype payloadSize) const;
    int bypassBytes() const;
    int troubleBytes() const;
    PanelReply identify(PanelSession &session, const QByteArray &payload);
    QByteArray readMemory(int exchange, const QByteArray &payload) const;
    QByteArray writeMemory(std::uint8_t command, const QByteArray &payload);
    QByteArray statusAnswer() const;
    QByteArray troubleAnswer(std::uint8_t command) const;
    QByteArray functionAnswer(std::uint8_t function);
    QByteArray armAnswer(std::uint8_t selection);
    QByteArray clockAnswer(const QByteArray &payload);
    QByteArray bypassAnswer(const QByteArray &payload);
    QByteArray pgmAnswer(const QByteArray &payload);
    QByteArray gprsStatusAnswer() const;
    QByteArray statusPageAnswer(std::uint8_t command);
    QByteArray zoneBytes(const std::bitset<256> &zones, int groups) const;
    std::uint8_t selectionMask(std::uint8_t selection) const;
    void logEvent(std::uint8_t code, int zoneOrUser, int partition);

    PanelOptions m_options;
    PanelMemory m_memory;
    LiveState m_live;
    Faults m_faults;
    QList<ReceivedCommand> m_received;
    QList<QByteArray> m_rejected;
    int m_exchanges = 0;
};

} // namespace qel::sim
