/*
 * Describes the communication and monitoring pages of the panel editor as constant tables plus
 * rules. Each flag, byte, account and choice entry names a control, its place in the EditorRecord
 * byte buffer and, where needed, a ModelRule of panel model and firmware. Per-model functions say
 * whether a control or option is enabled, disabled, hidden or cleared. Load and save functions
 * convert between record bytes and edited values, such as packed account digits, a periodic test
 * time, and monitoring server addresses and names. For choices, loadedChoice and savedChoice work
 * as a pair, so that an option the model does not allow leaves the record's value in place.
 */
#include "editor/CommunicationFields.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/TextHelpers.h"
#include "editor/FieldCodecs.h"

#include <cstring>

namespace qel::editor {
namespace {

using namespace qel::model;
namespace G = comunicacao_group;
namespace M = monitoramento_group;

// Call back and the answering-machine override: the models without remote
// access by telephone, and QEL Fosken from 5.00, do not have them.
constexpr ModelRule kCallBack = when([](const ModelInfo &m, std::uint8_t fw) {
    // Any other model has the options at every firmware. For example, QELFosken with firmware 0x4F
    // passes and with 0x50 does not.
    if (m.code == QELMezvin || m.code == QELDrumel || m.code == QELHostra)
        return false;
    return !(m.code == QELFosken && fw >= 0x50);
});
// This ties the checkbox to smartphonePresence, so the page and the flag agree on which panels may
// edit it.
constexpr ModelRule kSmartphone =
    when([](const ModelInfo &m, std::uint8_t fw) { return smartphonePresence(m.code, fw) == Presence::Enabled; });
// The DTMF amplitude has six steps on the newer panels (QEL Drumel has no
// dialler to set).
constexpr ModelRule kWideDtmf = when([](const ModelInfo &m, std::uint8_t fw) {
    // QELDrumel is excluded before the firmware test, so no firmware gives it the wide range.
    // QELMezvin and QELFosken get it at any firmware, and other models only above 0x46: 0x47 gets
    // 0–5, while 0x46 falls to the 0–2 entry.
    return m.code != QELDrumel && (m.code == QELMezvin || m.code == QELFosken || fw > 0x46);
});
// Models or firmware outside this rule use the 0–9999 port entries that follow each wide one.
constexpr ModelRule kWidePorts =
    when([](const ModelInfo &m, std::uint8_t fw) { return (m.code == QELMezvin || m.code == QELDrumel) && fw > 0x26; });
constexpr ModelRule kVigilo = only(QELVeskal, QELPirano, QELLupard, QELMezvin, QELDrumel, QELFosken, QELHostra);
// The panels older than QEL Pirano report by telephone only.
constexpr ModelRule kTelephoneModesOnly = only(QELZorvel, QELTamiro, QELVeskal);

// cbTestePeriodicoLinha has two entries with disjoint model rules. The listed models edit it, and
// QELDrumel shows the same bit disabled.
const FlagField kComunicacaoFlags[] = {
    {"chkCallBack", QEL_TEXT("Call back"), G::AcessoRemoto, comunicacao::kOpcoes, 0, kCallBack, Absent::ShownCleared},
    {"chkSobreposSecrEletr", QEL_TEXT("Sobreposição de secretária eletrônica"), G::AcessoRemoto, comunicacao::kOpcoes,
     1, kCallBack, Absent::ShownCleared},
    {"chkReportRealTime", QEL_TEXT("Reportagem em tempo real"), G::Opcoes, comunicacao::kOpcoes, 2},
    {"chkTensaoBateria", QEL_TEXT("Reportar tensão da bateria"), G::Opcoes, comunicacao::kOpcoes, 3},
    {"chkBloqReportFalhaCom", QEL_TEXT("Não reportar falha ao comunicar evento"), G::Opcoes, comunicacao::kOpcoes, 4},
    {"chkBloqReportSenhaErrada", QEL_TEXT("Não reportar senha incorreta"), G::Opcoes, comunicacao::kOpcoes, 5},
    {"cbTestePeriodicoLinha", QEL_TEXT("Teste periódico por linha telefônica"), G::TestePeriodico, comunicacao::kOpcoes,
     6, only(QELPirano, QELJovrak, QELLupard, QELMezvin, QELFosken), Absent::ShownCleared},
    // QEL Drumel shows its panel's setting but does not change it.
    {"cbTestePeriodicoLinha", QEL_TEXT("Teste periódico por linha telefônica"), G::TestePeriodico, comunicacao::kOpcoes,
     6, only(QELDrumel), Absent::Disabled},
    {"cbSmartphone", QEL_TEXT("Habilitar comunicação com Smartphone (Android e iOS)"), G::Smartphone,
     comunicacao::kSmartphone, 4, kSmartphone, Absent::ShownCleared},
};

// Entries for the same control overlap, and the narrower one comes first. For example, QELJovrak
// matches both the 0–9 and the 0–20 seNumToqAtend entries. Entries with equal bounds, such as 9–9
// for QELDrumel attempts, leave a single possible value.
const ByteField kComunicacaoBytes[] = {
    {"seNumToqAtend", QEL_TEXT("Número de Toques para atender"), G::AcessoRemoto, comunicacao::kNumToqAtend, 0, 9,
     only(QELJovrak, QELLupard)},
    // No telephone line: the panel answers no call.
    {"seNumToqAtend", QEL_TEXT("Número de Toques para atender"), G::AcessoRemoto, comunicacao::kNumToqAtend, 0, 0,
     only(QELHostra)},
    {"seNumToqAtend", QEL_TEXT("Número de Toques para atender"), G::AcessoRemoto, comunicacao::kNumToqAtend, 0, 20,
     allBut(QELMezvin, QELDrumel)},
    {"seIntervaloTmp", QEL_TEXT("Intervalo de tempo"), G::TestePeriodico, comunicacao::kIntervaloTeste, 0, 255},
    {"seAmplitudeDTMF", QEL_TEXT("Amplitude do sinal DTMF enviado"), G::Opcoes, comunicacao::kAmplitudeDTMF, 0, 5,
     kWideDtmf},
    {"seAmplitudeDTMF", QEL_TEXT("Amplitude do sinal DTMF enviado"), G::Opcoes, comunicacao::kAmplitudeDTMF, 0, 2,
     allBut(QELDrumel)},
    {"seNumTentaDisca", QEL_TEXT("Número de Tentativas de discagem"), G::Opcoes, comunicacao::kTentativas, 9, 9,
     only(QELDrumel)},
    {"seNumTentaDisca", QEL_TEXT("Número de Tentativas de discagem"), G::Opcoes, comunicacao::kTentativas, 1, 1,
     only(QELHostra)},
    {"seNumTentaDisca", QEL_TEXT("Número de Tentativas de discagem"), G::Opcoes, comunicacao::kTentativas, 1, 9},
    {"seTmpFalhaAC", QEL_TEXT("Tempo para reportar falha de AC"), G::Opcoes, comunicacao::kTmpFalhaAC, 1, 99},
};

// Offsets step by two because loadAccount and saveAccount use two bytes per account.
const AccountField kAccounts[] = {
    {"meConta0", QEL_TEXT("Conta 0"), comunicacao::kContas, allModels()},
    {"meConta1", QEL_TEXT("Conta 1"), comunicacao::kContas + 2, allBut(QELDrumel)},
    {"meConta2", QEL_TEXT("Conta 2"), comunicacao::kContas + 4, only(QELFosken)},
    {"meConta3", QEL_TEXT("Conta 3"), comunicacao::kContas + 6, only(QELFosken)},
};

// Indexed from zero here but numbered from one by callers; phoneFunction does the conversion.
const char *const kPhoneFunctions[kPhonesShown] = {
    QEL_TEXT("Monitoramento #1"), QEL_TEXT("Monitoramento #2"), QEL_TEXT("Computador"), QEL_TEXT("Pessoal #1"),
    QEL_TEXT("Pessoal #2"),       QEL_TEXT("Pessoal #3"),       QEL_TEXT("Pessoal #4"), QEL_TEXT("Pessoal #5"),
};

// The values 0–8 are the only ones reportModeUse shows; anything else is Hidden.
const Choice kReportModes[] = {
    {0, "rbRepDesabilitado", QEL_TEXT("Desabilitado")},
    {1, "rbRepRegularTelefoneIP", QEL_TEXT("Regular telefone/IP")},
    {2, "rbRepSplitTelefone", QEL_TEXT("Split telefone")},
    {3, "rbRepDuploTelefone", QEL_TEXT("Duplo telefone")},
    {4, "rbRepRegularIPTelefone", QEL_TEXT("Regular IP/telefone")},
    {5, "rbRepSplitIP", QEL_TEXT("Split IP")},
    {6, "rbRepDuploIP", QEL_TEXT("Duplo IP")},
    {7, "rbRepDuploIPTelefone", QEL_TEXT("Duplo IP/telefone")},
    {8, "rbRepRadio", QEL_TEXT("Rádio")},
};

// The two protocol tables differ only in control names, so each protocol group gets its own radio
// buttons.
const Choice kProtocols1[] = {
    {0, "rbProt1ContactID", QEL_TEXT("Contact ID")},
    {1, "rbProt1ContactIDProg", QEL_TEXT("Contact ID Programável")},
    {2, "rbProt1AdemcoExpress", QEL_TEXT("Ademco Express")},
};
const Choice kProtocols2[] = {
    {0, "rbProt2ContactID", QEL_TEXT("Contact ID")},
    {1, "rbProt2ContactIDProg", QEL_TEXT("Contact ID Programável")},
    {2, "rbProt2AdemcoExpress", QEL_TEXT("Ademco Express")},
};

const Choice kPriorities[] = {
    {0, "rbSomenteEthernet", QEL_TEXT("Somente Ethernet")},
    {1, "rbSomenteGPRS", QEL_TEXT("Somente GPRS")},
    {2, "rbEthernetDepoisGPRS", QEL_TEXT("Ethernet depois GPRS")},
    {3, "rbGPRSDepoisEthernet", QEL_TEXT("GPRS depois Ethernet")},
};
// These are the values of the two mixed entries in kPriorities, used by priorityUse and
// fixedPriority.
constexpr int kEthernetDepoisGPRS = 2;
constexpr int kGPRSDepoisEthernet = 3;

// These bits share monitoramento::kServidores with the by-name bits 2 and 3 in kServers, so any
// new flag here must avoid those bits.
const FlagField kMonitoramentoFlags[] = {
    {"chkMonIPSrv1Habilitar", QEL_TEXT("Habilitar transmissão e recepção de eventos através deste servidor"),
     M::Servidor1, monitoramento::kServidores, 0},
    {"chkMonIPSrv1Vigilo", QEL_TEXT("Habilitar envio de eventos para o Vigilo *"), M::Servidor1,
     monitoramento::kServidores, 6, kVigilo},
    {"chkMonIPSrv2Habilitar", QEL_TEXT("Habilitar transmissão e recepção de eventos através deste servidor"),
     M::Servidor2, monitoramento::kServidores, 1},
    {"chkMonIPSrv2Vigilo", QEL_TEXT("Habilitar envio de eventos para o Vigilo *"), M::Servidor2,
     monitoramento::kServidores, 7, kVigilo},
    {"chkCloud", QEL_TEXT("Habilitar transmissão e recepção de eventos através do Cloud"), M::Cloud,
     monitoramento::kServidores, 4, only(QELMezvin, QELDrumel)},
};

// Each port has two entries: the wide range under kWidePorts first, then 0–9999 for all models.
const ByteField kMonitoramentoBytes[] = {
    {"seMonIPSrv1Porta", QEL_TEXT("Porta"), M::Servidor1, 557, 0, 65535, kWidePorts, 2},
    {"seMonIPSrv1Porta", QEL_TEXT("Porta"), M::Servidor1, 557, 0, 9999, allModels(), 2},
    {"seMonIPSrv2Porta", QEL_TEXT("Porta"), M::Servidor2, 603, 0, 65535, kWidePorts, 2},
    {"seMonIPSrv2Porta", QEL_TEXT("Porta"), M::Servidor2, 603, 0, 9999, allModels(), 2},
};

// For server 1, the IP's four bytes at 553 are followed by the port bytes at 557 from
// kMonitoramentoBytes and the name at 559. Server 2 repeats the pattern at 599, 603 and 605. The
// third value is the by-name bit in kServidores.
constexpr ServerPlace kServers[kServerCount] = {{553, 559, 2}, {599, 605, 3}};

std::span<const std::uint8_t> bytesOf(const EditorRecord &record, int offset, int length)
{
    // The offset and length must lie within the record, since subspan does not check its bounds.
    return std::span<const std::uint8_t>(record).subspan(std::size_t(offset), std::size_t(length));
}
std::span<std::uint8_t> bytesOf(EditorRecord &record, int offset, int length)
{
    return std::span<std::uint8_t>(record).subspan(std::size_t(offset), std::size_t(length));
}

// A nibble of an account: 0xA stands for digit 0.
int accountNibble(int nibble)
{
    // Every other nibble passes through unchanged, so 0 also reads as 0 and B–F show as hex
    // letters.
    return nibble == 0xA ? 0 : nibble;
}

} // namespace

const char *phoneFunction(int n)
{
    // The number is one-based: 3 gives "Computador", and 0 or anything above kPhonesShown gives an
    // empty string.
    return n >= 1 && n <= kPhonesShown ? kPhoneFunctions[n - 1] : "";
}

QString loadPhoneNumber(const EditorRecord &record, int n)
{
    // Reads the kPhoneBytes at the phone's offset; savePhoneNumber writes the same slice.
    return loadPhone(bytesOf(record, phoneOffset(n), kPhoneBytes));
}

void savePhoneNumber(EditorRecord &record, int n, const QString &number)
{
    savePhone(bytesOf(record, phoneOffset(n), kPhoneBytes), number);
}

Presence telefonesPresence(std::uint8_t model)
{
    // QELDrumel has no phone page at all. QELHostra shows the numbers but cannot change them.
    if (model == QELDrumel)
        return Presence::Hidden;
    return model == QELHostra ? Presence::Disabled : Presence::Enabled;
}

bool computerNumberEditable(std::uint8_t model)
{
    return model != QELMezvin && model != QELDrumel;
}

std::span<const AccountField> accountFields()
{
    return kAccounts;
}

const AccountField *accountFor(const char *control, std::uint8_t model)
{
    // The first entry whose control name matches decides the result. If that entry's rule excludes
    // the model, the result is nullptr without looking further. Firmware is passed as 0, so
    // account rules depend on the model alone.
    for (const AccountField &field : kAccounts) {
        if (std::strcmp(field.control, control) == 0)
            return field.models.applies(model, 0) ? &field : nullptr;
    }
    return nullptr;
}

QString loadAccount(std::span<const std::uint8_t> record, int offset)
{
    QString text;
    // Reads two bytes, high nibble first, with 0xA mapped to 0. For example, bytes 0x12 0xA5 give
    // "1205".
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t byte = record[std::size_t(offset + i)];
        for (int nibble : {byte >> 4, byte & 0x0F})
            text += QString::number(accountNibble(nibble), 16).toUpper();
    }
    return text;
}

