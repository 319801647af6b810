// qelctl download / upload against the simulator on 127.0.0.1.
#include "cli/LinkCommands.h"
#include "link/MemoryMap.h"
#include "shell/ModelCatalogue.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qel::cli {
namespace {

class LinkCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts come out as the operator reads them.
        ASSERT_TRUE(test::installLanguageFile(home));
        sim::SimulatorOptions options;
        options.panel.model = model::QELMezvin;
        options.tcpPort = 0;
        ASSERT_TRUE(simulator.start(options).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port());
    }

    int run(int (*command)(const QStringList &, Io &), const QStringList &args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        Io io{o, e};
        const int code = command(args, io);
        o.flush();
        e.flush();
        return code;
    }

    test::TempHome home;
    sim::Simulator simulator;
    QString tcp;
    QString out, err;
};

TEST_F(LinkCommands, DownloadWritesTheWholeConfigurationImage)
{
    const QString file = home.file("cfg.bin");
    ASSERT_EQ(run(runDownload, {"--model", "0x34", "--password", "402615", "--fw", "48", "--tcp", tcp, "--out", file}),
              0)
        << err.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("Recepção concluída"));
    const QByteArray image = home.read("cfg.bin");
    ASSERT_EQ(image.size(), 29183);
    for (const link::AddressRange &r : link::memoryRanges(link::MemoryArea::Configuration, model::QELMezvin, 0x30))
        EXPECT_EQ(image.mid(r.first, r.length()), simulator.panel()->memory().read(int(r.first), r.length()));
    EXPECT_EQ(image.mid(400, 10), QByteArray(10, '\0'));
}

TEST_F(LinkCommands, UploadSendsThePageFromTheFile)
{
    QByteArray image(29183, '\x5A');
    home.write("in.bin", image);
    ASSERT_EQ(run(runUpload,
                  {"--model", "52", "--password", "402615", "--page", "4", "--tcp", tcp, "--in", home.file("in.bin")}),
              0)
        << err.toStdString();
    EXPECT_EQ(simulator.panel()->memory().read(256, 128), QByteArray(128, '\x5A'));
}

struct FailureCase {
    const char *name;
    bool download;
    QStringList args; // after --tcp; FILE stands for the file
    int exitCode;
    const char *stderrText;
};
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkCommandFailure : public LinkCommands, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LinkCommandFailure, ExitsNonZeroWithTheReason)
{
    const FailureCase &c = GetParam();
    home.write("short.bin", QByteArray(100, '\x01'));
    QStringList args{"--tcp", tcp};
    for (const QString &a : c.args)
        args << (a == "FILE" ? home.file(c.download ? "x.bin" : "short.bin") : a);
    EXPECT_EQ(run(c.download ? runDownload : runUpload, args), c.exitCode);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrText))) << err.toStdString();
    if (c.download) {
        EXPECT_FALSE(QFile::exists(home.file("x.bin"))); // nothing written without success
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkCommandFailure,
    ::testing::Values(
        FailureCase{
            "WrongPassword", true, {"--model", "52", "--password", "111111", "--out", "FILE"}, 1, "Senha incorreta"},
        FailureCase{"WrongModel",
                    true,
                    {"--model", "54", "--password", "402615", "--out", "FILE"},
                    1,
                    "Central conectada é diferente da central cadastrada"},
        FailureCase{"BadModelCode", true, {"--model", "0x1FF", "--password", "402615", "--out", "FILE"}, 2, "--model"},
        FailureCase{"EventsCannotBeUploaded",
                    false,
                    {"--model", "52", "--password", "1", "--what", "events", "--in", "FILE"},
                    2,
                    "--what"},
        FailureCase{
            "ImageOfTheWrongSize", false, {"--model", "52", "--password", "402615", "--in", "FILE"}, 1, "29183"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::cli
