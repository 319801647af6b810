#pragma once

#include "base/ModelCatalogue.h"

#include <array>
#include <cstdint>

namespace qel::editor {

// A fact of a model's catalogue row at the panel's firmware version byte.
using ModelFact = bool (*)(const ModelInfo &model, std::uint8_t firmware);

// Which models (and firmware versions) a field of a page table applies to:
// those named (or all but those named), or those where a catalogue fact holds.
struct ModelRule {
    std::array<std::uint8_t, 8> codes{}; // the models named, zero-terminated; none named = every model
    bool except = false;                 // every model but the ones named
    ModelFact fact = nullptr;            // when set, the rule is this fact alone

    constexpr bool names(std::uint8_t model) const
    {
        for (std::uint8_t code : codes) {
            if (code == 0)
                break;
            if (code == model)
                return true;
        }
        return false;
    }
    bool applies(std::uint8_t model, std::uint8_t fw) const
    {
        if (fact)
            return fact(modelInfo(model), fw);
        if (codes[0] == 0)
            return true;
        return except != names(model);
    }
};

constexpr ModelRule allModels()
{
    return {};
}
template <typename... Codes> constexpr ModelRule only(Codes... codes)
{
    static_assert(sizeof...(codes) <= 7);
    return ModelRule{{static_cast<std::uint8_t>(codes)...}, false};
}
template <typename... Codes> constexpr ModelRule allBut(Codes... codes)
{
    static_assert(sizeof...(codes) <= 7);
    return ModelRule{{static_cast<std::uint8_t>(codes)...}, true};
}
constexpr ModelRule when(ModelFact fact)
{
    return ModelRule{{}, false, fact};
}

} // namespace qel::editor
