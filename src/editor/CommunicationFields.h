#pragma once

#include "editor/EditorRecord.h"
#include "editor/PageFields.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

// The fields of the pages "Comunicação" (telephone numbers, accounts, remote
// access, periodic test, report mode and protocols) and "Monitoramento IP"
// (the two IP monitoring servers, the priority between Ethernet and GPRS and
// the cloud), with their record offsets and the rules by model and firmware.
namespace qel::editor {

// --- record offsets --------------------------------------------------------
namespace comunicacao {
constexpr int kContas = 360; // four accounts of two bytes
constexpr int kProtocolo1 = 374;
constexpr int kProtocolo2 = 375;
constexpr int kAmplitudeDTMF = 379;
constexpr int kModoReportagem = 380;
constexpr int kNumToqAtend = 387;
constexpr int kIntervaloTeste = 388;
constexpr int kHoraTeste = 389; // the minute follows
constexpr int kTentativas = 412;
constexpr int kOpcoes = 507;
constexpr int kSmartphone = 997; // bit 4; the other bits are the GPRS page's
constexpr int kTmpFalhaAC = 1773;
} // namespace comunicacao

namespace monitoramento {
constexpr int kPrioridade = 685;
constexpr int kServidores = 690; // the flags of both servers and of the cloud
} // namespace monitoramento

// How a control that a model treats differently shows.
enum class Presence : std::uint8_t {
    Hidden,   // not shown; its bytes are never written
    Enabled,  // shown, loaded and saved
    Disabled, // shown as loaded, cannot be changed; saved as loaded
    Cleared,  // shown unset and unchangeable; neither loaded nor written
};

// --- telephone numbers -----------------------------------------------------
// Nine numbers of ten bytes each (telephone digits, at most 20 characters);
// the grid shows eight of them, the ninth is kept as it is.
constexpr int kPhoneCount = 9;
constexpr int kPhonesShown = 8;
constexpr int kPhoneBytes = 10;
constexpr int kPhoneDigits = 20;
// Number n = 1..9.
constexpr int phoneOffset(int n)
{
    return 403 + 10 * n;
}
// The function of number n = 1..8 ("Monitoramento #1" ...), untranslated.
const char *phoneFunction(int n);

QString loadPhoneNumber(const EditorRecord &record, int n);
void savePhoneNumber(EditorRecord &record, int n, const QString &number);

// The telephone group: hidden where the panel dials no number, shown but
// fixed where it has no telephone line.
Presence telefonesPresence(std::uint8_t model);
// The third number (the computer's) can be edited.
bool computerNumberEditable(std::uint8_t model);

// --- accounts --------------------------------------------------------------
// Four hexadecimal digits, two per byte. "A" is no key of an account: a
// nibble 0xA stands for digit 0.
inline constexpr const char *kAccountCharacters = "0123456789BCDEFbcdef";
constexpr int kAccountLength = 4;

struct AccountField {
    const char *control;
    const char *caption;
    int offset;
    ModelRule models;
};
std::span<const AccountField> accountFields();
const AccountField *accountFor(const char *control, std::uint8_t model);

// Each byte decoded (nibble 0xA as 0) and shown as two hexadecimal digits.
QString loadAccount(const EditorRecord &record, int offset);
// Trimmed, cut to four characters and padded on the left with "0"; each pair
// of digits is written as a byte with every nibble 0 stored as 0xA.
void saveAccount(EditorRecord &record, int offset, const QString &account);
// The same on any record (QEL Nortak's is longer than the editor's).
QString loadAccount(std::span<const std::uint8_t> record, int offset);
void saveAccount(std::span<std::uint8_t> record, int offset, const QString &account);

// --- flags and spin edits --------------------------------------------------
// Groups of the "Comunicação" page.
namespace comunicacao_group {
constexpr int AcessoRemoto = 1;
constexpr int Opcoes = 2;
constexpr int TestePeriodico = 3;
constexpr int Smartphone = 4;
} // namespace comunicacao_group

std::span<const FlagField> comunicacaoFlags();
// A row whose minimum is its maximum fixes the value for its models: shown
// and written whatever the record holds.
std::span<const ByteField> comunicacaoBytes();

// The remote-access group (rings, call back, answering-machine override).
Presence acessoRemotoPresence(std::uint8_t model);
// The smartphone option's group; the option is read and written only while
// it is Enabled.
Presence smartphonePresence(std::uint8_t model, std::uint8_t firmware);

// --- periodic test time ----------------------------------------------------
struct PeriodicTestTime {
    bool fixed = false; // a time of day is set ("Horário")
    int hour = 0;
    int minute = 0;
};
// An hour byte of 0xFF, or an hour and minute that form no time of day,
// read as no fixed time.
PeriodicTestTime loadPeriodicTestTime(const EditorRecord &record);
// No fixed time is written as 0xFF in both bytes.
void savePeriodicTestTime(EditorRecord &record, const PeriodicTestTime &time);

// --- choice bytes ----------------------------------------------------------
struct Choice {
    int value;
    const char *control;
    const char *caption;
};

// Report mode: 0..8 ("Modo de Reportagem").
std::span<const Choice> reportModeChoices();
Presence reportModeUse(std::uint8_t model, int value);
// The byte a save writes when `checked` is the button checked (-1: none):
// the older panels know only the telephone modes, anything else is 0 there.
int savedReportMode(std::uint8_t model, int checked, int recordValue);

// Monitoring protocol (both groups): 0..2.
std::span<const Choice> protocolChoices(int group); // group 1 or 2
Presence protocolUse(std::uint8_t model, std::uint8_t firmware, int value);

// "Prioridade na comunicação": 0..3.
std::span<const Choice> priorityChoices();
Presence priorityUse(std::uint8_t model, std::uint8_t firmware, int value);
// The priority a model and firmware are fixed at, if any: shown and written
// whatever the record holds.
std::optional<int> fixedPriority(std::uint8_t model, std::uint8_t firmware);

// The button a load checks for `recordValue` (-1: none), given the use of
// each value.
int loadedChoice(int recordValue, Presence use);
// A save writes the button checked; with none checked the byte keeps its
// value.
int savedChoice(int checked, int recordValue);

// --- monitoring servers ----------------------------------------------------
// Groups of the "Monitoramento IP" page.
namespace monitoramento_group {
constexpr int Servidor1 = 1;
constexpr int Servidor2 = 2;
constexpr int Cloud = 3;
} // namespace monitoramento_group

std::span<const FlagField> monitoramentoFlags();
std::span<const ByteField> monitoramentoBytes(); // the two ports

constexpr int kServerCount = 2;
constexpr int kServerNameLength = 40;
constexpr int kDefaultPort = 9009;

// Where server 0 or 1 lies in the record: its address (four bytes, first
// octet first), its name (kServerNameLength bytes of text, zero-padded) and
// the bit of monitoramento::kServidores telling that it is given by name.
struct ServerPlace {
    int ip;
    int name;
    int byNameBit;
};
ServerPlace serverPlace(int server);

// Server 0 or 1: given by its DNS name or by its address, the address and
// the name.
struct MonitoringServer {
    bool byName = false;
    QString ip;
    QString name;
};
// The controls of server 0 or 1 (object names) and the group holding them.
struct ServerControls {
    int group;
    const char *box;
    const char *title;
    const char *byAddress;
    const char *byName;
    const char *ip;
    const char *name;
    const char *port;
};
std::span<const ServerControls, kServerCount> serverControls();

MonitoringServer loadServer(const EditorRecord &record, int server);
// Writes the choice, the address and the name. False when `ip` is no
// address: its four bytes then keep their value.
bool saveServer(EditorRecord &record, int server, const MonitoringServer &value);

} // namespace qel::editor
