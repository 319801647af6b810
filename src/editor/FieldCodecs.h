#pragma once

#include <QString>

#include <cstdint>
#include <span>

// Byte codings that several pages share: ASCII texts, IP addresses,
// telephone numbers, digit strings, PINs and 16-bit numbers. Each works on a
// span of the record (or image) that holds exactly the field.
namespace qel::editor {

// ASCII text, zero-padded to the field: at most the field's length (no
// terminating zero when it is full); read up to the first zero byte, then
// trimmed. Characters outside ASCII are written as '?'.
QString loadText(std::span<const std::uint8_t> field);
void saveText(std::span<std::uint8_t> field, const QString &text);

// Four bytes, first octet first, as "a.b.c.d".
QString loadIp(std::span<const std::uint8_t, 4> field);
// False (nothing written) unless `text` is four numbers 0..255 separated by
// dots.
bool saveIp(std::span<std::uint8_t, 4> field, const QString &text);
bool isIpAddress(const QString &text);

// Telephone digits, two per byte, high nibble first: "0" is 0xA, "1".."9"
// themselves, "," (a pause) 0xD, "*" 0xE, "#" 0xF; nibble 0 ends nothing but
// holds no character. Writing zero-fills the field first; characters past
// its room and characters outside that set are dropped. Reading skips the
// nibbles 0, 0xB and 0xC and trims.
QString loadPhone(std::span<const std::uint8_t> field);
void savePhone(std::span<std::uint8_t> field, const QString &number);
// The characters a telephone number may hold.
inline constexpr const char *kPhoneCharacters = "0123456789,*#";

// A digit string: digits two per byte, high nibble first, digit 0 stored as
// 0xA; positions past the last digit hold 0. Reading stops at the first
// nibble that is no digit.
QString loadDigitString(std::span<const std::uint8_t> field);
void saveDigitString(std::span<std::uint8_t> field, const QString &digits);

// A PIN of ASCII digits: saving zero-fills the field and writes each digit at
// its own position (a non-digit leaves 0 there). Reading stops at the first
// zero byte (an unset PIN reads empty); another byte that is no digit reads
// as "0".
QString loadPin(std::span<const std::uint8_t> field);
void savePin(std::span<std::uint8_t> field, const QString &pin);

// Unsigned, high byte first.
int loadWord(std::span<const std::uint8_t, 2> field);
void saveWord(std::span<std::uint8_t, 2> field, int value);

} // namespace qel::editor
