#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace qel::sim {

// Where a model keeps its records in its memory. The configuration lies at
// the addresses the program reads; these are the areas around it that other
// pages download as a whole.
struct PanelAreas {
    int eventRingStart; // 256 records of 8 bytes
    int eventPointer;   // index of the next record to be written
    int messagesStart;  // first byte of the display texts
    int messagesEnd;    // last byte, inclusive
    int devicesStart;   // first byte of the wireless-device table
    int devicesEnd;     // last byte, inclusive; -1 when the model has none
};

PanelAreas panelAreas(std::uint8_t model);

// Bytes of a model's memory: every address the program reads or writes.
int panelMemorySize(std::uint8_t model);

constexpr int kEventRecords = 256;
constexpr int kEventRecordSize = 8;

// The configuration memory of one panel, addressed by panel address.
class PanelMemory {
public:
    // A memory sized for the model and filled from `seed`: the same seed
    // gives the same bytes on every run and every machine.
    static PanelMemory fromPattern(std::uint8_t model, std::uint8_t firmware, std::uint64_t seed);
    // A memory sized for the model holding the file's bytes from address 0;
    // the rest is zero. A file larger than the memory is refused.
    static Result<PanelMemory> fromFile(std::uint8_t model, const QString &path);

    std::uint8_t model() const { return m_model; }
    int size() const { return static_cast<int>(m_bytes.size()); }
    const QByteArray &bytes() const { return m_bytes; }

    bool contains(int address, int count) const { return address >= 0 && count >= 0 && address + count <= size(); }
    // The bytes at [address, address + count), clipped at the end of memory.
    QByteArray read(int address, int count) const;
    // Returns false (and writes nothing) when the range leaves the memory.
    bool write(int address, const QByteArray &data);
    std::uint8_t at(int address) const { return static_cast<std::uint8_t>(m_bytes.at(address)); }
    void set(int address, std::uint8_t value) { m_bytes[address] = static_cast<char>(value); }

    // Event ring: records are written at the write pointer, which then moves
    // on and wraps after the 256th record.
    int eventPointer() const;
    QByteArray eventRecord(int index) const;
    void appendEvent(std::uint8_t code, int zoneOrUser, int partition, const QDateTime &when, std::uint8_t firmware);

private:
    PanelMemory(std::uint8_t model, QByteArray bytes) : m_model(model), m_bytes(std::move(bytes)) {}
    static QByteArray pattern(int size, std::uint64_t seed);
    void seedRecords(std::uint8_t firmware, std::uint64_t seed);
    void seedSettings();

    std::uint8_t m_model;
    QByteArray m_bytes;
};

// The 8 bytes of one event record as the panels write them: r0 in-use flag
// and partition, r1 code, r2..r3 zone or user (and the month in the long date
// form), r4..r7 the time stamp.
QByteArray encodeEventRecord(std::uint8_t model, std::uint8_t firmware, std::uint8_t code, int zoneOrUser,
                             int partition, const QDateTime &when);

} // namespace qel::sim
