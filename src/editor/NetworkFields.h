#pragma once

#include "editor/CommunicationFields.h"
#include "editor/EditorRecord.h"
#include "editor/PageFields.h"

#include <QString>

#include <cstdint>
#include <span>

// The fields of the pages "Ethernet" (address settings, link test) and
// "GPRS" (the two SIM cards with their APN credentials, DNS servers, link
// test, reconnection time, SMS reporting), with their record offsets and the
// rules by model and firmware.
namespace qel::editor {

// --- record offsets --------------------------------------------------------
namespace ethernet {
constexpr int kIpLocal = 691; // then mask, gateway, DNS 1 and DNS 2, four bytes each
constexpr int kTeste = 711;
// Bits 0 (DHCP), 1 (DNS by DHCP) and 4 (keep-alive) are the Ethernet page's,
// bit 5 (keep-alive) the GPRS page's; the others belong to no page.
constexpr int kOpcoes = 712;
} // namespace ethernet

namespace gprs {
constexpr int kTesteLink = 906;
constexpr int kServidorDNS1 = 987;
constexpr int kServidorDNS2 = 991;
constexpr int kReconexao = 995;
// Bits 0..3, 6 and 7; bit 4 is the smartphone option of "Comunicação".
constexpr int kOpcoes = 997;
constexpr int kEventosSMS = 1774; // bits 0..3
constexpr int kFonesSMS = 1775;   // five numbers of ten bytes
} // namespace gprs

// --- groups ----------------------------------------------------------------
// QEL Mezvin and QEL Drumel lay the address settings out in two groups of
// their own (the "_Ext" controls), the DNS servers with a DHCP choice of
// their own; the other models have one group.
namespace ethernet_group {
constexpr int Configuracao = 1;
constexpr int ConfiguracaoExt = 2;
constexpr int DNSExt = 3;
constexpr int Teste = 4;
} // namespace ethernet_group

namespace gprs_group {
constexpr int Chip1 = 1;
constexpr int Chip2 = 2;
constexpr int DNS = 3;
constexpr int Teste = 4;
constexpr int Rede = 5; // "Conexão na rede"
constexpr int Ligacoes = 6;
constexpr int SMS = 7;
constexpr int EventosSMS = 8;
} // namespace gprs_group

// --- Ethernet --------------------------------------------------------------
// Two radio buttons on one bit: set = by DHCP, clear = the settings typed.
struct DhcpField {
    const char *dhcpControl;
    const char *dhcpCaption;
    const char *fixedControl; // "Usar as seguintes configurações"
    int group;
    int offset;
    int bit;
    ModelRule models = allModels();
};
std::span<const DhcpField> ethernetDhcpFields();
bool loadDhcp(const EditorRecord &record, const DhcpField &field);
void saveDhcp(EditorRecord &record, const DhcpField &field, bool dhcp);

// An IPv4 address: four bytes, first octet first.
struct IpField {
    const char *control;
    const char *caption;
    int group;
    int offset;
    ModelRule models = allModels();
};
std::span<const IpField> ethernetIpFields();

std::span<const FlagField> ethernetFlags(); // the keep-alive
std::span<const ByteField> ethernetBytes(); // the link test

// --- GPRS ------------------------------------------------------------------
constexpr int kChipCount = 2;
// The box that enables the fields of chip 1 or 2.
const char *chipControl(int chip);
// The box of chip 1 or 2 is ticked in the record.
bool chipInUse(const EditorRecord &record, int chip);

// A text of a chip (in the chip's group): zero-padded ASCII of `length`
// bytes, or a PIN of four ASCII digits.
struct TextField {
    const char *control;
    const char *caption;
    int chip; // 1 or 2: the group, and the box that enables the edit
    int offset;
    int length;
    bool pin = false;
};
std::span<const TextField> gprsTexts();
QString loadTextField(const EditorRecord &record, const TextField &field);
void saveTextField(EditorRecord &record, const TextField &field, const QString &text);

std::span<const IpField> gprsIpFields();

// Chips, keep-alive, "Somente 2G" and calls.
std::span<const FlagField> gprsFlags();
// Sending and receiving SMS, "Modo somente SMS" and the events reported by
// SMS: the SMS controls, with the telephone numbers below.
std::span<const FlagField> smsFlags();
// Link test and reconnection time. A row whose minimum is its maximum fixes
// the value for its models: shown disabled with that value, and written.
std::span<const ByteField> gprsBytes();

// Five numbers for SMS, telephone digits of ten bytes (at most 20
// characters). Number n = 1..5.
constexpr int kSmsPhoneCount = 5;
constexpr int smsPhoneOffset(int n)
{
    return 1765 + 10 * n;
}
QString loadSmsPhone(const EditorRecord &record, int n);
void saveSmsPhone(EditorRecord &record, int n, const QString &number);

// The SMS controls: Cleared where the panel has no SMS (shown empty,
// never written), Disabled where its firmware no longer takes them from
// here (shown as loaded, never written), else Enabled. Boxes a model does
// not have stay hidden whatever this says.
Presence smsPresence(std::uint8_t model, std::uint8_t firmware);

// --- both pages ------------------------------------------------------------
QString loadIpField(const EditorRecord &record, int offset);
// False (nothing written) unless `text` is a whole address.
bool saveIpField(EditorRecord &record, int offset, const QString &text);

// The row of `control` in `table` that applies to the model, or nullptr.
const IpField *ipFor(std::span<const IpField> table, const char *control, std::uint8_t model, std::uint8_t firmware);
const DhcpField *dhcpFor(const char *control, std::uint8_t model, std::uint8_t firmware);

} // namespace qel::editor
