/*
 * Turns Portuguese texts into translations from the language file. A text is folded into a key and
 * looked up in the section for the current language code; a missing key is written back to the
 * file for translators. One mutex-guarded state holds the language code and the file, which is
 * loaded on first use; resetLanguage clears both. Qt's own texts are switched separately by
 * installing a translator.
 */
#include "base/Language.h"

#include "base/IniFile.h"
#include "base/ProgramDirectory.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

#include <memory>
#include <utility>

namespace qel {
namespace {

// Characters dropped from a language key.
bool isDropped(char16_t c)
{
    switch (c) {
    case u' ':
    case u'!':
    case u'"':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u'<':
    case u'=':
    case u'>':
    case u'?':
    case u'[':
    case u']':
    case u'|':
    case 0x00AA:
    case 0x00BA: // ª º
        return true;
    default:
        return false;
    }
}

// The accented letters of Portuguese and their base letters; other accented
// letters are kept as they are.
char16_t baseLetter(char16_t c)
{
    switch (c) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
        return u'A';
    case 0xC7:
        return u'C';
    case 0xC9:
    case 0xCA:
        return u'E';
    case 0xCD:
    case 0xCF:
        return u'I';
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
        return u'O';
    case 0xDA:
    case 0xDC:
        return u'U';
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
        return u'a';
    case 0xE7:
        return u'c';
    case 0xE9:
    case 0xEA:
        return u'e';
    case 0xED:
    case 0xEF:
        return u'i';
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
        return u'o';
    case 0xFA:
    case 0xFC:
        return u'u';
    default:
        return c;
    }
}

// A null code means not yet chosen and a null file means not yet loaded; every access takes the
// mutex.
struct LanguageState {
    QMutex mutex;
    QString code;
    std::unique_ptr<IniFile> file;
};

LanguageState &state()
{
    static LanguageState s;
    return s;
}

} // namespace

// Drops listed characters and maps the listed letters to base letters, so languageKey("Salvar
// como...") gives "LSalvarcomo".
QString foldText(const QString &text)
{
    QString key;
    key.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!isDropped(c))
            key.append(QChar(baseLetter(c)));
    }
    return key;
}

QString languageKey(const QString &text)
{
    return QLatin1Char('L') + foldText(text);
}

void setLanguageCode(const QString &code)
{
    LanguageState &s = state();
    QMutexLocker lock(&s.mutex);
    s.code = code.left(3);
}

QString languageCodeInUse()
{
    LanguageState &s = state();
    QMutexLocker lock(&s.mutex);
    // Null, not empty, marks an unset code, so the settings are read on the first call and again
    // only after resetLanguage.
    if (s.code.isNull())
        s.code = settings::languageCode();
    return s.code;
}

void resetLanguage()
{
    LanguageState &s = state();
    QMutexLocker lock(&s.mutex);
    s.code = QString();
    s.file.reset();
}

QString Translate(const QString &text)
{
    // Asked before the lock is taken, because languageCodeInUse locks the same non-recursive mutex
    // and would deadlock under it.
    const QString code = languageCodeInUse();
    LanguageState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.file)
        s.file = std::make_unique<IniFile>(IniFile::load(programFile(QStringLiteral("Qeltrix.LNG"))));

    const QString section = QStringLiteral("Labels_") + code;
    const QString key = languageKey(text);
    if (!s.file->hasKey(section, key)) {
        // Collect the text for the translators. The key is in the file from
        // now on even when the disk refuses the write, so it is tried once.
        s.file->writeString(section, key, text);
        (void)s.file->save();
        return QStringLiteral("LA(") + text + QLatin1Char(')');
    }
    const QString value = s.file->readString(section, key, QString());
    if (value.isEmpty())
        return QStringLiteral("ST(") + text + QLatin1Char(')');
    return value;
}

QString TranslateCaption(const QString &text)
{
    QString caption = Translate(text);
    // Only the first '&' goes: "&Salvar" gives "Salvar", and "A && B" gives "A & B".
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        caption.remove(amp, 1);
    return caption;
}

bool installQtTranslations(const QString &languageCode)
{
    // The program's language codes and the locales of Qt's files.
    // English is Qt's own: no file, whatever was installed goes.
    static const std::pair<const char *, const char *> kLocales[] = {
        {"PTB", "pt_BR"}, {"POR", "pt_BR"}, {"ENG", "en"}, {"ESP", "es"}};
    QString locale;
    // Codes compare case-insensitively, so "ptb" finds pt_BR. PTB and POR share one Qt locale.
    for (const auto &[code, name] : kLocales) {
        if (languageCode.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            locale = QString::fromLatin1(name);
    }
    if (locale.isEmpty() || QCoreApplication::instance() == nullptr)
        return false;
    static QTranslator *installed = nullptr;
    if (locale == QLatin1String("en")) {
        if (installed)
            QCoreApplication::removeTranslator(installed);
        delete std::exchange(installed, nullptr);
        return true;
    }
    // The new translator is loaded before the old one is removed, so a failed load leaves the
    // previous language installed.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator.release();
    return QCoreApplication::installTranslator(installed);
}

} // namespace qel
