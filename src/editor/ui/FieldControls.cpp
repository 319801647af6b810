/*
 * Builds the shared controls of the programming pages: check boxes for flag tables, spin edits for
 * byte tables, and helpers for radio choices, SMS telephone grids and arming-schedule cells. A
 * FlagControls or ByteControls is built once and places one widget per distinct control name into
 * the group widget its callback returns. Each later inicia binds every widget to the table row for
 * the current model and firmware. After that, carrega, salva and carregaCores read, write and
 * colour only the bound widgets. Edits reach the page through the changed callback.
 */
#include "editor/ui/FieldControls.h"

#include "base/Language.h"
#include "editor/CommunicationFields.h"
#include "editor/ScheduleFields.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <cstring>

namespace qel::editor {
namespace {

// Compares control names by content, so a table with several rows under one control name still
// gets a single widget, made for the first of those rows.
template <typename Entry, typename Field> Entry *entryOf(std::vector<Entry> &entries, const Field &field)
{
    for (Entry &entry : entries) {
        if (std::strcmp(entry.control, field.control) == 0)
            return &entry;
    }
    return nullptr;
}

// The control is reparented first, so it belongs to the group even when the group has no layout;
// only a group with a layout also places it.
void addTo(QWidget *group, QWidget *control)
{
    control->setParent(group);
    if (group->layout())
        group->layout()->addWidget(control);
}

// spinEditGenericGhange: a typed value above the maximum is taken and becomes
// the maximum (a plain spin box refuses the key that would pass it).
class SpinEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // A bare number above the maximum is reported Intermediate rather than Invalid, so the
    // keystroke stays; with a maximum of 60, typing 75 is kept and becomes 60 when editing ends.
    QValidator::State validate(QString &input, int &pos) const override
    {
        bool number = false;
        // Text that is not a bare integer, such as one carrying the spin's suffix, fails toInt and
        // is left to QSpinBox's own validation.
        const int value = input.trimmed().toInt(&number);
        if (number && value > maximum())
            return QValidator::Intermediate;
        return QSpinBox::validate(input, pos);
    }
    void fixup(QString &input) const override
    {
        bool number = false;
        const int value = input.trimmed().toInt(&number);
        if (number && value > maximum())
            input = QString::number(maximum());
        else
            QSpinBox::fixup(input);
    }
};

} // namespace

// Widgets follow table order, and each takes the group and caption of the first row with its
// control name; that row becomes the entry's shape.
FlagControls::FlagControls(std::span<const FlagField> table, std::function<QWidget *(int)> groupOf,
                           std::function<void()> changed)
    : m_table(table), m_groupOf(std::move(groupOf)), m_changed(std::move(changed))
{
    for (const FlagField &field : m_table) {
        if (entryOf(m_boxes, field))
            continue;
        auto *box = new QCheckBox(TranslateCaption(QString::fromUtf8(field.caption)));
        box->setObjectName(QString::fromLatin1(field.control));
        addTo(m_groupOf(field.group), box);
        // clicked comes from the operator only, never from a load.
        QObject::connect(box, &QCheckBox::clicked, box, [this] { m_changed(); });
        // The row stays null until inicia, so carrega, salva and carregaCores skip every box
        // before the first inicia.
        m_boxes.push_back({field.control, box, nullptr, &field});
    }
}

void FlagControls::inicia(std::uint8_t model, std::uint8_t firmware)
{
    for (Box &entry : m_boxes) {
        // A null result means no row applies to this model and firmware, and the box is then
        // unbound.
        entry.row = flagFor(m_table, entry.control, model, firmware);
        const FlagField &shape = entry.row ? *entry.row : *entry.shape;
        entry.box->setText(TranslateCaption(QString::fromUtf8(shape.caption)));
        // Shown when a row applies or the shape is not Hidden; enabled only when the applying row
        // is not Disabled. For example, with no row and a Disabled shape, the box is shown greyed
        // and unchecked.
        const bool shown = entry.row || shape.absent != Absent::Hidden;
        entry.box->setVisible(shown);
        entry.box->setEnabled(entry.row && entry.row->absent != Absent::Disabled);
    }
}

void FlagControls::carrega(std::span<const std::uint8_t> record)
{
    // Unbound boxes are unchecked, so no tick from a previous model's record stays on screen.
    for (Box &entry : m_boxes)
        entry.box->setChecked(entry.row ? loadFlag(record, *entry.row) : false);
}

