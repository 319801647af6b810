/*
 * Tests the translation layer. languageKey folds a source text into a key. Translate looks that
 * key up in the Labels_<code> section of Qeltrix.LNG in the program directory. A text with no key
 * is answered once as LA(text) and appended to the file with the source text as its value; later
 * calls answer the text plainly. A key with an empty value gives ST(text). The code comes from
 * Qeltrix.INI unless setLanguageCode sets it, and resetLanguage starts over as a new run would.
 * The last tests merge a shipped file into the user's, install Qt's own translations, and scan the
 * sources for texts the shipped file lacks.
 */
#include "base/Language.h"

#include "base/Cp1252.h"
#include "base/IniFile.h"
#include "base/ProgramDirectory.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qel;

struct KeyCase {
    const char *text; // UTF-8 source text
    const char *key;
};

class LanguageKeyFolding : public testing::TestWithParam<KeyCase> {};

TEST_P(LanguageKeyFolding, BuildsTheKeyOfTheFile)
{
    EXPECT_EQ(languageKey(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().key));
}

// The key is L followed by the text with spaces, the listed punctuation and '&' removed, and
// accented Portuguese letters folded to their base letter. For example, 'Versão: ' loses ':' and
// the space, and ã becomes a, giving LVersao.
INSTANTIATE_TEST_SUITE_P(Texts, LanguageKeyFolding,
                         testing::Values(KeyCase{"&Conectar", "LConectar"}, KeyCase{"Versão: ", "LVersao"},
                                         KeyCase{"Recepção concluída", "LRecepcaoconcluida"},
                                         KeyCase{"Ativação partição A", "LAtivacaoparticaoA"},
                                         KeyCase{" !\"&'()*+,-./:<=>?[]|ªº", "L"},
                                         KeyCase{"ÀÁÂÃÇÉÊÍÏÓÔÕÖÚÜàáâãçéêíïóôõöúü", "LAAAACEEIIOOOOUUaaaaceeiioooouu"},
                                         // Letters outside the Portuguese set, digits and ';' stay.
                                         KeyCase{"Èñ%; 9º", "LÈñ%;9"}));

TEST(Translate, MissingTextIsCollectedOnceForTheTranslators)
{
    test::TempHome home;
    home.write("Qeltrix.LNG", "[Labels_PTB]\r\nLConectar=Ligar\r\n");
    EXPECT_EQ(Translate("&Conectar"), "Ligar");
    // The first lookup of a key that is not in the file answers LA(text) and appends the key. The
    // second lookup finds the key and answers the text itself.
    EXPECT_EQ(Translate(QStringLiteral("Recepção concluída")), QStringLiteral("LA(Recepção concluída)"));
    EXPECT_EQ(Translate(QStringLiteral("Recepção concluída")), QStringLiteral("Recepção concluída"));
    const QByteArray file = home.read("Qeltrix.LNG");
    // The appended value is the source text encoded in code page 1252. It goes under the existing
    // section, followed by CR LF.
    EXPECT_EQ(file, QByteArray("[Labels_PTB]\r\nLConectar=Ligar\r\nLRecepcaoconcluida=Recep\xE7\xE3o conclu\xED"
                               "da\r\n"));
    // A new run reads what the first one collected.
    resetLanguage();
    // After resetLanguage the file is read again. The collected key is found, so nothing more is
    // written.
    EXPECT_EQ(Translate(QStringLiteral("Recepção concluída")), QStringLiteral("Recepção concluída"));
    EXPECT_EQ(home.read("Qeltrix.LNG"), file);
}

TEST(Translate, EmptyTranslationShowsST)
{
    test::TempHome home;
    home.write("Qeltrix.LNG", "[Labels_PTB]\r\nLErro=\r\n");
    // A key that is present with an empty value shows ST(text) instead of falling back to the
    // source text.
    EXPECT_EQ(Translate("Erro"), "ST(Erro)");
}

TEST(Translate, SectionFollowsTheLanguageCode)
{
    test::TempHome home;
    // ENGLISH in the settings yields the code ENG, which selects the Labels_ENG section.
    home.write("Qeltrix.INI", "[Interface]\r\nLinguagem=ENGLISH\r\n");
    home.write("Qeltrix.LNG", "[Labels_PTB]\r\nLErro=Erro\r\n[Labels_ENG]\r\nLErro=Error\r\n");
    EXPECT_EQ(languageCodeInUse(), "ENG");
    EXPECT_EQ(Translate("Erro"), "Error");
    // setLanguageCode changes the section at once, with no reset needed.
    setLanguageCode("PTB");
    EXPECT_EQ(Translate("Erro"), "Erro");
}

TEST(Translate, CaptionLosesOnlyTheFirstAmpersand)
{
    test::TempHome home;
    home.write("Qeltrix.LNG", "[Labels_PTB]\r\nLConectar=&Conectar\r\nLAB=A&&B\r\n");
    // TranslateCaption drops only the first '&' of the translation. A single mnemonic '&'
    // disappears and && becomes one &, while Translate returns the stored text unchanged.
    EXPECT_EQ(TranslateCaption("&Conectar"), "Conectar");
    EXPECT_EQ(Translate("&Conectar"), "&Conectar");
    EXPECT_EQ(TranslateCaption("A&&B"), "A&B");
}

