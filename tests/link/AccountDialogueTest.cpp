// The receiver-account dialogue on its own, against a scripted receiver in
// memory with a manual clock: results, resends and time-outs.
#include "TraceFileSupport.h"

#include "link/codec/Commands.h"
#include "link/codec/IpFrame.h"
#include "link/codec/PanelFrame.h"
#include "link/io/MemoryTransport.h"
#include "link/session/SessionOptions.h"
#include "link/session/SessionTexts.h"
#include "link/setup/VerificaConta.h"
#include "support/TempHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace qel::link {
namespace {

using test::linesInOrder;
using test::traceFileLines;

// Builds a receiver answer to `command` whose one-byte payload is `result`; the encode result is
// dereferenced, so it must succeed for these values.
QByteArray shortAnswer(std::uint8_t command, std::uint8_t result)
{
    return *encodeShortFrame(command, QByteArray(1, static_cast<char>(result)));
}

// The receiver's side: each short frame the dialogue writes, taken apart.
struct SentFrame {
    std::uint8_t command = 0;
    QByteArray payload;
};

// Plays the receiver over an in-memory transport with a manual clock. Each chunk the dialogue
// writes is parsed as a short frame and recorded in `sent`, then passed to `reply`, which may
// deliver an answer at once; whatever is not a short frame goes to `other`. Tests read the outcome
// from `result`, `situations` and the dialogue's own getters.
class AccountDialogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        transport.open();
        QObject::connect(&transport, &MemoryTransport::bytesWritten, [this](const QByteArray &bytes) {
            Result<ShortFrame> frame = parseShortFrame(bytes);
            // A chunk whose second byte is the IP panel marker counts as other even when it parses
            // as a short frame; this is how the hang-up is told apart.
            if (!frame || static_cast<std::uint8_t>(bytes.at(1)) == kIpPanelMarker) {
                other.append(bytes);
                return;
            }
            sent.append(SentFrame{frame->command, frame->payload});
            // With no reply set the receiver stays silent, which the time-out tests rely on.
            if (reply)
                reply(frame->command, frame->payload);
        });
        QObject::connect(&dialogue, &VerificaConta::situationChanged, [this](const QString &t) { situations << t; });
        // `result` stays -1 while the dialogue runs, then becomes 1 on success and 0 on failure.
        QObject::connect(&dialogue, &VerificaConta::finished, [this](bool done) { result = done ? 1 : 0; });
    }

    void start(bool companyCode = false)
    {
        AccountSetup setup;
        setup.account = QStringLiteral("1a2b");
        // The company code is only sent when this flag is set.
        setup.sendCompanyCode = companyCode;
        setup.companyCode = QStringLiteral("ACME");
        dialogue.start(transport, setup);
    }
    // Answers every frame with results taken in turn from `results`, per command.
    void answerWith(std::map<std::uint8_t, std::vector<int>> results)
    {
        // `results` is captured by value and the lambda is mutable, so each answer pops from the
        // lambda's own copy. A command missing from the map gets an empty queue through operator[]
        // and no answer; a negative entry uses up a turn without answering. With {227, {0, 0, 1}}
        // the first two sends of 227 get 0 and the third gets 1.
        reply = [this, results](std::uint8_t command, const QByteArray &) mutable {
            std::vector<int> &queue = results[command];
            if (queue.empty())
                return;
            const int r = queue.front();
            queue.erase(queue.begin());
            // Delivery happens inside the write callback, so an answered dialogue runs to its end
            // within start(), and the tests check `result` right after it.
            if (r >= 0)
                transport.deliver(shortAnswer(command, static_cast<std::uint8_t>(r)));
        };
    }
    QList<std::uint8_t> commands() const
    {
        QList<std::uint8_t> out;
        for (const SentFrame &f : sent)
            out.append(f.command);
        return out;
    }

    ManualClock clock;
    MemoryTransport transport;
    VerificaConta dialogue{clock};
    QList<SentFrame> sent;
    QList<QByteArray> other; // what is no short frame: the hang-up
    QStringList situations;
    std::function<void(std::uint8_t, const QByteArray &)> reply;
    int result = -1;
};