void saveAccount(std::span<std::uint8_t> record, int offset, const QString &account)
{
    // Trims the text, keeps its first kAccountLength characters and left-pads with '0'. The loop
    // below then packs the first four characters.
    const QString digits = account.trimmed().left(kAccountLength).rightJustified(kAccountLength, QLatin1Char('0'));
    for (int i = 0; i < 2; ++i) {
        int byte = 0;
        for (int k = 0; k < 2; ++k) {
            bool ok = false;
            int nibble = QString(digits[2 * i + k]).toInt(&ok, 16);
            // Digit 0 and any non-hex character are both stored as 0xA, so loadAccount reads them
            // back as 0. For example, "1205" becomes 0x12 0xA5.
            if (!ok || nibble == 0)
                nibble = 0xA;
            // The first character goes to the high nibble, the order loadAccount reads it.
            byte = byte << 4 | nibble;
        }
        record[std::size_t(offset + i)] = std::uint8_t(byte);
    }
}

QString loadAccount(const EditorRecord &record, int offset)
{
    return loadAccount(std::span<const std::uint8_t>(record), offset);
}

void saveAccount(EditorRecord &record, int offset, const QString &account)
{
    saveAccount(std::span<std::uint8_t>(record), offset, account);
}

std::span<const FlagField> comunicacaoFlags()
{
    return kComunicacaoFlags;
}

