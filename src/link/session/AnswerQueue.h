#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace qel::link {

// The answers to user commands, kept for the online pages that asked for
// them: a ring of 10 slots, numbered 1 to 10, of 121 bytes each. Byte 0 holds
// the queue code (the command, '=', '>' or '?' for partition reads, 16 for
// the serial refresh frames), bytes 1..120 the answer block, zero-filled.
class AnswerQueue {
public:
    static constexpr int kSlots = 10;
    static constexpr int kSlotSize = 121;
    static constexpr int kMaxKept = kSlotSize - 1;
    using Slot = std::array<std::uint8_t, kSlotSize>;

    // How many bytes of an answer block a model keeps: QEL Nortak the length
    // byte's low 7 bits + 1, the 64-zone models the length byte + 1, the
    // others 32; never more than 120 nor more than the block has.
    static int keptBytes(std::uint8_t model, const QByteArray &block);

    // A connection starts writing at slot 1 again.
    void restart() { m_writeIndex = 1; }
    // The online pages start reading and writing at slot 1.
    void restartReading()
    {
        m_writeIndex = 1;
        m_readIndex = 1;
    }
    // Stores into the slot at the write index, then advances it (10 wraps to 1).
    void store(std::uint8_t queueCode, const QByteArray &block, int keptBytes);

    int writeIndex() const { return m_writeIndex; }
    int readIndex() const { return m_readIndex; }
    // An answer is stored that the reader has not taken yet.
    bool hasUnread() const { return m_readIndex != m_writeIndex; }
    // The slot at the read index; the read index advances (10 wraps to 1).
    Slot take();
    // Slot 1 to 10.
    const Slot &slot(int number) const { return m_slots[static_cast<std::size_t>(number - 1)]; }

private:
    std::array<Slot, kSlots> m_slots{};
    int m_writeIndex = 1;
    int m_readIndex = 1;
};

} // namespace qel::link
