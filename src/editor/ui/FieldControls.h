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
class QWidget;

namespace qel::editor {

class ProgramacaoPage;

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

} // namespace qel::editor
