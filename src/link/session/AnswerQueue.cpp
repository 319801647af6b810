/*
 * Sizes and stores user-command answers in the ring of slots and hands them back in order; store
 * and take each move their own 1-based index, wrapping from 10 to 1.
 */
#include "link/session/AnswerQueue.h"

#include "base/ModelCatalogue.h"

#include <algorithm>
#include <cstring>

namespace qel::link {

int AnswerQueue::keptBytes(std::uint8_t model, const QByteArray &block)
{
    if (block.isEmpty())
        return 0;
    // For example, a length byte of 0x85 keeps 134 bytes by length (capped at 120) and 6 by its
    // low 7 bits, and never more than the block holds.
    const int length = static_cast<std::uint8_t>(block.at(0));
    int kept = 32;
    switch (modelInfo(model).queuedAnswer) {
    case QueuedAnswer::First32Bytes:
        break;
    case QueuedAnswer::ByLengthByte:
        kept = length + 1;
        break;
    case QueuedAnswer::ByLengthByteLow7:
        kept = (length & 0x7F) + 1;
        break;
    }
    return std::min({kept, kMaxKept, static_cast<int>(block.size())});
}

void AnswerQueue::store(std::uint8_t queueCode, const QByteArray &block, int keptBytes)
{
    // Indices run 1 to 10, hence the minus one.
    Slot &slot = m_slots[static_cast<std::size_t>(m_writeIndex - 1)];
    slot.fill(0);
    slot[0] = queueCode;
    const int count = std::clamp(keptBytes, 0, std::min<int>(kMaxKept, static_cast<int>(block.size())));
    std::memcpy(slot.data() + 1, block.constData(), static_cast<std::size_t>(count));
    m_writeIndex = m_writeIndex == kSlots ? 1 : m_writeIndex + 1;
}

AnswerQueue::Slot AnswerQueue::take()
{
    const Slot slot = m_slots[static_cast<std::size_t>(m_readIndex - 1)];
    // 10 becomes 1; 3 becomes 4.
    m_readIndex = m_readIndex % kSlots + 1;
    return slot;
}

} // namespace qel::link