void FlagControls::salva(std::span<std::uint8_t> record) const
{
    // Only bound boxes write their bit; every other bit of the record is left as it was.
    for (const Box &entry : m_boxes) {
        if (entry.row)
            saveFlag(record, *entry.row, entry.box->isChecked());
    }
}

void FlagControls::carregaCores(const std::function<QColor(int, int)> &colour)
{
    for (Box &entry : m_boxes) {
        if (entry.row)
            setTextColour(entry.box, colour(entry.row->offset, entry.row->bit));
    }
}

// Disables every box whatever its row; only the next inicia re-enables them by the rules above.
void FlagControls::desabilita()
{
    for (Box &entry : m_boxes)
        entry.box->setEnabled(false);
}

// Each spin sits in a line widget beside its caption; inicia shows or hides that line, so the
// caption goes with the spin.
ByteControls::ByteControls(std::span<const ByteField> table, std::function<QWidget *(int)> groupOf,
                           std::function<void()> changed)
    : m_table(table), m_groupOf(std::move(groupOf)), m_changed(std::move(changed))
{
    for (const ByteField &field : m_table) {
        if (entryOf(m_spins, field))
            continue;
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(Translate(QString::fromUtf8(field.caption))), 1);
        auto *spin = new SpinEdit;
        spin->setObjectName(QString::fromLatin1(field.control));
        layout->addWidget(spin);
        // spinEditGenericGhange: a typed value above the maximum becomes the
        // maximum.
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // valueChanged then fires only when typing ends (Enter or leaving the edit), not once per
        // digit typed.
        spin->setKeyboardTracking(false);
        addTo(m_groupOf(field.group), line);
        // valueChanged also fires for values set by code in inicia and carrega, not only for typed
        // ones.
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this] { m_changed(); });
        m_spins.push_back({field.control, spin, nullptr, &field});
    }
}

void ByteControls::inicia(std::uint8_t model, std::uint8_t firmware)
{
    for (Spin &entry : m_spins) {
        const ByteField *applying = byteFor(m_table, entry.control, model, firmware);
        // An applying row that is not bound still sets the range and visibility, but nothing is
        // loaded into the spin or saved from it.
        entry.row = applying && applying->bound ? applying : nullptr;
        const ByteField &shape = applying ? *applying : *entry.shape;
        // The range is set before the fallback value, so setValue is clamped to this model's range
        // and not the previous one.
        entry.spin->setRange(shape.minimum, shape.maximum);
        entry.spin->parentWidget()->setVisible(entry.row || shape.absent != Absent::Hidden);
        entry.spin->setEnabled(entry.row != nullptr);
        if (!entry.row)
            entry.spin->setValue(shape.fallback);
    }
}

void ByteControls::carrega(std::span<const std::uint8_t> record)
{
    for (Spin &entry : m_spins) {
        // Only bound spins load; an unbound spin keeps the fallback that inicia gave it.
        if (entry.row)
            entry.spin->setValue(loadBytes(record, *entry.row));
    }
}

void ByteControls::salva(std::span<std::uint8_t> record) const
{
    for (const Spin &entry : m_spins) {
        if (entry.row)
            saveBytes(record, *entry.row, entry.spin->value());
    }
}

void ByteControls::carregaCores(const std::function<QColor(int, int)> &colour)
{
    for (Spin &entry : m_spins) {
        // Colours each bound spin over its row's byte span, from the offset for width bytes.
        if (entry.row)
            setTextColour(entry.spin, colour(entry.row->offset, entry.row->width));
    }
}

void ByteControls::desabilita()
{
    for (Spin &entry : m_spins)
        entry.spin->setEnabled(false);
}

// Returns the first spin with that control name, or null when there is none.
QSpinBox *ByteControls::spin(const char *control) const
{
    for (const Spin &entry : m_spins) {
        if (std::strcmp(entry.control, control) == 0)
            return entry.spin;
    }
    return nullptr;
}

// The group stops being exclusive while its buttons change, so the checked button can be unchecked
// too. Afterwards checkedId() returns -1 when no button matches, and since setChecked emits no
// clicked, no change is marked.
void checkChoice(QButtonGroup *group, int value)
{
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(group->id(button) == value);
    group->setExclusive(true);
}

