#pragma once

#include <array>
#include <cstdint>

namespace qel::editor {

// Firmware conditions the page tables use (on the version byte).
enum class FirmwareRule : std::uint8_t { Any, Above26, From30, Below50, From50 };

// Which models (and firmware versions) a field of a page table applies to.
struct ModelRule {
    std::array<std::uint8_t, 8> codes{}; // the models named, zero-terminated; none named = every model
    bool except = false;                 // every model but the ones named
    FirmwareRule firmware = FirmwareRule::Any;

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
    constexpr bool applies(std::uint8_t model, std::uint8_t fw) const
    {
        const bool listed = codes[0] == 0 || names(model);
        if (except ? (codes[0] != 0 && names(model)) : !listed)
            return false;
        switch (firmware) {
        case FirmwareRule::Any:
            return true;
        case FirmwareRule::Above26:
            return fw > 0x26;
        case FirmwareRule::From30:
            return fw >= 0x30;
        case FirmwareRule::Below50:
            return fw < 0x50;
        case FirmwareRule::From50:
            return fw >= 0x50;
        }
        return false;
    }
    constexpr ModelRule from(FirmwareRule rule) const
    {
        ModelRule r = *this;
        r.firmware = rule;
        return r;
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

} // namespace qel::editor
