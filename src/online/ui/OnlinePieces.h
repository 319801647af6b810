#pragma once

#include "online/OnlineCore.h"
#include "online/ui/TFormAnulaZonas.h"

#include <QGroupBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class QTimeEdit;

namespace qel {

// An indicator: its caption on a sunken field, lime when lit; it starts out.
QLabel *makeLed(const QString &caption, QWidget *parent, int minimumWidth = 40);
void setLed(QLabel *led, bool lit);
// A grid of read-only cells without headers, selection or focus.
QTableWidget *makeGrid(int rows, int columns, QWidget *parent);
// The grid of the bus devices ("busGrid"): `pairs` pairs of columns, a
// device's name and its state.
QTableWidget *makeBusGrid(int rows, int pairs, int nameWidth, int stateWidth, int rowHeight, QWidget *parent);
// The button that asks the core for a scan of the bus.
QPushButton *makeBusScanButton(const QString &caption, online::OnlineCore &core, QWidget *parent);
// The line under the page that tells the last command's outcome.
QLabel *makeOutcomeLabel(QWidget *parent);
// A form's row with a bar from 0 to 100 %.
QProgressBar *addPercentRow(QFormLayout *form, const QString &caption);
// "Liga PGM n" or, when it is on, "Desliga PGM n".
QString pgmCaption(bool on, int pgm);
// A zone's cell in the colours of its look.
void paintZoneCell(QTableWidgetItem *item, online::ZoneLook look);

// The pieces of the common page's layout: status, partitions and outputs on
// top, the zones and the troubles under them, the clock and the outcome at
// the bottom.
struct MainPageParts {
    QWidget *status = nullptr;
    QWidget *partitions = nullptr;
    QWidget *outputs = nullptr;
    QWidget *zones = nullptr;
    QWidget *troubles = nullptr;
    QWidget *clock = nullptr;
    QWidget *outcome = nullptr;
};
QWidget *arrangeMainPage(const MainPageParts &parts, QWidget *parent);

// The panel's values by caption, each a label in a form ("Modelo: ...").
class OnlineValues {
public:
    // A value row of `form`; its label is named after the caption.
    QLabel *add(QFormLayout *form, const QString &caption);
    // A label found by `key`, wherever it stands.
    void add(const QString &key, QLabel *label) { m_values.emplace_back(key, label); }
    QLabel *label(const QString &caption) const;
    // Writes a value the frame shows; one it does not is passed over.
    void set(const char *caption, const QString &text) const;

private:
    std::vector<std::pair<QString, QLabel *>> m_values;
};

// The arm/disarm, "Limpar disparos" and "Anulação de zonas" buttons.
struct OnlineCommandButtons {
    QPushButton *arm = nullptr;
    QPushButton *clearAlarms = nullptr;
    QPushButton *bypass = nullptr;

    void build(online::OnlineCore &core, QWidget *box, QBoxLayout *layout);
    void paint(const online::OnlineCore &core) const;
};

// The siren's LED and "Desliga sirene", in the first row of an outputs grid.
struct SirenControls {
    QLabel *led = nullptr;
    QPushButton *off = nullptr;

    void build(online::OnlineCore &core, QGridLayout *grid, QWidget *box, int ledWidth = 40);
    void paint(const online::OnlineCore &core) const;
};

// A PGM's LED and its "Liga PGM n" / "Desliga PGM n" button.
struct PgmControls {
    QLabel *led = nullptr;
    QPushButton *button = nullptr;

    void build(online::OnlineCore &core, int pgm, QWidget *box, int ledWidth = 40);
    void paint(const online::OnlineCore &core, int pgm) const;
};

// "Zonas": the grid of the zones and the choice of what it shows (all,
// the open zones, the violated ones).
class OnlineZoneBox : public QGroupBox {
    Q_OBJECT
public:
    OnlineZoneBox(int columns, int rows, int cellWidth, QWidget *parent);

    QTableWidget *grid() const { return m_grid; }
    QRadioButton *displayRadio(online::ZoneDisplay display) const;
    // The zone numbers written in the cells, in grid order (row by row);
    // cells past the list stay empty.
    void setZones(const std::vector<int> &zoneNumbers);
    // The zone written in a cell (0: none).
    int zoneAt(int row, int column) const;
    void paint(const online::OnlineView &v);

signals:
    // The operator chose what the grid shows.
    void displayChanged();

private:
    QTableWidget *m_grid;
    QButtonGroup *m_display;
    std::array<QRadioButton *, 3> m_displayRadios{};
    std::vector<int> m_cellZones; // grid order
};

// "Problemas": the rows of the trouble ticker.
class OnlineTroubleBox : public QGroupBox {
    Q_OBJECT
public:
    explicit OnlineTroubleBox(QWidget *parent);

