// The work session's core: what the command line asks for, the client a
// receiver's command line names (found or created on a real database), the
// open client's link values and the operator levels' rights.

#include "shell/session/WorkSession.h"
#include "base/CredentialCipher.h"
#include "base/NameTables.h"
#include "shell/session/CommandLine.h"
#include "shell/session/OpenClient.h"
#include "shell/session/ReceiverClient.h"
#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace qel::session {
namespace {

// Every command line starts with this program path, so each test checks that the path is skipped;
// its trailing semicolon ends it and starts the first item.
const QString kProgram = QStringLiteral("/opt/qeltrix/qeltrix;");

// Items are NAME=value pairs split on semicolons, and names match whatever their case ("senha",
// "usuario") or order. A line with a password but no USUARIO item gives no login.
TEST(CommandLine, LoginNeedsUsuario)
{
    auto login = loginFromCommandLine(kProgram + "senha=abc;usuario=Ana;");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->login, "Ana");
    EXPECT_EQ(login->password, "abc");
    EXPECT_FALSE(loginFromCommandLine(kProgram + "SENHA=abc;"));
    // The program path is never an item, whatever it is called.
    EXPECT_FALSE(loginFromCommandLine("USUARIO=x;"));
}

// Only ACESSO as the first item after the program path counts, with spaces and case ignored. The
// same word later in the line, or no items at all, gives false.
TEST(CommandLine, AcessoIsTheFirstParameterOnly)
{
    EXPECT_TRUE(clearInUseRequested(kProgram + " acesso ;"));
    EXPECT_TRUE(clearInUseRequested(kProgram + "ACESSO;CONTA=1;"));
    EXPECT_FALSE(clearInUseRequested(kProgram + "CONTA=1;ACESSO;"));
    EXPECT_FALSE(clearInUseRequested(kProgram));
}

// account -1 tells the test to skip the account check; otherwise it is the number the CONTA item
// must parse to.
struct RequestCase {
    const char *line;
    bool actionable;
    int account;
    const char *description; // with CONTAEPORTA on
};

class ReceiverRequest : public ::testing::TestWithParam<RequestCase> {};

// Each line is checked three ways: whether it can be acted on, the parsed account when the case
// gives one, and the description with CONTAEPORTA on, which keeps the port.
TEST_P(ReceiverRequest, ReadsTheItems)
{
    const RequestCase &c = GetParam();
    const ReceiverClientRequest r = receiverClientRequest(kProgram + QString::fromUtf8(c.line));
    EXPECT_EQ(r.actionable(), c.actionable);
    if (c.account >= 0) {
        ASSERT_TRUE(r.account);
        EXPECT_EQ(*r.account, c.account);
    }
    EXPECT_EQ(receiverClientDescription(r, true), QString::fromUtf8(c.description));
}

// CONTA is read as hexadecimal (12AB gives 0x12AB), while the description keeps the text as typed,
// so "12ab" stays lower case. FFFF parses but cannot be acted on, and XYZ and the five digits
// 12345 give no account. Every line without RIP_PT shows port 9010, a line without CONTA leaves
// the account empty in the text, and port 70000 makes the line not actionable although account 1
// is read.
INSTANTIATE_TEST_SUITE_P(Lines, ReceiverRequest,
                         ::testing::Values(RequestCase{"CONTA=12AB;RIP_IP=10.0.0.5;RIP_PT=9010;", true, 0x12AB,
                                                       "Conta 12AB na porta 9010"},
                                           RequestCase{"conta=12ab;", true, 0x12AB, "Conta 12ab na porta 9010"},
                                           RequestCase{"CONTA=FFFF;", false, 0xFFFF, "Conta FFFF na porta 9010"},
                                           RequestCase{"CONTA=XYZ;", false, -1, "Conta XYZ na porta 9010"},
                                           RequestCase{"CONTA=12345;", false, -1, "Conta 12345 na porta 9010"},
                                           RequestCase{"RIP_PT=9011;", false, -1, "Conta  na porta 9011"},
                                           RequestCase{"CONTA=1;RIP_PT=70000;", false, 1, "Conta 1 na porta 70000"}));

