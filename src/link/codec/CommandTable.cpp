/*
 * Builds the link command table at compile time from the QEL_LINK_CODES list and answers lookups
 * by code byte. Each lookup is a linear scan of kLinkCodes. A static_assert rejects a list that
 * repeats a code, so the first match found is the only one.
 */
#include "link/codec/CommandTable.h"

#include "base/ModelCatalogue.h"

#include <array>

namespace qel::link {
namespace {

constexpr std::array kLinkCodes = {
#define QEL_LINK_ROW(id, code, name, answer, pending, busy, timeout)                                                   \
    LinkCodeInfo{code, name, AnswerTo::answer, PendingState::pending, BusyMark::busy, TimeoutClass::timeout},
    QEL_LINK_CODES(QEL_LINK_ROW)
#undef QEL_LINK_ROW
};

constexpr bool codesAreUnique()
{
    for (std::size_t i = 0; i < kLinkCodes.size(); ++i) {
        for (std::size_t j = i + 1; j < kLinkCodes.size(); ++j) {
            if (kLinkCodes[i].code == kLinkCodes[j].code)
                return false;
        }
    }
    return true;
}
// A repeated code stops the build rather than leaving one of the two rows unreachable.
static_assert(codesAreUnique(), "a link code is listed twice");

} // namespace

std::span<const LinkCodeInfo> linkCodes()
{
    return kLinkCodes;
}

const LinkCodeInfo *findLinkCode(std::uint8_t code)
{
    for (const LinkCodeInfo &info : kLinkCodes) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

QString traceName(std::uint8_t code, std::uint8_t model)
{
    // On models with lineSwitchCommand29, the ReadZoneStatus code is traced under another name.
    if (code == link::code(LinkCode::ReadZoneStatus) && modelInfo(model).lineSwitchCommand29)
        return QStringLiteral("COMUTA_LINHA");
    const LinkCodeInfo *info = findLinkCode(code);
    // Unknown codes, and rows without a trace name, get the same fallback text.
    if (info == nullptr || info->traceName == nullptr)
        return QStringLiteral("Desconhecido");
    return QString::fromLatin1(info->traceName);
}

bool setsBusyMark(std::uint8_t command, bool resend)
{
    const LinkCodeInfo *info = findLinkCode(command);
    if (info == nullptr)
        return false;
    // The table's busy mark decides the result, and resend selects between FirstSend and Resend;
    // an unknown code never sets the mark.
    switch (info->busyMark) {
    case BusyMark::Always:
        return true;
    case BusyMark::FirstSend:
        return !resend;
    case BusyMark::Resend:
        return resend;
    case BusyMark::Never:
        break;
    }
    return false;
}

bool answerGoesToQueue(std::uint8_t command)
{
    const LinkCodeInfo *info = findLinkCode(command);
    // An unknown code never sends its answer to the queue.
    return info != nullptr && info->answerTo == AnswerTo::Queue;
}

} // namespace qel::link
