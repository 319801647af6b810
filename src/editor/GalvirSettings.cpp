/*
 * Translates between the Galvir pages' values and bytes 0..270 of the editor record. loadGalvir
 * decodes each field from the record with the shared codecs and a few local ones. saveGalvir
 * encodes every value into a zeroed 271-byte buffer and then copies that buffer over the start of
 * the record, so a value that writes nothing leaves zeros. checkGalvir stands apart: saveGalvir
 * writes whatever it is given and forces out-of-range choices and bytes into range.
 */
#include "editor/GalvirSettings.h"

#include "editor/FieldCodecs.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace qel::editor {
namespace {

using namespace galvir_offset;

constexpr int kReporteNenhum = 1; // "Somente IP 1"
// Fewest characters the trimmed conta may have, as checkGalvir checks.
constexpr int kContaMinima = 4;

using Buffer = std::array<std::uint8_t, kGalvirPagesSize>;

std::span<const std::uint8_t> bytesOf(const EditorRecord &record, int offset, int length)
{
    // The offsets plus lengths from galvir_offset end at 271 at most (the remote password at 268
    // with 3 bytes), which is the buffer's size.
    return std::span<const std::uint8_t>(record).subspan(size_t(offset), size_t(length));
}

std::span<std::uint8_t> bytesOf(Buffer &buffer, int offset, int length)
{
    return std::span<std::uint8_t>(buffer).subspan(size_t(offset), size_t(length));
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The digit bytes among the field, joined, as a number (0 when none).
int loadPorta(std::span<const std::uint8_t> field)
{
    int value = 0;
    for (std::uint8_t byte : field) {
        // Other bytes are skipped rather than ending the number; at most five digits fit the
        // field, so the value stays below 100000 and cannot overflow.
        if (isDigit(byte))
            value = value * 10 + (byte - '0');
    }
    return value;
}

// The decimal text, left-aligned and followed by zero bytes: 9009 is "9009"
// and one zero byte.
void savePorta(std::span<std::uint8_t> field, int value)
{
    // The clamp is to 0..65535 only, not to kGalvirPortaMinima; 65535 fills all five bytes and
    // leaves no zero, which loadPorta does not need.
    saveText(field, QString::number(std::clamp(value, 0, kGalvirPortaMaxima)));
}

QString loadDigits(std::span<const std::uint8_t> field)
{
    QString digits;
    for (std::uint8_t byte : field) {
        if (isDigit(byte))
            digits += QChar(char16_t(byte));
    }
    return digits;
}

// Two ASCII digits; a one-digit zone number takes a leading "0". No zone
// leaves both bytes 0.
void saveNumeroZona(std::span<std::uint8_t> field, const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (isDigit(c.unicode()))
            digits += c;
    }
    // Returning early leaves both bytes as the caller's buffer had them, which in saveGalvir is
    // zero.
    if (digits.isEmpty())
        return;
    // E.g. "7" is written as "07" and "123" is cut to "12".
    saveText(field, digits.left(kGalvirZonaLength).rightJustified(kGalvirZonaLength, QLatin1Char('0')));
}

// The value when it is one of the choice's values, else `none`.
std::uint8_t choice(int value, int first, int last, int none)
{
    // E.g. reporte 7 with range 1..4 saves kReporteNenhum, which is 1.
    return std::uint8_t(value >= first && value <= last ? value : none);
}

std::uint8_t byteOf(int value)
{
    // Clamped, not masked: 300 becomes 255 and -5 becomes 0; the control ranges such as
    // kGalvirTempoMaximo are not applied here.
    return std::uint8_t(std::clamp(value, 0, 255));
}

} // namespace

