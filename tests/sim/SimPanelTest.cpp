// The panel's answers, command block in and answer blocks out, without a link.

#include "sim/SimPanel.h"

#include "link/codec/Commands.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace qel::sim {
namespace {

QByteArray ok(const Result<QByteArray> &r)
{
    EXPECT_TRUE(r.ok()) << r.errorMessage().toStdString();
    return r.ok() ? *r : QByteArray();
}

class PanelFixture {
public:
    explicit PanelFixture(std::uint8_t model = 24, PanelOptions options = {})
        : panel(withModel(options, model), PanelMemory::fromPattern(model, options.firmware, 1))
    {
    }
    static PanelOptions withModel(PanelOptions o, std::uint8_t model)
    {
        o.model = model;
        return o;
    }
    // The answers of one exchange (empty when the panel stays silent).
    QList<QByteArray> send(const QByteArray &block)
    {
        const int exchange = panel.beginExchange(LinkKind::Tcp, block);
        return panel.handle(session, exchange, block).answers;
    }
    QByteArray one(const QByteArray &block)
    {
        const QList<QByteArray> answers = send(block);
        EXPECT_EQ(answers.size(), 1) << "command " << int(static_cast<std::uint8_t>(block.at(1)));
        return answers.value(0);
    }
    // Data bytes of the single answer, after its length and command bytes.
    QByteArray data(const QByteArray &block) { return one(block).mid(2); }
    void login() { ASSERT_EQ(one(ok(link::TxComandoSenha(panel.options().password))), QByteArray("\x01\x50", 2)); }

