/*
 * Keeps an INI file as a list of lines, each holding its raw bytes plus the kind, folded name and
 * value parsed from them, so saving writes every untouched line back unchanged. Two hashes map the
 * first header of each section, and each key under that first header, to line positions. Lookups
 * fold requested names the same way parsing does. Writes edit or insert lines and then rebuild the
 * indexes, since an insert shifts positions.
 */
#include "base/IniFile.h"

#include "base/Cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <limits>

namespace qel {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips only spaces and tabs at both ends; CR and other control bytes stay. For example, " \tk =
// v\t" becomes "k = v".
QByteArray trimmed(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

// Drops one matching pair of outer quotes, double or single. 'abc' gives abc, while 'abc" and a
// lone quote stay as they are.
QByteArray unquoted(const QByteArray &value)
{
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Names as they would stand in the file: one line, code page 1252, trimmed
// like a parsed line.
QByteArray nameBytes(const QString &name)
{
    QByteArray bytes = toCp1252(name);
    // Line breaks become spaces so a name cannot span lines, then the name is trimmed as parseLine
    // does, so " Geral " and "Geral" name the same section.
    bytes.replace('\r', ' ').replace('\n', ' ');
    return trimmed(bytes);
}

// Goes through the byte form and back, so a requested name gets the same code page mapping,
// trimming and case folding as a name parsed from the file. Characters without a byte become '?'.
QString folded(const QString &name)
{
    return fromCp1252(nameBytes(name)).toCaseFolded();
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

IniFile IniFile::load(const QString &path)
{
    IniFile ini;
    ini.m_path = path;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ini.parse(file.readAll());
    return ini;
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

// Splits on LF and drops one CR before it. A last line without LF still counts, and a file ending
// in LF gives no extra empty line: "a CR LF b" and "a CR LF b CR LF" both give the lines a and b.
void IniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        m_lines.append(parseLine(bytes.mid(start, stop - start)));
        start = next;
    }
    // A byte-order mark from an editor that saved the file as UTF-8 must not
    // hide the first section header; the raw line keeps it.
    if (!m_lines.isEmpty() && m_lines.front().raw.startsWith(kUtf8Bom)) {
        // The first line is parsed again without the mark, and its raw bytes are then put back so
        // that toBytes writes the mark out unchanged.
        Line first = parseLine(m_lines.front().raw.mid(kUtf8Bom.size()));
        first.raw = m_lines.front().raw;
        m_lines.front() = first;
    }
    rebuildIndex();
}

IniFile::Line IniFile::parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    const QByteArray text = trimmed(raw);
    if (text.isEmpty() || text.front() == ';')
        return line;
    if (text.front() == '[') {
        // A header without ']' takes the rest of the line, so "[Geral" is the section geral;
        // anything after ']' is ignored.
        qsizetype close = text.indexOf(']');
        if (close < 0)
            close = text.size();
        line.kind = Line::Kind::Section;
        line.name = fromCp1252(trimmed(text.mid(1, close - 1))).toCaseFolded();
        return line;
    }
    // Only the first '=' splits, so in "a=b=c" the key is a and the value is b=c. A line starting
    // with '=' stays Other.
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0)
        return line;
    const QByteArray key = trimmed(text.left(eq));
    if (key.isEmpty())
        return line;
    line.kind = Line::Kind::Key;
    line.name = fromCp1252(key).toCaseFolded();
    line.value = unquoted(trimmed(text.mid(eq + 1)));
    return line;
}

bool IniFile::addMissingKeys(const IniFile &other)
{
    // The names as written (lookups use folded ones), so that added keys
    // read as the other file has them.
    auto writtenName = [](const QByteArray &raw, char end) {
        const QByteArray text = trimmed(raw);
        const qsizetype from = end == ']' ? 1 : 0;
        qsizetype to = text.indexOf(end, from);
        if (to < 0)
            to = text.size();
        return fromCp1252(trimmed(text.mid(from, to - from)));
    };
    bool added = false;
    QString section;
    for (const Line &line : other.m_lines) {
        if (line.kind == Line::Kind::Section) {
            section = writtenName(line.raw, ']');
            continue;
        }
        // Keys before the first header of other have no section and are skipped.
        if (line.kind != Line::Kind::Key || section.isEmpty())
            continue;
        const QString key = writtenName(line.raw, '=');
        // hasKey compares folded names, so a key held here in another case keeps its value. A key
        // repeated in other is added once, with its first value.
        if (hasKey(section, key))
            continue;
        writeBytes(section, key, line.value);
        added = true;
    }
    return added;
}

// Parsing splits lines on '\n' and nameBytes replaces it, so no name contains the separator and
// distinct pairs never share an index key.
QString IniFile::indexKey(const QString &foldedSection, const QString &foldedKey)
{
    return foldedSection + QChar('\n') + foldedKey;
}

// Only the first header of each folded section name is indexed, and only the keys under it. Keys
// before any header or under a repeated header are never found, though their lines are kept and
// saved.
void IniFile::rebuildIndex()
{
    m_sections.clear();
    m_keys.clear();
    QString current;
    bool inSection = false;
    bool currentIsFirst = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Line::Kind::Section) {
            current = line.name;
            inSection = true;
            currentIsFirst = !m_sections.contains(current);
            if (currentIsFirst)
                m_sections.insert(current, i);
        } else if (line.kind == Line::Kind::Key && inSection && currentIsFirst) {
            const QString k = indexKey(current, line.name);
            if (!m_keys.contains(k))
                m_keys.insert(k, i);
        }
    }
}

