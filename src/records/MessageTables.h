#pragma once

#include "base/ModelCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// The panel's display texts ("Mensagens") on the PC: the name table of each
// model family, how it maps to and from the panel's messages image, and which
// table field each row of the page shows.
//
// A name table is a run of 16-byte name fields (field k: bytes 16k..16k+15),
// in the panel display coding; the keypad message is one 24-byte field.
namespace qel::records {

constexpr int kNameFieldBytes = 16;
constexpr int kKeypadFieldBytes = 24;
// What the page shows and accepts: a name of 14 characters, the keypad
// message of 24.
constexpr int kNameChars = 14;
constexpr int kKeypadChars = 24;

// QEL Nortak's bus-device names exist only on the PC: the stored image
// carries them in an appendix after the transferred bytes.
constexpr int kNortakDeviceNames = 29;
constexpr int kNortakAppendixBytes = kNortakDeviceNames * kNameFieldBytes; // 464
constexpr int kNortakTransferBytes = 86464;
constexpr int kNortakStoredBytes = kNortakTransferBytes + kNortakAppendixBytes; // 86928

// One run of table bytes and the panel bytes it is read from and written to.
struct NameTableRow {
    int tableOffset = 0;
    std::uint32_t address = 0; // panel address of its first byte
    int length = 0;
};

// A model's name table: its size and the runs it shares with the panel, in
// the order they are written back (of two runs on the same panel bytes the
// later one wins). Table bytes no run covers stay on the PC.
struct NameTableMap {
    NameTableLayout layout = NameTableLayout::Basic;
    int tableSize = 0;
    std::uint32_t base = 0; // panel address of the image's byte 0
    int transferSize = 0;   // bytes of the image a transfer fills or sends
    int storedSize = 0;     // bytes of the image a store keeps (MSG_BINDADOS)
    std::vector<NameTableRow> rows;
    // QEL Nortak: where the PC-only device names lie in the table and in the
    // stored image (-1: none).
    int appendixTableOffset = -1;
    int appendixImageOffset = -1;
};

const NameTableMap &nameTableMap(std::uint8_t model);

// Image to table: a zeroed table with every run copied from the image (bytes
// past the image's end read as zero). QEL Nortak's device names come from the
// stored image's appendix; an image from the panel has none.
QByteArray imageToNameTable(const QByteArray &image, std::uint8_t model);
// Table to the image a store keeps: zero-filled, every run copied back in
// order, QEL Nortak's device names in the appendix.
QByteArray nameTableToStoredImage(const QByteArray &table, std::uint8_t model);
// Table to the image an upload sends: as stored, without the appendix.
QByteArray nameTableToUploadImage(const QByteArray &table, std::uint8_t model);
// Copies the names the panel does not keep (QEL Nortak's device names) from
// one table to another; nothing for the other models.
void copyPcOnlyNames(const QByteArray &from, QByteArray &to, std::uint8_t model);

// The page's name grids and single cells.
enum class NameGrid : std::uint8_t { PanelName, Keypad, Zones, Users, Devices, Panic, Fire };
constexpr std::size_t kNameGridCount = 7;

// One row of a grid: the number its first column shows and the table field
// it loads from and saves to.
struct NameRow {
    int number = 0;
    int tableOffset = 0;
    int fieldBytes = kNameFieldBytes;
};

// The rows of a grid for a model, in page order (load and save use the same
// mapping). Empty when the model's table has no such field.
QList<NameRow> nameRows(NameGrid grid, std::uint8_t model);

// A field as the page shows it: a name's first 14 bytes, the keypad's 24.
QString fieldText(const QByteArray &table, const NameRow &row);
// Writes a text into its field, zero-filled.
void setFieldText(QByteArray &table, const NameRow &row, const QString &text);

// Why `text` cannot go into a field shown with `maxChars` characters: too
// long, or a character the panel display does not have. Empty when it fits.
QString panelTextProblem(const QString &text, int maxChars);

} // namespace qel::records
