#pragma once

#include "online/OnlineCore.h"
#include "online/ui/OnlinePieces.h"
#include "widgets/HostedFrames.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace qel {

class TFrameOnlineGPRS;
class TFrameOnlineQELMezvin;
class TFrameOnlineQELNortak;

// The "Online" page of the common panels (TFrameOnline) and of QEL Fosken
// (TFrameOnlineNovo): a view of the OnlineCore. Buttons only ask the core
// for a command; everything shown comes from the core's view.
class TFrameOnline : public QWidget, public OnlinePieces {
    Q_OBJECT
public:
    TFrameOnline(online::OnlineCore &core, online::OnlineVariant variant, QWidget *parent = nullptr);

    // IniciaFrameOnline: captions, the clock pickers, the zone grid of the
    // model, the page as a session starts.
    void IniciaFrameOnline();

    QPushButton *pgmButton(int pgm) const;
    QPushButton *busScanButton() const { return m_busScan; }
    QTableWidget *busGrid() const { return m_busGrid; }
    QGroupBox *outputsGroup() const { return m_outputs; }
    QRadioButton *selectionRadio(int index) const;
    QCheckBox *partitionBox(int index) const;
    bool busPageShown() const;

private:
    QWidget *buildPartitions();
    QWidget *buildOutputs();
    QWidget *buildBus();
    void paint();
    void paintBus();
    void selectionChanged();
    std::uint8_t selectionOfControls() const;

    std::vector<QLabel *> m_partitionLeds;
    std::vector<QRadioButton *> m_selectionRadios; // TFrameOnline
    std::vector<QCheckBox *> m_partitionBoxes;     // TFrameOnlineNovo: A..D, then stay A..D
    QGroupBox *m_outputs = nullptr;
    std::vector<PgmControls> m_pgms;
    QTabWidget *m_tabs = nullptr; // TFrameOnlineNovo: "Status" and "Barramento"
    QWidget *m_busPage = nullptr;
    QTableWidget *m_busGrid = nullptr;
    QPushButton *m_busScan = nullptr;
};

// QEL Fosken's page: four partitions with their stay boxes, PGM 1..19, the
// weekday and the bus devices.
class TFrameOnlineNovo : public TFrameOnline {
    Q_OBJECT
public:
    explicit TFrameOnlineNovo(online::OnlineCore &core, QWidget *parent = nullptr)
        : TFrameOnline(core, online::OnlineVariant::Novo, parent)
    {
    }
};

// The page the main window hosts: the frame of the open client's model over
// the work session's OnlineCore (TFrameOnline, TFrameOnlineNovo,
// TFrameOnlineQELMezvin, TFrameOnlineQELNortak or TFrameOnlineGPRS); a
// notice while the core polls for no panel of that client.
class OnlinePage : public OnlineFrame {
    Q_OBJECT
public:
    OnlinePage(online::OnlineCore &core, QWidget *parent = nullptr);

    void carregaCliente(const HostedClient &client) override { m_model = static_cast<std::uint8_t>(client.model); }
    void IniciaFrameOnline() override;
    void SolicitaEncerramento() override;
    void AtualizaParticionamento() override;

    TFrameOnline *frameOnline() const { return m_common; }
    TFrameOnlineNovo *frameOnlineNovo() const { return m_novo; }
    TFrameOnlineQELMezvin *frameOnlineQELMezvin() const { return m_mezvin; }
    TFrameOnlineQELNortak *frameOnlineQELNortak() const { return m_nortak; }
    TFrameOnlineGPRS *frameOnlineGPRS() const { return m_gprs; }
    // The frame shown for the session when it is TFrameOnline or
    // TFrameOnlineNovo, else nullptr.
    TFrameOnline *currentFrame() const;
    // The frame shown for the session, or nullptr for the notice.
    QWidget *currentPage() const;

private:
    online::OnlineCore &m_core;
    std::uint8_t m_model = 0; // the open client's
    QStackedWidget *m_stack;
    TFrameOnline *m_common;
    TFrameOnlineNovo *m_novo;
    TFrameOnlineQELMezvin *m_mezvin;
    TFrameOnlineQELNortak *m_nortak;
    TFrameOnlineGPRS *m_gprs;
    QWidget *m_notice;
};

} // namespace qel