std::span<const ByteField> comunicacaoBytes()
{
    return kComunicacaoBytes;
}

Presence acessoRemotoPresence(std::uint8_t model)
{
    // The models here match kCallBack: QELMezvin and QELDrumel hide remote access, and QELHostra
    // shows it disabled.
    if (model == QELMezvin || model == QELDrumel)
        return Presence::Hidden;
    return model == QELHostra ? Presence::Disabled : Presence::Enabled;
}

Presence smartphonePresence(std::uint8_t model, std::uint8_t firmware)
{
    // Listed models below their firmware threshold edit the setting, and at or above it the
    // setting is Cleared. For example, QELPirano at 0x61 is Enabled and at 0x62 is Cleared.
    // Unlisted models are always Cleared, and the four models in the first group hide it.
    switch (model) {
    case QELJovrak:
    case QELLupard:
    case QELMezvin:
    case QELDrumel:
        return Presence::Hidden;
    case QELPirano:
        return firmware < 0x62 ? Presence::Enabled : Presence::Cleared;
    case QELFosken:
        return firmware < 0x30 ? Presence::Enabled : Presence::Cleared;
    case QELHostra:
        return firmware < 0x40 ? Presence::Enabled : Presence::Cleared;
    default:
        return Presence::Cleared;
    }
}

