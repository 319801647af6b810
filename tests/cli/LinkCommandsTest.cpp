// qelctl download / upload against the simulator on 127.0.0.1.
#include "cli/LinkCommands.h"
#include "base/ModelCatalogue.h"
#include "link/codec/MemoryMap.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/CliRun.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qel::cli {
namespace {

// Each test gets a fresh temporary home holding the language file and a started simulator of QEL
// Mezvin reachable over TCP. `out` and `err` collect the two streams of the command under test.
class LinkCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts come out as the operator reads them.
        ASSERT_TRUE(test::installLanguageFile(home));
        sim::SimulatorOptions options;
        // QEL Mezvin is the model the tests pass as 52 or, in hex, as 0x34.
        options.panel.model = model::QELMezvin;
        options.tcpPort = 0;
        // A failed start stops the test before any command is run, because every test needs the
        // panel.
        ASSERT_TRUE(simulator.start(options).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port());
    }

    // Runs a command that reads no standard input and returns its exit code. Its text lands in out
    // and err.
    int run(int (*command)(const QStringList &, Io &), const QStringList &args)
    {
        return test::runCli(command, args, out, err);
    }

    // With `input` as standard input.
    int run(int (*command)(const QStringList &, Io &, QTextStream &), const QStringList &args, QString input)
    {
        // Overload for the ...WithInput commands: `input` is the text standard input will read,
        // such as a password on its own line.
        return test::runCli(command, args, std::move(input), out, err);
    }

    bool panelHeardNothing() const
    {
        // A panel that heard nothing has neither a decoded command nor a rejected frame, so even
        // malformed bytes sent to it fail this check.
        return simulator.panel()->received().isEmpty() && simulator.panel()->rejectedFrames().isEmpty();
    }

    test::TempHome home;
    sim::Simulator simulator;
    QString tcp;
    QString out, err;
};

// A successful download writes a file of the full image size whose configuration ranges equal the
// simulated panel's memory.
TEST_F(LinkCommands, DownloadWritesTheWholeConfigurationImage)
{
    const QString file = home.file("cfg.bin");
    ASSERT_EQ(run(runDownload, {"--model", "0x34", "--password", "402615", "--fw", "48", "--tcp", tcp, "--out", file}),
              0)
        << err.toStdString();
    // The success text is checked as the installed language file renders it.
    EXPECT_EQ(out.trimmed(), QStringLiteral("Recepção concluída"));
    const QByteArray image = home.read("cfg.bin");
    ASSERT_EQ(image.size(), 29183);
    // For each configuration range of this model and firmware, the file's bytes at the range's
    // offset must equal panel memory at the same address, so the file is laid out by panel
    // address.
    for (const link::AddressRange &r : link::memoryRanges(link::MemoryArea::Configuration, model::QELMezvin, 0x30))
        EXPECT_EQ(image.mid(r.first, r.length()), simulator.panel()->memory().read(int(r.first), r.length()));
    EXPECT_EQ(image.mid(400, 10), QByteArray(10, '\0'));
}

TEST_F(LinkCommands, UploadSendsThePageFromTheFile)
{
    // Every byte of the file is 0x5A, so any byte the panel takes from it is recognisable.
    QByteArray image(29183, '\x5A');
    home.write("in.bin", image);
    ASSERT_EQ(run(runUpload,
                  {"--model", "52", "--password", "402615", "--page", "4", "--tcp", tcp, "--in", home.file("in.bin")}),
              0)
        << err.toStdString();
    // Only --page 4 was asked for, and the 128 bytes at panel address 256 must now hold the file's
    // byte.
    EXPECT_EQ(simulator.panel()->memory().read(256, 128), QByteArray(128, '\x5A'));
}