    QTableWidget *grid() const { return m_grid; }
    void clear();
    void paint(const online::OnlineView &v);

private:
    QTableWidget *m_grid;
};

// "Calendário": the pickers, set by hand or following the computer's clock,
// and "Enviar" that sets the panel's clock.
class OnlineClockBox : public QGroupBox {
    Q_OBJECT
public:
    OnlineClockBox(online::OnlineCore &core, QWidget *parent);

    QCheckBox *automaticBox() const { return m_automatic; }
    QDateEdit *dateEdit() const { return m_date; }
    QTimeEdit *timeEdit() const { return m_time; }
    QPushButton *sendButton() const { return m_send; }
    // The pickers on the computer's time.
    void showNow();
    // A second went by: the pickers follow the computer's clock unless the
    // operator sets them.
    void follow();
    void paint(const online::OnlineCore &core);

private:
    QCheckBox *m_automatic;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QPushButton *m_send;
};

// What every online frame of the panels may show: the panel's values, the
// commands, the siren, the zones, the troubles, the clock, the outcome of the
// last command and the bypass dialog. A frame builds the pieces it shows; the
// accessors of the others give nullptr.
class OnlinePieces {
public:
    online::OnlineVariant variant() const { return m_variant; }
    QLabel *valueLabel(const QString &caption) const { return m_values.label(caption); }
    QPushButton *armButton() const { return m_commands.arm; }
    QPushButton *clearAlarmsButton() const { return m_commands.clearAlarms; }
    QPushButton *bypassButton() const { return m_commands.bypass; }
    QLabel *sirenLed() const { return m_siren.led; }
    QPushButton *sirenOffButton() const { return m_siren.off; }
    QPushButton *sendClockButton() const { return m_clock ? m_clock->sendButton() : nullptr; }
    QCheckBox *automaticClockBox() const { return m_clock ? m_clock->automaticBox() : nullptr; }
    QDateEdit *dateEdit() const { return m_clock ? m_clock->dateEdit() : nullptr; }
    QTimeEdit *timeEdit() const { return m_clock ? m_clock->timeEdit() : nullptr; }
    QTableWidget *zoneGrid() const { return m_zones ? m_zones->grid() : nullptr; }
    QTableWidget *troubleGrid() const { return m_troubles ? m_troubles->grid() : nullptr; }
    QRadioButton *displayRadio(online::ZoneDisplay display) const
    {
        return m_zones ? m_zones->displayRadio(display) : nullptr;
    }
    QLabel *outcomeLabel() const { return m_outcome; }
    // The bypass dialog while it is open.
    TFormAnulaZonas *bypassDialog() const { return m_bypassDialog; }

protected:
    // `frame` is the widget these pieces stand in; it opens the bypass
    // dialog when the core asks for it while it polls for `variant`.
    OnlinePieces(online::OnlineCore &core, online::OnlineVariant variant, QWidget *frame);
    ~OnlinePieces() = default;
    OnlinePieces(const OnlinePieces &) = delete;
    OnlinePieces &operator=(const OnlinePieces &) = delete;

    // The core polls for a panel of this frame.
    bool current() const { return m_core.variant() == m_variant; }

    // "Status da central": model, version, the panel's clock (with the
    // weekday on QEL Fosken) and its voltages.
    QWidget *buildStatus(bool weekday = false);
    QLabel *addValue(QFormLayout *form, const QString &caption) { return m_values.add(form, caption); }
    // A value label that valueLabel() finds by `key`.
    void registerValue(const QString &key, QLabel *label) { m_values.add(key, label); }
    void buildCommands(QWidget *box, QBoxLayout *layout) { m_commands.build(m_core, box, layout); }
    // The grid of an outputs box with the siren in its first row.
    QGridLayout *buildSiren(QGroupBox *box, int ledWidth = 40);
    OnlineZoneBox *buildZones(int columns, int rows, int cellWidth);
    QWidget *buildTroubles();
    QWidget *buildClock();
    QLabel *buildOutcome(QWidget *parent);

    // A session starts: the clock pickers on the computer's time, the zone
    // numbers in grid order, no troubles and no outcome yet.
    void startPieces(const std::vector<int> &zoneNumbers);
    // The pieces from the core's view.
    void paintPieces();
    void paintZones();
    void paintTroubles();
    // A second went by.
    void onTick();

    online::OnlineCore &m_core;
    OnlineValues m_values;
    OnlineCommandButtons m_commands;
    SirenControls m_siren;
    OnlineZoneBox *m_zones = nullptr;
    OnlineTroubleBox *m_troubles = nullptr;
    OnlineClockBox *m_clock = nullptr;
    QLabel *m_outcome = nullptr;

private:
    void openBypassDialog();
    void bypassDialogFinished(int result);

    QWidget *m_frame;
    online::OnlineVariant m_variant;
    QPointer<TFormAnulaZonas> m_bypassDialog;
};

} // namespace qel
