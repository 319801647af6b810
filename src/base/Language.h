#pragma once

#include <QString>

// Marks a literal that is kept untranslated (a table of captions, an object
// name) and passed through Translate later; the language-file check finds it
// as it finds a direct Translate call.
#define QEL_TEXT(text) text

namespace qel {

// The language lookup every visible text passes through. The argument is the
// Portuguese text; the result is its translation from the section
// "Labels_" + language code of Qeltrix.LNG in the program directory.
//  - A text the file lacks is added to it (with the Portuguese text as its
//    value, for translators to fill) and shows as "LA(" + text + ")" this once.
//  - A key present with an empty value shows as "ST(" + text + ")".
QString Translate(const QString &text);
// Translate, then remove the first '&' (the keyboard-accelerator mark).
QString TranslateCaption(const QString &text);

// "L" + the text without spaces and punctuation and with the Portuguese
// accents taken off: the key under which a text is filed.
QString languageKey(const QString &text);
// The folding of languageKey without the "L"; also names link trace files.
QString foldText(const QString &text);

// The language code (at most 3 characters) fixed at start-up. Until it is set,
// the lookup reads it from the settings file on first use.
void setLanguageCode(const QString &code);
QString languageCodeInUse();

// Qt's own texts (the standard buttons and dialogs: "Sim", "Não", "Salvar
// como") in the language of this language code, from Qt's translation files;
// false when there are none for it (the dialogs then speak English).
bool installQtTranslations(const QString &languageCode);

// Forgets the open language file and the language code, so that the next
// lookup opens the file again (tests, and a change of program directory).
void resetLanguage();

} // namespace qel