GalvirSettings loadGalvir(const EditorRecord &r)
{
    GalvirSettings v;
    for (size_t i = 0; i < v.chips.size(); ++i) {
        const Chip &at = kChips[i];
        GalvirChip &chip = v.chips[i];
        // Bit i of the SIM card byte is chip i's flag; the other bits are ignored.
        chip.usar = (r[kSimcards] >> i & 1) != 0;
        chip.apn = loadText(bytesOf(r, at.apn, kGalvirApnLength));
        chip.login = loadText(bytesOf(r, at.login, kGalvirLoginLength));
        chip.senha = loadText(bytesOf(r, at.senha, kGalvirSenhaChipLength));
        // Only the first four bytes of the five-byte PIN field are read.
        chip.pin = loadPin(bytesOf(r, at.pin, kGalvirPinLength));
    }
    v.ip1 = loadText(bytesOf(r, kIp1, kGalvirServidorLength));
    v.porta1 = loadPorta(bytesOf(r, kPorta1, kGalvirPortaField));
    v.ip2 = loadText(bytesOf(r, kIp2, kGalvirServidorLength));
    v.porta2 = loadPorta(bytesOf(r, kPorta2, kGalvirPortaField));
    v.contaEnviada = r[kContaEnviada];
    v.testeLink = r[kTesteLink];
    v.conta = loadText(bytesOf(r, kConta, kGalvirContaLength));
    v.reporte = r[kReporte];

    v.pgm = r[kPgm];
    v.tempoPulso = r[kTempoPulso];
    v.entrada = r[kEntrada];
    // Only digit bytes are kept, so a zone saved as "07" loads as "07".
    v.numeroZona = loadDigits(bytesOf(r, kNumeroZona, kGalvirZonaLength));
    v.associaPgm = r[kAssociaPgm];
    v.eventoAtivacao = loadText(bytesOf(r, kEventoAtivacao, kGalvirEventoField));
    v.eventoRestauracao = loadText(bytesOf(r, kEventoRestauracao, kGalvirEventoField));
    v.pausaPabx = r[kPausaPabx];
    v.tempoEsperaPabx = r[kTempoEsperaPabx];
    v.supervisionaLinha = r[kSupervisionaLinha];
    v.senhaRemota = loadDigitString(bytesOf(r, kSenhaRemota, kGalvirSenhaRemotaField));
    return v;
}

void saveGalvir(const GalvirSettings &v, EditorRecord &record)
{
    Buffer b{};
    for (size_t i = 0; i < v.chips.size(); ++i) {
        const Chip &at = kChips[i];
        const GalvirChip &chip = v.chips[i];
        if (chip.usar)
            b[kSimcards] |= std::uint8_t(1 << i);
        saveText(bytesOf(b, at.apn, kGalvirApnLength), chip.apn);
        saveText(bytesOf(b, at.login, kGalvirLoginLength), chip.login);
        saveText(bytesOf(b, at.senha, kGalvirSenhaChipLength), chip.senha);
        savePin(bytesOf(b, at.pin, kGalvirPinLength), chip.pin);
    }
    saveText(bytesOf(b, kIp1, kGalvirServidorLength), v.ip1);
    savePorta(bytesOf(b, kPorta1, kGalvirPortaField), v.porta1);
    saveText(bytesOf(b, kIp2, kGalvirServidorLength), v.ip2);
    savePorta(bytesOf(b, kPorta2, kGalvirPortaField), v.porta2);
    b[kContaEnviada] = choice(v.contaEnviada, 1, 2, 0);
    b[kTesteLink] = byteOf(v.testeLink);
    saveText(bytesOf(b, kConta, kGalvirContaLength), v.conta);
    b[kReporte] = choice(v.reporte, 1, 4, kReporteNenhum);

    b[kPgm] = choice(v.pgm, 0, 2, 0);
    b[kTempoPulso] = byteOf(v.tempoPulso);
    b[kEntrada] = choice(v.entrada, 0, 1, 0);
    saveNumeroZona(bytesOf(b, kNumeroZona, kGalvirZonaLength), v.numeroZona);
    b[kAssociaPgm] = choice(v.associaPgm, 0, 1, 0);
    // At most four characters: the field always ends with a zero byte.
    saveText(bytesOf(b, kEventoAtivacao, kGalvirEventoField), v.eventoAtivacao.left(kGalvirEventoLength));
    saveText(bytesOf(b, kEventoRestauracao, kGalvirEventoField), v.eventoRestauracao.left(kGalvirEventoLength));
    b[kPausaPabx] = choice(v.pausaPabx, 0, 1, 0);
    b[kTempoEsperaPabx] = byteOf(v.tempoEsperaPabx);
    b[kSupervisionaLinha] = choice(v.supervisionaLinha, 0, 1, 0);
    saveDigitString(bytesOf(b, kSenhaRemota, kGalvirSenhaRemotaField), v.senhaRemota);

    // Only the first kGalvirPagesSize bytes of the record are replaced.
    std::copy(b.begin(), b.end(), record.begin());
}

QString checkGalvir(const GalvirSettings &v, const QString &confirmacao)
{
    // The checks run in this order and the first failure is returned; the length counts any
    // characters of the trimmed text, so "12345 " fails.
    if (v.senhaRemota.trimmed().size() < kGalvirSenhaRemotaLength)
        return QStringLiteral("Senha deve possuir 6 dígitos");
    // The comparison is untrimmed, so a trailing space in only one of the two typings fails here.
    if (v.senhaRemota != confirmacao)
        return QStringLiteral("Senha de confirmação é diferente da senha informada");
    if (v.conta.trimmed().size() < kContaMinima)
        return QStringLiteral("Conta deve possuir 4 caracteres");
    return {};
}

} // namespace qel::editor
