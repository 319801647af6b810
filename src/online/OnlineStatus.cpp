/*
 * Decodes the panel's online answers into plain values and texts for the online pages, choosing
 * the byte layout by variant. onlineVariant maps a model's catalogue frame kind to a variant, and
 * variantLayout gives that variant's sizes, which decodeStatus and onlineZoneCount use to place
 * the zone groups and the fields after them. The trouble, function and bypass decoders turn
 * bitmaps into texts and flags, while armState and armHistoryCode turn the selection and armed
 * bits into a caption and a history code. TroubleTicker keeps a five-row scroll fed with one
 * trouble per tick.
 */
#include "online/OnlineStatus.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "online/BypassSelection.h"
#include "online/OnlineFamilies.h"

#include <QLocale>

#include <algorithm>

namespace qel::online {
namespace {

// Bounds-checked read: an index past the answer yields 0, so a short answer decodes as all-clear
// instead of reading outside the span.
std::uint8_t at(std::span<const std::uint8_t> data, std::size_t i)
{
    return i < data.size() ? data[i] : 0;
}

// Zero-pads to two digits, so 7 gives "07"; a value of 100 or more is not cut and gives three
// digits.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The program speaks Portuguese: numbers with a decimal comma, weekday names
// of Brazil.
QLocale panelLocale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// The year byte is an offset from 2000; a zero day or month, as from an unset clock, makes an
// invalid QDate, which the date and weekday texts test for.
QDate panelDate(const PanelStatus &status)
{
    return QDate(2000 + status.year, status.month, status.day);
}

// Keeps only the first occurrence, so a text produced by two bits (same stem and zone) is listed
// once; each append does a linear search.
void appendOnce(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
}

} // namespace

OnlineVariant onlineVariant(std::uint8_t model)
{
    // Plain Online falls through to Common along with any kind not listed.
    switch (modelInfo(model).onlineFrame) {
    case OnlineFrameKind::OnlineNovo:
        return OnlineVariant::Novo;
    case OnlineFrameKind::OnlineQELMezvin:
        return OnlineVariant::Mezvin;
    case OnlineFrameKind::OnlineQELNortak:
        return OnlineVariant::Nortak;
    case OnlineFrameKind::OnlineGPRS:
        return OnlineVariant::Gprs;
    case OnlineFrameKind::Online:
        break;
    }
    return OnlineVariant::Common;
}

bool commonOnlinePage(std::uint8_t model)
{
    const OnlineFrameKind kind = modelInfo(model).onlineFrame;
    return kind == OnlineFrameKind::Online || kind == OnlineFrameKind::OnlineNovo;
}

VariantLayout variantLayout(OnlineVariant variant)
{
    switch (variant) {
    case OnlineVariant::Novo:
        return {.zoneGroups = 8,
                .partitions = 4,
                .statusBytes = 36,
                .troubleBytes = 27,
                .partitionReads = 3,
                .pgmOutputs = 19};
    case OnlineVariant::Mezvin:
        return {.zoneGroups = 6,
                .partitions = 2,
                .statusBytes = 25,
                .troubleBytes = 19,
                .partitionReads = 3,
                .pgmOutputs = 2};
    case OnlineVariant::Nortak:
        return {.zoneGroups = 32,
                .partitions = 8,
                .statusBytes = 79,
                .troubleBytes = 68,
                .partitionReads = 1,
                .pgmOutputs = kNortakOutputs};
    case OnlineVariant::Gprs:
        return {.zoneGroups = 0,
                .partitions = 0,
                .statusBytes = 24,
                .troubleBytes = 0,
                .partitionReads = 0,
                .pgmOutputs = 1};
    case OnlineVariant::Common:
        break;
    }
    // Common has Mezvin's status shape (6 groups, 25 bytes) but a 15-byte trouble answer and two
    // partition reads.
    return {
        .zoneGroups = 6, .partitions = 2, .statusBytes = 25, .troubleBytes = 15, .partitionReads = 2, .pgmOutputs = 2};
}

int onlineZoneCount(std::uint8_t model)
{
    switch (onlineVariant(model)) {
    case OnlineVariant::Mezvin:
        return 48; // QEL Drumel's zones 13..24 are not there but keep their places
    case OnlineVariant::Nortak:
        return 250;
    case OnlineVariant::Gprs:
        return 0;
    default:
        // Capped by what the status answer carries: a Common model with 40 zones and 6 groups
        // shows min(40, 48) = 40 zones, and one with 64 zones would show 48.
        return std::min(ZoneCount(model), 8 * variantLayout(onlineVariant(model)).zoneGroups);
    }
}

int onlineOutputCount(std::uint8_t model)
{
    const OnlineVariant variant = onlineVariant(model);
    // Common models take the count from the catalogue flag; every other variant takes it from its
    // layout.
    if (variant == OnlineVariant::Common)
        return modelInfo(model).singlePgmAtBit5 ? 1 : 2;
    return variantLayout(variant).pgmOutputs;
}

PanelStatus decodeStatus(std::span<const std::uint8_t> data, OnlineVariant variant)
{
    // Zone group g has its open byte at 3 + 2g and its violated byte at 4 + 2g, and bit k is zone
    // 8g + k + 1. With 6 groups the groups end at byte 14, byte 15 is skipped, and v = 16: supply
    // 16-17, battery 18-19, then hour, minute, day, month and year at 20..24. With Novo's 8 groups
    // v = 20 and the PGM word sits at 29-30.
    const VariantLayout layout = variantLayout(variant);
    PanelStatus s;
    s.model = at(data, 0);
    s.firmware = at(data, 1);
    s.armedBits = at(data, 2);
    const int zones = 8 * layout.zoneGroups;
    s.open.assign(static_cast<std::size_t>(zones), false);
    s.violated.assign(static_cast<std::size_t>(zones), false);
    for (int g = 0; g < layout.zoneGroups; ++g) {
        const std::uint8_t open = at(data, static_cast<std::size_t>(3 + 2 * g));
        const std::uint8_t violated = at(data, static_cast<std::size_t>(4 + 2 * g));
        for (int k = 0; k < 8; ++k) {
            s.open[static_cast<std::size_t>(8 * g + k)] = (open >> k) & 1u;
            s.violated[static_cast<std::size_t>(8 * g + k)] = (violated >> k) & 1u;
        }
    }
    // After the zone groups one byte is not used.
    const std::size_t v = static_cast<std::size_t>(3 + 2 * layout.zoneGroups + 1);
    // Both voltages are big-endian: the first byte is the high one.
    s.supplyRaw = at(data, v) << 8 | at(data, v + 1);
    s.batteryRaw = at(data, v + 2) << 8 | at(data, v + 3);
    s.hour = at(data, v + 4);
    s.minute = at(data, v + 5);
    s.day = at(data, v + 6);
    s.month = at(data, v + 7);
    s.year = at(data, v + 8);
    if (variant == OnlineVariant::Novo)
        s.pgm4to19 = static_cast<std::uint16_t>(at(data, v + 9) | at(data, v + 10) << 8);
    return s;
}

QString panelTimeText(const PanelStatus &status)
{
    return twoDigits(status.hour) + QLatin1Char(':') + twoDigits(status.minute);
}

QString panelDateText(const PanelStatus &status)
{
    if (!panelDate(status).isValid())
        return {};
    // Example: day 5, month 3 and year byte 24 give "05/03/2024".
    return twoDigits(status.day) + QLatin1Char('/') + twoDigits(status.month) + QLatin1Char('/') +
           QStringLiteral("%1").arg(2000 + status.year, 4, 10, QLatin1Char('0'));
}

QString panelWeekdayText(const PanelStatus &status)
{
    const QDate date = panelDate(status);
    // dayOfWeek runs 1 (Monday) .. 7 (Sunday), as QLocale::dayName expects; the name is the
    // Brazilian Portuguese one whatever the program's language.
    return date.isValid() ? panelLocale().dayName(date.dayOfWeek(), QLocale::LongFormat) : QString();
}

double voltage(int raw, std::uint8_t model)
{
    return raw * modelInfo(model).voltageFactor;
}

QString voltageText(int raw, std::uint8_t model)
{
    // Uses the decimal comma of panelLocale: with a factor of 0.01, raw 1380 would read "13,80 V".
    return panelLocale().toString(voltage(raw, model), 'f', 2) + QStringLiteral(" V");
}

QString onlineModelText(std::uint8_t model, OnlineVariant variant)
{
    // Only an unknown Common code gets the hex name, e.g. code 0x3A gives "QEL 203A"; Nortak and
    // the communicator name themselves, and any other case takes the catalogue's name.
    if (variant == OnlineVariant::Common && findModel(model) == nullptr)
        return QStringLiteral("QEL 20") + QStringLiteral("%1").arg(model, 2, 16, QLatin1Char('0')).toUpper();
    if (variant == OnlineVariant::Nortak)
        return nortakModelText(model);
    if (variant == OnlineVariant::Gprs)
        return gprsModelText(model);
    return ModelName(model);
}

std::array<QString, 43> troubleNames(OnlineVariant variant)
{
    std::array<QString, 43> names;
    // Bits without a name keep their two-digit number as text, so a set bit 5 shows "05"; entries
    // 40..42 are stems that the caller completes with a zone number.
    for (int n = 0; n < 40; ++n)
        names[static_cast<std::size_t>(n)] = twoDigits(n);
    names[0] = Translate("Falta de rede elétrica");
    names[1] = Translate("Bateria baixa");
    names[2] = Translate("Bateria ausente ou invertida");
    names[3] = Translate("Bateria em curto-circuito");
    names[4] = Translate("Sobrecarga na saída auxiliar");
    for (int i = 0; i < 4; ++i) {
        const QString number = QLatin1Char(' ') + QString::number(i + 1);
        names[static_cast<std::size_t>(8 + i)] = Translate("Problema teclado") + number;
        names[static_cast<std::size_t>(12 + i)] = Translate("Problema receptor") + number;
        names[static_cast<std::size_t>(28 + i)] = Translate("Tamper teclado") + number;
    }
    names[32] = Translate("Corte do fio da sirene");
    names[33] = Translate("Curto-circuito no fio da sirene");
    names[34] = Translate("Corte de linha telefônica");
    names[35] = Translate("Falha ao comunicar evento");
    names[40] = Translate("Bateria baixa em sensor da zona");
    names[41] = Translate("Tamper na zona");
    names[42] = Translate("Curto-circuito na zona");
    // On Novo, bits 16..19 and 20..25 name the PGM and zone expanders instead of numbers.
    if (variant == OnlineVariant::Novo) {
        for (int i = 0; i < 4; ++i)
            names[static_cast<std::size_t>(16 + i)] =
                Translate("Problema expansor PGM") + QLatin1Char(' ') + QString::number(i + 1);
        for (int i = 0; i < 6; ++i)
            names[static_cast<std::size_t>(20 + i)] =
                Translate("Problema expansor Zonas") + QLatin1Char(' ') + QString::number(i + 1);
    }
    return names;
}

QStringList troubleTexts(std::span<const std::uint8_t> data, std::uint8_t model, OnlineVariant variant)
{
    const std::array<QString, 43> names = troubleNames(variant);
    // QEL Fosken's answer holds bits 0..39 only; the zone troubles follow as
    // zone bitmaps of their own.
    const int bitBytes = variant == OnlineVariant::Novo ? 5 : 15;
    // Low-battery bits 40..87 become zone n - offset; with an offset of 0 these bits are ignored.
    const int offset = modelInfo(model).lowBatteryTroubleOffset;
    QStringList list;
    auto stem = [&](int index, int zone) {
        appendOnce(list, names[static_cast<std::size_t>(index)] + QLatin1Char(' ') + QString::number(zone));
    };
    for (int n = 0; n < 8 * bitBytes; ++n) {
        if (!((at(data, static_cast<std::size_t>(n / 8)) >> (n % 8)) & 1u))
            continue;
        if (n < 40)
            appendOnce(list, names[static_cast<std::size_t>(n)]);
        else if (n < 88) {
            if (offset != 0)
                stem(40, n - offset);
        } else if (n < 96)
            stem(41, n - 87);
        else if (n < 104)
            stem(41, n - 85);
        else if (n < 112)
            stem(42, n - 103);
        else
            stem(42, n - 101);
    }
    if (variant == OnlineVariant::Novo) {
        // Bit k of byte firstByte + i is zone firstZone + 8i + k: low-battery byte 5 bit 0 is zone
        // 17, and byte 10 bit 7 is zone 64.
        auto zoneBits = [&](int firstByte, int bytes, int firstZone, int stemIndex) {
            for (int i = 0; i < bytes; ++i) {
                for (int k = 0; k < 8; ++k) {
                    if ((at(data, static_cast<std::size_t>(firstByte + i)) >> k) & 1u)
                        stem(stemIndex, 8 * i + k + firstZone);
                }
            }
        };
        zoneBits(5, 6, 17, 40); // low battery of the wireless sensors, zones 17..64
        zoneBits(11, 8, 1, 41); // tamper, zones 1..64
        zoneBits(19, 8, 1, 42); // short circuit, zones 1..64
    }
    return list;
}

Functions decodeFunctions(std::uint8_t bits, std::uint8_t model, OnlineVariant variant)
{
    Functions f;
    // The siren is bit 2 on every model; single-PGM Common models keep PGM 1 at bit 5 and leave
    // PGM 2 false, the others have PGM 1 at bit 6 and PGM 2 at bit 5, and Novo adds PGM 3 at bit
    // 4.
    f.siren = bits & 0x04;
    if (variant == OnlineVariant::Common && modelInfo(model).singlePgmAtBit5) {
        f.pgm[0] = bits & 0x20;
        return f;
    }
    f.pgm[0] = bits & 0x40;
    f.pgm[1] = bits & 0x20;
    if (variant == OnlineVariant::Novo)
        f.pgm[2] = bits & 0x10;
    return f;
}

std::vector<bool> decodeBypassed(std::span<const std::uint8_t> data, int bytes)
{
    // Bit k of byte i lands at index 8i + k, zone 8i + k + 1; bytes the answer does not carry read
    // as not bypassed.
    std::vector<bool> zones(static_cast<std::size_t>(8 * bytes), false);
    for (int i = 0; i < bytes; ++i) {
        for (int k = 0; k < 8; ++k)
            zones[static_cast<std::size_t>(8 * i + k)] = (at(data, static_cast<std::size_t>(i)) >> k) & 1u;
    }
    return zones;
}

std::vector<std::uint8_t> bypassBitmap(const QStringList &zones, int bytes, bool clear)
{
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(bytes), 0);
    if (clear)
        return bitmap;
    for (int i = 0; i < bytes; ++i) {
        for (int k = 0; k < 8; ++k) {
            // Each of the 8·bytes zones is looked up by its bypass text in `zones`; texts naming
            // no zone in range are ignored.
            if (zones.contains(bypassZoneText(8 * i + k + 1)))
                bitmap[static_cast<std::size_t>(i)] |= static_cast<std::uint8_t>(1u << k);
        }
    }
    return bitmap;
}

