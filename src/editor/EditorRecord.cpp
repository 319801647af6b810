/*
 * Copies the first six chime bytes of the editor record into their shadow and back; restoring
 * fills only chime bytes that are zero.
 */
#include "editor/EditorRecord.h"

namespace qel::editor {

void CopiaSombraChime(EditorRecord &record)
{
    for (int i = 0; i < kChimeShadowLength; ++i)
        record[kChimeShadow + i] = record[kChime + i];
}

void RecuperaSombraChime(EditorRecord &record)
{
    for (int i = 0; i < kChimeShadowLength; ++i) {
        if (record[kChime + i] == 0 && record[kChimeShadow + i] != 0)
            record[kChime + i] = record[kChimeShadow + i];
    }
}

} // namespace qel::editor