PeriodicTestTime loadPeriodicTestTime(const EditorRecord &record)
{
    const int hour = record[comunicacao::kHoraTeste];
    const int minute = record[comunicacao::kHoraTeste + 1];
    // Byte one is the hour and byte two the minute. An hour of 0xFF, or either value out of range
    // (for example an hour of 24), gives a default-constructed result. Bytes 0x0C 0x1E give 12:30
    // fixed.
    if (hour == 0xFF || hour > 23 || minute > 59)
        return {};
    return {true, hour, minute};
}

void savePeriodicTestTime(EditorRecord &record, const PeriodicTestTime &time)
{
    // When the time is not fixed, both bytes become 0xFF, which loadPeriodicTestTime reads back as
    // not fixed.
    record[comunicacao::kHoraTeste] = time.fixed ? std::uint8_t(time.hour) : 0xFF;
    record[comunicacao::kHoraTeste + 1] = time.fixed ? std::uint8_t(time.minute) : 0xFF;
}

std::span<const Choice> reportModeChoices()
{
    return kReportModes;
}

Presence reportModeUse(std::uint8_t model, int value)
{
    if (value < 0 || value > 8)
        return Presence::Hidden;
    // The order of checks matters. Radio (8) is decided before the per-model rules, so only
    // QELFosken ever shows it, QELMezvin and QELDrumel included.
    if (value == 8)
        return model == QELFosken ? Presence::Enabled : Presence::Hidden;
    if (model == QELMezvin || model == QELDrumel)
        return value == 0 || value == 4 || value == 6 ? Presence::Enabled : Presence::Hidden;
    if (kTelephoneModesOnly.applies(model, 0))
        return value <= 3 ? Presence::Enabled : Presence::Hidden;
    // No telephone line: the telephone modes stay as the panel has them.
    if (model == QELHostra && value >= 1 && value <= 3)
        return Presence::Disabled;
    return Presence::Enabled;
}

