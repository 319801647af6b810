/*
 * Tests LinkTrace, the per-client daily log of link traffic, by writing entries and reading the
 * file back from a temporary home. SetUp turns tracing on in the settings file, and trace() builds
 * a LinkTrace with a fixed clock, a client and a connection kind. It then reads the on/off switch
 * through SessionOptions::fromSettings, so a test that changes the settings must do so before
 * calling trace(). The file is read back through code page 1252, and entries() drops the version
 * line so each check sees only the entries. The cases cover entry layout, password masking, the
 * cap on received frames per send, the daily size limit and a file that can't be opened.
 */
#include "link/session/LinkTrace.h"
#include "base/Cp1252.h"
#include "base/Platform.h"
#include "link/codec/Commands.h"
#include "link/codec/IpFrame.h"
#include "link/codec/SerialFrame.h"
#include "link/session/SessionOptions.h"

#include "LinkTestBytes.h"
#include "support/TempHome.h"

#include <QDir>

#include <map>

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::link;
using qel::link::test::hex;

namespace {

// Every trace gets this fixed moment, so each entry's time stamp equals kTime and the file name
// always carries the same day; kTime is its hours, minutes and seconds, then the milliseconds
// after a space.
const QDateTime kNow(QDate(2024, 3, 1), QTime(14, 5, 9, 123));
const QString kTime = QStringLiteral("14:05:09 123");

class LinkTraceTest : public testing::Test {
protected:
    // Log=1 under [Comunicacao] enables tracing; a test that wants it off must overwrite this file
    // before trace(), since the switch is read there and not when Log is called.
    void SetUp() override { home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\n"); }

    LinkTrace trace(ConnectionKind kind, std::uint8_t model = 24)
    {
        // The clock is a callable returning kNow, so every entry in one test carries the same
        // stamp.
        LinkTrace t([] { return kNow; });
        // The model defaults to 24, whose addresses are two bytes wide in the entry headers; the
        // name becomes part of the file name with its spaces and accent dropped.
        t.setClient(QStringLiteral("José da Silva"), model);
        t.setConnectionKind(kind);
        t.setEnabled(SessionOptions::fromSettings().trace);
        return t;
    }
    // File name: COM_, the client name and kNow's day as day, month and two-digit year; the bytes
    // are decoded from code page 1252.
    QString fileText() const { return fromCp1252(home.read("COM_JosedaSilva_010324.TXT")); }
    // The file's text after its version line.
    QString entries() const { return fileText().section(QStringLiteral("\r\n"), 1); }

    // Holds the settings file and the trace file; SetUp, trace() and the reads all use this one
    // directory.
    qel::test::TempHome home;
};

// A block that fails to encode becomes an empty frame, so the test goes on and fails on its
// comparison instead of aborting here.
QByteArray serial(const QByteArray &block)
{
    return encodeSerialFrame(block).valueOr({});
}
QByteArray ip(const QByteArray &block)
{
    return encodeIpFrame(block).valueOr({});
}

TEST_F(LinkTraceTest, WritesNothingWhenSwitchedOff)
{
    // Replaces the enabling settings before trace() reads them, so the LinkTrace below starts
    // disabled.
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=0\r\n");
    LinkTrace t = trace(ConnectionKind::SerialPort);
    const QByteArray frame = serial(TXComandoRefresh());
    // Arguments: direction, the stored bytes, the counted length, the CRC, whether to print the
    // CRC, and the command code (an optional request address follows in other calls).
    t.Log("TX", byteSpan(frame), frame.size(), 0, false, 16);
    // Not even an empty file may be created while disabled.
    EXPECT_TRUE(QDir(home.path()).entryList({"COM_*"}, QDir::Files).isEmpty());
}

TEST_F(LinkTraceTest, DailyFilePerClientStartsWithTheVersion)
{
    LinkTrace t = trace(ConnectionKind::SerialPort);
    // The path is known before anything is logged, which the file-error test relies on.
    EXPECT_EQ(t.filePath(), home.file("COM_JosedaSilva_010324.TXT"));
    const QByteArray frame = serial(TXComandoRefresh());
    t.Log("TX", byteSpan(frame), frame.size(), 0, false, 16);
    // A "FIM" entry with no bytes writes the disconnection line checked at the end of the file.
    t.Log("FIM", {}, 0, 0, false, 0);
    QByteArray bytes = home.read("COM_JosedaSilva_010324.TXT");
    // Code page 1252 and CR LF line ends.
    EXPECT_TRUE(bytes.startsWith(QByteArray("Vers\xE3o: ") + ProgramFileVersion().toLatin1() + "\r\n"));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\n") + kTime.toLatin1() + "   DESCONEX\xC3O\r\n"));
    // The version header is written once per file, not once per entry.
    EXPECT_EQ(bytes.count("Vers"), 1);
    // After every CR LF is removed no LF is left, so no line ends with a bare LF.
    EXPECT_FALSE(bytes.replace("\r\n", "").contains('\n'));
    // An entry is a blank line, the time stamp, three spaces and a header naming the command, then
    // a dump line repeating the direction with each byte as two upper-case hex digits and a
    // trailing space.
    EXPECT_EQ(entries(), "\r\n" + kTime + "   TX: REFRESH\r\nTX: 02 01 10 10 06 60 03 \r\n\r\n" + kTime +
                             "   DESCONEX\u00C3O\r\n");
}

// One parameterised entry: connection kind and model choose the header format, and expected is the
// text that follows kTime.
struct EntryCase {
    const char *name;
    ConnectionKind kind;
    std::uint8_t model;
    QString direction;
    QByteArray frame;
    std::uint8_t code;
    std::uint32_t requestAddress;
    QString expected; // after the time stamp
};
void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class TraceEntries : public LinkTraceTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(TraceEntries, HaveTheirHeaderAndDump)
{
    const EntryCase &c = GetParam();
    LinkTrace t = trace(c.kind, c.model);
    // The request address matters only for answers, whose header shows the address of the read
    // they answer (0x0200 in the IP read answer case).
    t.Log(c.direction, byteSpan(c.frame), c.frame.size(), 0, false, c.code, c.requestAddress);
    EXPECT_EQ(entries(), "\r\n" + kTime + c.expected);
}

// In these cases a model 37 address prints as six hex digits plus its decimal value, padded to
// four digits below 1000 (0x010203 gives 66051, 0x00002A gives 0042). Model 24 prints four hex
// digits with no decimal. IP frames put "ACC FORWARD" before the name, IP answers add "NBytes:",
// and a code with no name prints Desconhecido. The direction is followed by ": ", so passing "RX:
// " doubles the colon.
INSTANTIATE_TEST_SUITE_P(
    LinkTrace, TraceEntries,
    testing::Values(
        EntryCase{"serial read", ConnectionKind::PhoneModem, 24, "TX", serial(hex("04 12 02 00 20")), 18, 0,
                  "   TX: READ_EEPROM  0x0200\r\nTX: 02 04 12 10 02 00 20 69 0E 03 \r\n"},
        EntryCase{"serial resend of a 24-bit write", ConnectionKind::SerialPort, 37, LinkTrace::resendDirection(2),
                  serial(hex("06 13 01 02 03 01 55")), 19, 0,
                  "   TX TENTATIVA 2: WRITE_EEPROM  0x010203  (66051)\r\nTX TENTATIVA 2: " +
                      QString::fromLatin1(serial(hex("06 13 01 02 03 01 55")).toHex(' ').toUpper()) + " \r\n"},
        EntryCase{"24-bit address below 1000", ConnectionKind::SerialPort, 37, "TX", serial(hex("05 12 00 00 2A 01")),
                  18, 0,
                  "   TX: READ_EEPROM  0x00002A  (0042)\r\nTX: 02 05 12 00 00 2A 01 " +
                      QString::fromLatin1(serial(hex("05 12 00 00 2A 01")).mid(7).toHex(' ').toUpper()) + " \r\n"},
        EntryCase{"serial answer", ConnectionKind::SerialPort, 24, "RX", hex("02 01 97 80 F3 03"), 0x97, 0,
                  "   RX: Desconhecido\r\nRX: 02 01 97 80 F3 03 \r\n"},
        EntryCase{"IP read", ConnectionKind::Ethernet, 24, "TX", ip(hex("04 12 02 00 20")), 231, 0,
                  "   TX: ACC FORWARD  READ_EEPROM  0x0200\r\nTX: 08 E7 04 12 02 00 20 69 0E 43 \r\n"},
        EntryCase{"IP read answer", ConnectionKind::Cloud, 24, "RX: ", ip(hex("03 92 0A 0B")), 231, 0x0200,
                  "   RX: : ACC FORWARD  READ_EEPROM  NBytes: 3    0x0200\r\nRX: : " +
                      QString::fromLatin1(ip(hex("03 92 0A 0B")).toHex(' ').toUpper()) + " \r\n"},
        EntryCase{"IP status answer", ConnectionKind::ReceiverAccount, 24, "RX: ", ip(hex("02 97 18")), 231, 0,
                  "   RX: : ACC FORWARD  READ_STATUS  NBytes: 2  \r\nRX: : " +
                      QString::fromLatin1(ip(hex("02 97 18")).toHex(' ').toUpper()) + " \r\n"},
        EntryCase{"short answer", ConnectionKind::ReceiverAccount, 24, "RX", hex("02 E0 50 4D"), 0xE0, 0,
                  "   RX: ACC APPLICATION_ID\r\nRX: 02 E0 50 4D \r\n"}));

// Forty-five bytes valued 0 to 44 give three dump lines.
TEST_F(LinkTraceTest, AFortyFiveByteFrameTakesThreeLines)
{
    QByteArray frame(45, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i);
    LinkTrace t = trace(ConnectionKind::SerialPort);
    // The CRC 0x1234 with the flag true adds a "CRC:" line after the dump.
    t.Log("RX", byteSpan(frame), frame.size(), 0x1234, true, 0x92);
    const QStringList lines = entries().split("\r\n");
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[1], kTime + "   RX: Desconhecido");
    // The dump breaks after 20 bytes, and continuation lines are indented four spaces: 20 + 20 + 5
    // = 45.
    EXPECT_EQ(lines[2], "RX: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 ");
    EXPECT_EQ(lines[3], "    14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 ");
    EXPECT_EQ(lines[4], "    28 29 2A 2B 2C ");
    EXPECT_EQ(lines[5], "CRC: 1234");
}

TEST_F(LinkTraceTest, TheDumpCoversOnlyTheStoredBytes)
{
    // Regression: a frame counted longer than its buffer is dumped only as far
    // as the buffer holds it.
    const QByteArray buffer(kLinkBufferSize, '\x41');
    LinkTrace t = trace(ConnectionKind::SerialPort);
    // The counted length of 400 is larger than what the buffer holds, yet each byte dumped must
    // lie within the kLinkBufferSize bytes passed in.
    t.Log("RX", byteSpan(buffer), 400, 0, false, 0x10);
    // Every buffer byte is 0x41, so counting "41 " counts the bytes dumped.
    EXPECT_EQ(entries().count("41 "), kLinkBufferSize);
}

TEST_F(LinkTraceTest, ThePanelPasswordIsMasked)
{
    // The same password block is traced serially (a send and a resend) and over IP (a prepared
    // send and a send), giving four dumps.
    const QByteArray block = TxComandoSenha("402615").valueOr({});
    LinkTrace serialTrace = trace(ConnectionKind::PhoneModem);
    const QByteArray s = serial(block);
    serialTrace.Log("TX", byteSpan(s), s.size(), 0, false, 17);
    serialTrace.Log(LinkTrace::resendDirection(2), byteSpan(s), s.size(), 0, false, 17);
    LinkTrace ipTrace = trace(ConnectionKind::Cloud);
    const QByteArray i = ip(block);
    ipTrace.Log("Prepara TX", byteSpan(i), i.size(), 0, false, 231);
    ipTrace.Log("TX", byteSpan(i), i.size(), 0, false, 231);

    const QString text = entries();
    // The unmasked password bytes must appear in none of the four dumps.
    EXPECT_FALSE(text.contains("4A 26 15"));
    // Four matches means that each dump masks the same bytes and keeps the same byte unmasked.
    EXPECT_EQ(text.count("** ** ** 34"), 4);
    // The CRC (and on IP the check byte) after them too.
    EXPECT_TRUE(text.contains("TX: 02 05 11 ** ** ** 34 ** ** 03")) << text.toStdString();
    EXPECT_TRUE(text.contains("Prepara TX: 09 E7 05 11 ** ** ** 34 ** ** ** ")) << text.toStdString();
}

// Every byte the password decides is masked: the CRC and the IP check byte,
// computed over the password, would give its six digits back at once. So an
// identification frame's entry must read the same whatever the password (for
// frames of one length: serial stuffing may add an escape).
TEST_F(LinkTraceTest, NoTraceOfTheIdentificationDependsOnThePassword)
{
    for (ConnectionKind kind : {ConnectionKind::PhoneModem, ConnectionKind::SerialPort, ConnectionKind::Ethernet,
                                ConnectionKind::ReceiverAccount, ConnectionKind::Cloud}) {
        // Serial kinds use code 17 and serial framing; the others use IP framing with code 231.
        const bool serialLink = usesSerialFraming(kind);
        LinkTrace t = trace(kind);
        std::map<qsizetype, QString> byLength;
        // The step of 7919 gives 127 passwords from 000000 to 997794, each zero-padded to six
        // digits (n = 7919 gives 007919).
        for (int n = 0; n < 1000000; n += 7919) {
            const QString password = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
            const QByteArray block = TxComandoSenha(password).valueOr({});
            const QByteArray frame = serialLink ? serial(block) : ip(block);
            // entryText builds the entry's text without writing it; section(' ', 1) drops
            // everything before the first space.
            const QString text =
                t.entryText("TX", byteSpan(frame), frame.size(), 0, false, serialLink ? 17 : 231, 0).section(' ', 1);
            // The first text seen for each frame length is kept and later ones of that length must
            // equal it; lengths are compared apart because serial stuffing can lengthen a frame.
            auto [it, inserted] = byLength.emplace(frame.size(), text);
            EXPECT_TRUE(inserted || it->second == text) << "password " << password.toStdString() << " shows in\n"
                                                        << text.toStdString() << "\nagainst\n"
                                                        << it->second.toStdString();
        }
    }
}

// A peer streaming garbage: what follows one send is written up to a number
// of frames, then only counted, and the count is written with the next send.
TEST_F(LinkTraceTest, AFloodOfReceivedFramesIsCountedNotWritten)
{
    // One send, then ten thousand 250-byte frames logged as malformed received frames.
    LinkTrace t = trace(ConnectionKind::Ethernet);
    const QByteArray sent = ip(hex("01 10"));
    const QByteArray junk(250, '\x5A');
    t.Log("TX", byteSpan(sent), sent.size(), 0, false, 231);
    for (int i = 0; i < 10000; ++i)
        t.Log("RX (formato incorreto)", byteSpan(junk), junk.size(), 0, false, 0);
    t.Log("TX", byteSpan(sent), sent.size(), 0, false, 231);
    t.Log("RX", byteSpan(junk), junk.size(), 0, false, 0);
    t.Log("FIM", {}, 0, 0, false, 0);

    const QString text = entries();
    // An entry names its direction in its header and before its dump.
    EXPECT_EQ(text.count("RX (formato incorreto):"), 2 * LinkTrace::kMaxReceivedPerSend);
    // The frames beyond the cap are not dumped; their count and the cap are written in one line
    // with the next send.
    EXPECT_TRUE(text.contains(QString("%1 quadros recebidos não registrados (limite de %2 por envio)")
                                  .arg(10000 - LinkTrace::kMaxReceivedPerSend)
                                  .arg(LinkTrace::kMaxReceivedPerSend)));
    // After the next send, answers are written again.
    EXPECT_EQ(text.count("TX:"), 2 * 2);
    // Three spaces before RX match only a header, so only the single answer after the second send
    // is counted, not the malformed ones.
    EXPECT_EQ(text.count("   RX:"), 1);
    // Ten thousand 250-byte dumps would be far larger, so this size bound shows that they were not
    // written.
    EXPECT_LT(home.read("COM_JosedaSilva_010324.TXT").size(), 40 * 1024);
}

TEST_F(LinkTraceTest, ADaysFileStopsAtItsLimitWithALineSayingSo)
{
    LinkTrace t = trace(ConnectionKind::Ethernet);
    // 8192 bytes per day; a thousand sends go well past it.
    t.setDailyLimit(8192);
    const QByteArray sent = ip(hex("04 12 00 10 20"));
    for (int i = 0; i < 1000; ++i)
        t.Log("TX", byteSpan(sent), sent.size(), 0, false, 231);
    const QByteArray file = home.read("COM_JosedaSilva_010324.TXT");
    // Writing stops within 200 bytes either side of the limit, and the notice line appears exactly
    // once, as the last text.
    EXPECT_LE(file.size(), 8192 + 200);
    EXPECT_GT(file.size(), 8192 - 200);
    const QString text = fromCp1252(file);
    EXPECT_EQ(text.count("Limite de 8192 bytes do registro do dia atingido; o restante do dia não foi registrado"), 1);
    EXPECT_TRUE(text.trimmed().endsWith("não foi registrado"));
}

TEST_F(LinkTraceTest, AFileErrorIsIgnored)
{
    LinkTrace t = trace(ConnectionKind::SerialPort);
    // A directory at the file's path makes opening the file fail; the test only needs Log to
    // return without crashing.
    ASSERT_TRUE(QDir().mkpath(t.filePath())); // a folder where the file should be
    const QByteArray frame = serial(TXComandoRefresh());
    t.Log("TX", byteSpan(frame), frame.size(), 0, false, 16);
    t.Log("FIM", {}, 0, 0, false, 0);
    SUCCEED();
}

} // namespace