ArmState armState(OnlineVariant variant, std::uint8_t selection, std::uint8_t armedBits, bool partitioned)
{
    ArmState s;
    s.clearAlarmsAllowed = true;
    // Novo looks only at partitions A..D (the low nibble), Nortak at all eight bits; both use one
    // caption and never block clearing alarms.
    if (variant == OnlineVariant::Novo || variant == OnlineVariant::Nortak) {
        // QEL Nortak is armed when any of its eight partitions is.
        s.armed = variant == OnlineVariant::Novo ? (armedBits & 0x0F) != 0 : armedBits != 0;
        s.caption = QStringLiteral("Alterar estado");
        return s;
    }
    const bool a = armedBits & 0x01;
    const bool b = armedBits & 0x02;
    switch (selection) {
    case 1:
        s.armed = a;
        break;
    case 2:
        s.armed = b;
        break;
    // Any selection other than 1 or 2 means both partitions or complete: armed when A is armed on
    // an unpartitioned panel, or when A and B both are. Example: partitioned, armedBits 0x01,
    // selection 0 gives not armed, caption "Ativar", and clearing alarms allowed.
    default:
        s.armed = (a && !partitioned) || (a && b);
        s.clearAlarmsAllowed = !s.armed;
        break;
    }
    s.caption = s.armed ? QStringLiteral("Desativar") : QStringLiteral("Ativar");
    return s;
}

