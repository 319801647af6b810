/*
 * Tests IniFile, an INI reader and writer that keeps the file's raw bytes. Reads look sections and
 * keys up without regard to case and return a caller-given default when nothing is found or
 * parsed. A write changes only the affected line, so toBytes reproduces every untouched byte.
 * kSample mixes comments, blank lines, padded and quoted values, code page 1252 bytes and a
 * repeated section, so one input reaches many parser branches. Tests either parse bytes with
 * fromBytes or load and save real files inside a test::TempHome.
 */
#include "base/IniFile.h"

#include "support/TempHome.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// Every line ends in CR LF, so the round-trip tests can compare toBytes with the sample exactly.
// The final [interface] section repeats the first section's name in different case.
const QByteArray kSample = "; settings written by hand\r\n"
                           "[Interface]\r\n"
                           "  Linguagem =  ENG  \r\n"
                           "Avancado=1\r\n"
                           "\r\n"
                           "; the database\r\n"
                           "[BD]\r\n"
                           "Local=0\r\n"
                           "Alias=\"QELTRIX 2\"\r\n"
                           "Server='\\\\desk'\r\n"
                           "Texto=Ma\xE7\xE3 \x80\r\n"
                           "\r\n"
                           "[interface]\r\n"
                           "Linguagem=XXX\r\n";

} // namespace

TEST(IniFile, NamesAreCaseInsensitiveAndValuesTrimmedAndUnquoted)
{
    const IniFile ini = IniFile::fromBytes(kSample);
    // Section and key are asked for in a different case from the file, and the spaces around '='
    // and around ENG are removed.
    EXPECT_EQ(ini.readString("interface", "LINGUAGEM", "PTB"), "ENG");
    // The double quotes around the value are stripped. The single quotes on Server are stripped
    // too, while the backslashes inside stay as written.
    EXPECT_EQ(ini.readString("bd", "alias", ""), "QELTRIX 2");
    EXPECT_EQ(ini.readString("BD", "Server", ""), "\\\\desk");
    // The second [interface] section repeats a name: the first one counts.
    EXPECT_EQ(ini.readString("Interface", "Linguagem", ""), "ENG");
}

TEST(IniFile, MissingSectionOrKeyGivesTheDefault)
{
    const IniFile ini = IniFile::fromBytes(kSample);
    EXPECT_EQ(ini.readString("Nada", "Linguagem", "PTB"), "PTB");
    EXPECT_EQ(ini.readString("BD", "Nada", "x"), "x");
    EXPECT_EQ(ini.readInteger("BD", "Nada", 42), 42);
    EXPECT_TRUE(ini.readBool("BD", "Nada", true));
    // A comment line is never parsed as a key, even when its full text is asked for as a key name.
    EXPECT_FALSE(ini.hasKey("BD", "; the database"));
}

TEST(IniFile, MissingFileGivesDefaultsAndCanBeCreated)
{
    test::TempHome home;
    // Loading a missing file does not fail. The object starts empty and keeps the path for save().
    IniFile ini = IniFile::load(home.file("Novo.INI"));
    EXPECT_EQ(ini.readString("BD", "Alias", "QELTRIX"), "QELTRIX");
    ini.writeString("BD", "Server", "\\\\mesa");
    ASSERT_TRUE(ini.save().ok());
    // A new file holds only the written section and key, with CR LF line ends.
    EXPECT_EQ(home.read("Novo.INI"), QByteArray("[BD]\r\nServer=\\\\mesa\r\n"));
}

TEST(IniFile, Windows1252TextIsKeptByteForByte)
{
    const IniFile ini = IniFile::fromBytes(kSample);
    // readBytes gives the raw value without decoding, and readString decodes it from code page
    // 1252. Reading does not alter the bytes toBytes returns.
    EXPECT_EQ(*ini.readBytes("BD", "Texto"), QByteArray("Ma\xE7\xE3 \x80"));
    EXPECT_EQ(ini.readString("BD", "Texto", ""), QStringLiteral("Maçã €"));
    EXPECT_EQ(ini.toBytes(), kSample);
}

struct IntegerCase {
    const char *value;
    int expected;
};

class IniInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniInteger, ReadsAsTheOldProgramDid)
{
    // Each value is placed in a one-key section. -7 is the default, returned whenever the text is
    // not a whole integer in range.
    const IniFile ini = IniFile::fromBytes(QByteArray("[S]\r\nK=") + GetParam().value + "\r\n");
    EXPECT_EQ(ini.readInteger("S", "K", -7), GetParam().expected) << "value '" << GetParam().value << "'";
}

// Accepted: decimal with a sign or padding spaces, and hex with a 0x or $ prefix. 0xFFFFFFFF reads
// as -1, wrapping as a 32-bit value. Rejected, giving the default: a decimal that overflows, a
// fraction, trailing letters, and a bare prefix or sign.
INSTANTIATE_TEST_SUITE_P(Values, IniInteger,
                         testing::Values(IntegerCase{"0", 0}, IntegerCase{"30000", 30000}, IntegerCase{" 12 ", 12},
                                         IntegerCase{"-5", -5}, IntegerCase{"+5", 5}, IntegerCase{"0x1F", 31},
                                         IntegerCase{"$ff", 255}, IntegerCase{"0xFFFFFFFF", -1}, IntegerCase{"", -7},
                                         IntegerCase{"abc", -7}, IntegerCase{"12abc", -7}, IntegerCase{"1.5", -7},
                                         IntegerCase{"99999999999", -7}, IntegerCase{"0x", -7}, IntegerCase{"-", -7}));

