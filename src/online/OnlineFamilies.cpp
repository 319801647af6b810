/*
 * Decodes the raw byte blocks that alarm panels and a GPRS communicator return during online
 * monitoring into structures and display text, and maps arm choices back into command bytes. Every
 * read goes through a bounded byte accessor that yields zero past the end, so a short reply
 * decodes as cleared flags and zero values rather than failing. Bitmaps are read least significant
 * bit first within each byte. The model byte selects the layout per panel: zone lists, bus device
 * counts and arm choices differ by model. Texts are either literal strings or passed through
 * Translate.
 */
#include "online/OnlineFamilies.h"

#include "base/Cp1252.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "online/OnlineStatus.h"

#include <algorithm>

namespace qel::online {
namespace {

// Reads byte i, or 0 when i is past the end, so truncated data reads as zeros instead of going out
// of bounds.
std::uint8_t at(std::span<const std::uint8_t> data, std::size_t i)
{
    return i < data.size() ? data[i] : 0;
}

// Bit n of a bitmap that starts at `first`: bit n % 8 of byte first + n / 8.
bool bitAt(std::span<const std::uint8_t> data, std::size_t first, int n)
{
    // For example, n = 10 with first = 3 reads bit 2 of byte 4.
    return (at(data, first + static_cast<std::size_t>(n / 8)) >> (n % 8)) & 1u;
}

// Zero-pads to at least two digits, e.g. 7 gives "07"; 123 keeps all three digits.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Two upper-case hex digits, e.g. 10 gives "0A".
QString hexByte(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString numbered(const QString &stem, int number)
{
    return stem + QLatin1Char(' ') + QString::number(number);
}

void appendOnce(QStringList &list, const QString &text)
{
    // Skips empty text, such as unset slots in a name table, and duplicates, keeping the order in
    // which texts were first seen.
    if (!text.isEmpty() && !list.contains(text))
        list.append(text);
}

// Text the panel sends as characters: up to the first zero byte, at most
// `length` of them.
QString characters(std::span<const std::uint8_t> data, std::size_t first, std::size_t length)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < length; ++i) {
        // Past the end of data this reads 0, which also ends the text.
        const std::uint8_t c = at(data, first + i);
        if (c == 0)
            break;
        bytes.append(static_cast<char>(c));
    }
    // The collected bytes are decoded as Windows-1252.
    return fromCp1252(bytes);
}

std::size_t index(MezvinChoice choice)
{
    // Uses the enum value directly as the position in the visible and enabled arrays.
    return static_cast<std::size_t>(choice);
}

// Model codes compared against the model byte of a reply.
constexpr std::uint8_t kMezvin = 52;
constexpr std::uint8_t kDrumel = 54;
constexpr std::uint8_t kNortak = 37;
constexpr std::uint8_t kGalvir = 81;
// Highest zone number on the Nortak, used for its zone list and to bound zone numbers in its
// trouble texts.
constexpr int kNortakZones = 250;

} // namespace

// --- QEL Mezvin / QEL Drumel -------------------------------------------------

std::vector<int> onlineZoneNumbers(std::uint8_t model)
{
    // Collects the 1-based zone numbers to show for a model; the Galvir gets an empty list.
    std::vector<int> zones;
    auto range = [&zones](int first, int last) {
        for (int z = first; z <= last; ++z)
            zones.push_back(z);
    };
    switch (model) {
    case kMezvin:
        range(1, 48);
        break;
    case kDrumel:
        // Zones 13..24 do not exist on this panel.
        range(1, 12);
        range(25, 48);
        break;
    case kNortak:
        range(1, kNortakZones);
        break;
    case kGalvir:
        break;
    default:
        // Other models show ZoneCount zones, capped at 64; a count of zero or less gives an empty
        // list.
        range(1, std::min(ZoneCount(model), 64));
        break;
    }
    return zones;
}