int armHistoryCode(OnlineVariant variant, bool partitioned, bool armed, std::uint8_t selection)
{
    // Unpartitioned codes: 80 disarm, 81 night disarm, 85 arm, 86 night arm. On Novo any box in
    // the high nibble is a night arming, so selection 0x10 while armed gives 86.
    if (!partitioned) {
        // QEL Fosken's mask holds "Completo" in bit 0 and "Stay" in bit 4:
        // only the stay box makes a night arming.
        // QEL Nortak has no stay arming; QEL Mezvin passes its choice as
        // TFrameOnline's selection.
        bool night = selection == 1;
        if (variant == OnlineVariant::Novo)
            night = (selection & 0xF0) != 0;
        else if (variant == OnlineVariant::Nortak)
            night = false;
        if (armed)
            return night ? 86 : 85;
        return night ? 81 : 80;
    }
    // Partitioned codes by selection 1, 2, other: arm 87, 88, 89; disarm 82, 83, 84.
    if (armed)
        return selection == 1 ? 87 : selection == 2 ? 88 : 89;
    return selection == 1 ? 82 : selection == 2 ? 83 : 84;
}

std::array<std::uint8_t, 7> clockBytes(const QDateTime &when)
{
    // Packed BCD puts the tens in the high nibble: 45 becomes 0x45. Qt's dayOfWeek 7 (Sunday)
    // becomes 0 by the modulo, and Monday stays 1.
    auto bcd = [](int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); };
    const QDate d = when.date();
    const QTime t = when.time();
    return {bcd(d.year() - 2000), bcd(d.month()),  bcd(d.day()),          bcd(t.hour()),
            bcd(t.minute()),      bcd(t.second()), bcd(d.dayOfWeek() % 7)};
}

