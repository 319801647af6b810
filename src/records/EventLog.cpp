/*
 * Turns the panel's event ring, kEventRecords records of kEventRecordBytes each, into lines for
 * display. eventFormat takes the per-model layout from the model catalogue and the firmware,
 * decodeEvent unpacks one record's flags, code, zone or user and packed date, and eventDescription
 * maps the code to a translated text from one of three tables. eventLines decodes every slot,
 * numbers it relative to the last written one and sorts the result, while eventDump shows the raw
 * bytes. eventColumnTitles and eventCells give the grid headers and the cells of a line in the
 * same order.
 */
#include "records/EventLog.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"

#include <algorithm>
#include <utility>

namespace qel::records {
namespace {

// One code and its untranslated text; the text goes through Translate only when shown.
struct CodeText {
    std::uint8_t code;
    const char *text;
};

// QEL Nortak, QEL Mezvin, QEL Drumel and QEL Fosken; codes 45..47 and
// 173..175 depend on the firmware (below).
constexpr CodeText kExtendedTexts[] = {
    {0, "Ativação pelo usuário"},
    {1, "Ativação Parcial"},
    {2, "Restauração de Disparo de Zona"},
    {3, "Restauração de Disparo de Zona 24h"},
    {4, "Restauração de Disparo Silencioso"},
    {5, "Restauração de Disparo Perimetral"},
    {6, "Restauração do Corte de Fiação dos Sensores"},
    {7, "Restauração do curto-circuito na fiação dos sensores"},
    {8, "Restauração do tamper do sensor"},
    {9, "Restauração do problema no dispositivo do barramento"},
    {10, "Restauração do tamper do teclado"},
    {13, "Restauração da falha na rede elétrica"},
    {14, "Restauração da bateria principal baixa ou em curto-cicuito"},
    {15, "Restauração do bateria principal ausente ou invertida"},
    {16, "Restauração da sobrecarga na saída auxiliar"},
    {17, "Restauração do corte ou curto-circuito na sirene"},
    {18, "Restauração da falha na linha telefônica"},
    {19, "Restauração da bateria baixa de sensor sem fio"},
    {20, "Ativação via App"},
    {21, "Auto-ativação"},
    {22, "Ativação por uma tecla"},
    {24, "Restauração do disparo ou pânico de incêndio"},
    {42, "Restauração da supervisão Smart"},
    {43, "Desacionamento de PGM"},
    {48, "Restauração rede elétrica módulo expansão"},
    {49, "Exclusão de dispositivo RF"},
    {50, "Exclusão de senha"},
    {53, "Zona desabilitada"},
    {54, "Restauração do alarme de porta aberta"},
    {55, "Ativação Stay via App"},
    {56, "Ativação via Controle Remoto"},
    {57, "Ativação Stay via Controle Remoto"},
    {58, "Ativação via Entrada Liga"},
    {128, "Desativação pelo usuário"},
    {130, "Disparo de Zona"},
    {131, "Disparo de Zona 24h"},
    {132, "Disparo Silencioso"},
    {133, "Disparo Perimetral"},
    {134, "Corte de Fiação dos Sensores"},
    {135, "Curto-circuito na fiação dos sensores"},
    {136, "Tamper do sensor"},
    {137, "Problema no dispositivo do barramento"},
    {138, "Tamper do teclado"},
    {139, "Anulação temporária da zona"},
    {140, "Anulação por disparo"},
    {141, "Falha na rede elétrica"},
    {142, "Bateria principal baixa ou em curto-cicuito"},
    {143, "Bateria principal ausente ou invertida"},
    {144, "Sobrecarga na saída auxiliar"},
    {145, "Corte ou curto-circuito na sirene"},
    {146, "Falha na linha telefônica"},
    {147, "Bateria baixa de sensor sem fio"},
    {148, "Desativação via App"},
    {149, "Auto-desativação"},
    {151, "Emergência médica"},
    {152, "Disparo ou pânico de incêndio"},
    {153, "Senha de coação"},
    {154, "Pânico Silencioso"},
    {155, "Pânico audível ou silencioso"},
    {156, "Reset pelo modo de programação"},
    {157, "Alteração da programação do painel"},
    {158, "Falha ao comunicar eventos"},
    {159, "Senha incorreta"},
    {160, "Acesso remoto pelo software de download/ upload"},
    {161, "Falha no download"},
    {162, "Teste manual"},
    {163, "Teste periódico"},
    {164, "Solicitação de manutenção"},
    {165, "Reset de buffer de eventos"},
    {166, "Log de eventos cheio"},
    {167, "Data e hora foram reiniciadas"},
    {170, "Falha da supervisão Smart"},
    {171, "Acionamento de PGM"},
    {172, "Toque de porteiro"},
    {176, "Falha na rede elétrica módulo expansão"},
    {177, "Inclusão de dispositivo RF"},
    {178, "Inclusão/cadastro de senha"},
    {179, "Atualização do FW com sucesso"},
    {180, "Falha na atualização do FW"},
    {181, "Zona habilitada"},
    {182, "Alarme de porta aberta"},
    {184, "Desativação via Controle Remoto"},
    {186, "Desativação via Entrada Liga"},
};

// Codes 45..47 and 173..175: newer firmware, then older (nullptr: none).
struct FirmwareText {
    // newer is used when the format has newTexts set, older otherwise; either may be null.
    std::uint8_t code;
    const char *newer;
    const char *older;
};
// Searched before kExtendedTexts and none of these codes is listed there, so a null entry (code
// 173 with newer texts) gives no text at all.
constexpr FirmwareText kFirmwareTexts[] = {
    {45, "Adição de dispositivo no barramento", "Falha no início da ronda"},
    {46, "Restauração da falha no Keep Alive do GPRS", "Falha no final da ronda"},
    {47, "Restauração da falha no Keep Alive da ETH", "Falha na zona da ronda"},
    {173, nullptr, "Início da ronda"},
    {174, "Falha no Keep Alive do GPRS", "Final da ronda"},
    {175, "Falha no Keep Alive da ETH", "Zona de ronda ok"},
};

// The other models: a code c below 128 takes entry c, 128 and above entry
// c - 128 + 42.
constexpr const char *kCommonTexts[] = {
    "Ativação pelo usuário",
    "Ativação parcial/noturna",
    "Restauração",
    "Restauração 24H",
    "Restauração silenciosa",
    "Restauração Perimetral",
    "Restauração de fiação aberta",
    "Restauração de curto-circuito na zona",
    "Restauração de tamper na zona",
    "Restauração de problema em periférico(teclado ou receptor)",
    "Restauração de tamper no teclado",
    "Desativação de bypass na zona",
    "Desativação de bypass por disparo",
    "Restauração de alimentação AC",
    "Restauração de bateria baixa ou em curto-circuito",
    "Restauração de bateria ausente ou invertida",
    "Restauração de sobrecorrente na saída auxiliar",
    "Restauração de Problema na Sirene",
    "Restauração de Linha Telefônica",
    "Restauração da bateria do sensor sem fio",
    "Ativação remota",
    "Auto-ativação",
    "Ativação rápida",
    "Restauração de emergência médica",
    "Restauração de alarme de incêndio",
    "*1*",
    "Restauração de pânico silencioso",
    "Restauração de pânico audível",
    "*2*",
    "*3*",
    "*4*",
    "*5*",
    "*6*",
    "*7*",
    "*8*",
    "*9*",
    "*10*",
    "*11*",
    "*12*",
    "*13*",
    "*14*",
    "*15*",
    "Desativação pelo usuário",
    "Desativação parcial/noturna",
    "Disparo",
    "Disparo 24H",
    "Disparo silencioso",
    "Disparo perimetral",
    "Fiação dos sensores cortada",
    "Curto-circuito na zona",
    "Tamper na zona",
    "Problema em periférico(teclado ou receptor)",
    "Tamper no teclado",
    "Bypass na zona",
    "Bypass por disparo",
    "Perda de alimentação AC",
    "Bateria baixa ou em curto-circuito",
    "Bateria ausente ou invertida",
    "Sobrecorrente na saída auxiliar",
    "Problema na sirene",
    "Perda de linha telefônica",
    "Bateria baixa de sensores sem fio",
    "Desativação via App",
    "Auto-desativação",
    "*17*",
    "Emergência médica",
    "Alarme de Incêndio",
    "Coação",
    "Pânico Silencioso",
    "Pânico Audível",
    "Reset no Sistema",
    "Programação Alterada",
    "Falha de Comunicação",
    "Senha incorreta",
    "Acesso Remoto (Download/Upload)",
    "Falha em Acesso Remoto (Download/Upload)",
    "Teste Manual",
    "Teste Periódico",
    "Requisição de manutenção",
    "Reset do Buffer de Eventos",
    "Sobreposição de Eventos do Buffer",
    "Reset de data e hora",
    "*18*",
    "*19*",
    "Falha de supervisão Smart",
};
// 85 entries, so below 128 only codes 0..84 have text and from 128 only codes 128..170 (170 - 128
// + 42 = 84).
static_assert(std::size(kCommonTexts) == 85);

QString twoDigits(int value)
{
    // Zero-padded to at least two digits: 7 gives "07", 2024 stays "2024".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString hexByte(int value)
{
    // Two upper-case hex digits: 10 gives "0A", 171 gives "AB".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

std::uint8_t at(std::span<const std::uint8_t> data, std::size_t i)
{
    // Bytes past the end of a short ring read as 0, so a missing record decodes as not in use.
    return i < data.size() ? data[i] : 0;
}

} // namespace

// Copies the model's event layout from modelInfo; only newTexts depends on the firmware, through
// firmwareFrom.
EventFormat eventFormat(std::uint8_t model, std::uint8_t firmware)
{
    const ModelInfo info = modelInfo(model);
    EventFormat f;
    f.extended = info.extendedEvents;
    f.ringStart = info.eventRingStart;
    f.pointerAddress = info.eventPointerAddress;
    f.zoneBase = info.eventZoneBase;
    f.alwaysLongDate = info.longEventDates;
    f.newTexts = firmwareFrom(info.newEventTextsFrom, firmware);
    return f;
}

int lastEventIndex(std::uint8_t writePointer)
{
    // The record just before the write pointer, wrapping at zero: pointer 0 gives kEventRecords -
    // 1, pointer 5 gives 4.
    return writePointer == 0 ? kEventRecords - 1 : writePointer - 1;
}

// storedFirmware only affects which date layout is read.
EventRecord decodeEvent(std::span<const std::uint8_t, kEventRecordBytes> r, const EventFormat &format,
                        std::uint8_t storedFirmware)
{
    EventRecord e;
    // Byte 0: the top bit marks a used record; the blocked flag is bit 0x40 on extended formats
    // and 0x10 otherwise, and the partition is the low six or four bits.
    e.inUse = r[0] & 0x80;
    e.blocked = r[0] & (format.extended ? 0x40 : 0x10);
    e.partition = r[0] & (format.extended ? 0x3F : 0x0F);
    e.code = r[1];
    // The low nibble of byte 3 is scaled by zoneBase and added to byte 2: if zoneBase were 100,
    // r[3] 0x21 and r[2] 5 would give 1 * 100 + 5 = 105.
    e.zoneOrUser = (r[3] & 0x0F) * format.zoneBase + r[2];
    // Bytes 4..7 form a little-endian 32-bit word: seconds in bits 0-5, minutes 6-11, hours 12-16,
    // day 17-21.
    const std::uint32_t v =
        std::uint32_t(r[4]) | std::uint32_t(r[5]) << 8 | std::uint32_t(r[6]) << 16 | std::uint32_t(r[7]) << 24;
    e.second = static_cast<int>(v & 0x3F);
    e.minute = static_cast<int>((v >> 6) & 0x3F);
    e.hour = static_cast<int>((v >> 12) & 0x1F);
    e.day = static_cast<int>((v >> 17) & 0x1F);
    // The long form is read when the format always asks for it, or when the stored firmware is
    // 0x12 or above and the high nibble of byte 3 is non-zero.
    const bool longForm = format.alwaysLongDate || (storedFirmware >= 0x12 && (r[3] >> 4) != 0);
    if (longForm) {
        // Long form: month from the high nibble of byte 3, year from the low seven bits of byte 7.
        e.month = r[3] >> 4;
        e.year = 2000 + (r[7] & 0x7F);
    } else {
        // Short form: month in bits 22-25, year in bits 26-31, so 0..63 past 2000.
        e.month = static_cast<int>((v >> 22) & 0x0F);
        e.year = 2000 + static_cast<int>(v >> 26);
    }
    // QDate and QTime take impossible values as invalid, never as an error.
    const QDate date(e.year, e.month, e.day);
    const QTime time(e.hour, e.minute, e.second);
    // An impossible date such as month 0 or day 31 of month 2 leaves when invalid, while the raw
    // fields are still kept for display.
    if (date.isValid() && time.isValid())
        e.when = QDateTime(date, time, QTimeZone::utc());
    return e;
}

QString eventDescription(std::uint8_t code, const EventFormat &format)
{
    if (!format.extended) {
        // Code 130 gives index 130 - 128 + 42 = 44, "Disparo"; code 5 gives index 5.
        const int index = code < 128 ? code : code - 128 + 42;
        if (index >= static_cast<int>(std::size(kCommonTexts)))
            return {};
        return Translate(kCommonTexts[index]);
    }
    for (const FirmwareText &t : kFirmwareTexts) {
        if (t.code == code) {
            // A null entry gives an empty string, which eventText turns into its "not found" line.
            const char *text = format.newTexts ? t.newer : t.older;
            return text != nullptr ? Translate(text) : QString();
        }
    }
    for (const CodeText &t : kExtendedTexts) {
        if (t.code == code)
            return Translate(t.text);
    }
    return {};
}

namespace {

QString eventText(const EventRecord &e, const EventFormat &format)
{
    QString text = eventDescription(e.code, format);
    // Unknown codes show their hex: code 200 gives "Evento C8 não encontrado", each word
    // translated.
    if (text.isEmpty())
        return Translate("Evento") + QLatin1Char(' ') + hexByte(e.code) + QLatin1Char(' ') +
               Translate("não encontrado");
    // Only codes 0 and 128 with partition 1..4 get the partition named, inserted before "pelo
    // usuário" when the description contains it: partition 2 turns "Ativação pelo usuário" into
    // "Ativação partição B pelo usuário".
    if ((e.code == 0 || e.code == 128) && e.partition >= 1 && e.partition <= 4) {
        static constexpr const char *kPartitions[] = {"partição A", "partição B", "partição C", "partição D"};
        const QString byUser = Translate("pelo usuário");
        const qsizetype at = text.indexOf(byUser);
        if (at >= 0) {
            // The language file keys ignore case and hold "Partição A" as a
            // caption: inside the sentence it starts in lower case.
            QString partition = Translate(kPartitions[e.partition - 1]);
            if (!partition.isEmpty())
                partition[0] = partition[0].toLower();
            text.insert(at, partition + QLatin1Char(' '));
        }
    }
    return text;
}

} // namespace

std::vector<EventLine> eventLines(std::span<const std::uint8_t> ring, int last, const EventFormat &format,
                                  std::uint8_t storedFirmware)
{
    // A last index outside the ring is clamped into it.
    last = std::clamp(last, 0, kEventRecords - 1);
    std::vector<EventLine> lines;
    lines.reserve(kEventRecords);
    for (int i = 0; i < kEventRecords; ++i) {
        // Copied byte by byte through at(), so a ring shorter than kEventRecords records still
        // yields every slot, the missing ones as unused.
        std::array<std::uint8_t, kEventRecordBytes> bytes{};
        for (int k = 0; k < kEventRecordBytes; ++k)
            bytes[static_cast<std::size_t>(k)] = at(ring, static_cast<std::size_t>(kEventRecordBytes * i + k));
        EventLine line;
        line.index = i;
        // Rows count from the last written record: it gets kEventRecords and the slot after it
        // gets 1; with last 3, slot 4 is row 1 and slot 0 is row kEventRecords - 3.
        line.row = i > last ? i - last : i - last + kEventRecords;
        const EventRecord e = decodeEvent(bytes, format, storedFirmware);
        if (e.inUse) {
            line.inUse = true;
            line.blocked = e.blocked;
            // The raw decoded numbers are shown even when the date is impossible, and marked as
            // invalid after.
            line.dateTime = twoDigits(e.day) + QLatin1Char('/') + twoDigits(e.month) + QLatin1Char('/') +
                            twoDigits(e.year) + QLatin1Char(' ') + twoDigits(e.hour) + QLatin1Char(':') +
                            twoDigits(e.minute) + QLatin1Char(':') + twoDigits(e.second);
            if (!e.when.isValid())
                line.dateTime += QStringLiteral(" (") + Translate("data inválida") + QLatin1Char(')');
            line.when = e.when;
            line.event = eventText(e, format);
            line.zoneOrUser = QString::number(e.zoneOrUser);
            // For codes 43 and 171 the partition field is shown in hex, for every other code in
            // decimal.
            line.partition = e.code == 43 || e.code == 171 ? hexByte(e.partition) : QString::number(e.partition);
            line.account = QString::number(e.partition);
        }
        // Unused slots become lines too, with only index and row filled.
        lines.push_back(std::move(line));
    }
    // Lines with a valid time come first, newest first; all others, unused slots included, follow
    // in ascending row order, and stable_sort keeps fully equal lines in slot order.
    std::stable_sort(lines.begin(), lines.end(), [](const EventLine &a, const EventLine &b) {
        if (a.when.isValid() != b.when.isValid())
            return a.when.isValid();
        if (a.when.isValid()) {
            // Records of the same second: the later written first.
            if (a.when != b.when)
                return a.when > b.when;
            return a.row > b.row;
        }
        return a.row < b.row;
    });
    return lines;
}

// One text line per slot, used or not, with every byte in hex and the blocked flag read with the
// same mask as decodeEvent.
QStringList eventDump(std::span<const std::uint8_t> ring, const EventFormat &format)
{
    QStringList dump;
    for (int i = 0; i < kEventRecords; ++i) {
        QString line;
        for (int k = 0; k < kEventRecordBytes; ++k)
            line += hexByte(at(ring, static_cast<std::size_t>(kEventRecordBytes * i + k))) + QLatin1Char(' ');
        const bool blocked =
            at(ring, static_cast<std::size_t>(kEventRecordBytes * i)) & (format.extended ? 0x40 : 0x10);
        line += blocked ? QStringLiteral(" bloqueado") : QStringLiteral(" liberado");
        dump.append(line);
    }
    return dump;
}

// Same order as eventCells: number (the row), date, event, zone or user, partition, account.
QStringList eventColumnTitles()
{
    return {Translate("Número"),         Translate("Data e horário"), Translate("Evento"),
            Translate("Zona / Usuário"), Translate("Partição"),       Translate("Conta")};
}

QStringList eventCells(const EventLine &line)
{
    // The number shown is the row counted from the last written record, not the slot index.
    return {QString::number(line.row), line.dateTime, line.event, line.zoneOrUser, line.partition, line.account};
}

} // namespace qel::records
