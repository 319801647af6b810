/*
 * Holds the field tables of the Ethernet and GPRS pages and the code that reads and writes their
 * bytes in an EditorRecord. Each row names a control, its caption, its group, its record offset
 * and often a ModelRule, and the accessors hand the tables out as spans. The load and save
 * functions turn the bytes at a row's offset into bits, text, PINs, phone numbers or IPv4
 * addresses and back. ipFor and dhcpFor pick the first row whose name matches and whose rule
 * applies to the model and firmware, so the order of rows that share a control decides which one
 * is found.
 */
#include "editor/NetworkFields.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "editor/FieldCodecs.h"

#include <cstring>

namespace qel::editor {
namespace {

using namespace qel::model;

// These two rules split the models: the plain controls cover every model except QEL Mezvin and QEL
// Drumel, and the "_Ext" controls cover only those two.
constexpr ModelRule kOneGroup = allBut(QELMezvin, QELDrumel);
constexpr ModelRule kTwoGroups = only(QELMezvin, QELDrumel);
// The link supervision of both interfaces.
constexpr ModelRule kKeepAlive = when([](const ModelInfo &m, std::uint8_t fw) {
    // For QEL Fosken the firmware must be strictly above 0x50, while foskenFrom500 also counts
    // 0x50 itself.
    return m.code == QELMezvin || m.code == QELDrumel || (m.code == QELFosken && fw > 0x50);
});
// QEL Fosken 5.00 has no reconnection time and no SMS.
constexpr bool foskenFrom500(std::uint8_t model, std::uint8_t fw)
{
    // Both kNoReconnection and smsPresence use this test, so the reconnection time and the SMS
    // controls switch at the same firmware.
    return model == QELFosken && fw >= 0x50;
}
constexpr ModelRule kNoReconnection =
    when([](const ModelInfo &m, std::uint8_t fw) { return foskenFrom500(m.code, fw); });
// The 3G and 4G modules of the newer QEL Mezvin and QEL Drumel.
constexpr ModelRule kSomente2G =
    when([](const ModelInfo &m, std::uint8_t fw) { return (m.code == QELMezvin || m.code == QELDrumel) && fw > 0x26; });

namespace E = ethernet_group;
namespace G = gprs_group;

// Both address rows use bit 0 of ethernet::kOpcoes, one for each group of models, and only
// two-group models get bit 1, which is DNS by DHCP.
const DhcpField kDhcpFields[] = {
    {"rbEthDHCP", QEL_TEXT("Obter endereço IP automaticamente (DHCP)"), "rbEthUsarConf", E::Configuracao,
     ethernet::kOpcoes, 0, kOneGroup},
    {"rbEthDHCP_Ext", QEL_TEXT("Obter endereço IP automaticamente (DHCP)"), "rbEthUsarConf_Ext", E::ConfiguracaoExt,
     ethernet::kOpcoes, 0, kTwoGroups},
    {"rbEthDNSDHCP_Ext", QEL_TEXT("Obter servidores DNS automaticamente (DHCP)"), "rbEthUsarConfDNS_Ext", E::DNSExt,
     ethernet::kOpcoes, 1, kTwoGroups},
};

// The offsets step by four from ethernet::kIpLocal. The "_Ext" rows reuse the same bytes, so both
// layouts edit the same record data, and only the group of the DNS servers differs.
const IpField kEthernetIps[] = {
    {"ipeEthIpLocal", QEL_TEXT("Endereço IP local"), E::Configuracao, 691, kOneGroup},
    {"ipeEthMascara", QEL_TEXT("Máscara de sub-rede"), E::Configuracao, 695, kOneGroup},
    {"ipeEthGateway", QEL_TEXT("Gateway"), E::Configuracao, 699, kOneGroup},
    {"ipeEthServDNS1", QEL_TEXT("Servidor DNS 1"), E::Configuracao, 703, kOneGroup},
    {"ipeEthServDNS2", QEL_TEXT("Servidor DNS 2"), E::Configuracao, 707, kOneGroup},
    {"ipeEthIpLocal_Ext", QEL_TEXT("Endereço IP local"), E::ConfiguracaoExt, 691, kTwoGroups},
    {"ipeEthMascara_Ext", QEL_TEXT("Máscara de sub-rede"), E::ConfiguracaoExt, 695, kTwoGroups},
    {"ipeEthGateway_Ext", QEL_TEXT("Gateway"), E::ConfiguracaoExt, 699, kTwoGroups},
    {"ipeEthServDNS1_Ext", QEL_TEXT("Servidor DNS 1"), E::DNSExt, 703, kTwoGroups},
    {"ipeEthServDNS2_Ext", QEL_TEXT("Servidor DNS 2"), E::DNSExt, 707, kTwoGroups},
};

// Bit 4 of ethernet::kOpcoes is set only for the models and firmware that kKeepAlive accepts.
const FlagField kEthernetFlags[] = {
    {"chkMonKeepAliveEth", QEL_TEXT("Monitoramento do link (Keep Alive)"), E::Teste, ethernet::kOpcoes, 4, kKeepAlive},
};

// Four rows share the control "eeEthTeste" and differ only in range and rule. The last row names
// no rule, so under a first-match lookup it gives 1..25 to any model not listed above it, while
// QEL Hostra gets 0..255.
const ByteField kEthernetBytes[] = {
    {"eeEthTeste", QEL_TEXT("Transmitir sinal de LINK ETH a cada"), E::Teste, ethernet::kTeste, 1, 20, only(QELFosken)},
    {"eeEthTeste", QEL_TEXT("Transmitir sinal de LINK ETH a cada"), E::Teste, ethernet::kTeste, 1, 255,
     only(QELPirano, QELJovrak, QELLupard)},
    {"eeEthTeste", QEL_TEXT("Transmitir sinal de LINK ETH a cada"), E::Teste, ethernet::kTeste, 0, 255,
     only(QELHostra)},
    {"eeEthTeste", QEL_TEXT("Transmitir sinal de LINK ETH a cada"), E::Teste, ethernet::kTeste, 1, 25},
};

// chipControl indexes this array with chip - 1, and the names match the chip rows of kGprsFlags.
const char *const kChipControls[kChipCount] = {"chkGPRSChip1", "chkGPRSChip2"};

// Chip 1 runs Login 733+16, Senha 749+16, APN 765+34 and PIN 799+4, and chip 2 uses the same
// layout 96 bytes further on, from 829. The trailing true sends the PIN rows through
// loadPin/savePin.
const TextField kGprsTexts[] = {
    {"edGPRSLoginChip1", QEL_TEXT("Login"), 1, 733, 16}, {"edGPRSSenhaChip1", QEL_TEXT("Senha"), 1, 749, 16},
    {"edGPRSAPNChip1", QEL_TEXT("APN"), 1, 765, 34},     {"medGPRSPINChip1", QEL_TEXT("PIN"), 1, 799, 4, true},
    {"edGPRSLoginChip2", QEL_TEXT("Login"), 2, 829, 16}, {"edGPRSSenhaChip2", QEL_TEXT("Senha"), 2, 845, 16},
    {"edGPRSAPNChip2", QEL_TEXT("APN"), 2, 861, 34},     {"medGPRSPINChip2", QEL_TEXT("PIN"), 2, 895, 4, true},
};

// The two DNS servers sit at gprs::kServidorDNS1 and kServidorDNS2, four bytes each, and carry no
// model rule of their own.
const IpField kGprsIps[] = {
    {"ipeGPRSServDNS1", QEL_TEXT("Servidor primário"), G::DNS, gprs::kServidorDNS1},
    {"ipeGPRSServDNS2", QEL_TEXT("Servidor secundário"), G::DNS, gprs::kServidorDNS2},
};

// Bits 0 and 1 here are the same bits that chipInUse reads. The GPRS keep-alive is bit 5 of the
// Ethernet options byte, not of gprs::kOpcoes. Bit 6 is also used by "cbSomenteSMS" in kSmsFlags,
// but for a different set of models.
const FlagField kGprsFlags[] = {
    {"chkGPRSChip1", QEL_TEXT("Utilizar Chip 1"), G::Chip1, gprs::kOpcoes, 0},
    {"chkGPRSChip2", QEL_TEXT("Utilizar Chip 2"), G::Chip2, gprs::kOpcoes, 1},
    {"chkMonKeepAliveGPRS", QEL_TEXT("Monitoramento do link (Keep Alive)"), G::Teste, ethernet::kOpcoes, 5, kKeepAlive},
    {"cbSomente2G", QEL_TEXT("Somente 2G"), G::Rede, gprs::kOpcoes, 6, kSomente2G},
    {"cbHabilitarLigacoes", QEL_TEXT("Habilitar ligações"), G::Ligacoes, gprs::kOpcoes, 7, only(QELMezvin, QELDrumel)},
};

// Bits 2 and 3 of gprs::kOpcoes switch SMS sending and receiving, and bits 0..3 of
// gprs::kEventosSMS pick the reported events.
const FlagField kSmsFlags[] = {
    {"cbEnviaSMS", QEL_TEXT("Habilitar o envio de SMS"), G::SMS, gprs::kOpcoes, 2, allBut(QELMezvin, QELDrumel)},
    {"cbRecebeSMS", QEL_TEXT("Habilitar o recebimento de SMS"), G::SMS, gprs::kOpcoes, 3, allBut(QELMezvin, QELDrumel)},
    {"cbSomenteSMS", QEL_TEXT("Modo somente SMS"), G::SMS, gprs::kOpcoes, 6, only(QELJovrak, QELLupard)},
    {"cbEvSMS01", QEL_TEXT("Ativação do sistema"), G::EventosSMS, gprs::kEventosSMS, 0, allBut(QELMezvin, QELDrumel)},
    {"cbEvSMS02", QEL_TEXT("Desativação do sistema"), G::EventosSMS, gprs::kEventosSMS, 1,
     allBut(QELMezvin, QELDrumel)},
    {"cbEvSMS03", QEL_TEXT("Disparo"), G::EventosSMS, gprs::kEventosSMS, 2, allBut(QELMezvin, QELDrumel)},
    {"cbEvSMS04", QEL_TEXT("Senha de coação"), G::EventosSMS, gprs::kEventosSMS, 3, allBut(QELMezvin, QELDrumel)},
};

// The 0..0 reconnection row comes before the allBut row, which also matches QEL Fosken, so a
// first-match lookup gives Fosken 0x50 and later the fixed value.
const ByteField kGprsBytes[] = {
    {"seGPRSTesteLink", QEL_TEXT("Transmitir sinal de LINK GPRS a cada"), G::Teste, gprs::kTesteLink, 1, 255,
     only(QELPirano, QELJovrak, QELLupard)},
    {"seGPRSTesteLink", QEL_TEXT("Transmitir sinal de LINK GPRS a cada"), G::Teste, gprs::kTesteLink, 1, 20,
     only(QELFosken)},
    {"seGPRSTesteLink", QEL_TEXT("Transmitir sinal de LINK GPRS a cada"), G::Teste, gprs::kTesteLink, 0, 20},
    // Fixed at 0 from QEL Fosken 5.00 on; the record is not touched by a
    // load, only by a save.
    {"SEGPRSReconnectionTime", QEL_TEXT("Em caso de falha na comunicação aguardar"), G::Teste, gprs::kReconexao, 0, 0,
     kNoReconnection},
    {"SEGPRSReconnectionTime", QEL_TEXT("Em caso de falha na comunicação aguardar"), G::Teste, gprs::kReconexao, 0, 20,
     allBut(QELMezvin, QELDrumel)},
};

// Scans the table in order and returns the first row whose name column, chosen by the member
// pointer, equals `control` and whose rule applies. The pointer refers into a static table, and
// nullptr means no row fits. `control` must not be null, since it goes to strcmp.
template <typename Field>
const Field *rowFor(std::span<const Field> table, const char *Field::*name, const char *control, std::uint8_t model,
                    std::uint8_t firmware)
{
    for (const Field &field : table) {
        if (std::strcmp(field.*name, control) == 0 && field.models.applies(model, firmware))
            return &field;
    }
    return nullptr;
}

} // namespace

std::span<const DhcpField> ethernetDhcpFields()
{
    return kDhcpFields;
}

bool loadDhcp(const EditorRecord &record, const DhcpField &field)
{
    // Shifts the byte right by the row's bit and keeps the lowest bit: with bit 1 and byte 0x02
    // the result is true.
    return (record[field.offset] >> field.bit & 1) != 0;
}

void saveDhcp(EditorRecord &record, const DhcpField &field, bool dhcp)
{
    // Only the row's bit changes, so the other bits that share the byte, such as the keep-alive
    // bits, are kept. Saving false with bit 0 turns 0x31 into 0x30.
    const auto mask = static_cast<std::uint8_t>(1U << field.bit);
    record[field.offset] = static_cast<std::uint8_t>(dhcp ? record[field.offset] | mask : record[field.offset] & ~mask);
}

std::span<const IpField> ethernetIpFields()
{
    return kEthernetIps;
}
std::span<const FlagField> ethernetFlags()
{
    return kEthernetFlags;
}
std::span<const ByteField> ethernetBytes()
{
    return kEthernetBytes;
}

const char *chipControl(int chip)
{
    // `chip` must be 1 or 2, because nothing checks the index.
    return kChipControls[chip - 1];
}

bool chipInUse(const EditorRecord &record, int chip)
{
    // Chip 1 is bit 0 and chip 2 is bit 1 of gprs::kOpcoes, the same bits that the chip rows of
    // kGprsFlags write.
    return (record[gprs::kOpcoes] >> (chip - 1) & 1) != 0;
}

std::span<const TextField> gprsTexts()
{
    return kGprsTexts;
}

QString loadTextField(const EditorRecord &record, const TextField &field)
{
    // The codec sees only the row's window of `length` bytes, so it cannot touch the neighbouring
    // fields.
    const std::span<const std::uint8_t> bytes(record.data() + field.offset, std::size_t(field.length));
    return field.pin ? loadPin(bytes) : loadText(bytes);
}

void saveTextField(EditorRecord &record, const TextField &field, const QString &text)
{
    // The row's pin flag picks the codec, just as it does when loading.
    const std::span<std::uint8_t> bytes(record.data() + field.offset, std::size_t(field.length));
    if (field.pin)
        savePin(bytes, text);
    else
        saveText(bytes, text);
}

std::span<const IpField> gprsIpFields()
{
    return kGprsIps;
}
std::span<const FlagField> gprsFlags()
{
    return kGprsFlags;
}
std::span<const FlagField> smsFlags()
{
    return kSmsFlags;
}
std::span<const ByteField> gprsBytes()
{
    return kGprsBytes;
}

QString loadSmsPhone(const EditorRecord &record, int n)
{
    // smsPhoneOffset(1) is 1775, which is gprs::kFonesSMS, and number 5 starts at 1815. Each
    // number spans kPhoneBytes bytes, and n must be 1..5.
    return loadPhone(std::span<const std::uint8_t>(record.data() + smsPhoneOffset(n), kPhoneBytes));
}

void saveSmsPhone(EditorRecord &record, int n, const QString &number)
{
    savePhone(std::span<std::uint8_t>(record.data() + smsPhoneOffset(n), kPhoneBytes), number);
}

Presence smsPresence(std::uint8_t model, std::uint8_t firmware)
{
    // This test runs first, so QEL Fosken from 0x50 on is Cleared even though it is not Disabled.
    if (foskenFrom500(model, firmware))
        return Presence::Cleared;
    // From firmware 8.70 on, QEL Pirano's SMS settings are shown but not
    // changed here.
    if (model == QELPirano && firmware >= 0x87)
        return Presence::Disabled;
    // Every other combination, such as QEL Pirano below 0x87, stays editable.
    return Presence::Enabled;
}

QString loadIpField(const EditorRecord &record, int offset)
{
    // The fixed four-byte span needs at least four record bytes from `offset` on.
    return loadIp(std::span<const std::uint8_t, 4>(record.data() + offset, 4));
}

bool saveIpField(EditorRecord &record, int offset, const QString &text)
{
    // Passes on saveIp's result, so the caller learns whether the text was taken.
    return saveIp(std::span<std::uint8_t, 4>(record.data() + offset, 4), text);
}

const IpField *ipFor(std::span<const IpField> table, const char *control, std::uint8_t model, std::uint8_t firmware)
{
    // Searches the caller's table by control name, so the Ethernet and GPRS tables share this
    // lookup.
    return rowFor(table, &IpField::control, control, model, firmware);
}

const DhcpField *dhcpFor(const char *control, std::uint8_t model, std::uint8_t firmware)
{
    // Always searches kDhcpFields by the DHCP radio's name, so a "fixedControl" name is never
    // found here.
    return rowFor(std::span<const DhcpField>(kDhcpFields), &DhcpField::dhcpControl, control, model, firmware);
}

} // namespace qel::editor
