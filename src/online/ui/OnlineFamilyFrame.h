#pragma once

#include "online/OnlineCore.h"
#include "online/ui/TFormAnulaZonas.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimeEdit;

namespace qel {

// What the online frames of QEL Mezvin / QEL Drumel, QEL Nortak and the GPRS
// communicator have in common: the panel's status values, the arm/disarm,
// "Limpar disparos" and bypass buttons, the zone grid with its display
// choice, the trouble ticker, the clock, the firmware download page, the
// tabs that tell the core which page is shown and the boxes for the
// operator. Like TFrameOnline it is a view of the OnlineCore: buttons ask the
// core for a command and paint() draws the core's view. A frame paints only
// while the core polls for its own kind of panel.
class OnlineFamilyFrame : public QWidget {
    Q_OBJECT
public:
    // Item data of the bus-device and connection cells: true when the device
    // is on the bus or the connection is up.
    static constexpr int StateRole = Qt::UserRole + 1;

    online::OnlineVariant variant() const { return m_variant; }
    QTabWidget *tabs() const { return m_tabs; }
    QLabel *valueLabel(const QString &caption) const;
    QPushButton *armButton() const { return m_arm; }
    QPushButton *clearAlarmsButton() const { return m_clearAlarms; }
    QPushButton *bypassButton() const { return m_bypass; }
    QPushButton *sendClockButton() const { return m_sendClock; }
    QCheckBox *automaticClockBox() const { return m_automaticClock; }
    QDateEdit *dateEdit() const { return m_date; }
    QTimeEdit *timeEdit() const { return m_time; }
    QTableWidget *zoneGrid() const { return m_zoneGrid; }
    QTableWidget *troubleGrid() const { return m_troubleGrid; }
    QRadioButton *displayRadio(online::ZoneDisplay display) const;
    QLabel *outcomeLabel() const { return m_outcome; }
    // The firmware page: variant 0 "Iniciar download", 1 "... BETA".
    QPushButton *downloadButton(int variant) const;
    QProgressBar *downloadBar() const { return m_downloadBar; }
    // The bypass dialog, the last information box and the Yes/No question,
    // each while it is open.
    TFormAnulaZonas *bypassDialog() const { return m_bypassDialog; }
    QMessageBox *messageBox() const { return m_messageBox; }
    QMessageBox *confirmation() const { return m_confirmation; }

protected:
    OnlineFamilyFrame(online::OnlineCore &core, online::OnlineVariant variant, QWidget *parent);

    // The core polls for a panel of this frame.
    bool current() const { return m_core.variant() == m_variant; }
    // Draws the core's view; called on changed() while current().
    virtual void paint() = 0;
    // The core's page for a tab (the Main page unless the frame says other).
    virtual online::FramePage framePageOf(int tab) const;

    // Builders of the shared pieces.
    QLabel *addValue(QFormLayout *form, const QString &caption);
    // A value label that valueLabel() finds by `key`.
    void registerValue(const QString &key, QLabel *label) { m_values.emplace_back(key, label); }
    QWidget *buildStatus();
    // The arm/disarm, "Limpar disparos" and "Anulação de zonas" buttons.
    void buildCommands(QWidget *box, QBoxLayout *layout);
    QWidget *buildZones(int columns, int rows, int cellWidth);
    QWidget *buildTroubles();
    QWidget *buildClock();
    QLabel *buildOutcome(QWidget *parent);
    // "Download de firmware via Cloud"; with `variants` also "Iniciar
    // download BETA".
    QWidget *buildFirmware(bool variants);
    void useTabs(QTabWidget *tabs);

    // A session starts: the main tab, the clock pickers on the computer's
    // time, the zone numbers in grid order (row by row), nothing left of the
    // last session.
    void startSession(const std::vector<int> &zoneNumbers);
    // The shared pieces from the view.
    void paintShared();
    void paintZones();
    void paintTroubles();
    // The zone written in a cell of the zone grid (0: none).
    int zoneAt(int row, int column) const;

    // A non-blocking Yes/No question; `yes` runs when it is answered Yes.
    void confirm(const QString &text, std::function<void()> yes);
    void showBox(QMessageBox::Icon icon, const QString &caption, const QString &text);

    static QLabel *makeLed(const QString &caption, QWidget *parent);
    static void setLed(QLabel *led, bool lit);
    static QTableWidget *makeGrid(int rows, int columns, QWidget *parent);
    // A bus device's cell: a picture when present, "   ---" otherwise.
    void setDeviceCell(QTableWidget *grid, int row, int column, bool present);
    // A connection's cell: the connected or not-connected picture.
    void setConnectionCell(QTableWidget *grid, int row, int column, bool connected);

    online::OnlineCore &m_core;

private:
    QTableWidgetItem *stateItem(QTableWidget *grid, int row, int column, bool state);
    void onTick();
    void openBypassDialog();
    void bypassDialogFinished(int result);

    online::OnlineVariant m_variant;
    std::vector<std::pair<QString, QLabel *>> m_values; // caption -> value
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_arm = nullptr;
    QPushButton *m_clearAlarms = nullptr;
    QPushButton *m_bypass = nullptr;
    QTableWidget *m_zoneGrid = nullptr;
    std::vector<int> m_cellZones; // grid order
    QButtonGroup *m_display = nullptr;
    std::array<QRadioButton *, 3> m_displayRadios{};
    QTableWidget *m_troubleGrid = nullptr;
    QCheckBox *m_automaticClock = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QPushButton *m_sendClock = nullptr;
    QLabel *m_outcome = nullptr;
    std::array<QPushButton *, 2> m_download{};
    QProgressBar *m_downloadBar = nullptr;
    QIcon m_upIcon, m_downIcon; // present / connected, not connected
    QPointer<TFormAnulaZonas> m_bypassDialog;
    QPointer<QMessageBox> m_messageBox;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace qel