// Without SENHACNT the password stays unset, while "SENHACNT=" sets an empty one, so the two cases
// stay apart. BAIXAR=1 turns automatic download on but BAIXAR=10 does not. MODELO is hexadecimal,
// so 34 gives 0x34. With CONTAEPORTA off, the description drops the port.
TEST(CommandLine, PasswordAbsentDiffersFromEmpty)
{
    EXPECT_FALSE(receiverClientRequest(kProgram + "CONTA=1;").password);
    const auto r = receiverClientRequest(kProgram + "CONTA=1;SENHACNT=;BAIXAR=1;MODELO=34;");
    ASSERT_TRUE(r.password);
    EXPECT_TRUE(r.password->isEmpty());
    EXPECT_TRUE(r.autoDownload);
    EXPECT_EQ(r.model, 0x34);
    EXPECT_FALSE(receiverClientRequest(kProgram + "CONTA=1;BAIXAR=10;").autoDownload);
    EXPECT_EQ(receiverClientDescription(r, false), "Conta 1");
}

// Level 1 holds every right checked here, and level 2 lacks users and passwords. Levels 3, 4 and 0
// get none of the listed rights. automaticDownload is true for level 2 with its flag on, false for
// level 3, and false for level 1 with the flag off.
TEST(Rights, FollowTheLevels)
{
    const MainRights admin = rightsFor(1);
    EXPECT_TRUE(admin.usuarios && admin.senhas && admin.editor && admin.transfers && admin.clientes);
    const MainRights installer = rightsFor(2);
    EXPECT_FALSE(installer.usuarios || installer.senhas);
    EXPECT_TRUE(installer.editor && installer.transfers && installer.configuracao && installer.historico);
    for (int level : {3, 4, 0}) {
        const MainRights r = rightsFor(level);
        EXPECT_FALSE(r.editor || r.transfers || r.clientes || r.configuracao || r.historico || r.usuarios || r.backup ||
                     r.supervisao)
            << level;
    }
    EXPECT_TRUE(automaticDownload(true, 2));
    EXPECT_FALSE(automaticDownload(true, 3));
    EXPECT_FALSE(automaticDownload(false, 1));
}

// The fixture runs on a real test database, and request prepends the program path. The tests pass
// author to every find-or-create call.
class ReceiverClientDb : public test::QelDatabaseTest {
protected:
    ReceiverClientRequest request(const QString &line) { return receiverClientRequest(kProgram + line); }
    const HistoryAuthor author{1, 0};
};

// The fourth argument true names the client with CONTAEPORTA on. The first call stores a receiver
// row described as "address:port", and a client row with the account, a default password that
// decrypts to 402615, port 9009 rather than the receiver's 9010, firmware 144 and last connection
// 0. It also stores one CONFIGQEL row and one insertion history entry.
TEST_F(ReceiverClientDb, CreatesReceiverClientImagesAndHistoryOnce)
{
    const auto r = request("CONTA=12AB;RIP_IP=10.0.0.5;RIP_PT=9010;");
    auto created = findOrCreateReceiverClient(db(), author, r, true);
    ASSERT_TRUE(created) << created.errorMessage().toStdString();
    EXPECT_TRUE(created->created);
    EXPECT_EQ(created->name, "Conta 12AB na porta 9010");

    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEPTORIP WHERE RIP_DESCRICAO = '10.0.0.5:9010' AND "
                    "RIP_ENDERECO = '10.0.0.5' AND RIP_PORTA = 9010"),
              1);
    auto row = db::Query(db(), "SELECT QEL_CONNCONTA, QEL_CONNSENHA, QEL_CONNPORT, QEL_VFIRMWARE, QEL_LASTCONN "
                               "FROM QELCLIENTE WHERE QEL_CODIGO = ?")
                   .bind(created->code)
                   .firstRow();
    // firstRow can fail and, on success, still hold no row, so both layers are checked before the
    // row is read.
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((**row).value(0).toInt(), 0x12AB);
    EXPECT_EQ(DecryptCredential((**row).value(1).toString()), "402615");
    EXPECT_EQ((**row).value(2).toInt(), 9009);
    EXPECT_EQ((**row).value(3).toInt(), 144);
    EXPECT_EQ((**row).value(4).toInt(), 0);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO = %1").arg(created->code)), 1);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM HISTORICO WHERE HST_EVENTO = %1 AND HST_CODITEM = %2")
                        .arg(history_action::InsercaoCliente)
                        .arg(created->code)),
              1);

    // The same line again finds the client: nothing new is stored.
    auto again = findOrCreateReceiverClient(db(), author, r, true);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->created);
    EXPECT_EQ(again->code, created->code);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEPTORIP"), 1);
}