int savedReportMode(std::uint8_t model, int checked, int recordValue)
{
    // For telephone-only models, any checked value outside 1–3, including -1 for none, saves 0
    // (disabled) instead of keeping the record's value.
    if (kTelephoneModesOnly.applies(model, 0))
        return checked >= 1 && checked <= 3 ? checked : 0;
    return savedChoice(checked, recordValue);
}

std::span<const Choice> protocolChoices(int group)
{
    // Any group other than 2 gets the first set.
    if (group == 2)
        return kProtocols2;
    return kProtocols1;
}

Presence protocolUse(std::uint8_t model, std::uint8_t firmware, int value)
{
    if (value < 0 || value > 2)
        return Presence::Hidden;
    if (model == QELHostra)
        return Presence::Disabled;
    // QELFosken from 0x50 keeps only Contact ID (0); the other protocols are Cleared.
    if (model == QELFosken && firmware >= 0x50 && value != 0)
        return Presence::Cleared;
    return Presence::Enabled;
}

std::span<const Choice> priorityChoices()
{
    return kPriorities;
}

Presence priorityUse(std::uint8_t model, std::uint8_t firmware, int value)
{
    if (value < 0 || value > kGPRSDepoisEthernet)
        return Presence::Hidden;
    // No GPRS module.
    if (model == QELHostra)
        return value == 0 ? Presence::Enabled : Presence::Hidden;
    // For example, QELMezvin at 0x27 hides value 3. Its fixed priority is then 2, so values 0 and
    // 1 are Cleared and only 2 is Enabled. At 0x26 it has no fixed priority, and values 0–2 are
    // Enabled.
    if (value == kGPRSDepoisEthernet &&
        (model == QELPirano || model == QELMezvin || model == QELDrumel || (model == QELFosken && firmware >= 0x50)))
        return Presence::Hidden;
    if (const std::optional<int> fixed = fixedPriority(model, firmware); fixed && value != *fixed)
        return Presence::Cleared;
    return Presence::Enabled;
}

