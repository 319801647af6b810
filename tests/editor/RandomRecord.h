#pragma once

#include "editor/EditorRecord.h"

#include <random>

namespace qel::editor {

// An editor record of random bytes: the same seed gives the same record.
inline EditorRecord randomRecord(unsigned seed)
{
    std::mt19937 random(seed);
    EditorRecord r;
    for (auto &b : r)
        b = static_cast<std::uint8_t>(random());
    return r;
}

} // namespace qel::editor
