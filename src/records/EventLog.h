#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A panel's event log without widgets: the ring of 256 records of 8 bytes in
// its memory, the write pointer, the two record layouts and the two tables of
// event texts, and the 256 lines the "Eventos" page lists.
namespace qel::records {

constexpr int kEventRecords = 256;
constexpr int kEventRecordBytes = 8;
constexpr int kEventRingBytes = kEventRecords * kEventRecordBytes; // 2048
// A stored download: the ring and the image byte after it.
constexpr int kStoredEventBytes = kEventRingBytes + 1;

// How a model keeps and writes its events.
struct EventFormat {
    // QEL Nortak, QEL Mezvin, QEL Drumel and QEL Fosken: partition in bits
    // 0..5 and blocked in bit 6 of r0, their own table of texts.
    bool extended = false;
    int ringStart = 6144;      // first address of the ring in the memory image
    int pointerAddress = 1021; // the write-pointer byte
    int zoneBase = 100;        // zone or user = (r3 & 0x0F) * zoneBase + r2
    bool alwaysLongDate = false;
    // The panel's texts for codes 45..47 and 173..175 are those of the newer
    // firmware (bus devices and keep-alive instead of patrol rounds).
    bool newTexts = false;
};
// The format of a model, `firmware` being the panel's current version byte.
EventFormat eventFormat(std::uint8_t model, std::uint8_t firmware);

// The newest record's index from the write-pointer byte (the next record to
// be written): p - 1, or 255 for 0.
int lastEventIndex(std::uint8_t writePointer);

// One record, decoded.
struct EventRecord {
    bool inUse = false;
    bool blocked = false;
    int partition = 0;
    std::uint8_t code = 0;
    int zoneOrUser = 0;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Invalid when the fields are not a date and time of the calendar.
    QDateTime when;
};
// `storedFirmware` is the version byte kept with the download: below 0x12 the
// common models write the short date form.
EventRecord decodeEvent(std::span<const std::uint8_t, kEventRecordBytes> bytes, const EventFormat &format,
                        std::uint8_t storedFirmware);

// The event text of a code (translated), empty when the table has none.
QString eventDescription(std::uint8_t code, const EventFormat &format);

// One line of the list.
struct EventLine {
    int row = 0;   // 1..256, the record after the newest on row 1
    int index = 0; // the record in the ring
    bool inUse = false;
    bool blocked = false;
    QString dateTime; // "dd/mm/yyyy hh:nn:ss"; an impossible date is marked
    QString event;
    QString zoneOrUser;
    QString partition;
    QString account;
    QDateTime when; // for the order; invalid for empty lines and impossible dates
};

// The 256 lines of a download: `ring` holds the 2048 bytes of the ring (more
// are ignored; missing bytes read as zero), `last` the newest record. Sorted
// newest first (records of one second by their place in the ring); lines
// without a record or with an impossible date follow, by row.
std::vector<EventLine> eventLines(std::span<const std::uint8_t> ring, int last, const EventFormat &format,
                                  std::uint8_t storedFirmware);

// The dump of [Log] Eventos: per record its 8 bytes in hex, then " bloqueado"
// or " liberado".
QStringList eventDump(std::span<const std::uint8_t> ring, const EventFormat &format);

// The list's column titles (translated), without the hidden "Bl".
QStringList eventColumnTitles();
// A line's visible cells in the order of eventColumnTitles().
QStringList eventCells(const EventLine &line);

} // namespace qel::records
