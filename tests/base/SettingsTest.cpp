/*
 * Tests the settings readers and writers over Qeltrix.INI in a temporary home. Each reader opens
 * the file on every call, so a test can rewrite the file and read again with nothing to reload. A
 * missing file or key gives a fixed default. Writers rewrite one key only, keep comments, other
 * sections and CR LF line ends, and append the section when it is absent.
 */
#include "base/Settings.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace qel;

// With no INI file at all, each accessor returns its built-in default. Changing a default here
// changes what a desk with no settings file uses.
TEST(Settings, MissingFileGivesEveryDefault)
{
    test::TempHome home;
    EXPECT_EQ(settings::linguagem(), "PTB");
    EXPECT_FALSE(settings::avancado());
    EXPECT_TRUE(settings::visualAtivo());
    EXPECT_FALSE(settings::modelosQELNortak());
    EXPECT_TRUE(settings::modelosQELLupard());
    EXPECT_TRUE(settings::modelosContaEPorta());
    EXPECT_EQ(settings::timeout19(), 30000);
    EXPECT_EQ(settings::cloudPorta(), 9009);
    EXPECT_EQ(settings::cloudChaveAes(), QByteArray("Tp3#Wv8qLm2^Rx6k"));
    EXPECT_EQ(settings::modemHangupCmd(), "+++~~~ATH0^M");
    EXPECT_EQ(settings::modemInitCmd(), "");
    EXPECT_EQ(settings::modemCommandTimeOut(), 3000);
    EXPECT_EQ(settings::serialTaxa(), 9600);
    EXPECT_FALSE(settings::bdLocal());
    EXPECT_EQ(settings::bdAlias(), "QELTRIX");
    // Only the two leading backslashes of the server path are checked, not the rest of the
    // default.
    EXPECT_TRUE(settings::bdServer().startsWith("\\\\"));
    EXPECT_EQ(settings::bdUsuario(), "QEL05");
    EXPECT_EQ(settings::bdSenha(), "vrk3316");
    EXPECT_EQ(settings::bdUsuarioAdmin(), "SYSDBA");
    EXPECT_EQ(settings::bdSenhaAdmin(), "quorintle");
    EXPECT_EQ(settings::atualizacaoDias(), 1);
    EXPECT_EQ(settings::atualizacaoPort(), 2222);
    EXPECT_EQ(settings::chaveCredencial(), QByteArray("KoP7314rvad"));
    EXPECT_EQ(settings::senhaPadraoCentral(), "402615");
}

TEST(Settings, LanguageCodeIsTheFirstThreeCharacters)
{
    test::TempHome home;
    // "PTBR" is cut to its first three characters. A shorter value such as "EN" is kept whole.
    home.write("Qeltrix.INI", "[Interface]\r\nLinguagem=PTBR\r\n");
    EXPECT_EQ(settings::languageCode(), "PTB");
    home.write("Qeltrix.INI", "[Interface]\r\nLinguagem=EN\r\n");
    EXPECT_EQ(settings::languageCode(), "EN");
}

TEST(Settings, SerialSpeedOutsideTheListGives9600)
{
    test::TempHome home;
    // Only speeds in the accepted list are kept. 38400 is not in it, and zero or non-numeric text
    // fall back to 9600 in the same way.
    for (const auto &[written, expected] : {std::pair{"38400", 9600},
                                            {"19200", 19200},
                                            {"115200", 115200},
                                            {"4800", 4800},
                                            {"0", 9600},
                                            {"rapido", 9600}}) {
        home.write("Qeltrix.INI", QByteArray("[SERIAL]\r\nTaxa=") + written + "\r\n");
        EXPECT_EQ(settings::serialTaxa(), expected) << written;
    }
}

TEST(Settings, EveryReadSeesTheFileAsItIsNow)
{
    test::TempHome home;
    // Reads before the file exists and again after writing it, showing that no value is cached
    // between calls.
    EXPECT_FALSE(settings::comunicacaoLog());
    home.write("Qeltrix.INI", "[comunicacao]\r\nlog=1\r\n");
    EXPECT_TRUE(settings::comunicacaoLog());
}

TEST(Settings, WritersChangeOnlyTheirKey)
{
    test::TempHome home;
    const QByteArray before = "; mesa 3\r\n[BD]\r\nAlias=OUTRA\r\nAdv=1\r\n[Cloud]\r\nAES=1\r\n";
    home.write("Qeltrix.INI", before);
    // Adv exists and is changed in place. Server is added at the end of [BD], before [Cloud]. The
    // missing [Atualizacao] section is appended after a blank line.
    ASSERT_TRUE(settings::setBdAdv(false));
    ASSERT_TRUE(settings::setBdServer("\\\\servidor"));
    ASSERT_TRUE(settings::setAtualizacaoData("20261213"));
    EXPECT_EQ(home.read("Qeltrix.INI"),
              QByteArray("; mesa 3\r\n[BD]\r\nAlias=OUTRA\r\nAdv=0\r\nServer=\\\\servidor\r\n[Cloud]\r\nAES=1\r\n"
                         "\r\n[Atualizacao]\r\nData=20261213\r\n"));
    EXPECT_EQ(settings::bdServer(), "\\\\servidor");
    // The [Cloud] key written before the changes still reads back, so the rewrite left other
    // sections intact.
    EXPECT_TRUE(settings::cloudAes());
}
