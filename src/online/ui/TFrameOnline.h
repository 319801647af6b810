#pragma once

#include "online/OnlineCore.h"
#include "online/ui/TFormAnulaZonas.h"
#include "widgets/HostedFrames.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace qel {

class TFrameOnlineGPRS;
class TFrameOnlineQELMezvin;
class TFrameOnlineQELNortak;

// The "Online" page of the common panels (TFrameOnline) and of QEL Fosken
// (TFrameOnlineNovo): a view of the OnlineCore. Buttons only ask the core
// for a command; everything shown comes from the core's view.
class TFrameOnline : public QWidget {
    Q_OBJECT
public:
    TFrameOnline(online::OnlineCore &core, online::OnlineVariant variant, QWidget *parent = nullptr);

    // IniciaFrameOnline: captions, the clock pickers, the zone grid of the
    // model, the page as a session starts.
    void IniciaFrameOnline();

    online::OnlineVariant variant() const { return m_variant; }
    QPushButton *armButton() const { return m_arm; }
    QPushButton *clearAlarmsButton() const { return m_clearAlarms; }
    QPushButton *bypassButton() const { return m_bypass; }
    QPushButton *sendClockButton() const { return m_sendClock; }
    QPushButton *sirenOffButton() const { return m_sirenOff; }
    QPushButton *pgmButton(int pgm) const;
    QPushButton *busScanButton() const { return m_busScan; }
    QTableWidget *zoneGrid() const { return m_zoneGrid; }
    QTableWidget *troubleGrid() const { return m_troubleGrid; }
    QTableWidget *busGrid() const { return m_busGrid; }
    QGroupBox *outputsGroup() const { return m_outputs; }
    QLabel *valueLabel(const QString &caption) const;
    QLabel *outcomeLabel() const { return m_outcome; }
    QRadioButton *selectionRadio(int index) const;
    QCheckBox *partitionBox(int index) const;
    QCheckBox *automaticClockBox() const { return m_automaticClock; }
    QDateEdit *dateEdit() const { return m_date; }
    QTimeEdit *timeEdit() const { return m_time; }
    QRadioButton *displayRadio(online::ZoneDisplay display) const;
    bool busPageShown() const;
    // The bypass dialog while it is open.
    TFormAnulaZonas *bypassDialog() const { return m_bypassDialog; }

private:
    QWidget *buildStatus();
    QWidget *buildPartitions();
    QWidget *buildOutputs();
    QWidget *buildZones();
    QWidget *buildTroubles();
    QWidget *buildClock();
    QWidget *buildBus();
    void paint();
    void paintZones();
    void paintTroubles();
    void paintBus();
    void onTick();
    void selectionChanged();
    void openBypassDialog();
    void bypassDialogFinished(int result);
    std::uint8_t selectionOfControls() const;

    online::OnlineCore &m_core;
    online::OnlineVariant m_variant;
    std::vector<std::pair<QString, QLabel *>> m_values; // caption -> value
    std::vector<QLabel *> m_partitionLeds;
    std::vector<QRadioButton *> m_selectionRadios; // TFrameOnline
    std::vector<QCheckBox *> m_partitionBoxes;     // TFrameOnlineNovo: A..D, then stay A..D
    QPushButton *m_arm = nullptr;
    QPushButton *m_clearAlarms = nullptr;
    QPushButton *m_bypass = nullptr;
    QGroupBox *m_outputs = nullptr;
    QLabel *m_sirenLed = nullptr;
    QPushButton *m_sirenOff = nullptr;
    std::vector<QLabel *> m_pgmLeds;
    std::vector<QPushButton *> m_pgmButtons;
    QTableWidget *m_zoneGrid = nullptr;
    QButtonGroup *m_display = nullptr;
    std::array<QRadioButton *, 3> m_displayRadios{};
    QTableWidget *m_troubleGrid = nullptr;
    QCheckBox *m_automaticClock = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QPushButton *m_sendClock = nullptr;
    QLabel *m_outcome = nullptr;
    QTabWidget *m_tabs = nullptr; // TFrameOnlineNovo: "Status" and "Barramento"
    QWidget *m_busPage = nullptr;
    QTableWidget *m_busGrid = nullptr;
    QPushButton *m_busScan = nullptr;
    QPointer<TFormAnulaZonas> m_bypassDialog;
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
