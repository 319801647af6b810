#pragma once

#include "online/ui/OnlineFamilyFrame.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qel {

// The online page of QEL Nortak: 250 zones, partitions A..H, troubles and
// clock; the siren and the 32 outputs (the panel's own, four PGM expanders,
// fifteen wireless); the bus devices; the firmware download over the cloud.
class TFrameOnlineQELNortak : public OnlineFamilyFrame {
    Q_OBJECT
public:
    enum Tab { MainTab, OutputsTab, BusTab, FirmwareTab };

    explicit TFrameOnlineQELNortak(online::OnlineCore &core, QWidget *parent = nullptr);

    // IniciaFrameOnline: the zone grid, the main tab.
    void IniciaFrameOnline();

    QCheckBox *partitionBox(int partition) const; // 0 A .. 7 H
    QLabel *partitionLed(int partition) const;
    QPushButton *outputButton(int tag) const; // 1..32
    QLabel *outputLed(int tag) const;         // 1..17
    QTableWidget *busGrid() const { return m_busGrid; }
    QPushButton *busScanButton() const { return m_busScan; }

protected:
    void paint() override;
    online::FramePage framePageOf(int tab) const override;

private:
    QWidget *buildMain();
    QWidget *buildPartitions();
    QWidget *buildOutputs();
    QWidget *buildBus();
    void paintPartitions();
    void paintOutputs();
    void paintBus();
    void selectionChanged();

    std::array<QCheckBox *, 8> m_partitionBoxes{};
    std::array<QLabel *, 8> m_partitionLeds{};
    std::array<QPushButton *, online::kNortakOutputs> m_outputButtons{};
    std::array<QLabel *, 17> m_outputLeds{};
    QTableWidget *m_busGrid = nullptr;
    QPushButton *m_busScan = nullptr;
};

} // namespace qel
