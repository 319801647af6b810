/*
 * Base behaviour of the programming pages. changed() is muted while any Loading guard keeps the
 * load counter above zero. Two static helpers colour a control by comparing a byte range, or one
 * bit, of the record with a reference.
 */
#include "editor/ui/NortakPage.h"

#include "editor/ui/EditorColours.h"

#include <algorithm>

namespace qel::editor {

NortakPage::NortakPage(int number, const char *caption, QWidget *parent)
    : QWidget(parent), m_number(number), m_caption(caption)
{
}

void NortakPage::marcaAlterado()
{
    if (m_loading == 0)
        emit changed();
}

QColor NortakPage::colourOf(const NortakRecord &record, const NortakRecord *reference, int offset, int length)
{
    if (!reference || offset < 0 || length < 0 || offset + length > kNortakRecordSize)
        return kIgual;
    return std::equal(record.begin() + offset, record.begin() + offset + length, reference->begin() + offset)
               ? kIgual
               : kDiferente;
}

QColor NortakPage::bitColourOf(const NortakRecord &record, const NortakRecord *reference, int offset, int bit)
{
    if (!reference || offset < 0 || offset >= kNortakRecordSize)
        return kIgual;
    // XOR leaves 1 only where the bytes differ. For example, 0x05 against 0x04 is kDiferente at
    // bit 0 and kIgual at bit 2.
    return ((record[offset] ^ (*reference)[offset]) >> bit & 1) != 0 ? kDiferente : kIgual;
}

} // namespace qel::editor
