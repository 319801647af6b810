#pragma once

#include "online/ui/OnlineFamilyFrame.h"

#include <array>
#include <vector>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qel {

// The online page of QEL Mezvin and QEL Drumel: zones, troubles and clock
// with the arm choices, PGM 1 and 2; the "Status" page (bus devices,
// connections, network card, cellular module); the firmware download over
// the cloud; the wireless sensors; the resets of the panel's names and
// programming.
class TFrameOnlineQELMezvin : public OnlineFamilyFrame {
    Q_OBJECT
public:
    enum Tab { MainTab, StatusTab, FirmwareTab, WirelessTab, ResetTab };
    // Item data of a zone cell: the colour of the wireless zone's mark.
    static constexpr int WirelessRole = Qt::UserRole + 2;

    explicit TFrameOnlineQELMezvin(online::OnlineCore &core, QWidget *parent = nullptr);

    // IniciaFrameOnline: the zone grid of the session's model, the main tab.
    void IniciaFrameOnline();

    QRadioButton *choiceRadio(online::MezvinChoice choice) const;
    QLabel *partitionLed(int partition) const; // 0 A, 1 B
    QPushButton *pgmButton(int pgm) const;     // 1, 2
    QLabel *pgmLed(int pgm) const;
    QTableWidget *busGrid() const { return m_busGrid; }
    QPushButton *busSearchButton() const { return m_busSearch; }
    QTableWidget *connectionGrid() const { return m_connections; }
    QProgressBar *signalBar() const { return m_signal; }
    QTableWidget *receiverGrid() const { return m_receivers; }
    QTableWidget *sensorGrid() const { return m_sensors; }
    QRadioButton *resetRadio(std::uint8_t code) const;
    QPushButton *resetButton() const { return m_reset; }

protected:
    void paint() override;
    online::FramePage framePageOf(int tab) const override;

private:
    QWidget *buildMain();
    QWidget *buildChoices();
    QWidget *buildOutputs();
    QWidget *buildStatusPage();
    QWidget *buildWireless();
    QWidget *buildReset();
    void paintChoices();
    void paintOutputs();
    void paintStatusPage();
    void paintWireless();
    void paintWirelessMarks();
    void sendReset();

    std::array<QRadioButton *, 8> m_choices{}; // by MezvinChoice
    std::array<QLabel *, 2> m_partitionLeds{};
    QWidget *m_outputs = nullptr;
    std::array<PgmControls, 2> m_pgms{};
    QTableWidget *m_busGrid = nullptr;
    QPushButton *m_busSearch = nullptr;
    QTableWidget *m_connections = nullptr;
    QLabel *m_presence = nullptr;
    QProgressBar *m_signal = nullptr;
    QTableWidget *m_receivers = nullptr;
    QTableWidget *m_sensors = nullptr;
    QButtonGroup *m_resetGroup = nullptr;
    std::vector<std::pair<std::uint8_t, QRadioButton *>> m_resetRadios;
    QPushButton *m_reset = nullptr;
};

} // namespace qel