// The box must already have a layout; the buttons go into it in the order of the choices.
QButtonGroup *addChoiceButtons(QGroupBox *box, std::span<const Choice> choices)
{
    auto *group = new QButtonGroup(box);
    for (const Choice &choice : choices) {
        auto *button = new QRadioButton(translated(choice.caption), box);
        button->setObjectName(QString::fromLatin1(choice.control));
        group->addButton(button, choice.value);
        box->layout()->addWidget(button);
    }
    return group;
}

// The line has no parent until the box's layout takes it; the edit gets stretch 1 so it fills the
// width the button leaves.
QRadioButton *addChoiceLine(QGroupBox *box, const char *name, const QString &caption, QWidget *edit)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QRadioButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    layout->addWidget(edit, 1);
    box->layout()->addWidget(line);
    return button;
}

QString smsPhoneHint()
{
    return translated("Digite o caracter \",\" vírgula para representar espaço (pausa)");
}

void fillSmsPhoneGrid(QTableWidget *grid, int rows)
{
    constexpr int kColumnTelefone = 0;
    constexpr int kColumnNumero = 1;
    grid->setColumnCount(2);
    grid->setRowCount(rows);
    grid->setHorizontalHeaderLabels({translated("Telef."), translated("Número")});
    grid->setColumnWidth(kColumnTelefone, 50);
    grid->horizontalHeader()->setStretchLastSection(true);
    const QString hint = smsPhoneHint();
    for (int row = 0; row < rows; ++row) {
        // The label is padded to two digits: row 0 gives "01" and row 9 gives "10".
        auto *telefone = new QTableWidgetItem(QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0')));
        telefone->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *numero = new QTableWidgetItem;
        numero->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        numero->setToolTip(hint);
        grid->setItem(row, kColumnTelefone, telefone);
        grid->setItem(row, kColumnNumero, numero);
    }
    // Height is the header plus one default section per row plus the frame on both sides; a 25 px
    // header, 5 rows of 20 px and a 1 px frame give 127 px.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() +
                         rows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
}

QLatin1String scheduleDaySuffix(int day)
{
    static const char *const suffixes[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Fer"};
    // day must be 0..7, since it indexes the eight suffixes directly.
    return QLatin1String(suffixes[day]);
}

ScheduleDayControls addScheduleDay(QGridLayout *layout, bool arming, int day, const std::function<void()> &changed)
{
    ScheduleDayControls d;
    // Object names join the prefix and the day suffix: day 1 arming gives cbHbSeg and dtHbSeg.
    const QString prefix = arming ? QStringLiteral("Hb") : QStringLiteral("Db");
    auto *cell = new QWidget(layout->parentWidget());
    auto *cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    d.box = new QCheckBox(cell);
    d.box->setObjectName(QStringLiteral("cb") + prefix + scheduleDaySuffix(day));
    d.time = new QTimeEdit(cell);
    d.time->setObjectName(QStringLiteral("dt") + prefix + scheduleDaySuffix(day));
    d.time->setDisplayFormat(QStringLiteral("HH:mm"));
    cellLayout->addWidget(d.box);
    cellLayout->addWidget(d.time);
    layout->addWidget(cell, day + 1, arming ? 1 : 2);
    QObject::connect(d.box, &QCheckBox::clicked, d.box, changed);
    // timeChanged also fires for times set by code, so a load that sets them reaches `changed`
    // too.
    QObject::connect(d.time, &QTimeEdit::timeChanged, d.time, changed);
    return d;
}

HolidayControls addHoliday(QGridLayout *layout, int k)
{
    HolidayControls h;
    QWidget *parent = layout->parentWidget();
    h.box = new QCheckBox(parent);
    // Holiday 3, for example, becomes cbFer3 and dtFer3.
    h.box->setObjectName(QStringLiteral("cbFer%1").arg(k));
    h.date = new QDateEdit(parent);
    h.date->setObjectName(QStringLiteral("dtFer%1").arg(k));
    // Day and month only, in a leap year: every day the panel can hold can be
    // entered, and no other.
    h.date->setDisplayFormat(QStringLiteral("dd/MM"));
    h.date->setDateRange(firstHolidayDate(), lastHolidayDate());
    h.date->setDate(firstHolidayDate());
    layout->addWidget(h.box, k, 0);
    layout->addWidget(h.date, k, 1);
    return h;
}

} // namespace qel::editor
