#include "editor/ui/FieldControls.h"

#include "base/Language.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

#include <cstring>

namespace qel::editor {
namespace {

template <typename Entry, typename Field> Entry *entryOf(std::vector<Entry> &entries, const Field &field)
{
    for (Entry &entry : entries) {
        if (std::strcmp(entry.control, field.control) == 0)
            return &entry;
    }
    return nullptr;
}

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
    QValidator::State validate(QString &input, int &pos) const override
    {
        bool number = false;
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
        m_boxes.push_back({field.control, box, nullptr, &field});
    }
}

void FlagControls::inicia(std::uint8_t model, std::uint8_t firmware)
{
    for (Box &entry : m_boxes) {
        entry.row = flagFor(m_table, entry.control, model, firmware);
        const FlagField &shape = entry.row ? *entry.row : *entry.shape;
        entry.box->setText(TranslateCaption(QString::fromUtf8(shape.caption)));
        const bool shown = entry.row || shape.absent != Absent::Hidden;
        entry.box->setVisible(shown);
        entry.box->setEnabled(entry.row && entry.row->absent != Absent::Disabled);
    }
}

void FlagControls::carrega(std::span<const std::uint8_t> record)
{
    for (Box &entry : m_boxes)
        entry.box->setChecked(entry.row ? loadFlag(record, *entry.row) : false);
}

void FlagControls::salva(std::span<std::uint8_t> record) const
{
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

void FlagControls::desabilita()
{
    for (Box &entry : m_boxes)
        entry.box->setEnabled(false);
}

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
        spin->setKeyboardTracking(false);
        addTo(m_groupOf(field.group), line);
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [this] { m_changed(); });
        m_spins.push_back({field.control, spin, nullptr, &field});
    }
}

void ByteControls::inicia(std::uint8_t model, std::uint8_t firmware)
{
    for (Spin &entry : m_spins) {
        const ByteField *applying = byteFor(m_table, entry.control, model, firmware);
        entry.row = applying && applying->bound ? applying : nullptr;
        const ByteField &shape = applying ? *applying : *entry.shape;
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
        if (entry.row)
            setTextColour(entry.spin, colour(entry.row->offset, entry.row->width));
    }
}

void ByteControls::desabilita()
{
    for (Spin &entry : m_spins)
        entry.spin->setEnabled(false);
}

QSpinBox *ByteControls::spin(const char *control) const
{
    for (const Spin &entry : m_spins) {
        if (std::strcmp(entry.control, control) == 0)
            return entry.spin;
    }
    return nullptr;
}

void checkChoice(QButtonGroup *group, int value)
{
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(group->id(button) == value);
    group->setExclusive(true);
}

} // namespace qel::editor
