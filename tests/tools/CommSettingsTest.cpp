// The communication settings on a real database.

#include "tools/CommSettings.h"
#include "base/Language.h"

#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

class CommSettings : public test::QelDatabaseTest {
protected:
    // Reads the row back through CarregaConfig; a failed read is recorded as a test failure and
    // yields a default MdmConfig, so the checks that follow still run.
    MdmConfig stored()
    {
        auto config = CarregaConfig(db());
        EXPECT_TRUE(config) << config.errorMessage().toStdString();
        return config.valueOr({});
    }
};

TEST_F(CommSettings, DurationIsClampedAndPortsAreStoredAsNumbers)
{
    MdmConfigEdit edit;
    edit.duracao = 5;
    edit.habilitado = true;
    edit.portaModem = "COM4";
    edit.fabrica = 2;
    edit.initStr = "  ATZ  ";
    ASSERT_TRUE(SalvaConfig(db(), edit));
    MdmConfig config = stored();
    // Durations are clamped into 10..60: 5 is stored as 10 here, and 90 below as 60.
    EXPECT_EQ(config.duracao, 10);
    EXPECT_TRUE(config.habilitado);
    // The port text is stored as its number: "COM4" becomes 4.
    EXPECT_EQ(config.porta, 4);
    EXPECT_EQ(config.prtSerial, 1) << "no port chosen is port 1";
    EXPECT_EQ(config.fabrica, 2);
    // The init string is stored without its surrounding spaces.
    EXPECT_EQ(config.initStr, "ATZ");

    edit.duracao = 90;
    ASSERT_TRUE(SalvaConfig(db(), edit));
    EXPECT_EQ(stored().duracao, 60);
}

TEST_F(CommSettings, AnEnabledLinkNeedsItsPort)
{
    MdmConfigEdit edit;
    edit.habSerial = true;
    // With the serial link on and no port chosen the save is refused with this text; once the
    // modem is also enabled, its missing port is the error reported.
    EXPECT_EQ(SalvaConfig(db(), edit).errorMessage(), Translate("Selecione a porta serial"));
    edit.habilitado = true;
    EXPECT_EQ(SalvaConfig(db(), edit).errorMessage(), Translate("Selecione a porta serial do modem"));
    // A port the computer no longer has shows no selection; with the modem
    // off that saves as port 1.
    edit.habSerial = false;
    edit.habilitado = false;
    ASSERT_TRUE(SalvaConfig(db(), edit));
    EXPECT_EQ(stored().porta, 1);
}

TEST_F(CommSettings, UnchangedChoicesNeedNoModemRestart)
{
    MdmConfigEdit edit;
    ASSERT_TRUE(SalvaConfig(db(), edit));
    const ModemChoices before = modemChoices(stored());
    edit.duracao = 30; // not a modem choice
    ASSERT_TRUE(SalvaConfig(db(), edit));
    // The duration is not among the modem choices, so changing it reports no restart, while a new
    // init string does.
    EXPECT_FALSE(modemPrecisaReiniciar(before, modemChoices(stored())));
    edit.initStr = "ATQ0";
    ASSERT_TRUE(SalvaConfig(db(), edit));
    EXPECT_TRUE(modemPrecisaReiniciar(before, modemChoices(stored())));
}

// A database that lost its one row: the UPDATE changes nothing, and Ok must
// not call that a save.
TEST_F(CommSettings, AMissingRowIsWrittenWithTheSavedValues)
{
    // Deleting the only row means SalvaConfig must add it back rather than update nothing.
    ASSERT_TRUE(db::Query(db(), "DELETE FROM MDMCONFIG").exec());
    MdmConfigEdit edit;
    edit.duracao = 35;
    edit.habSerial = true;
    edit.portaSerial = "COM2";
    edit.habilitado = true;
    edit.portaModem = "COM5";
    edit.fabrica = 8;
    edit.initStr = "ATV1E1S0=1S7=180";
    ASSERT_TRUE(SalvaConfig(db(), edit));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MDMCONFIG"), 1);
    MdmConfig config = stored();
    EXPECT_EQ(config.duracao, 35);
    EXPECT_TRUE(config.habSerial);
    EXPECT_EQ(config.prtSerial, 2);
    EXPECT_TRUE(config.habilitado);
    EXPECT_EQ(config.porta, 5);
    EXPECT_EQ(config.fabrica, 8);
    EXPECT_EQ(config.initStr, "ATV1E1S0=1S7=180");

    // The next save changes that row rather than adding another.
    edit.duracao = 15;
    ASSERT_TRUE(SalvaConfig(db(), edit));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MDMCONFIG"), 1);
    EXPECT_EQ(stored().duracao, 15);
}

TEST(ModemMakers, CustomKeepsTheTypedTextOthersReplaceIt)
{
    // Nine makers; index 0 and an index past the list both keep the typed text, while a known
    // maker's string replaces it, even when the typed text is empty.
    ASSERT_EQ(modemMakers().size(), 9u);
    EXPECT_EQ(initStringFor(0, "AT&F"), "AT&F");
    EXPECT_EQ(initStringFor(1, "AT&F"), "ATQ0V1E0S7=180");
    EXPECT_EQ(initStringFor(5, ""), "AT*MM1*LS1S0=1%C0\\Q0&I15M1L3S7=180");
    EXPECT_EQ(initStringFor(99, "x"), "x");
}

TEST(SerialPortNames, DevicesAndNumbersMapBothWays)
{
    EXPECT_EQ(comNameForDevice("COM3"), "COM3");
    // Linux devices map to COM names: ttyS0 is COM1, ttyUSB2 is COM103 and ttyACM0 is COM201; a
    // device such as pts/3 gives no name.
    EXPECT_EQ(comNameForDevice("ttyS0"), "COM1");
    EXPECT_EQ(comNameForDevice("/dev/ttyUSB2"), "COM103");
    EXPECT_EQ(comNameForDevice("ttyACM0"), "COM201");
    EXPECT_TRUE(comNameForDevice("pts/3").isEmpty());
    EXPECT_EQ(portNumberFromText("COM12"), 12);
    // Empty text counts as port 1, the same default the saves above rely on.
    EXPECT_EQ(portNumberFromText(""), 1);
    EXPECT_EQ(deviceForPortNumber(1), "/dev/ttyS0");
    EXPECT_EQ(deviceForPortNumber(103), "/dev/ttyUSB2");
    const QStringList ports = LePortasSeriais();
    // Listed ports must be ordered by number, not as text, so COM10 comes after COM9.
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const QString &a, const QString &b) {
        return portNumberFromText(a) < portNumberFromText(b);
    }));
}

} // namespace
} // namespace qel