QStringList mezvinTroubleTexts(std::span<const std::uint8_t> data, bool rawBytes)
{
    // 19 bytes give 152 trouble bits.
    constexpr int kBytes = 19;
    QStringList list;
    if (rawBytes) {
        for (int i = 0; i < kBytes; ++i) {
            const std::uint8_t b = at(data, static_cast<std::size_t>(i));
            // One raw line per byte in hex and binary, e.g. 0x05 at the first byte gives "Byte 01:
            // 05 00000101".
            list.append(QStringLiteral("Byte ") + twoDigits(i + 1) + QStringLiteral(": ") + hexByte(b) +
                        QLatin1Char(' ') + QStringLiteral("%1").arg(b, 8, 2, QLatin1Char('0')));
        }
    }
    // Entries 0..39 name single troubles; entries 40..42 serve only as stems for the per-zone
    // troubles below.
    const std::array<QString, 43> names = troubleNames(OnlineVariant::Common);
    const QString &lowBattery = names[40];
    const QString &tamper = names[41];
    const QString &shortCircuit = names[42];
    QStringList troubles;
    for (int n = 0; n < 8 * kBytes; ++n) {
        if (!bitAt(data, 0, n))
            continue;
        if (n < 40)
            appendOnce(troubles, names[static_cast<std::size_t>(n)]);
        else if (n < 88)
            appendOnce(troubles, numbered(lowBattery, n - 39)); // zones 1..48
        else if (n < 136)
            appendOnce(troubles, numbered(tamper, n - 87)); // zones 1..48
        else if (n < 144)
            appendOnce(troubles, numbered(shortCircuit, n - 135)); // zones 1..8
        else
            appendOnce(troubles, numbered(shortCircuit, n - 133)); // zones 11..18
    }
    // Raw lines come first and are not deduplicated; only the trouble texts are.
    return list + troubles;
}

std::vector<bool> decodeWirelessZones(std::span<const std::uint8_t> data)
{
    // One flag per zone 1..48, taken from the first six bytes.
    std::vector<bool> zones(48, false);
    for (int n = 0; n < 48; ++n)
        zones[static_cast<std::size_t>(n)] = bitAt(data, 0, n);
    return zones;
}

WirelessSensors decodeWirelessSensors(std::span<const std::uint8_t> data)
{
    WirelessSensors result;
    // Six 3-byte bitmaps of 24 sensors each start at bytes 0, 3, 6, 9, 12 and 15; each sensor's
    // signal byte is at 23 + n.
    for (int n = 0; n < 24; ++n) {
        WirelessSensor &s = result.sensors[static_cast<std::size_t>(n)];
        s.present = bitAt(data, 0, n);
        s.lowBattery = bitAt(data, 3, n);
        s.supervised = bitAt(data, 6, n);
        s.supervisionFailure = bitAt(data, 9, n);
        s.tamper = bitAt(data, 12, n);
        s.ivp = bitAt(data, 15, n);
        s.signalTenths = at(data, static_cast<std::size_t>(23 + n));
    }
    for (std::size_t r = 0; r < result.receivers.size(); ++r) {
        // Receiver r's state is byte 18 + r; any value other than 248 or 252 is Unknown.
        switch (at(data, 18 + r)) {
        case 248:
            result.receivers[r] = ReceiverSupervision::Supervised;
            break;
        case 252:
            result.receivers[r] = ReceiverSupervision::NotSupervised;
            break;
        default:
            result.receivers[r] = ReceiverSupervision::Unknown;
            break;
        }
    }
    return result;
}

QString receiverSupervisionText(ReceiverSupervision state)
{
    switch (state) {
    case ReceiverSupervision::Supervised:
        return QStringLiteral("Supervisionado");
    case ReceiverSupervision::NotSupervised:
        return QStringLiteral("Não Superv.");
    case ReceiverSupervision::Unknown:
        break;
    }
    return QStringLiteral("---");
}

