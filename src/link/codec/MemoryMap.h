#pragma once

#include "base/ModelCatalogue.h"
#include "base/Result.h"

#include <cstdint>
#include <vector>

// The panel memory as the program sees it: which address ranges of each model
// hold its configuration, wireless devices, event log and display texts, and
// which ranges each editor page covers. Every range of every model is one row
// of the tables in MemoryMap.cpp, read in transfer order.
namespace qel::link {

// An inclusive range of panel addresses.
struct AddressRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // Reads of this range ask for that many bytes more than it holds (the
    // keypad texts of some models end past their stated range).
    int readExtra = 0;

    int length() const { return static_cast<int>(last - first) + 1; }
    bool contains(std::uint32_t address) const { return address >= first && address <= last; }
    friend bool operator==(const AddressRange &a, const AddressRange &b)
    {
        return a.first == b.first && a.last == b.last && a.readExtra == b.readExtra;
    }
};
using RangeList = std::vector<AddressRange>;

enum class MemoryArea : std::uint8_t { Configuration, Devices, Events, Messages };

// Editor pages 1 to 22; page 0 is the whole memory.
constexpr int kFirstPage = 1;
constexpr int kLastPage = 22;
// The page of the custom event codes, always written with command 26.
constexpr int kEventCodesPage = 12;

// Read by a download, never written by an upload.
constexpr AddressRange kReadOnlyRange{1776, 1781};
// The last configuration range: the custom event codes.
constexpr AddressRange kEventCodesRange{5888, 6142};
// QEL Nortak keeps 5-byte entries here, of which only the first N + 1 are in
// use; N is the 16-bit little-endian value at kNortakEntryCountAddress.
constexpr AddressRange kNortakEntryArea{8960, 29439};
constexpr std::uint32_t kNortakEntryCountAddress = 3866;
constexpr int kNortakEntrySize = 5;
// Where the transfer goes on after the used entries.
constexpr std::uint32_t kNortakAfterEntries = 29440;

// The whole-memory range list of an area, in transfer order. Empty when the
// model has no such area (QEL Galvir keeps only a configuration).
RangeList memoryRanges(MemoryArea area, std::uint8_t model, std::uint8_t firmware);
// The ranges of one editor page (1 to 22), not yet cut into blocks. Empty
// when the page holds nothing for the model.
RangeList pageRanges(int page, std::uint8_t model, std::uint8_t firmware);

// CalculaTotalBytes: the sum of the range lengths (the progress maximum).
qint64 CalculaTotalBytes(const RangeList &ranges);

// The image a transfer of the area fills or sends: its base (the panel address
// of its byte 0) and size, from the model's catalogue row. The event log lands
// in the configuration image, whose base is 0.
AreaImage areaImage(MemoryArea area, std::uint8_t model);
int configurationImageSize(std::uint8_t model);
int devicesImageSize(std::uint8_t model);
int messagesImageSize(std::uint8_t model);
std::uint32_t devicesBase(std::uint8_t model);
std::uint32_t messagesBase(std::uint8_t model);

// Checks that every range (with its read extra) lies inside the image of the
// area once its base is taken off, so a transfer can never write past an image.
Status checkRangesFitImage(const RangeList &ranges, MemoryArea area, std::uint8_t model);

} // namespace qel::link
