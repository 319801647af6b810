/*
 * Base of every programming-frame page: it keeps the page id and the firmware it was built for,
 * reads the record, model and read-only state from the frame's core, and turns differences from
 * the reference record into font colours through the frame. build must run before a page loads or
 * saves, because it fixes the firmware that later calls read.
 */
#include "editor/ui/ProgramacaoPage.h"

#include "editor/ProgramacaoCore.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QPalette>

namespace qel::editor {

ProgramacaoPage::ProgramacaoPage(TFrameProgramacao &frame, PageId id) : m_frame(frame), m_id(id)
{
    setObjectName(QString::fromLatin1(pageInfo(id).control));
}

bool ProgramacaoPage::existsFor(std::uint8_t model, std::uint8_t firmware) const
{
    for (PageId page : pagesShown(model, firmware, 1)) {
        if (page == m_id)
            return true;
    }
    return false;
}

void ProgramacaoPage::build(std::uint8_t firmware)
{
    // Stored before inicia runs, so the build already reads the new firmware through firmware().
    m_firmware = firmware;
    m_built = true;
    inicia();
}

ProgramacaoCore &ProgramacaoPage::core() const
{
    return m_frame.core();
}
EditorRecord &ProgramacaoPage::record() const
{
    return *m_frame.core().record;
}
std::uint8_t ProgramacaoPage::model() const
{
    return m_frame.core().model;
}
std::uint8_t ProgramacaoPage::firmware() const
{
    return m_firmware;
}
bool ProgramacaoPage::readOnly() const
{
    return m_frame.core().readOnly;
}

QColor ProgramacaoPage::colourOf(int offset, int length) const
{
    return m_frame.GetFontColor(!core().differs(offset, length));
}

QColor ProgramacaoPage::bitColourOf(int offset, int bit) const
{
    const EditorRecord *reference = core().reference;
    const std::uint8_t shown = record()[offset];
    // With no reference record, the byte is compared with itself, so every bit reads as unchanged.
    return m_frame.BitGetFontColor(shown, reference ? (*reference)[offset] : shown, bit);
}

void ProgramacaoPage::marcaAlterado()
{
    m_frame.GenericClick();
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace qel::editor