// A command line that must fail. exitCode is 1 for refusals by the panel or of the file's content,
// and 2 for bad options, as the cases below use them.
struct FailureCase {
    const char *name;
    bool download;
    QStringList args; // after --tcp; FILE stands for the file
    int exitCode;
    const char *stderrText;
};
// gtest finds this overload and prints a case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Combines the fixture with a parameter, so each FailureCase gets its own simulator and home.
class LinkCommandFailure : public LinkCommands, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LinkCommandFailure, ExitsNonZeroWithTheReason)
{
    const FailureCase &c = GetParam();
    // short.bin is written for every case, but only upload cases read it: a 100-byte image, far
    // short of 29183.
    home.write("short.bin", QByteArray(100, '\x01'));
    QStringList args{"--tcp", tcp};
    for (const QString &a : c.args)
        args << (a == "FILE" ? home.file(c.download ? "x.bin" : "short.bin") : a);
    EXPECT_EQ(run(c.download ? runDownload : runUpload, args), c.exitCode);
    // Only a fragment of stderr is required, such as the expected size "29183" inside the size
    // message.
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrText))) << err.toStdString();
    if (c.download) {
        EXPECT_FALSE(QFile::exists(home.file("x.bin"))); // nothing written without success
    }
}

// The last argument names each test after its case, for example
// Cases/LinkCommandFailure.ExitsNonZeroWithTheReason/WrongPassword.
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

// The panel password need not stand on the command line, where any user's
// process list shows it.
struct PasswordSource {
    const char *name;
    QStringList args; // besides --model, the link and --out
    // A null file leaves pw.txt unwritten, so MissingFile's --password-file names a path that does
    // not exist.
    const char *file; // written to pw.txt when not null
    const char *stdinText;
    int exitCode;
    // Checked with contains, and an empty text is contained in any string, so "" accepts whatever
    // stderr holds.
    const char *stderrText; // empty: none expected
};
void PrintTo(const PasswordSource &c, std::ostream *os)
{
    *os << c.name;
}

class LinkCommandPassword : public LinkCommands, public ::testing::WithParamInterface<PasswordSource> {};

TEST_P(LinkCommandPassword, ComesFromTheCommandLineAFileOrStandardInput)
{
    const PasswordSource &c = GetParam();
    if (c.file)
        home.write("pw.txt", c.file);
    // Cases without --password or --password-file leave the password to standard input.
    QStringList args{"--model", "52", "--tcp", tcp, "--out", home.file("cfg.bin")};
    for (const QString &a : c.args)
        args << (a == "PWFILE" ? home.file("pw.txt") : a);
    // Every case goes through runDownloadWithInput, so standard input is present even when an
    // option or a file gives the password.
    EXPECT_EQ(run(runDownloadWithInput, args, QString::fromUtf8(c.stdinText)), c.exitCode) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrText))) << err.toStdString();
    // The image file appears exactly when the run succeeds. A wrong password (exit 1) leaves no
    // cfg.bin behind.
    EXPECT_EQ(QFile::exists(home.file("cfg.bin")), c.exitCode == 0);
    // Exit 2 marks a password refused before any link is made, so the panel must have heard
    // nothing. Exit 1 is the panel's own refusal and is not checked here.
    if (c.exitCode == 2) {
        EXPECT_TRUE(panelHeardNothing());
    }
}

// FileWithCarriageReturn shows that only the first line counts and that the \r before \n is
// dropped. BothOptions is refused even though the two passwords agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkCommandPassword,
    ::testing::Values(
        PasswordSource{"FileWithLineEnd", {"--password-file", "PWFILE"}, "402615\n", "", 0, ""},
        PasswordSource{"FileWithCarriageReturn", {"--password-file", "PWFILE"}, "402615\r\nrest\n", "", 0, ""},
        PasswordSource{"StandardInput", {}, nullptr, "402615\n", 0, ""},
        PasswordSource{"WrongOneFromStandardInput", {}, nullptr, "111111\n", 1, "Senha incorreta"},
        PasswordSource{"NothingOnStandardInput", {}, nullptr, "", 2, "six digits"},
        PasswordSource{"MissingFile", {"--password-file", "PWFILE"}, nullptr, "402615\n", 2, "--password-file"},
        PasswordSource{"FileNotSixDigits", {"--password-file", "PWFILE"}, "40261\n", "", 2, "six digits"},
        PasswordSource{
            "BothOptions", {"--password", "402615", "--password-file", "PWFILE"}, "402615\n", "", 2, "not both"}),
    [](const ::testing::TestParamInfo<PasswordSource> &info) { return std::string(info.param.name); });