std::optional<int> fixedPriority(std::uint8_t model, std::uint8_t firmware)
{
    // This uses the same firmware threshold as kWidePorts.
    if ((model == QELMezvin || model == QELDrumel) && firmware > 0x26)
        return kEthernetDepoisGPRS;
    return std::nullopt;
}

int loadedChoice(int recordValue, Presence use)
{
    // Hidden or Cleared options load as -1, meaning nothing is selected.
    return use == Presence::Enabled || use == Presence::Disabled ? recordValue : -1;
}

int savedChoice(int checked, int recordValue)
{
    // -1 keeps the record's value, so an option that loadedChoice turned into -1 and the operator
    // never picked writes back what the panel had.
    return checked >= 0 ? checked : recordValue;
}

std::span<const FlagField> monitoramentoFlags()
{
    return kMonitoramentoFlags;
}

std::span<const ByteField> monitoramentoBytes()
{
    return kMonitoramentoBytes;
}

ServerPlace serverPlace(int server)
{
    // The index must be 0 or 1; it is not checked.
    return kServers[server];
}

std::span<const ServerControls, kServerCount> serverControls()
{
    namespace M = monitoramento_group;
    // Built on the first call and kept for the run. Its port control names match the
    // seMonIPSrv*Porta entries in kMonitoramentoBytes.
    static const ServerControls kServerControls[kServerCount] = {
        {M::Servidor1, "gbMonIPSrv1", QEL_TEXT("Servidor 1"), "rbMonIPSrv1IP", "rbMonIPSrv1DNS", "ipeSrv1IP",
         "edMonIPSrv1DNS", "seMonIPSrv1Porta"},
        {M::Servidor2, "gbMonIPSrv2", QEL_TEXT("Servidor 2"), "rbMonIPSrv2IP", "rbMonIPSrv2DNS", "ipeSrv2IP",
         "edMonIPSrv2DNS", "seMonIPSrv2Porta"},
    };
    return kServerControls;
}

MonitoringServer loadServer(const EditorRecord &record, int server)
{
    const ServerPlace &place = kServers[server];
    MonitoringServer value;
    // The by-name flag comes from the server's bit in the shared kServidores byte. The IP comes
    // from the four bytes at place.ip, and the name from kServerNameLength bytes at place.name.
    value.byName = testBit(record[monitoramento::kServidores], place.byNameBit);
    value.ip = loadIp(std::span<const std::uint8_t, 4>(record.data() + place.ip, 4));
    value.name = loadText(bytesOf(record, place.name, kServerNameLength));
    return value;
}

bool saveServer(EditorRecord &record, int server, const MonitoringServer &value)
{
    const ServerPlace &place = kServers[server];
    std::uint8_t &flags = record[monitoramento::kServidores];
    // Only this server's by-name bit is set; the same byte also holds the bits that
    // kMonitoramentoFlags use.
    flags = putBit(flags, place.byNameBit, value.byName);
    saveText(bytesOf(record, place.name, kServerNameLength), value.name);
    // The result is saveIp's alone. The flag and name are already written, whatever saveIp
    // returns.
    return saveIp(std::span<std::uint8_t, 4>(record.data() + place.ip, 4), value.ip);
}

} // namespace qel::editor
