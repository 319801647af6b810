#pragma once

#include "link/codec/MemoryMap.h"

#include <QtGlobal>

#include <cstdint>

namespace qel::link {

// Largest block of one read or write: 32 bytes on the modem and the serial
// cable, whose panels buffer no more; 189 on IP links for whole-memory
// transfers and 190 for page transfers (the panels accept either).
constexpr int kSerialBlockSize = 32;
constexpr int kIpBlockSize = 189;
constexpr int kIpPageBlockSize = 190;

struct TransferBlock {
    std::uint32_t address = 0;
    int count = 0;
    friend bool operator==(const TransferBlock &, const TransferBlock &) = default;
};

// Walks a range list block by block: each block is the block size or the
// rest of the current range when that is smaller; after a range's last byte
// the next range starts. Counts the progress against CalculaTotalBytes.
class TransferCursor {
public:
    struct Options {
        // Reads take the ranges' read extras (see AddressRange::readExtra).
        bool withReadExtras = false;
        // Uploads pass over the read-only range.
        bool skipReadOnly = false;
        // QEL Nortak: only the used entries of the entry area are moved.
        bool nortakEntries = false;
    };

    TransferCursor() = default;
    TransferCursor(RangeList ranges, int blockSize, Options options);

    bool atEnd() const { return m_index >= m_ranges.size(); }
    TransferBlock current() const;
    // The range the current block lies in.
    const AddressRange &currentRange() const { return m_ranges[m_index]; }
    bool inLastRange() const { return !atEnd() && m_index + 1 == m_ranges.size(); }

    // The current block was transferred; `progressBytes` is what it adds to
    // the progress counter (the data length of a read, the block of a write).
    void advance(int progressBytes);
    // Ends the walk early (the stop flag of the device transfers).
    void stop() { m_index = m_ranges.size(); }

    // N, the number of used QEL Nortak entries minus one.
    void setNortakEntryCount(int n) { m_nortakCount = n; }
    int nortakEntryCount() const { return m_nortakCount; }

    qint64 progress() const { return m_progress; }
    qint64 total() const { return m_total; }
    const RangeList &ranges() const { return m_ranges; }

private:
    std::uint32_t rangeEnd() const;
    void settle();

    RangeList m_ranges;
    int m_blockSize = kSerialBlockSize;
    Options m_options;
    std::size_t m_index = 0;
    std::uint32_t m_address = 0;
    int m_nortakCount = 0;
    qint64 m_progress = 0;
    qint64 m_total = 0;
};

} // namespace qel::link