// What cannot make a transfer is refused before the panel is called: a model
// the program does not list, a malformed password or MAC, an image file of the
// wrong size (however it is fed), an --out that is no regular file or cannot
// be written.
struct RefusedBeforeTheCall {
    const char *name;
    // Chooses runDownloadWithInput when true and runUploadWithInput when false.
    bool download;
    // TCP stands for the panel's address; FIFO, FOLDER, SPARSE, PLAIN,
    // MISSING and x.bin for files of the temporary folder made for the case.
    QStringList args;
    int exitCode;
    const char *stderrText;
};
void PrintTo(const RefusedBeforeTheCall &c, std::ostream *os)
{
    *os << c.name;
}

class LinkCommandRefusal : public LinkCommands, public ::testing::WithParamInterface<RefusedBeforeTheCall> {
protected:
    // The case's stand-in made real; its file type, to check it is unchanged.
    QString make(const QString &word)
    {
        // mkfifo with mode 0600 makes a named pipe. Opening one for writing blocks until a reader
        // comes, so --out has to be judged by its type.
        if (word == "FIFO") {
            const QString path = home.file("fifo");
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            return path;
        }
        if (word == "FOLDER") {
            // A folder given as --out must be refused, not written into or replaced.
            EXPECT_TRUE(QDir(home.path()).mkdir("folder"));
            return home.file("folder");
        }
        if (word == "SPARSE") {
            // Two terabytes that take no room on the disk: more than any
            // memory could hold, so it must be measured, never read.
            QFile f(home.file("sparse.bin"));
            // resize extends the new file with a hole. 2LL << 40 is 2199023255552 bytes, the exact
            // number HugeInput expects in the message.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(2LL << 40));
            return f.fileName();
        }
        if (word == "PLAIN/x.bin") {
            // "plain" is a regular file, so plain/x.bin names a file whose folder is itself a file
            // and cannot be created.
            home.write("plain", "x");
            return home.file("plain/x.bin");
        }
        if (word == "MISSING/x.bin")
            return home.file("missing/x.bin");
        if (word == "x.bin")
            return home.file("x.bin");
        // TCP becomes the simulator's address. The MAC cases pass it to --cloud rather than --tcp.
        if (word == "TCP")
            return tcp;
        // Options and other values pass through unchanged. For example, /dev/zero reaches --in as
        // a real, endless device.
        return word;
    }

    // Returns only the type bits of st_mode (regular file, FIFO or directory), or -1 when stat
    // fails, as it does for a path that does not exist.
    static int fileType(const QString &path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & S_IFMT) : -1;
    }
};