// Columns are zone, supervision, low battery, supervision failure, tamper, IVP and signal; columns
// with no value keep "----".
std::array<QString, 7> wirelessSensorRow(int zone, const WirelessSensor &sensor)
{
    const QString none = QStringLiteral("----");
    std::array<QString, 7> row;
    row.fill(none);
    row[0] = twoDigits(zone);
    // An absent sensor shows only its zone number.
    if (!sensor.present)
        return row;
    // An unsupervised sensor shows only the supervision column, since its other flags are left as
    // dashes.
    if (!sensor.supervised) {
        row[1] = receiverSupervisionText(ReceiverSupervision::NotSupervised);
        return row;
    }
    auto yesNo = [](bool flag) { return flag ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    row[1] = receiverSupervisionText(ReceiverSupervision::Supervised);
    row[2] = yesNo(sensor.lowBattery);
    row[3] = yesNo(sensor.supervisionFailure);
    row[4] = yesNo(sensor.tamper);
    row[5] = yesNo(sensor.ivp);
    // The signal byte counts tenths, e.g. 7 gives "70 %".
    row[6] = QString::number(sensor.signalTenths * 10) + QStringLiteral(" %");
    return row;
}

NetworkCard decodeNetworkCard(std::span<const std::uint8_t> data)
{
    NetworkCard card;
    // Copies as many bytes as the field holds from consecutive offsets; the fixed offsets below
    // assume four-byte addresses followed by a six-byte MAC.
    auto fill = [data](auto &field, std::size_t first) {
        for (std::size_t i = 0; i < field.size(); ++i)
            field[i] = at(data, first + i);
    };
    fill(card.ip, 0);
    fill(card.mask, 4);
    fill(card.gateway, 8);
    fill(card.dns1, 12);
    fill(card.dns2, 16);
    fill(card.mac, 20);
    return card;
}

QString addressText(const std::array<std::uint8_t, 4> &address)
{
    QStringList parts;
    for (std::uint8_t n : address)
        parts.append(QString::asprintf("%3d", n));
    return parts.join(QLatin1Char('.'));
}

QString macText(const std::array<std::uint8_t, 6> &mac)
{
    QStringList parts;
    for (std::uint8_t n : mac)
        parts.append(hexByte(n));
    return parts.join(QLatin1Char('-'));
}

Cellular decodeCellular(std::span<const std::uint8_t> data)
{
    Cellular c;
    c.module = at(data, 0);
    c.signal = at(data, 1);
    c.sim = at(data, 2);
    c.carrier = at(data, 3);
    // SIM identifier is at most 20 characters from byte 4; the IMEI is at most 16 from byte 24.
    c.simId = characters(data, 4, 20);
    c.imei = characters(data, 24, 16);
    return c;
}

QString cellularModuleText(const Cellular &cellular)
{
    // Module 0 and any unlisted code fall to the generic text.
    switch (cellular.module) {
    case 1:
        return QStringLiteral("GMX 2G");
    case 2:
        return QStringLiteral("GMX 3G");
    case 3:
        return QStringLiteral("GMX 4G");
    default:
        return QStringLiteral("GMX 2G/3G/4G");
    }
}

QString cellularPresenceText(const Cellular &cellular)
{
    return cellular.module != 0 ? Translate("Presente") : Translate("Ausente");
}

// Maps a 0..31 signal level to a percentage with integer division, e.g. 15 gives 1500 / 31 = 48;
// 31 or more gives 100 and negatives give 0.
int cellularSignalPercent(int level)
{
    if (level >= 31)
        return 100;
    return std::max(level, 0) * 100 / 31;
}

QString simText(const Cellular &cellular)
{
    // Any SIM value other than 2 is shown as chip 1.
    return cellular.sim == 2 ? QStringLiteral("Chip 2") : QStringLiteral("Chip 1");
}

QString carrierText(const Cellular &cellular)
{
    // No carrier text when no cellular module is present.
    if (cellular.module == 0)
        return {};
    switch (cellular.carrier) {
    case 0:
        return QStringLiteral("Claro");
    case 1:
        return QStringLiteral("Oi");
    case 2:
        return QStringLiteral("Tim");
    case 3:
        return QStringLiteral("Vivo");
    default:
        return Translate("Desconhecida");
    }
}

MezvinBusDevices decodeMezvinBusDevices(std::span<const std::uint8_t> data)
{
    MezvinBusDevices d;
    // Byte 0 holds keypads 1..4 in bits 0..3 and receivers 1..4 in bits 4..7.
    for (int i = 0; i < 4; ++i) {
        d.keypads[static_cast<std::size_t>(i)] = bitAt(data, 0, i);
        d.receivers[static_cast<std::size_t>(i)] = bitAt(data, 0, 4 + i);
    }
    return d;
}

int mezvinBusDeviceCount(std::uint8_t model)
{
    // How many of the four decoded slots to show per kind: two on the Drumel, four otherwise.
    return model == kDrumel ? 2 : 4;
}

Connections decodeConnections(std::span<const std::uint8_t> data)
{
    Connections c;
    c.technology = at(data, 0);
    // Byte 0 is the technology code; byte 1 holds three Ethernet flags in bits 0..2 and three
    // cellular flags in bits 4..6.
    for (int i = 0; i < 3; ++i) {
        c.ethernet[static_cast<std::size_t>(i)] = bitAt(data, 1, i);
        c.cellular[static_cast<std::size_t>(i)] = bitAt(data, 1, 4 + i);
    }
    return c;
}

QString technologyText(int technology)
{
    switch (technology) {
    case 0:
        return QStringLiteral("GPRS");
    case 1:
        return QStringLiteral("3G");
    case 2:
        return QStringLiteral("4G");
    default:
        return Translate("Sem conexão");
    }
}

// Builds the arm choices from the model and, when partitioned, from which zones the record assigns
// to partitions A and B and which allow stay.
MezvinChoices mezvinChoices(std::uint8_t model, bool partitionFlag, std::span<const std::uint8_t> record)
{
    MezvinChoices c;
    // Partitioning is only possible on the Mezvin, whatever the flag says.
    c.ledBVisible = model == kMezvin;
    c.partitioned = model == kMezvin && partitionFlag;
    if (!c.partitioned) {
        // Without partitions only Full and Stay are offered, and Full is preselected.
        for (MezvinChoice choice : {MezvinChoice::Full, MezvinChoice::Stay}) {
            c.visible[index(choice)] = true;
            c.enabled[index(choice)] = true;
        }
        c.selected = MezvinChoice::Full;
        return c;
    }

    bool zonesA = false, zonesB = false, stayA = false, stayB = false;
    // Partition A membership is the bitmap at byte 240, partition B at byte 248 and the stay flag
    // at byte 2563, one bit per zone.
    for (int z = 0; z < ZoneCount(model); ++z) {
        const bool stay = bitAt(record, 2563, z);
        // A zone set in both bitmaps counts only toward A.
        if (bitAt(record, 240, z)) {
            zonesA = true;
            stayA = stayA || stay;
        } else if (bitAt(record, 248, z)) {
            zonesB = true;
            stayB = stayB || stay;
        }
    }
    const std::array<MezvinChoice, 6> order = {MezvinChoice::AB,     MezvinChoice::A,     MezvinChoice::B,
                                               MezvinChoice::StayAB, MezvinChoice::StayA, MezvinChoice::StayB};
    c.enabled[index(MezvinChoice::AB)] = zonesA && zonesB;
    c.enabled[index(MezvinChoice::A)] = zonesA;
    c.enabled[index(MezvinChoice::B)] = zonesB;
    c.enabled[index(MezvinChoice::StayAB)] = stayA && stayB;
    c.enabled[index(MezvinChoice::StayA)] = stayA;
    c.enabled[index(MezvinChoice::StayB)] = stayB;
    c.selected = MezvinChoice::AB;
    for (MezvinChoice choice : order)
        c.visible[index(choice)] = true;
    // Preselects the first enabled choice in order; e.g. with only B zones, one of them
    // stay-capable, B and StayB are enabled and B is chosen. With none enabled AB stays selected.
    const auto first = std::find_if(order.begin(), order.end(), [&c](MezvinChoice x) { return c.enabled[index(x)]; });
    if (first != order.end())
        c.selected = *first;
    return c;
}

std::uint8_t mezvinSelectionByte(MezvinChoice choice)
{
    // Partitions are bits 1 (A) and 2 (B), and stay moves them to the high nibble; Full sends the
    // same byte as AB and Stay the same as StayAB.
    switch (choice) {
    case MezvinChoice::AB:
    case MezvinChoice::Full:
        return 3;
    case MezvinChoice::A:
        return 1;
    case MezvinChoice::B:
        return 2;
    case MezvinChoice::StayAB:
    case MezvinChoice::Stay:
        return 0x30;
    case MezvinChoice::StayA:
        return 0x10;
    case MezvinChoice::StayB:
        return 0x20;
    }
    // Reached only for a value outside the enum.
    return 3;
}

std::uint8_t mezvinCommonSelection(MezvinChoice choice)
{
    // Gives 1 for A, 2 for B and 0 for both; Stay counts as partition A here.
    switch (choice) {
    case MezvinChoice::A:
    case MezvinChoice::StayA:
    case MezvinChoice::Stay:
        return 1;
    case MezvinChoice::B:
    case MezvinChoice::StayB:
        return 2;
    case MezvinChoice::AB:
    case MezvinChoice::StayAB:
    case MezvinChoice::Full:
        break;
    }
    return 0;
}

std::span<const ResetOption> resetOptions()
{
    // Each entry pairs the reset code with its description.
    static constexpr ResetOption kOptions[] = {
        {2, "Reset dos nomes dos usuários"},
        {3, "Reset dos nomes de zonas"},
        {4, "Reset dos nomes dos dispositivos de barramento"},
        {7, "Reset dos dispositivos sem fio cadastrados na central"},
        {kResetProgramming, "Reset das programações da central"},
    };
    return kOptions;
}

// --- Firmware download -------------------------------------------------------

DownloadProgress downloadProgress(std::uint8_t percent)
{
    // A value of 255 marks both an ended and a failed download, and the percentage is clamped to
    // 100.
    DownloadProgress p;
    p.over = percent >= 100;
    p.failed = percent == 255;
    p.percent = std::min<int>(percent, 100);
    return p;
}

// Returns the box title and its message, the two message sentences joined by a carriage return.
std::pair<QString, QString> downloadEndBox(bool failed)
{
    if (failed)
        return {Translate("Erro"), Translate("Ocorreu erro na atualização da nova versão.") + QLatin1Char('\r') +
                                       Translate("Verifique a conexão e refaça o processo.")};
    return {Translate("Informação"), Translate("Download da nova versão concluído.") + QLatin1Char('\r') +
                                         Translate("Aguarde a central reiniciar.")};
}

// --- QEL Nortak --------------------------------------------------------------

NortakStatus decodeNortakStatus(std::span<const std::uint8_t> data)
{
    // 32 pairs of bytes from byte 3 (open, then violated) give 256 zone flags, covering bytes
    // 3..66.
    constexpr int kGroups = 32;
    NortakStatus s;
    s.model = at(data, 0);
    s.firmware = at(data, 1);
    s.armedBits = at(data, 2);
    s.open.assign(8 * kGroups, false);
    s.violated.assign(8 * kGroups, false);
    for (int g = 0; g < kGroups; ++g) {
        const std::uint8_t open = at(data, static_cast<std::size_t>(3 + 2 * g));
        const std::uint8_t violated = at(data, static_cast<std::size_t>(4 + 2 * g));
        for (int k = 0; k < 8; ++k) {
            // Zone index 8g + k, e.g. g = 1, k = 2 is index 10, read from bytes 5 and 6.
            s.open[static_cast<std::size_t>(8 * g + k)] = (open >> k) & 1u;
            s.violated[static_cast<std::size_t>(8 * g + k)] = (violated >> k) & 1u;
        }
    }
    // Byte 67 is not used.
    s.supplyRaw = at(data, 68) << 8 | at(data, 69);
    s.batteryRaw = at(data, 70) << 8 | at(data, 71);
    s.hour = at(data, 72);
    s.minute = at(data, 73);
    s.day = at(data, 74);
    s.month = at(data, 75);
    s.year = at(data, 76);
    // Sixteen expander PGM flags start at byte 77.
    for (int i = 0; i < 16; ++i)
        s.expanderPgm[static_cast<std::size_t>(i)] = bitAt(data, 77, i);
    return s;
}

QString nortakModelText(std::uint8_t model)
{
    if (model == kNortak)
        return QStringLiteral("QEL Nortak");
    return QStringLiteral("QEL ") + hexByte(model);
}

QStringList nortakTroubleTexts(std::span<const std::uint8_t> data)
{
    // Slots never assigned below stay empty, so their bits set produce no text through appendOnce.
    std::array<QString, 56> names;
    names[0] = Translate("Falta de rede elétrica");
    names[1] = Translate("Bateria baixa");
    names[2] = Translate("Bateria ausente ou invertida");
    names[3] = Translate("Bateria em curto-circuito");
    names[4] = Translate("Sobrecarga na saída auxiliar");
    const QString keypad = Translate("Problema teclado");
    const QString receiver = Translate("Problema receptor");
    const QString pgmExpander = Translate("Problema expansor PGM");
    const QString zoneExpander = Translate("Problema expansor Zonas");
    const QString keypadTamper = Translate("Tamper teclado");
    for (int i = 0; i < 4; ++i) {
        names[static_cast<std::size_t>(8 + i)] = numbered(keypad, i + 1);
        names[static_cast<std::size_t>(12 + i)] = numbered(receiver, i + 1);
        names[static_cast<std::size_t>(16 + i)] = numbered(pgmExpander, i + 1);
        // Receivers 5..8 sit at slots 26..29, apart from receivers 1..4 at 12..15.
        names[static_cast<std::size_t>(26 + i)] = numbered(receiver, i + 5);
        names[static_cast<std::size_t>(44 + i)] = numbered(keypadTamper, i + 1);
    }
    for (int i = 0; i < 6; ++i) {
        names[static_cast<std::size_t>(20 + i)] = numbered(zoneExpander, i + 1);
        names[static_cast<std::size_t>(31 + i)] = numbered(zoneExpander, i + 7);
    }
    names[48] = Translate("Corte do fio da sirene");
    names[49] = Translate("Curto-circuito no fio da sirene");
    names[51] = Translate("Falha ao comunicar evento");

    QStringList list;
    // The 56 named bits cover bytes 0..6.
    for (int n = 0; n < static_cast<int>(names.size()); ++n) {
        if (bitAt(data, 0, n))
            appendOnce(list, names[static_cast<std::size_t>(n)]);
    }
    // Bit n of the bitmap at firstByte names zone firstZone + n; zones above the Nortak's zone
    // count are dropped.
    auto zoneBits = [&](std::size_t firstByte, int bytes, int firstZone, const QString &stem) {
        for (int n = 0; n < 8 * bytes; ++n) {
            const int zone = n + firstZone;
            if (zone <= kNortakZones && bitAt(data, firstByte, n))
                appendOnce(list, numbered(stem, zone));
        }
    };
    // Low-battery bits begin at zone 65, e.g. bit 0 of byte 7 names zone 65.
    zoneBits(7, 17, 65, Translate("Bateria baixa em sensor da zona"));
    zoneBits(25, 14, 1, Translate("Tamper na zona"));
    zoneBits(40, 28, 1, Translate("Curto-circuito na zona"));
    return list;
}

NortakBusDevices decodeNortakBusDevices(std::span<const std::uint8_t> data)
{
    NortakBusDevices d;
    for (std::size_t i = 0; i < 4; ++i) {
        const int k = static_cast<int>(i);
        // Bytes 0 and 1 hold keypads, receivers 1..4, PGM expanders and zone expanders 1..4; bytes
        // 2 and 3 hold the rest.
        d.keypads[i] = bitAt(data, 0, k);
        d.receivers[i] = bitAt(data, 0, 4 + k);
        d.pgmExpanders[i] = bitAt(data, 1, k);
        d.zoneExpanders[i] = bitAt(data, 1, 4 + k);
        // Receivers 5..8 are bits 2..5 of byte 2.
        d.receivers[4 + i] = bitAt(data, 2, 2 + k);
    }
    // Zone expanders 5, 6 and 7 are bits 0, 1 and 7 of byte 2, and receiver 9 is bit 6 between
    // them.
    d.zoneExpanders[4] = bitAt(data, 2, 0);
    d.zoneExpanders[5] = bitAt(data, 2, 1);
    d.receivers[8] = bitAt(data, 2, 6);
    d.zoneExpanders[6] = bitAt(data, 2, 7);
    for (std::size_t i = 0; i < 5; ++i)
        d.zoneExpanders[7 + i] = bitAt(data, 3, static_cast<int>(i));
    return d;
}

bool nortakPartitionHasZones(std::span<const std::uint8_t> record, int partition)
{
    // Only partitions 0..7 exist; any other index has no zones.
    if (partition < 0 || partition > 7)
        return false;
    // Each partition has a 32-byte zone block from byte 41, e.g. partition 2 uses bytes 105..136;
    // any nonzero byte means it has a zone.
    const std::size_t first = static_cast<std::size_t>(41 + 32 * partition);
    for (std::size_t i = 0; i < 32; ++i) {
        if (at(record, first + i) != 0)
            return true;
    }
    return false;
}

QString nortakOutputCaption(int tag)
{
    if (tag == 1)
        return Translate("PGM da central");
    if (tag >= 2 && tag <= 17)
        return QStringLiteral("PGM%1 do MDP%2").arg((tag - 2) % 4 + 1).arg((tag - 2) / 4 + 1);
    // Wireless PGMs are numbered from 1 at tag 18; tags outside every range give an empty caption.
    if (tag >= 18 && tag <= kNortakOutputs)
        return QStringLiteral("PGM SF %1").arg(tag - 17);
    return {};
}

// --- GPRS communicator -------------------------------------------------------

GprsStatus decodeGprsStatus(std::span<const std::uint8_t> data)
{
    GprsStatus s;
    s.model = at(data, 0);
    s.firmware = at(data, 1);
    // Byte 1 is read both as the firmware number and as the start of a firmware text of at most
    // three characters.
    s.firmwareText = characters(data, 1, 3);
    s.digitalInput = at(data, 4) != 0;
    s.gsmLevel = at(data, 5);
    // The line counts as present only when byte 6 is exactly 1.
    s.linePresent = at(data, 6) == 1;
    // The line-switch LED is on when byte 7 is zero.
    s.lineSwitchLed = at(data, 7) == 0;
    s.pgmLed = at(data, 8) != 0;
    // IMEI is at most 15 characters from byte 9.
    s.imei = characters(data, 9, 15);
    return s;
}

QString gprsModelText(std::uint8_t model)
{
    return model == kGalvir ? QStringLiteral("QEL Galvir") : Translate("Desconhecido");
}

QString digitalInputText(bool enabled)
{
    return enabled ? Translate("Habilitada") : Translate("Desabilitada");
}

QString lineText(bool present)
{
    return present ? Translate("Linha presente") : Translate("Linha ausente");
}

} // namespace qel::online
