// qelctl download through a receiver account and through the cloud, against
// the simulator on 127.0.0.1.
#include "base/ModelCatalogue.h"
#include "cli/LinkCommands.h"
#include "link/codec/MemoryMap.h"
#include "sim/SimCloud.h"
#include "sim/SimReceiver.h"
#include "sim/Simulator.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

struct CommandCase {
    const char *name;
    QStringList args; // RECEIVER, CLOUD and MODEM stand for the simulator's endpoints
    int exitCode;
    // When this is null, the run must succeed and the written image is compared; otherwise the
    // text must appear in stderr and no output file may be left.
    const char *stderrText; // nullptr: success, the image is checked
    // Aggregate initialisation fills these fields by position, so a case that needs `modemBusy`
    // set must also spell out `accountOnline`, as `BusyModem` does.
    bool accountOnline = true;
    bool modemBusy = false;
};
void PrintTo(const CommandCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case starts its own simulator with a receiver, one account, a cloud and a modem, so the
// cases share no connection state.
class TransportCommand : public ::testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override
    {
        // A failed `ASSERT` in `SetUp` skips the test body, so no download is tried without the
        // language file or the simulator.
        ASSERT_TRUE(test::installLanguageFile(home));
        sim::SimulatorOptions options;
        options.panel.model = model::QELMezvin;
        // Port 0 leaves the port to the simulator; the body reads back the real port through
        // `receiver()->port()` and `cloud()->port()`.
        options.receiverPort = 0;
        // The cases give this account as "ab" or "AB" and expect success, so the command must
        // accept lowercase and fewer digits than the configured account.
        options.accounts = {sim::AccountOption{QStringLiteral("00AB"), GetParam().accountOnline}};
        options.cloudPort = 0;
        options.modem = true;
        options.modemOptions.busy = GetParam().modemBusy;
        ASSERT_TRUE(simulator.start(options).ok());
    }

    test::TempHome home;
    sim::Simulator simulator;
};

TEST_P(TransportCommand, DownloadsOrSaysWhyNot)
{
    const CommandCase &c = GetParam();
    // "--fw 48" is 0x30, the same firmware value that `memoryRanges` receives in the image check
    // below.
    QStringList args{"--model", "52", "--fw", "48", "--password", "402615", "--out", home.file("cfg.bin")};
    // Replaces the placeholder words with the live endpoints, which are only known once the
    // simulator has started.
    for (const QString &a : c.args) {
        if (a == "RECEIVER")
            args << QStringLiteral("127.0.0.1:%1").arg(simulator.receiver()->port());
        else if (a == "MODEM")
            args << simulator.modem()->path();
        else if (a == "CLOUD")
            args << QStringLiteral("127.0.0.1:%1").arg(simulator.cloud()->port());
        else
            args << a;
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    Io io{o, e};
    const int code = runDownload(args, io);
    // `QTextStream` buffers its output, so both streams are flushed before `out` and `err` are
    // read.
    o.flush();
    e.flush();
    EXPECT_EQ(code, c.exitCode) << err.toStdString();
    if (c.stderrText) {
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrText))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(home.file("cfg.bin")));
        return;
    }
    EXPECT_EQ(out.trimmed(), QStringLiteral("Recepção concluída"));
    const QByteArray image = home.read("cfg.bin");
    // Compares the configuration ranges byte for byte against the simulator panel's memory, so a
    // short or shifted image fails at its first range.
    for (const link::AddressRange &r : link::memoryRanges(link::MemoryArea::Configuration, model::QELMezvin, 0x30))
        ASSERT_EQ(image.mid(r.first, r.length()), simulator.panel()->memory().read(int(r.first), r.length()));
}

// In these cases, exit code 0 marks a download, 1 a refusal or failure reported over a link, and 2
// a rejected command line, whose message names the option in question.
INSTANTIATE_TEST_SUITE_P(
    Qelctl, TransportCommand,
    ::testing::Values(
        CommandCase{"ReceiverAccount", {"--receiver", "RECEIVER", "--account", "ab"}, 0, nullptr},
        CommandCase{"Cloud", {"--cloud", "CLOUD", "--mac", "00:1A:3F:00:00:01"}, 0, nullptr},
        CommandCase{"CloudWithAes", {"--cloud", "CLOUD", "--mac", "00:1a:3f:00:00:01", "--aes"}, 0, nullptr},
        CommandCase{"OfflineAccount",
                    {"--receiver", "RECEIVER", "--account", "AB"},
                    1,
                    "A conta configurada para este cliente não está conectada",
                    false},
        CommandCase{"UnknownPanelInTheCloud",
                    {"--cloud", "CLOUD", "--mac", "00:1A:3F:00:00:02"},
                    1,
                    "Central não conectada na Norvastel Cloud"},
        CommandCase{"AccountWithoutReceiver", {"--cloud", "CLOUD", "--account", "AB"}, 2, "--account"},
        CommandCase{"ReceiverWithoutAccount", {"--receiver", "RECEIVER"}, 2, "--account HEX"},
        CommandCase{"AccountNotHex", {"--receiver", "RECEIVER", "--account", "12G4"}, 2, "--account HEX"},
        CommandCase{"CloudWithoutMac", {"--cloud", "CLOUD"}, 2, "--mac MAC"},
        CommandCase{"Modem", {"--modem", "MODEM", "--phone", "5551234"}, 0, nullptr},
        CommandCase{"BusyModem", {"--modem", "MODEM", "--phone", "5551234"}, 1, "Desconectado (Ocupado)", true, true},
        CommandCase{"ModemWithoutPhone", {"--modem", "MODEM"}, 2, "--phone NUMBER"},
        CommandCase{"TwoLinks", {"--cloud", "CLOUD", "--receiver", "RECEIVER"}, 2, "give one of"}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::cli