ZoneLook zoneLook(bool open, bool violated, ZoneDisplay display)
{
    // Violation wins unless only open zones are shown; under All a zone both violated and open
    // gets its own look, and under Violated an open zone with no violation stays Plain.
    if (violated && display != ZoneDisplay::Open)
        return display == ZoneDisplay::All && open ? ZoneLook::ViolatedAndOpen : ZoneLook::Violated;
    if (open && display != ZoneDisplay::Violated)
        return ZoneLook::Open;
    return ZoneLook::Plain;
}

void TroubleTicker::tick(const QStringList &troubles)
{
    // The rows move up one and the last one is cleared, so the top row drops off each tick.
    std::rotate(m_rows.begin(), m_rows.begin() + 1, m_rows.end());
    m_rows.back().clear();
    const int size = static_cast<int>(troubles.size());
    // The trouble at m_index goes in only when none of the upper four rows shows it. With troubles
    // X and Y the last row shows X, then Y, then stays blank until both have scrolled off the top.
    // If the list shrank below m_index, nothing is written this tick.
    if (size > 0 && m_index < size) {
        const QString &next = troubles.at(m_index);
        if (std::find(m_rows.begin(), m_rows.end() - 1, next) == m_rows.end() - 1)
            m_rows.back() = next;
    }
    // Wraps to the first trouble after the last one, and also when the list is empty.
    m_index = m_index + 1 < size ? m_index + 1 : 0;
}

void TroubleTicker::clear()
{
    // Blanks every row and starts again from the first trouble.
    m_rows = {};
    m_index = 0;
}

} // namespace qel::online