TEST(Translate, MissingOrGarbledFileStillAnswers)
{
    test::TempHome home;
    // With no language file at all, the text is still answered as LA(text) once and plainly after
    // that.
    EXPECT_EQ(Translate("Erro"), "LA(Erro)");
    EXPECT_EQ(Translate("Erro"), "Erro");

    test::TempHome garbled;
    // The explicit length keeps the embedded NUL, which would otherwise end the literal. The bytes
    // include a broken header and a key line with no '=', yet Translate must still answer.
    garbled.write("Qeltrix.LNG", QByteArray("\x00\xFF[[[=\r\n==\n[Labels_PTB\r\nLErro", 30));
    EXPECT_EQ(Translate("Erro"), "LA(Erro)");
}

TEST(Translate, UnwritableFolderDoesNotRepeatTheWrite)
{
    test::TempHome home;
    // The program directory points at a folder that does not exist, so the append cannot succeed.
    // The second call still answers plain text, so LA(...) is shown only once.
    setProgramDirectory(home.path() + "missing/");
    resetLanguage();
    EXPECT_EQ(Translate("Aviso"), "LA(Aviso)");
    EXPECT_EQ(Translate("Aviso"), "Aviso");
}

// A program directory kept from an earlier version gets the texts the new
// version ships, and keeps what it holds (a translator's work).
TEST(ShippedLanguage, MissingTextsAreAddedAndTranslationsKept)
{
    test::TempHome home;
    // The shipped file has its own LAviso, plus LNovo and a Labels_ENG section. The user's file
    // has an edited LAviso and a leading comment.
    const QByteArray shipped("; comment\r\n[Labels_PTB]\r\nLAviso=Aviso\r\nLNovo=Texto novo \xE0s\r\n"
                             "[Labels_ENG]\r\nLAviso=Warning\r\n");
    home.write("shipped.LNG", shipped);
    home.write("Qeltrix.LNG", "; the translators' notes\r\n[Labels_PTB]\r\nLAviso=Aten\xE7\xE3o (editado)\r\n");
    // Merging adds only the keys the user's file lacks. The edited LAviso stays, LNovo and the
    // English section arrive, and the user's comment stays at the top.
    ASSERT_TRUE(mergeShippedLanguage(home.path() + "shipped.LNG", home.path() + "Qeltrix.LNG"));
    const QByteArray merged = home.read("Qeltrix.LNG");
    const IniFile file = IniFile::fromBytes(merged);
    EXPECT_EQ(file.readString("Labels_PTB", "LAviso", {}), "Atenção (editado)");
    EXPECT_EQ(file.readBytes("Labels_PTB", "LNovo"), QByteArray("Texto novo \xE0s"));
    EXPECT_EQ(file.readString("Labels_ENG", "LAviso", {}), "Warning");
    EXPECT_TRUE(merged.startsWith("; the translators' notes\r\n"));
    // Nothing left to add: the file stays byte for byte.
    ASSERT_TRUE(mergeShippedLanguage(home.path() + "shipped.LNG", home.path() + "Qeltrix.LNG"));
    // A second merge finds nothing to add and leaves the file byte for byte.
    EXPECT_EQ(home.read("Qeltrix.LNG"), merged);

    resetLanguage();
    // After a reset, Translate finds the merged key and decodes its code page 1252 value.
    EXPECT_EQ(Translate("Novo"), fromCp1252("Texto novo \xE0s"));
}

// The standard buttons and dialogs speak the program's language.
TEST(QtTranslations, StandardButtonsFollowTheLanguage)
{
    // installQtTranslations returns true for PTB and ENG and false for an unknown code. Afterwards
    // the standard button texts come back in the chosen language.
    ASSERT_TRUE(installQtTranslations(QStringLiteral("PTB")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Sim");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "&Não");
    ASSERT_TRUE(installQtTranslations(QStringLiteral("ENG")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    EXPECT_FALSE(installQtTranslations(QStringLiteral("XYZ")));
}

// Every literal the sources pass to Translate or TranslateCaption is in the
// shipped language file, so that no operator ever sees LA(...). The failure
// lists the lines to add to resources/Qeltrix.LNG.
TEST(ShippedLanguageFile, HoldsEveryTextTheProgramAsksFor)
{
    const QString root = test::sourceDir();
    const IniFile lng = IniFile::load(root + "/resources/Qeltrix.LNG");
    ASSERT_TRUE(lng.hasSection("Labels_PTB"));

    // Matches Translate(, TranslateCaption( or QEL_TEXT( followed by a string literal, optionally
    // inside QStringLiteral( or QString::fromUtf8(. It captures the literal's contents with
    // escaped quotes and backslashes left in.
    static const QRegularExpression call(
        R"re((?:Translate(?:Caption)?|QEL_TEXT)\(\s*(?:QStringLiteral\(|u"|QString::fromUtf8\()?\s*"((?:[^"\\]|\\.)*)")re");
    QStringList missing;
    for (const QString &folder : {QStringLiteral("/src"), QStringLiteral("/cli")}) {
        QDirIterator it(root + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            for (const auto &match : call.globalMatch(source)) {
                QString text = match.captured(1);
                // The capture still holds the C++ escapes. Undoing the escaped quote and backslash
                // gives the runtime text whose key must exist.
                text.replace("\\\"", "\"").replace("\\\\", "\\");
                if (!lng.hasKey("Labels_PTB", languageKey(text)))
                    missing << languageKey(text) + "=" + text;
            }
        }
    }
    // A text used in several places is reported once.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << "Add to resources/Qeltrix.LNG (code page 1252):\n"
                                   << missing.join('\n').toStdString();
}
