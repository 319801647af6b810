#pragma once

#include "base/Clock.h"
#include "base/Result.h"
#include "sim/SimFaults.h"
#include "sim/SimModem.h"
#include "sim/SimPanel.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qel::sim {

class SimCloud;
class SimDiscovery;
class SimReceiver;
class SimSerialPanel;
class SimTcpPanel;

struct AccountOption {
    QString account;
    bool online = true;
};

// One simulated panel and the links that reach it; what qelsim runs.
struct SimulatorOptions {
    PanelOptions panel;
    std::uint64_t seed = 1;
    QString memoryFile; // empty: the seeded pattern
    // Model 37: replace the memory's user list with this many generated
    // users (generatedNortakUsers with the seed above).
    std::optional<int> nortakUsers;
    Faults faults;

    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    bool allowNonLoopback = false;

    std::optional<quint16> tcpPort; // 0: any free port
    bool serial = false;
    bool modem = false;
    QString phone = QStringLiteral("5551234");
    ModemOptions modemOptions;

    std::optional<quint16> receiverPort;
    QList<AccountOption> accounts;
    int receiverMinimumVariant = 69;
    bool receiverRefusesApplication = false;
    QString receiverCompanyCode;
    bool receiverLinkFails = false;

    std::optional<quint16> cloudPort;
    QByteArray cloudKey; // empty: the settings key
    bool cloudPanelOffline = false;
    int cloudFirstAnsweredAttempt = 1;

    std::optional<QHostAddress> discoveryAddress;
    quint16 discoveryPort = 9009;

    bool verbose = false; // every command on stderr
};

class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(QObject *parent = nullptr);
    ~Simulator() override;

    // The clock the modem's guard time after "+++" runs on: the real time,
    // unless a test gives its own before start(). It must outlive the
    // simulator.
    void setClock(Clock &clock) { m_clock = &clock; }

    // Builds the panel and opens every link asked for; on failure nothing
    // stays open.
    Status start(const SimulatorOptions &options);

    SimPanel *panel() const { return m_panel; }
    SimTcpPanel *tcp() const { return m_tcp; }
    SimSerialPanel *serial() const { return m_serial; }
    SimModem *modem() const { return m_modem; }
    SimReceiver *receiver() const { return m_receiver; }
    SimCloud *cloud() const { return m_cloud; }
    SimDiscovery *discovery() const { return m_discovery; }

    // What listens where, one line per link, "kind endpoint [details]": the
    // first lines qelsim prints, for scripts to read.
    QStringList endpointLines() const;

private:
    void stop();

    SimulatorOptions m_options;
    SystemClock m_systemClock;
    Clock *m_clock = &m_systemClock;
    SimPanel *m_panel = nullptr;
    SimTcpPanel *m_tcp = nullptr;
    SimSerialPanel *m_serial = nullptr;
    SimModem *m_modem = nullptr;
    SimReceiver *m_receiver = nullptr;
    SimCloud *m_cloud = nullptr;
    SimDiscovery *m_discovery = nullptr;
};

// "00:1A:3F:00:00:01" (":" or "-" between the groups).
std::optional<std::array<std::uint8_t, 6>> parseMac(const QString &text);
QString macText(const std::array<std::uint8_t, 6> &mac);

} // namespace qel::sim
