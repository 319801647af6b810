#pragma once

#include "editor/PageFields.h"

#include <QCheckBox>
#include <QPointer>
#include <QSpinBox>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QButtonGroup;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class QWidget;

namespace qel::editor {

class ProgramacaoPage;
struct Choice;

// The check boxes of a flag table: one box per control name, bound to the row
// that applies to the model. Loading, saving, colouring and read-only mode
// follow the table.
class FlagControls {
public:
    // `groupOf` gives the widget a box of a table group goes into.
    FlagControls(std::span<const FlagField> table, std::function<QWidget *(int group)> groupOf,
                 std::function<void()> changed);

    // Rebinds and shows or hides the boxes for a model (IniciaPagina).
    void inicia(std::uint8_t model, std::uint8_t firmware);
    void carrega(std::span<const std::uint8_t> record);
    void salva(std::span<std::uint8_t> record) const;
    void carregaCores(const std::function<QColor(int offset, int bit)> &colour);
    void desabilita();

private:
    struct Box {
        const char *control;
        QPointer<QCheckBox> box;
        const FlagField *row = nullptr;   // the row that applies, if any
        const FlagField *shape = nullptr; // the row whose caption and place a box takes
    };
    std::span<const FlagField> m_table;
    std::function<QWidget *(int)> m_groupOf;
    std::function<void()> m_changed;
    std::vector<Box> m_boxes;
};

// The spin edits of a byte table, likewise.
class ByteControls {
public:
    ByteControls(std::span<const ByteField> table, std::function<QWidget *(int group)> groupOf,
                 std::function<void()> changed);

    void inicia(std::uint8_t model, std::uint8_t firmware);
    void carrega(std::span<const std::uint8_t> record);
    void salva(std::span<std::uint8_t> record) const;
    void carregaCores(const std::function<QColor(int offset, int length)> &colour);
    void desabilita();
    QSpinBox *spin(const char *control) const;

private:
    struct Spin {
        const char *control;
        QPointer<QSpinBox> spin;
        const ByteField *row = nullptr;
        const ByteField *shape = nullptr;
    };
    std::span<const ByteField> m_table;
    std::function<QWidget *(int)> m_groupOf;
    std::function<void()> m_changed;
    std::vector<Spin> m_spins;
};

// Checks the button of a radio group whose id is `value`, or none when no
// button has it (an exclusive group alone cannot uncheck its last choice).
void checkChoice(QButtonGroup *group, int value);

// The arming schedule's controls: per day (0..6, 7 the holidays) a check box
// beside a time, per holiday a check box beside a date.
struct ScheduleDayControls {
    QCheckBox *box = nullptr;
    QTimeEdit *time = nullptr;
};
struct HolidayControls {
    QCheckBox *box = nullptr;
    QDateEdit *date = nullptr;
};
// The object-name suffix of day 0..7 ("Dom" ... "Sab", "Fer").
QLatin1String scheduleDaySuffix(int day);
// Day `day`'s arming or disarming controls (cbHbDom / dtHbDom, cbDbDom ...)
// at row day + 1, column 1 (arming) or 2 of `layout`; `changed` follows
// either.
ScheduleDayControls addScheduleDay(QGridLayout *layout, bool arming, int day, const std::function<void()> &changed);
// Holiday k's controls (cbFerK, dtFerK) at row k of `layout`: a date of day
// and month only, 1 January until one is given.
HolidayControls addHoliday(QGridLayout *layout, int k);

// The radio buttons of a choice byte in `box`, one per choice, with the
// choice's value as button id.
QButtonGroup *addChoiceButtons(QGroupBox *box, std::span<const Choice> choices);

// A radio button `name` choosing how a value is given, beside the edit it
// chooses, as one line of `box`.
QRadioButton *addChoiceLine(QGroupBox *box, const char *name, const QString &caption, QWidget *edit);

// The tip of the number cells of the SMS telephone grids.
QString smsPhoneHint();
// Lays out an SMS telephone grid of `rows` rows: column 0 the number's label
// ("01", ...; not editable), column 1 the number (editable, with the tip);
// the grid is as high as its rows.
void fillSmsPhoneGrid(QTableWidget *grid, int rows);

} // namespace qel::editor
