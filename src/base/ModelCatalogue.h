#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace qel {

// Model codes of the QEL panels. The code is the first byte of a panel's
// status answer and the client's QEL_MODELO column.
namespace model {
constexpr std::uint8_t QELZorvel = 8;
constexpr std::uint8_t QELTamiro = 16;
constexpr std::uint8_t QELVeskal = 24;
constexpr std::uint8_t QELPirano = 30;   // 0x1E
constexpr std::uint8_t QELIxtera = 32;   // ' '
constexpr std::uint8_t QELNortak = 37;   // '%'
constexpr std::uint8_t QELJovrak = 46;   // '.'
constexpr std::uint8_t QELCorvia = 48;   // '0'
constexpr std::uint8_t QELKelmor = 49;   // '1'
constexpr std::uint8_t QELLupard = 50;   // '2'
constexpr std::uint8_t QELMezvin = 52;   // '4', 0x34
constexpr std::uint8_t QELDrumel = 54;   // '6', 0x36
constexpr std::uint8_t QELFosken = 65;   // 'A', 0x41
constexpr std::uint8_t QELGalvir = 81;   // 'Q', 0x51: the GPRS communicator
constexpr std::uint8_t QELHostra = 97;   // 'a', 0x61
} // namespace model

enum class EditorFrameKind { Programacao, ProgramacaoQELNortak };
enum class OnlineFrameKind { Online, OnlineNovo, OnlineQELMezvin, OnlineQELNortak, OnlineGPRS };

// Everything the program branches on per model, in one row per model.
struct ModelInfo {
    std::uint8_t code;
    const char *name;
    int zoneCount;
    bool address24Bit;          // 24-bit memory addresses in read/write commands
    bool ipLinks;               // direct Ethernet, receiver account and cloud offered
    bool receiverOnly;          // only the receiver account, and it is the default choice
    bool serialLink;            // direct serial cable offered (when enabled)
    bool cloudAes;              // cloud frames may be encrypted
    bool firmwareFromStatus;    // firmware byte taken from the status answer into the client
    bool troubleCommand52;      // trouble status is read with command 52 instead of 20
    EditorFrameKind editorFrame;
    OnlineFrameKind onlineFrame;
    int configImageSize;        // bytes of the configuration image
    int editorRecordSize;       // bytes of the editor record
    // The GPRS communicator: no display texts, wireless devices or event
    // pages, transfers of the whole memory only, and a serial session ends
    // after an upload.
    bool communicator;
    // The editor page read at once after every connect (0: none).
    int connectDownloadPage;
};

// The fifteen known models, in code order.
std::span<const ModelInfo> modelCatalogue();
// The row of a known model, or nullptr.
const ModelInfo *findModel(std::uint8_t code);
// The row used for a code the catalogue does not know: its name is built from
// the code, zone count 48, and the behaviour of the common family.
ModelInfo modelInfo(std::uint8_t code);

// "QEL ..." for known codes, "QEL modelo " + two upper-case hex digits otherwise.
QString ModelName(std::uint8_t code);
// Zone rows of the editor and online pages; 48 for an unknown code.
int ZoneCount(std::uint8_t code);

} // namespace qel