// With CONTAEPORTA off, a given SENHACNT is stored encrypted in place of the default. The second
// line writes the account as 0007 with another receiver, and it still finds the same client by
// account.
TEST_F(ReceiverClientDb, GivenPasswordIsStoredAndAFoundClientFollowsItsReceiver)
{
    auto created = findOrCreateReceiverClient(db(), author, request("CONTA=7;SENHACNT=123456;"), false);
    ASSERT_TRUE(created);
    auto stored =
        db::Query(db(), "SELECT QEL_CONNSENHA FROM QELCLIENTE WHERE QEL_CODIGO = ?").bind(created->code).value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(DecryptCredential(stored->toString()), "123456");

    // Without CONTAEPORTA the account finds it, whatever the port.
    auto moved = findOrCreateReceiverClient(db(), author, request("CONTA=0007;RIP_IP=127.0.0.2;RIP_PT=9020;"), false);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->code, created->code);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEPTORIP"), 2);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM QELCLIENTE c JOIN RECEPTORIP r ON r.RIP_CODIGO = c.QEL_CONNRECIP "
                            "WHERE c.QEL_CODIGO = %1 AND r.RIP_PORTA = 9020")
                        .arg(created->code)),
              1);
}

// Account FFFF gives an error and writes no client row.
TEST_F(ReceiverClientDb, FFFFIsRefused)
{
    EXPECT_FALSE(findOrCreateReceiverClient(db(), author, request("CONTA=FFFF;"), true));
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 0);
}

// The row holds its address in four octet columns, port 1234 and a MAC made only of separators and
// spaces. readOpenClient joins the octets into a dotted host, gives port 9009, drops that MAC,
// shows account 171 as the four hex digits "00AB" and decrypts the password. The later count shows
// the read also rewrites the row: the dotted text goes into QEL_CONNENDERIP, the octet columns
// become 0 and the port is stored as 9009. An unknown code gives an error.
TEST_F(ReceiverClientDb, OpenClientRewritesOldOctetsAndDropsAMaskOnlyMac)
{
    const int code = addClient("Loja", "Loja Centro");
    ASSERT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_CONNIP1 = 192, QEL_CONNIP2 = 168, QEL_CONNIP3 = 0, "
                                "QEL_CONNIP4 = 7, QEL_CONNPORT = 1234, QEL_MAC = '  :  :  :  :  :  ', "
                                "QEL_CONNSENHA = ?, QEL_CONNCONTA = 171, QEL_MODELO = 52, QEL_AUTOBAIXAR = 1 "
                                "WHERE QEL_CODIGO = ?")
                    .bind(EncryptCredential("654321"))
                    .bind(code)
                    .exec());
    auto open = readOpenClient(db(), code);
    ASSERT_TRUE(open) << open.errorMessage().toStdString();
    EXPECT_EQ(open->name, "Loja Centro");
    EXPECT_EQ(open->link.host, "192.168.0.7");
    EXPECT_EQ(open->link.port, 9009);
    EXPECT_EQ(open->link.mac, "");
    EXPECT_EQ(open->link.account, "00AB");
    EXPECT_EQ(open->link.password, "654321");
    EXPECT_EQ(open->link.model, 52);
    EXPECT_TRUE(open->autoDownloadFlag);
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM QELCLIENTE WHERE QEL_CODIGO = %1 AND QEL_CONNENDERIP = "
                            "'192.168.0.7' AND QEL_CONNPORT = 9009 AND QEL_CONNIP1 = 0 AND QEL_CONNIP4 = 0")
                        .arg(code)),
              1);
    EXPECT_FALSE(readOpenClient(db(), code + 100));
}

// Opening a client (true) adds one ACESSOCLI row and closing it (false) removes that row. With
// clearInUseRequest set, a close with client 0 removes the remaining marks and resets the flag, so
// the clear runs once.
TEST_F(ReceiverClientDb, InUseMarksFollowOpenCloseAndTheClearRequest)
{
    const int a = addClient("A", "A");
    const int b = addClient("B", "B");
    WorkSession session;
    session.operador = OperadorLogado{"Administrador", 1, 1};
    RegistroUsoCliente(db(), session, a, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 1);
    RegistroUsoCliente(db(), session, a, false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);

    RegistroUsoCliente(db(), session, b, true);
    session.clearInUseRequest = true;
    RegistroUsoCliente(db(), session, 0, false);
    EXPECT_FALSE(session.clearInUseRequest);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 0);
}

} // namespace
} // namespace qel::session