    SimPanel panel;
    PanelSession session;
};

TEST(SimPanel, IdentificationChecksThePassword)
{
    PanelFixture f;
    EXPECT_EQ(f.one(ok(link::TxComandoSenha(QStringLiteral("402616")))), QByteArray("\x01\x53", 2)); // 83
    EXPECT_FALSE(f.session.identified);
    EXPECT_EQ(f.one(ok(link::TxComandoSenha(QStringLiteral("402615")))), QByteArray("\x01\x50", 2)); // 80
    EXPECT_TRUE(f.session.identified);
}

TEST(SimPanel, TheVerboseLineMasksThePassword)
{
    ReceivedCommand identify;
    identify.exchange = 2;
    identify.block = ok(link::TxComandoSenha(QStringLiteral("402615")));
    const QString line = verboseLine(identify, 24);
    EXPECT_FALSE(line.contains("4a 26 15")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(" 05 11 ** ** ** 34")) << line.toStdString();

    ReceivedCommand read;
    read.exchange = 3;
    read.block = ok(link::TXComandoLeituraEEProm(24, 0x0300, 4));
    EXPECT_TRUE(verboseLine(read, 24).startsWith("#3 tcp ")) << verboseLine(read, 24).toStdString();
    EXPECT_TRUE(verboseLine(read, 24).endsWith("04 12 03 00 04"));
}

TEST(SimPanel, IgnoresCommandsBeforeTheLogin)
{
    PanelFixture f;
    EXPECT_EQ(f.one(link::TXComandoRefresh()), QByteArray("\x01\x90", 2));
    EXPECT_TRUE(f.send(ok(link::TXComandoLeituraEEProm(24, 0, 8))).isEmpty());
    EXPECT_TRUE(f.send(link::TXComandoReadStatus()).isEmpty());
    EXPECT_FALSE(f.panel.received().at(1).answered);
    f.login();
    EXPECT_EQ(f.data(ok(link::TXComandoLeituraEEProm(24, 0, 8))), f.panel.memory().read(0, 8));
}

TEST(SimPanel, CallBackAnnouncedOnTheProgramsCallConnectedOnItsOwn)
{
    PanelOptions options;
    options.identification = 67;
    PanelFixture f(24, options);
    const QByteArray identify = ok(link::TxComandoSenha(QStringLiteral("402615")));
    const int first = f.panel.beginExchange(LinkKind::Modem, identify);
    const PanelReply reply = f.panel.handle(f.session, first, identify);
    EXPECT_EQ(reply.answers.value(0), QByteArray("\x01\x43", 2));
    EXPECT_TRUE(reply.endCall);
    EXPECT_TRUE(reply.callBack);

    PanelSession callBack;
    callBack.callBack = true;
    const PanelReply second = f.panel.handle(callBack, f.panel.beginExchange(LinkKind::Modem, identify), identify);
    EXPECT_EQ(second.answers.value(0), QByteArray("\x01\x50", 2));
    EXPECT_FALSE(second.endCall);
}

TEST(SimPanel, ReadsAndWritesWithTheModelsAddressWidth)
{
    PanelFixture nortak(37);
    nortak.login();
    // 24-bit address 0x03A5C0 = 238016, beyond any 16-bit address.
    const QByteArray data("\x11\x02\x03\x10", 4);
    const auto span = std::span(reinterpret_cast<const std::uint8_t *>(data.constData()), 4);
    EXPECT_EQ(nortak.one(ok(link::TXComandoEscritaEEProm(37, 0x03A5C0, span))), QByteArray("\x01\x93", 2));
    EXPECT_EQ(nortak.panel.memory().read(0x03A5C0, 4), data);
    EXPECT_EQ(nortak.data(ok(link::TXComandoLeituraEEProm(37, 0x03A5C0, 4))), data);
    EXPECT_EQ(nortak.one(ok(link::TXComandoEscritaCodigoEventos(37, 5888, span))), QByteArray("\x01\x9A", 2));

    PanelFixture common(24);
    common.login();
    EXPECT_EQ(common.data(ok(link::TXComandoLeituraEEProm(24, 0x0200, 32))), common.panel.memory().read(0x0200, 32));
    // A write whose count does not match its data is not carried out.
    const QByteArray before = common.panel.memory().bytes();
    EXPECT_TRUE(common.send(QByteArray("\x06\x13\x02\x00\x05\xAA\xBB", 7)).isEmpty());
    EXPECT_EQ(common.panel.memory().bytes(), before);
}

struct StatusCase {
    std::uint8_t model;
    int dataBytes;   // after the echoed command byte
    int clockOffset; // data index of the hour
};

class StatusLayout : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLayout, PlacesZonesAndClockWhereTheOnlinePageReadsThem)
{
    const StatusCase c = GetParam();
    PanelFixture f(c.model);
    f.login();
    f.panel.setZoneOpen(9, true);
    const QByteArray data = f.data(link::TXComandoReadStatus());
    ASSERT_EQ(data.size(), c.dataBytes);
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(0)), c.model);
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(1)), 0x30);
    EXPECT_EQ(data.at(5), 0x01); // group 1 open byte: zone 9
    EXPECT_EQ(data.at(c.clockOffset), 12);
    EXPECT_EQ(data.at(c.clockOffset + 2), 1);  // day
    EXPECT_EQ(data.at(c.clockOffset + 4), 24); // year - 2000
}

INSTANTIATE_TEST_SUITE_P(Families, StatusLayout,
                         ::testing::Values(StatusCase{24, 25, 20}, StatusCase{52, 25, 20}, StatusCase{65, 36, 24},
                                           StatusCase{37, 80, 72}));

TEST(SimPanel, ArmsRefusesWithOpenZonesAndLogsEvents)
{
    PanelFixture f;
    f.login();
    const int pointer = f.panel.memory().eventPointer();
    f.panel.setZoneOpen(3, true);
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(0)), QByteArray(1, char(0x80)));
    EXPECT_EQ(f.panel.live().armed, 0);

    // A bypassed open zone no longer blocks.
    EXPECT_EQ(f.one(link::TXComandoByPASS(24, std::vector<std::uint8_t>{0x04})), QByteArray("\x01\x9B", 2));
    EXPECT_EQ(f.data(link::TXComandoReadZoneStatus()), QByteArray("\x04\0\0\0\0\0", 6));
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(2)), QByteArray(1, '\0')); // partition B
    EXPECT_EQ(f.panel.live().armed, 0x02);
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(0)), QByteArray(1, '\0')); // A and B
    EXPECT_EQ(f.panel.live().armed, 0x03);

    // An alarm while armed: alarm memory, siren, event 130; then cleared.
    f.panel.setZoneOpen(5, true);
    EXPECT_TRUE(f.panel.live().violated[4]);
    EXPECT_EQ(f.data(link::TXComandoStatusFuncao(0x10)).at(0) & 0x04, 0x04);
    EXPECT_EQ(f.data(link::TXComandoAtivacaoRemota(0)), QByteArray(1, '\0')); // disarm both
    EXPECT_EQ(f.panel.live().armed, 0);
    f.one(link::TXComandoLimpaMemoriaZonas());
    EXPECT_FALSE(f.panel.live().violated.any());

    QList<int> codes;
    for (int i = pointer; i != f.panel.memory().eventPointer(); i = (i + 1) % 256)
        codes.append(static_cast<std::uint8_t>(f.panel.memory().eventRecord(i).at(1)));
    EXPECT_EQ(codes, (QList<int>{20, 20, 130, 148}));
}