TEST_P(LinkCommandRefusal, ThePanelIsNeverCalled)
{
    const RefusedBeforeTheCall &c = GetParam();
    QStringList args;
    QString target;
    // make runs for each word in order, so a FIFO or folder exists before the command starts.
    for (const QString &a : c.args) {
        args << make(a);
        // Once "--out" is the next-to-last argument, the path just appended is the target. For
        // "--out", "FIFO" the target is home's fifo path.
        if (args.size() >= 2 && (args[args.size() - 2] == "--out"))
            target = args.back();
    }
    // Taken before the run, so a command that replaced a FIFO with a plain file would show a
    // changed type. A missing path is -1 both before and after.
    const int typeBefore = target.isEmpty() ? -1 : fileType(target);
    // Standard input is empty: no case here expects a password to be read from it.
    EXPECT_EQ(run(c.download ? runDownloadWithInput : runUploadWithInput, args, QString()), c.exitCode);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.stderrText))) << err.toStdString();
    EXPECT_TRUE(panelHeardNothing()) << "the panel was called";
    if (!target.isEmpty()) {
        EXPECT_EQ(fileType(target), typeBefore) << "--out was replaced";
    }
    // No half-written image is left beside --out.
    QStringList left = QDir(home.path()).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    // The language file installed in SetUp belongs in home and is not a leftover.
    left.removeAll("Qeltrix.LNG");
    // What make created is expected. For a case that created none of these, removeAll simply finds
    // nothing.
    for (const char *made : {"fifo", "folder", "sparse.bin", "plain"})
        left.removeAll(QString::fromLatin1(made));
    // Anything still listed, such as a partial x.bin, was made by the command and fails the test
    // by name.
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// EndlessInput must end with "more than 29183 bytes", while HugeInput must give its full size. The
// MAC cases want six two-digit groups joined by colons.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkCommandRefusal,
    ::testing::Values(
        RefusedBeforeTheCall{"ModelZero",
                             true,
                             {"--tcp", "TCP", "--model", "0", "--password", "402615", "--out", "x.bin"},
                             2,
                             "--model"},
        RefusedBeforeTheCall{"ModelNotListed",
                             true,
                             {"--tcp", "TCP", "--model", "53", "--password", "402615", "--out", "x.bin"},
                             2,
                             "--model"},
        RefusedBeforeTheCall{"Model255",
                             false,
                             {"--tcp", "TCP", "--model", "0xFF", "--password", "402615", "--in", "x.bin"},
                             2,
                             "--model"},
        RefusedBeforeTheCall{"PasswordOfFiveDigits",
                             true,
                             {"--tcp", "TCP", "--model", "52", "--password", "40261", "--out", "x.bin"},
                             2,
                             "six digits"},
        RefusedBeforeTheCall{"PasswordWithALetter",
                             true,
                             {"--tcp", "TCP", "--model", "52", "--password", "40261A", "--out", "x.bin"},
                             2,
                             "six digits"},
        RefusedBeforeTheCall{"PasswordOfSevenDigits",
                             false,
                             {"--tcp", "TCP", "--model", "52", "--password", "4026150", "--in", "x.bin"},
                             2,
                             "six digits"},
        RefusedBeforeTheCall{
            "MacOfOneDigitGroups",
            true,
            {"--model", "52", "--password", "402615", "--cloud", "TCP", "--mac", "0:1A:3F:0:0:1", "--out", "x.bin"},
            2,
            "--mac"},
        RefusedBeforeTheCall{
            "MacOfFiveGroups",
            true,
            {"--model", "52", "--password", "402615", "--cloud", "TCP", "--mac", "00:1A:3F:00:00", "--out", "x.bin"},
            2,
            "--mac"},
        RefusedBeforeTheCall{
            "MacWithDashes",
            true,
            {"--model", "52", "--password", "402615", "--cloud", "TCP", "--mac", "00-1A-3F-00-00-01", "--out", "x.bin"},
            2,
            "--mac"},
        RefusedBeforeTheCall{"EndlessInput",
                             false,
                             {"--tcp", "TCP", "--model", "52", "--password", "402615", "--in", "/dev/zero"},
                             1,
                             "more than 29183 bytes"},
        RefusedBeforeTheCall{"HugeInput",
                             false,
                             {"--tcp", "TCP", "--model", "52", "--password", "402615", "--in", "SPARSE"},
                             1,
                             "2199023255552 bytes"},
        RefusedBeforeTheCall{"OutIsAFifo",
                             true,
                             {"--tcp", "TCP", "--model", "52", "--password", "402615", "--out", "FIFO"},
                             1,
                             "not a regular file"},
        RefusedBeforeTheCall{"OutIsAFolder",
                             true,
                             {"--tcp", "TCP", "--model", "52", "--password", "402615", "--out", "FOLDER"},
                             1,
                             "not a regular file"},
        RefusedBeforeTheCall{"OutFolderMissing",
                             true,
                             {"--tcp", "TCP", "--model", "52", "--password", "402615", "--out", "MISSING/x.bin"},
                             1,
                             "cannot write"},
        RefusedBeforeTheCall{"OutFolderIsAFile",
                             true,
                             {"--tcp", "TCP", "--model", "52", "--password", "402615", "--out", "PLAIN/x.bin"},
                             1,
                             "cannot write"}),
    [](const ::testing::TestParamInfo<RefusedBeforeTheCall> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel::cli