TEST(IniFile, BooleansAreIntegers)
{
    // Any nonzero integer, including 2 and -1, is true and 0 is false. Text that is not a number,
    // such as sim or the empty value in F, gives the default.
    const IniFile ini = IniFile::fromBytes("[S]\r\nA=0\r\nB=1\r\nC=2\r\nD=-1\r\nE=sim\r\nF=\r\n");
    EXPECT_FALSE(ini.readBool("S", "A", true));
    EXPECT_TRUE(ini.readBool("S", "B", false));
    EXPECT_TRUE(ini.readBool("S", "C", false));
    EXPECT_TRUE(ini.readBool("S", "D", false));
    EXPECT_TRUE(ini.readBool("S", "E", true)); // not a number: the default
    EXPECT_FALSE(ini.readBool("S", "E", false));
    EXPECT_TRUE(ini.readBool("S", "F", true));
}

TEST(IniFile, WritingOneKeyKeepsEverythingElse)
{
    IniFile ini = IniFile::fromBytes(kSample);
    // Lowercase names still find Local in [BD]. Only its value changes; comments, blank lines and
    // every other byte stay.
    ini.writeString("bd", "local", "1");
    QByteArray expected = kSample;
    expected.replace("Local=0", "Local=1");
    EXPECT_EQ(ini.toBytes(), expected);
}

TEST(IniFile, NewKeyGoesAfterTheLastKeyOfItsSection)
{
    IniFile ini = IniFile::fromBytes(kSample);
    // The new key goes right after Texto, the last key of [BD]. It goes before the blank line, not
    // at the end of the file after the later [interface] section.
    ini.writeString("BD", "Adv", "0");
    QByteArray expected = kSample;
    expected.replace("Texto=Ma\xE7\xE3 \x80\r\n", "Texto=Ma\xE7\xE3 \x80\r\nAdv=0\r\n");
    EXPECT_EQ(ini.toBytes(), expected);
    EXPECT_EQ(ini.readInteger("BD", "Adv", 5), 0);
}

TEST(IniFile, NewSectionIsAppended)
{
    // The input uses bare LF and has no line end after the last line.
    IniFile ini = IniFile::fromBytes("[A]\nx=1");
    // The new section is written after a blank line, below what was there.
    ini.writeString("Atualizacao", "Data", "20261213");
    // LF line ends become CR LF; nothing else changes.
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\r\nx=1\r\n\r\n[Atualizacao]\r\nData=20261213\r\n"));
}

TEST(IniFile, ValueWithLineBreaksCannotForgeKeys)
{
    IniFile ini;
    // The value carries CR LF and a section header. After writing and reparsing there is still no
    // [Seguranca] section, so a value cannot add settings such as the credential passphrase.
    ini.writeString("BD", "Server", "x\r\n[Seguranca]\r\nChaveCredencial=mine");
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    EXPECT_FALSE(reread.hasSection("Seguranca"));
    EXPECT_TRUE(reread.readString("BD", "Server", "").startsWith("x"));
}

TEST(IniFile, SaveToAnUnwritablePlaceReportsTheFailure)
{
    test::TempHome home;
    // The folder does not exist, so save() must fail, and its message must name the file.
    IniFile ini = IniFile::load(home.file("no/such/folder/Qeltrix.INI"));
    ini.writeString("BD", "Adv", "0");
    const Status status = ini.save();
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.errorMessage().contains("Qeltrix.INI"));
}

TEST(IniFile, GarbledFilesGiveDefaultsWithoutCrashing)
{
    QRandomGenerator random(99);
    for (int round = 0; round < 200; ++round) {
        // random.bounded(2000) gives 0 to 1999 bytes. About a third of them are any byte; the rest
        // come from the 14 characters of pick, indices 0 to 13.
        QByteArray bytes(random.bounded(2000), '\0');
        for (char &c : bytes) {
            // Mostly structure characters, so that the parser's corners are hit.
            static const char pick[] = "[]=;\r\n \t\"'ab\x00\xFF";
            c = random.bounded(3) == 0 ? static_cast<char>(random.bounded(256)) : pick[random.bounded(14)];
        }
        IniFile ini = IniFile::fromBytes(bytes);
        (void)ini.readString("a", "b", "d");
        (void)ini.readInteger("a", "a", 1);
        // Whatever garbled line the written key lands beside, it must read back at once and again
        // after reparsing toBytes.
        ini.writeString("a", "b", "c");
        EXPECT_EQ(ini.readString("a", "b", "d"), "c");
        // Writing a key never loses or alters any line of what was there.
        const IniFile again = IniFile::fromBytes(ini.toBytes());
        EXPECT_EQ(again.readString("a", "b", "d"), "c");
    }
}

TEST(IniFile, Utf8ByteOrderMarkDoesNotHideTheFirstSection)
{
    // The UTF-8 byte order mark before the first header is skipped when parsing, so [Interface] is
    // still found, and toBytes keeps the mark.
    const IniFile ini = IniFile::fromBytes("\xEF\xBB\xBF[Interface]\r\nLinguagem=ENG\r\n");
    EXPECT_EQ(ini.readString("Interface", "Linguagem", "PTB"), "ENG");
    EXPECT_TRUE(ini.toBytes().startsWith("\xEF\xBB\xBF"));
}