TEST(SimPanel, SetsTheClockFromPackedDigits)
{
    PanelFixture f;
    f.login();
    f.one(link::TXComandoClockAdjust({0x25, 0x12, 0x31, 0x23, 0x59, 0x58, 0x03}));
    EXPECT_EQ(f.panel.live().clock, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
    // The 31st of February is not a date: the clock stays.
    f.one(link::TXComandoClockAdjust({0x25, 0x02, 0x31, 0x10, 0x00, 0x00, 0x01}));
    EXPECT_EQ(f.panel.live().clock.date(), QDate(2025, 12, 31));
}

TEST(SimPanel, SwitchesOutputsAndReportsTroubles)
{
    PanelFixture f(65);
    f.login();
    EXPECT_EQ(f.data(link::TXComandoStatusFuncao(0x60)), QByteArray(1, 0x40)); // PGM 1 on
    EXPECT_EQ(f.data(link::TXComandoStatusFuncao(0x80)), QByteArray(1, 0x60)); // and PGM 2
    f.one(link::TXComandoAtivaPGM(65, 12, 0));
    EXPECT_EQ(f.data(link::TXComandoReadStatus()).at(30), 0x01); // PGM 12..19 byte

    f.panel.setTrouble(1, true);
    const QByteArray troubles = f.data(link::TXComandoReadStatusProblemas(65));
    EXPECT_EQ(troubles.size(), 27);
    EXPECT_EQ(troubles.at(0), 0x02);

    PanelFixture mezvin(52);
    mezvin.login();
    EXPECT_EQ(mezvin.data(link::TXComandoReadStatusProblemas(52)).size(), 19);
}

TEST(SimPanel, GprsCommunicatorAnswersItsOwnStatus)
{
    PanelFixture f(81);
    f.login();
    const QByteArray status = f.data(link::TXComandoStatusOnlineGPRS());
    ASSERT_EQ(status.size(), 24);
    EXPECT_EQ(status.at(0), 81);
    EXPECT_EQ(status.mid(9, 15), QByteArray("356938035643809"));
    EXPECT_EQ(f.data(link::TXComandoComutaLinha(1)), QByteArray(1, 1));
    EXPECT_EQ(f.data(link::TXComandoStatusOnlineGPRS()).at(7), 1);
}

TEST(SimPanel, FirmwareDownloadEndsAfterFourPolls)
{
    PanelFixture f(52);
    f.login();
    f.one(link::TXComandoDownloadFirmware(40, 1));
    QList<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.append(static_cast<std::uint8_t>(f.data(link::TXComandoDownloadPercentual()).at(0)));
    EXPECT_EQ(seen, (QList<int>{25, 50, 75, 100, 100}));
}

TEST(SimPanel, UnknownCodesGoUnanswered)
{
    PanelFixture f;
    f.login();
    EXPECT_TRUE(f.send(QByteArray("\x01\x7E", 2)).isEmpty());
    EXPECT_TRUE(f.send(QByteArray("\x05\x12", 2)).isEmpty()); // length byte does not match
    EXPECT_EQ(f.panel.receivedCodes().last(), 0x12);
}

} // namespace
} // namespace qel::sim