// endState is 0 for success or the dialogue's failure code; lastSituation is null when the last
// situation text is not checked.
struct ResultCase {
    const char *name;
    std::map<std::uint8_t, std::vector<int>> results;
    bool companyCode;
    int endState; // 0: done
    QList<std::uint8_t> commands;
    const char *lastSituation;
};
// Lets gtest name each parameter by its case name in its output.
void PrintTo(const ResultCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogueResults : public AccountDialogue, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(DialogueResults, EndAsTheReceiverAnswers)
{
    const ResultCase &c = GetParam();
    answerWith(c.results);
    start(c.companyCode);
    // finished(true) comes only with end state 0.
    ASSERT_EQ(result, c.endState == 0 ? 1 : 0);
    EXPECT_EQ(dialogue.endState(), c.endState);
    EXPECT_EQ(commands(), c.commands);
    EXPECT_EQ(situations.first().toStdString(), "Verificando conta");
    if (c.lastSituation) {
        EXPECT_EQ(situations.last().toStdString(), c.lastSituation);
    }
    // A failed dialogue tells the receiver to drop the account's session.
    if (c.endState != 0) {
        // Exactly one extra write, the hang-up panel frame for the receiver-account connection
        // kind.
        ASSERT_EQ(other.size(), 1);
        EXPECT_EQ(other.first(), *encodePanelFrame(TXComandoHANGUP(), ConnectionKind::ReceiverAccount));
    } else {
        EXPECT_TRUE(other.isEmpty());
    }
}

// Each row pairs the scripted answers with the expected end. AccountOffline answers 227 with 0
// four times, so 227 goes out four times before the dialogue ends with 154; a 2 on 227 ends it at
// once with 159; a refused 224 or a refused 234 ends with 156.
INSTANTIATE_TEST_SUITE_P(
    AccountDialogue, DialogueResults,
    ::testing::Values(
        ResultCase{"AllAccepted", {{224, {1}}, {227, {1}}, {228, {1}}}, false, 0, {224, 227, 228}, nullptr},
        ResultCase{"WithCompanyCode",
                   {{224, {1}}, {227, {1}}, {228, {1}}, {234, {1}}},
                   true,
                   0,
                   {224, 227, 228, 234},
                   nullptr},
        ResultCase{"ApplicationRefused", {{224, {0}}}, false, 156, {224}, "Não recebeu resposta do Receptor IP"},
        ResultCase{"AccountOffline",
                   {{224, {1}}, {227, {0, 0, 0, 0}}},
                   false,
                   154,
                   {224, 227, 227, 227, 227},
                   "A conta configurada para este cliente não está conectada"},
        ResultCase{
            "AccountInUse", {{224, {1}}, {227, {2}}}, false, 159, {224, 227}, "Já existe uma conexão para esta conta"},
        ResultCase{"LinkRefused",
                   {{224, {1}}, {227, {1}}, {228, {0}}},
                   false,
                   155,
                   {224, 227, 228},
                   "Não foi possível conectar à central"},
        ResultCase{"CompanyCodeRefused",
                   {{224, {1}}, {227, {1}}, {228, {1}}, {234, {0}}},
                   true,
                   156,
                   {224, 227, 228, 234},
                   "Não recebeu resposta do Receptor IP"}));

TEST_F(AccountDialogue, StepsThroughTheLinkVariantsAndKeepsTheAcceptedOne)
{
    // 227 is refused for the first two variants and accepted for the third, and 228 then goes out
    // with that accepted variant.
    answerWith({{224, {1}}, {227, {0, 0, 1}}, {228, {1}}});
    start();
    ASSERT_EQ(result, 1);
    ASSERT_EQ(commands(), (QList<std::uint8_t>{224, 227, 227, 227, 228}));
    // The variant is the first payload byte of 227 and 228.
    EXPECT_EQ(std::uint8_t(sent[1].payload.at(0)), 69);
    EXPECT_EQ(std::uint8_t(sent[2].payload.at(0)), 70);
    EXPECT_EQ(std::uint8_t(sent[3].payload.at(0)), 71);
    EXPECT_EQ(std::uint8_t(sent[4].payload.at(0)), 71);
    EXPECT_EQ(dialogue.linkVariant(), 71);
}

TEST_F(AccountDialogue, OtherResultsKeepItWaiting)
{
    // Only 224 is scripted, so the 227 that follows the later acceptance gets no answer.
    answerWith({{224, {7}}});
    start();
    // A 7 is neither acceptance nor refusal, so the dialogue keeps waiting and does not end.
    EXPECT_EQ(result, -1);
    transport.deliver(shortAnswer(224, 1));
    EXPECT_EQ(commands(), (QList<std::uint8_t>{224, 227}));
}

// 40 s after the first send, 20 s after each resend, three sends in all.
TEST_F(AccountDialogue, ASilentReceiverGetsThreeSendsThenNoAnswer)
{
    // Nothing is scripted, so every send stays unanswered: the total wait is 40000 + 20000 + 20000
    // = 80000 ms.
    start();
    ASSERT_EQ(sent.size(), 1);
    // One millisecond short of the first time-out.
    clock.advance(39999);
    EXPECT_EQ(sent.size(), 1);
    clock.advance(1);
    EXPECT_EQ(sent.size(), 2);
    clock.advance(19999);
    EXPECT_EQ(sent.size(), 2);
    clock.advance(1);
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(result, -1);
    clock.advance(20000);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialogue.endState(), VerificaConta::NoAnswer);
    EXPECT_EQ(commands(), (QList<std::uint8_t>{224, 224, 224}));
    EXPECT_EQ(situations.last().toStdString(), "Não recebeu resposta do Receptor IP");
    // Ending the dialogue leaves no timer pending on the clock.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(AccountDialogue, TheCompanyCodeIsSentOnce)
{
    answerWith({{224, {1}}, {227, {1}}, {228, {1}}});
    start(true);
    ASSERT_EQ(commands().last(), 234);
    // 234 gets no answer; after 40000 ms the dialogue ends with NoAnswer without sending 234
    // again.
    clock.advance(40000);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialogue.endState(), VerificaConta::NoAnswer);
    EXPECT_EQ(commands().count(234), 1);
}