std::optional<qsizetype> IniFile::findSection(const QString &section) const
{
    const auto it = m_sections.constFind(folded(section));
    if (it == m_sections.cend())
        return std::nullopt;
    return *it;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section).has_value();
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return m_keys.contains(indexKey(folded(section), folded(key)));
}

std::optional<QByteArray> IniFile::readBytes(const QString &section, const QString &key) const
{
    const auto it = m_keys.constFind(indexKey(folded(section), folded(key)));
    if (it == m_keys.cend())
        return std::nullopt;
    return m_lines[*it].value;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto value = readBytes(section, key);
    return value ? fromCp1252(*value) : defaultValue;
}

// "$FF" and "0xff" give 255, and "0xFFFFFFFF" gives -1 through the 32-bit wrap. "-0x10" gives -16.
// "3000000000" exceeds int and gives nullopt, as does a bare "+" or "$".
std::optional<int> IniFile::parseInteger(const QByteArray &value)
{
    QByteArray text = trimmed(value);
    bool negative = false;
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text.front() == '-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith('$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith("0x") || text.startsWith("0X")) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong magnitude = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong number = negative ? -magnitude : magnitude;
    // Hexadecimal values up to 0xFFFFFFFF wrap as Delphi's StrToInt does.
    if (base == 16 && !negative && number <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<quint32>(number));
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto value = readBytes(section, key);
    if (!value)
        return defaultValue;
    return parseInteger(*value).value_or(defaultValue);
}

// Any integer other than 0 is true, so "2" and "-1" are both true; a non-number gives the default.
bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeBytes(const QString &section, const QString &key, const QByteArray &rawValue)
{
    // A line break inside a value would start a new line, and could forge a
    // key or a section: the value stays on its line.
    QByteArray value = rawValue;
    value.replace('\r', ' ').replace('\n', ' ');
    const QByteArray sectionBytes = nameBytes(section);
    const QByteArray keyBytes = nameBytes(key);
    const QString k = indexKey(folded(section), folded(key));

    // An indexed key is rewritten in place as key=value with the spelling it has in the file,
    // minus any blanks around it. Its position and folded name do not change, so the indexes stay
    // valid without a rebuild.
    if (const auto it = m_keys.constFind(k); it != m_keys.cend()) {
        Line &line = m_lines[*it];
        // Keep the key as the file spells it; only the value changes.
        const QByteArray existingKey = trimmed(line.raw.left(line.raw.indexOf('=')));
        line = parseLine(existingKey + '=' + value);
        return;
    }

    const Line newLine = parseLine(keyBytes + '=' + value);
    if (const auto header = findSection(section)) {
        // After the section's last key, so that trailing blank lines and the
        // comments that introduce the next section stay where they are.
        qsizetype insertAt = *header + 1;
        for (qsizetype i = *header + 1; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == Line::Kind::Section)
                break;
            if (m_lines[i].kind == Line::Kind::Key)
                insertAt = i + 1;
        }
        m_lines.insert(insertAt, newLine);
    } else {
        // A new section gets a blank line before it unless the file is empty or already ends with
        // a blank line. The header uses the caller's spelling.
        if (!m_lines.isEmpty() && !trimmed(m_lines.back().raw).isEmpty())
            m_lines.append(parseLine(QByteArray()));
        m_lines.append(parseLine('[' + sectionBytes + ']'));
        m_lines.append(newLine);
    }
    // Inserting shifts the positions of the lines after it, so both indexes are rebuilt.
    rebuildIndex();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeBytes(section, key, toCp1252(value));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeBytes(section, key, QByteArray::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeInteger(section, key, value ? 1 : 0);
}

// The last line also gets CR LF, so a file without a final line end gains one on save.
QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    for (const Line &line : m_lines) {
        bytes += line.raw;
        bytes += "\r\n";
    }
    return bytes;
}

Status IniFile::save() const
{
    return saveAs(m_path);
}

// QSaveFile writes to a temporary file and commit puts it over path. After a short write or a
// failed commit the old file remains, and the uncommitted temporary is discarded when file goes
// out of scope.
Status IniFile::saveAs(const QString &path) const
{
    if (path.isEmpty())
        return makeError(QStringLiteral("No file name to save the settings to"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return makeError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

} // namespace qel
