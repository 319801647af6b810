#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace qel {

// An INI file read and written the way the Windows private-profile functions
// (and Delphi's TIniFile over them) do it, because the settings and language
// files in the field were written by them:
//  - section and key names compare case-insensitively; the first occurrence of
//    a section or of a key within it wins;
//  - names and values are trimmed of spaces and tabs, and a value enclosed in a
//    matching pair of double or single quotes loses them;
//  - lines beginning with ';' are comments;
//  - a missing file, section or key gives the caller's default;
//  - integers are decimal or hexadecimal ("0x" or "$"); a value that is not a
//    number gives the default; booleans are integers, 0 false and any other
//    number true;
//  - text is 8-bit code page 1252, kept byte for byte;
//  - writing one key leaves every other line (comments, order, other sections)
//    as it was; lines end with CR LF.
//
// The object holds the file's lines in memory. Reading never fails: a file that
// cannot be read, or holds garbage, is simply one without the keys asked for.
class IniFile {
public:
    IniFile() = default;

    // Reads `path`; a missing or unreadable file gives an empty IniFile that
    // will still be saved to `path`.
    static IniFile load(const QString &path);
    static IniFile fromBytes(const QByteArray &bytes);

    const QString &path() const { return m_path; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    std::optional<QByteArray> readBytes(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeBytes(const QString &section, const QString &key, const QByteArray &value);
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Adds every key of `other` this file lacks, under its section and with
    // its value, in `other`'s order; keys this file holds keep their value.
    // True when something was added.
    bool addMissingKeys(const IniFile &other);

    // The whole file as it would be saved (CR LF after every line).
    QByteArray toBytes() const;
    // Replaces the file at path() in one step: either the new file is there
    // whole or the old one stays untouched.
    Status save() const;
    Status saveAs(const QString &path) const;

    // The integer rules above on a bare value, for callers that hold one.
    static std::optional<int> parseInteger(const QByteArray &value);

private:
    struct Line {
        enum class Kind { Other, Section, Key } kind = Kind::Other;
        QByteArray raw;   // the line's bytes, without its line end
        QString name;     // section or key name, case-folded (for lookups)
        QByteArray value; // key value, trimmed and unquoted
    };

    void parse(const QByteArray &bytes);
    void rebuildIndex();
    static Line parseLine(const QByteArray &raw);
    static QString indexKey(const QString &foldedSection, const QString &foldedKey);
    std::optional<qsizetype> findSection(const QString &section) const;

    QString m_path;
    QList<Line> m_lines;
    // folded section -> index of its header line; "section\nkey" -> key line.
    QHash<QString, qsizetype> m_sections;
    QHash<QString, qsizetype> m_keys;
};

} // namespace qel
