#include "link/session/TransferCursor.h"

#include <algorithm>

namespace qel::link {

TransferCursor::TransferCursor(RangeList ranges, int blockSize, Options options)
    : m_ranges(std::move(ranges)), m_blockSize(std::max(blockSize, 1)), m_options(options),
      m_total(CalculaTotalBytes(m_ranges))
{
    if (!m_ranges.empty())
        m_address = m_ranges.front().first;
    settle();
}

std::uint32_t TransferCursor::rangeEnd() const
{
    const AddressRange &range = m_ranges[m_index];
    return range.last + static_cast<std::uint32_t>(m_options.withReadExtras ? range.readExtra : 0);
}

TransferBlock TransferCursor::current() const
{
    if (atEnd())
        return {};
    const int rest = static_cast<int>(rangeEnd() - m_address) + 1;
    return {m_address, std::min(m_blockSize, rest)};
}

void TransferCursor::advance(int progressBytes)
{
    if (atEnd())
        return;
    const TransferBlock block = current();
    // The bytes a read asks for past its range (read extras) are not counted:
    // the progress stays within CalculaTotalBytes.
    const qint64 inRange =
        std::min<qint64>(qint64(block.address) + block.count - 1, m_ranges[m_index].last) - block.address + 1;
    m_progress += std::clamp<qint64>(inRange, 0, progressBytes);
    m_address += static_cast<std::uint32_t>(block.count);
    if (m_address > rangeEnd() && ++m_index < m_ranges.size())
        m_address = m_ranges[m_index].first;
    settle();
}

// Applies the passes-over that depend on where the walk stands.
void TransferCursor::settle()
{
    for (;;) {
        if (atEnd())
            return;
        if (m_options.skipReadOnly && m_ranges[m_index].first >= kReadOnlyRange.first &&
            m_ranges[m_index].last <= kReadOnlyRange.last) {
            if (++m_index < m_ranges.size())
                m_address = m_ranges[m_index].first;
            continue;
        }
        const std::uint32_t usedEnd =
            kNortakEntryArea.first + static_cast<std::uint32_t>(kNortakEntrySize * (m_nortakCount + 1));
        if (m_options.nortakEntries && kNortakEntryArea.contains(m_address) && m_address >= usedEnd) {
            // The rest of the entry area holds nothing: count it as done and
            // go on with the first range after the area.
            m_progress += kNortakEntryArea.last - m_address;
            while (m_index < m_ranges.size() && m_ranges[m_index].first < kNortakAfterEntries)
                ++m_index;
            if (!atEnd())
                m_address = m_ranges[m_index].first;
            continue;
        }
        return;
    }
}

} // namespace qel::link