// A panel frame with a wrong CRC is a bad answer: resent at once, and the
// third bad answer ends the dialogue (145 for the application frame).
TEST_F(AccountDialogue, BadAnswersResendUpToThreeTimes)
{
    QByteArray bad = *encodePanelFrame(QByteArray::fromHex("0191"), ConnectionKind::ReceiverAccount);
    // XOR with 0x5A always changes the byte just before the last, so the CRC no longer matches.
    bad[bad.size() - 2] = static_cast<char>(bad.at(bad.size() - 2) ^ 0x5A);
    start();
    transport.deliver(bad);
    transport.deliver(bad);
    // Each of the first two bad answers brings an immediate resend of 224 and the dialogue keeps
    // waiting.
    EXPECT_EQ(commands(), (QList<std::uint8_t>{224, 224, 224}));
    EXPECT_EQ(result, -1);
    transport.deliver(bad);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialogue.endState(), VerificaConta::UnexpectedAnswer);
}

TEST_F(AccountDialogue, ASocketClosingEndsIt)
{
    start();
    transport.drop();
    EXPECT_EQ(result, 0);
    // A dropped socket is a failure with end state 0, reported through the same failure text as no
    // answer.
    EXPECT_EQ(dialogue.endState(), 0);
    EXPECT_EQ(dialogue.failureText().toStdString(), "Não recebeu resposta do Receptor IP");
    EXPECT_EQ(clock.pendingCount(), 0);
}

// Every send, resend and answer goes to the link trace, the hang-up that
// ends a failed dialogue as well.
TEST_F(AccountDialogue, SendsResendsAndAnswersAreTraced)
{
    qel::test::TempHome home;
    // With Log=1 in the home's settings, SessionOptions::fromSettings turns the trace on.
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\n");
    LinkTrace trace;
    trace.setClient(QStringLiteral("Sim"), 52);
    trace.setConnectionKind(ConnectionKind::ReceiverAccount);
    trace.setEnabled(SessionOptions::fromSettings().trace);
    dialogue.setTrace(&trace);
    QByteArray bad = *encodePanelFrame(QByteArray::fromHex("0191"), ConnectionKind::ReceiverAccount);
    bad[bad.size() - 2] = static_cast<char>(bad.at(bad.size() - 2) ^ 0x5A);
    // One bad answer brings the second try at once, the first 20000 ms bring the third, and the
    // next 20000 ms end the dialogue, which then sends the hang-up.
    start();
    transport.deliver(bad);
    clock.advance(20000);
    clock.advance(20000);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(linesInOrder(traceFileLines(trace.filePath()),
                             {"TX: ACC APPLICATION_ID", "TX: 02 E0 01 ", "RX: : ACC FORWARD  IDENTIFY  NBytes: 1",
                              "RX: : 05 E7 01 91 ", "CRC: ", "TX TENTATIVA 2: ACC APPLICATION_ID",
                              "TX TENTATIVA 3: ACC APPLICATION_ID", "TX: ACC FORWARD  HANG_UP"}));
    // The traced CRC line for the bad answer never reads 0000.
    EXPECT_FALSE(linesInOrder(traceFileLines(trace.filePath()), {"CRC: 0000"}));
}

} // namespace
} // namespace qel::link
