// The client register's rules on a real database.

#include "clients/ClientRegister.h"
#include "base/CredentialCipher.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "clients/ClientsInUse.h"
#include "clients/ReceiverRegister.h"
#include "history/HistoryNames.h"

#include "support/DbTestSupport.h"
#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Checks the client register on a real database: validation by validaCliente, saving with
// SalvaEdicao, reading back with CarregaCliente, and removal with RemoveItem, along with the
// in-use marks and the IP receiver register. The fixture's complete() builds an edit that passes
// every rule; each test changes it and saves. save fails the test on refusal and returns the new
// code, while row and historyOf read QELCLIENTE and HISTORICO directly. That way, what is actually
// stored is checked, and not only what the loader returns. Tests that need another desk open a
// second connection, so the marks must be stored in the database to be seen there.
class Clients : public test::QelDatabaseTest {
protected:
    // Only description, client name, model and a matching six-digit password are set. There are no
    // phones, account or host, and without a receiver that is still accepted.
    static ClienteEdit complete()
    {
        ClienteEdit edit;
        edit.descricao = "Loja Centro";
        edit.cliente = "Maria Souza";
        edit.modelo = model::QELMezvin;
        edit.novaSenha = "123456";
        edit.confirmacao = "123456";
        return edit;
    }

    // On refusal this records a failed expectation with the error message and returns 0, so the
    // test goes on instead of stopping.
    int save(const ClienteEdit &edit)
    {
        auto saved = SalvaEdicao(db(), author, edit);
        EXPECT_TRUE(saved) << saved.errorMessage().toStdString();
        return saved ? *saved : 0;
    }

    // A missing row gives an empty QSqlRecord, so the value() calls that follow return invalid
    // variants instead of touching a missing record.
    QSqlRecord row(int codigo)
    {
        auto r = db::Query(db(), "SELECT * FROM QELCLIENTE WHERE QEL_CODIGO = ?").bind(codigo).firstRow();
        EXPECT_TRUE(r && r->has_value());
        return r && r->has_value() ? **r : QSqlRecord();
    }

    // Item codes of the history rows for one event, in the order they were written, by HST_CODIGO.
    // A failed query yields an empty list after a failed expectation.
    QList<int> historyOf(int action)
    {
        QList<int> items;
        auto rows = db::Query(db(), "SELECT HST_CODITEM FROM HISTORICO WHERE HST_EVENTO = ? ORDER BY HST_CODIGO")
                        .bind(action)
                        .rows();
        EXPECT_TRUE(rows);
        for (const QSqlRecord &r : rows.valueOr({}))
            items << r.value(0).toInt();
        return items;
    }

    // The removal test shows that naming the client being removed as the second value makes
    // RemoveItem refuse it; 0 here names no client.
    HistoryAuthor author{1, 0};
};

// One rule of the edit window per row: what is changed from a complete new
// client, and the message (empty: accepted).
struct RuleCase {
    const char *why;
    void (*change)(ClienteEdit &);
    const char *message;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.why;
}

class ClientRules : public Clients, public ::testing::WithParamInterface<RuleCase> {};

// Checks the same edit twice: validaCliente must return the translated message, and SalvaEdicao
// must refuse it as well and leave the table empty. Validating alone does not prove that saving
// enforces the rule.
TEST_P(ClientRules, FirstFailingCheckGivesItsMessage)
{
    const RuleCase c = GetParam();
    ClienteEdit edit = complete();
    c.change(edit);
    const Status checked = validaCliente(edit);
    // A null message means the edit is accepted, which validaCliente reports with an empty error
    // message.
    EXPECT_EQ(checked.errorMessage(), c.message ? Translate(QString::fromUtf8(c.message)) : QString());
    auto saved = SalvaEdicao(db(), author, edit);
    EXPECT_EQ(saved.ok(), c.message == nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), c.message ? 0 : 1) << "a refused client is not stored";
}

// Boundaries in this table: port 0 and 65536 are refused, and the password must be exactly six
// digits, so 5, 7, letters and a blank all fail. An untouched MAC mask counts as empty, while a
// partial MAC or one with an extra group is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientRules,
    ::testing::Values(
        RuleCase{"complete", [](ClienteEdit &) {}, nullptr},
        RuleCase{"blank description", [](ClienteEdit &e) { e.descricao = "   "; },
                 "Informe uma descrição para a central de alarme"},
        RuleCase{"no client name", [](ClienteEdit &e) { e.cliente.clear(); }, "Informe o nome do cliente da central"},
        RuleCase{"port 0", [](ClienteEdit &e) { e.porta = 0; }, "O número da porta deve ser entre 1 e 65535"},
        RuleCase{"port 65536", [](ClienteEdit &e) { e.porta = 65536; }, "O número da porta deve ser entre 1 e 65535"},
        RuleCase{"new client without password",
                 [](ClienteEdit &e) {
                     // The edit has no code yet, so it is a new client and a password is required.
                     e.novaSenha.clear();
                     e.confirmacao.clear();
                 },
                 "Informe a senha de acesso a central"},
        RuleCase{"password of 5", [](ClienteEdit &e) { e.novaSenha = e.confirmacao = "12345"; },
                 "Nova senha necessita de 6 dígitos"},
        RuleCase{"password of 7", [](ClienteEdit &e) { e.novaSenha = e.confirmacao = "1234567"; },
                 "Nova senha necessita de 6 dígitos"},
        RuleCase{"password with letters", [](ClienteEdit &e) { e.novaSenha = e.confirmacao = "abcdef"; },
                 "Nova senha necessita de 6 dígitos"},
        RuleCase{"password with a blank", [](ClienteEdit &e) { e.novaSenha = e.confirmacao = "12 456"; },
                 "Nova senha necessita de 6 dígitos"},
        RuleCase{"confirmation differs", [](ClienteEdit &e) { e.confirmacao = "654321"; },
                 "Senha de confirmação é diferente da nova senha"},
        RuleCase{"receiver with no way to reach the panel",
                 [](ClienteEdit &e) {
                     // validaCliente takes only the edit, so receiver 3 needs no stored row here.
                     // Setting it makes a clear account fail, with a different message depending
                     // on whether phones are given.
                     e.receptor = 3;
                     e.conta.clear();
                 },
                 "Informe telefone, endereço IP ou conta para conexão com a central"},
        RuleCase{"receiver without account",
                 [](ClienteEdit &e) {
                     e.receptor = 3;
                     e.conta.clear();
                     // With a phone present, the remaining fault is the account needed by the
                     // receiver.
                     e.fone = "3333,4444";
                 },
                 "Informe a conta para conexão com Receptor IP"},
        RuleCase{"nothing to reach the panel and no receiver",
                 [](ClienteEdit &e) {
                     // Without a receiver, a client with no phone, host or account is still
                     // accepted.
                     e.conta.clear();
                     e.fone.clear();
                     e.host.clear();
                 },
                 nullptr},
        RuleCase{"partly typed MAC", [](ClienteEdit &e) { e.mac = "AB:CD:0 :  :  :  "; }, "Informe MAC corretamente"},
        RuleCase{"MAC with a group too many", [](ClienteEdit &e) { e.mac = "AB:CD:EF:01:02:03:04"; },
                 "Informe MAC corretamente"},
        RuleCase{"untouched MAC mask", [](ClienteEdit &e) { e.mac = "  :  :  :  :  :  "; }, nullptr},
        RuleCase{"complete MAC", [](ClienteEdit &e) { e.mac = "ab:cd:ef:01:02:03"; }, nullptr}));

// Loaded edits leave all three password fields empty. Saving with them empty must keep the stored
// ciphertext rather than clear it.
TEST_F(Clients, PasswordIsStoredEncipheredAndKeptWhenTheFieldsStayEmpty)
{
    const int codigo = save(complete());
    EXPECT_EQ(row(codigo).value("QEL_CONNSENHA").toString(), EncryptCredential("123456"));

    auto loaded = CarregaCliente(db(), codigo);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->novaSenha.isEmpty() && loaded->senhaAtual.isEmpty() && loaded->confirmacao.isEmpty());
    loaded->cliente = "Maria S. Souza";
    save(*loaded);
    EXPECT_EQ(row(codigo).value("QEL_CONNSENHA").toString(), EncryptCredential("123456"));
    EXPECT_EQ(row(codigo).value("QEL_CLIENTE").toString(), "Maria S. Souza");
}

// Changing the password needs the current one. A wrong one refuses the whole save, so even the
// description stays unchanged; an empty one gives its own message; the right one stores the new
// ciphertext.
TEST_F(Clients, WrongCurrentPasswordStoresNothing)
{
    const int codigo = save(complete());
    ClienteEdit edit = *CarregaCliente(db(), codigo);
    edit.descricao = "Changed";
    edit.senhaAtual = "000000";
    edit.novaSenha = edit.confirmacao = "777777";
    auto refused = SalvaEdicao(db(), author, edit);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.errorMessage(), Translate("Senha atual está incorreta"));
    EXPECT_EQ(row(codigo).value("QEL_DESCRICAO").toString(), "Loja Centro");

    edit.senhaAtual.clear();
    EXPECT_EQ(SalvaEdicao(db(), author, edit).errorMessage(), Translate("Informe a senha atual"));

    edit.senhaAtual = "123456";
    save(edit);
    EXPECT_EQ(row(codigo).value("QEL_CONNSENHA").toString(), EncryptCredential("777777"));
}

// The account is stored as a number: "b12f" is 0xB12F, that is 11·4096 + 256 + 2·16 + 15 = 45359.
// It is read back as upper-case text padded to four digits, so 0 gives "0000". The letter A is
// refused in either case.
TEST_F(Clients, AccountIsHexadecimalWithoutTheLetterA)
{
    ClienteEdit edit = complete();
    edit.conta = "b12f";
    const int codigo = save(edit);
    EXPECT_EQ(row(codigo).value("QEL_CONNCONTA").toInt(), 45359);
    EXPECT_EQ(CarregaCliente(db(), codigo)->conta, "B12F");
    EXPECT_FALSE(acceptsAccountChar(u'A'));
    EXPECT_FALSE(acceptsAccountChar(u'a'));
    EXPECT_TRUE(acceptsAccountChar(u'b'));
    EXPECT_EQ(contaText(0), "0000");
}

// Spaces around address and host are trimmed, and an unset port reads as kDefaultDirectPort. A
// phone with an empty number is dropped, and the rest come back ordered by number.
TEST_F(Clients, EveryFieldRoundTripsWithPhonesOrderedByNumber)
{
    ClienteEdit edit = complete();
    edit.endereco = " Rua A ";
    edit.numero = "12";
    edit.bairro = "Centro";
    edit.cep = "90000000";
    edit.localidade = "Porto Alegre";
    edit.uf = "RS";
    edit.contato = "João";
    edit.email = "j@example.org";
    edit.host = " 10.0.0.7 ";
    edit.usaCodigoEmpresa = true;
    edit.codigoEmpresa = "12345";
    edit.autoBaixar = false;
    edit.mac = "ab:cd:ef:01:02:03";
    edit.fones = {{"9999", phone_kind::Celular}, {"", phone_kind::Comercial}, {"1111", phone_kind::Comercial}};
    const int codigo = save(edit);

    auto loaded = CarregaCliente(db(), codigo);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->endereco, "Rua A");
    EXPECT_EQ(loaded->uf, "RS");
    EXPECT_EQ(loaded->contato, "João");
    EXPECT_EQ(loaded->host, "10.0.0.7");
    EXPECT_EQ(loaded->porta, kDefaultDirectPort);
    EXPECT_TRUE(loaded->usaCodigoEmpresa);
    EXPECT_EQ(loaded->codigoEmpresa, "12345");
    EXPECT_FALSE(loaded->autoBaixar);
    EXPECT_EQ(loaded->mac, "AB:CD:EF:01:02:03");
    EXPECT_EQ(loaded->fones, (QList<FoneEntry>{{"1111", phone_kind::Comercial}, {"9999", phone_kind::Celular}}));
    const QSqlRecord r = row(codigo);
    // Columns written on insert without coming from the edit.
    EXPECT_EQ(r.value("QEL_VFIRMWARE").toInt(), 144);
    EXPECT_EQ(r.value("QEL_LASTCONN").toInt(), 0);
    EXPECT_EQ(historyOf(history_action::InsercaoCliente), QList<int>{codigo});

    // Saving again replaces the phones rather than adding to them.
    loaded->fones = {{"2222", phone_kind::Residencial}};
    // Saving again replaces the phones and logs one change entry; the insert entry stays single.
    save(*loaded);
    EXPECT_EQ(CarregaFones(db(), codigo)->size(), 1);
    EXPECT_EQ(historyOf(history_action::AlteracaoCliente), QList<int>{codigo});
}

TEST_F(Clients, OctetColumnsAreFoldedIntoTheHostText)
{
    const int codigo = save(complete());
    ASSERT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_CONNENDERIP = 'old.example', QEL_CONNIP1 = 192, "
                                "QEL_CONNIP2 = 168, QEL_CONNIP3 = 0, QEL_CONNIP4 = 10 WHERE QEL_CODIGO = ?")
                    .bind(codigo)
                    .exec());
    auto loaded = CarregaCliente(db(), codigo);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->host, "192.168.0.10");
    save(*loaded);
    const QSqlRecord r = row(codigo);
    EXPECT_EQ(r.value("QEL_CONNENDERIP").toString(), "192.168.0.10");
    for (const char *octet : {"QEL_CONNIP1", "QEL_CONNIP2", "QEL_CONNIP3", "QEL_CONNIP4"})
        EXPECT_EQ(r.value(octet).toInt(), 0) << octet;
}

// A client stored before the port column existed has none; it must still
// open and save in the client window.
TEST_F(Clients, AClientWithoutAPortReadsTheDefaultPortAndSaves)
{
    // A NULL port reads as 9009, which passes the 1 to 65535 rule, and it is written back as 9009.
    const int codigo = save(complete());
    ASSERT_TRUE(db::Query(db(), "UPDATE QELCLIENTE SET QEL_CONNPORT = NULL WHERE QEL_CODIGO = ?").bind(codigo).exec());
    auto loaded = CarregaCliente(db(), codigo);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->porta, 9009);
    EXPECT_TRUE(validaCliente(*loaded).ok()) << validaCliente(*loaded).errorMessage().toStdString();
    save(*loaded);
    EXPECT_EQ(row(codigo).value("QEL_CONNPORT").toInt(), 9009);
}

TEST_F(Clients, AClientThatCannotBeReadIsNotEditedNorRecreated)
{
    const int codigo = save(complete());
    // The edit keeps the client's code after the row is deleted. Saving must then fail instead of
    // inserting the client again, and no phone rows may remain.
    ClienteEdit edit = *CarregaCliente(db(), codigo);
    deleteRow("QELCLIENTE", "QEL_CODIGO", codigo);
    EXPECT_FALSE(CarregaCliente(db(), codigo));
    auto saved = SalvaEdicao(db(), author, edit);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.errorMessage(), Translate("Não foi possível salvar informações da central"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEFONE"), 0) << "the phones are rolled back with the client";
}

TEST_F(Clients, OpenClientIsNotRemovedAndARemovedClientStaysInTheHistory)
{
    ClienteEdit edit = complete();
    edit.fones = {{"1111", phone_kind::Comercial}};
    const int codigo = save(edit);
    // A second client gives another code for an author holding a different client, and explains
    // the two CONFIGQEL rows counted later.
    const int other = [&] {
        ClienteEdit e = complete();
        e.descricao = "Outra";
        return save(e);
    }();

    // The author holding this very client is refused, with the FaultClienteEmEdicao code, and no
    // removal history is written.
    const HistoryAuthor holding{1, codigo};
    const Status refused = RemoveItem(db(), holding, codigo);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, FaultClienteEmEdicao);
    EXPECT_EQ(refused.errorMessage(), Translate("Informações de cliente em edição não podem ser removidas"));
    EXPECT_TRUE(historyOf(history_action::RemocaoCliente).isEmpty());

    ASSERT_TRUE(RemoveItem(db(), HistoryAuthor{1, other}, codigo));
    EXPECT_EQ(count("SELECT COUNT(*) FROM QELCLIENTE"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEFONE"), 1) << "phones stay";
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONFIGQEL"), 2) << "images stay";
    EXPECT_EQ(historyOf(history_action::RemocaoCliente), QList<int>{codigo});
    // The deleted client's description is kept in DELHISTOR with event 17.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DELHISTOR WHERE DEL_OCORRENCIA = 17 AND DEL_DESCRICAO = 'Loja Centro'"), 1);

    // Removing it again fails and records nothing more.
    EXPECT_FALSE(RemoveItem(db(), author, codigo));
    EXPECT_EQ(historyOf(history_action::RemocaoCliente).size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DELHISTOR"), 1);
}

TEST_F(Clients, InUseMarkRefusesTheClientToAnotherDesk)
{
    const int codigo = save(complete());
    const int free = [&] {
        ClienteEdit e = complete();
        e.descricao = "Livre";
        return save(e);
    }();
    // addOperator returns the operator's code, which the marks use.
    const int ana = addOperator("Ana", "ana", "senha1", 3);
    const int beto = addOperator("Beto", "beto", "senha2", 3);
    ASSERT_TRUE(MarcaClienteEmUso(db(), ana, codigo));

    // Beto's desk reads the marks on a connection of its own.
    db::Connection desk("other desk");
    // A separate named connection, so the marks must come from the database and not from state
    // held by the first connection.
    ASSERT_TRUE(desk.open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
    auto inUse = clientesEmUso(desk.database());
    ASSERT_TRUE(inUse);
    EXPECT_EQ(recusaClienteEmUso(*inUse, codigo), Translate("Central em edição não pode ser selecionada"));
    EXPECT_TRUE(recusaClienteEmUso(*inUse, free).isEmpty());

    // Opening another client moves Ana's mark.
    ASSERT_TRUE(MarcaClienteEmUso(db(), ana, free));
    ASSERT_TRUE(MarcaClienteEmUso(desk.database(), beto, codigo));
    auto marks = marcasEmUso(desk.database());
    ASSERT_TRUE(marks);
    ASSERT_EQ(marks->size(), 2);

    // Released from supervision by its key.
    ASSERT_TRUE(liberaMarca(db(), QStringLiteral("%1;%2").arg(codigo).arg(beto)));
    EXPECT_FALSE(clientesEmUso(desk.database())->contains(codigo));
    EXPECT_TRUE(liberaMarca(db(), "nonsense"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACESSOCLI"), 1);
}

TEST_F(Clients, MarksOfGoneClientsAndOperatorsAreListedWithEmptyNames)
{
    const int ana = addOperator("Ana", "ana", "senha1", 3);
    // Client 999 was never stored; its mark is still listed, with an empty client name.
    ASSERT_TRUE(MarcaClienteEmUso(db(), ana, 999));
    auto marks = marcasEmUso(db());
    ASSERT_TRUE(marks);
    ASSERT_EQ(marks->size(), 1);
    EXPECT_EQ(marks->front().chave(), QStringLiteral("999;%1").arg(ana));
    EXPECT_TRUE(marks->front().nomeCliente.isEmpty());
    EXPECT_EQ(marks->front().nomeOperador, "Ana");
}

TEST_F(Clients, StoredModelOutsideTheOfferedListIsKept)
{
    // QEL Nortak's switch is off by default.
    const auto offered = modelosOferecidos("PTB");
    EXPECT_FALSE(offered.contains(model::QELNortak));
    EXPECT_FALSE(offered.contains(model::QELKelmor));
    EXPECT_TRUE(modelosOferecidos("ESP").contains(model::QELKelmor));
    EXPECT_TRUE(
        std::is_sorted(offered.begin(), offered.end(), [](auto a, auto b) { return ModelName(a) < ModelName(b); }));
    EXPECT_TRUE(modelosOferecidos("PTB", model::QELNortak).contains(model::QELNortak));

    ClienteEdit edit = complete();
    edit.modelo = model::QELNortak;
    const int codigo = save(edit);
    auto loaded = CarregaCliente(db(), codigo);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->modelo, model::QELNortak);
    // A model outside the offered list survives loading and saving unchanged.
    save(*loaded);
    EXPECT_EQ(row(codigo).value("QEL_MODELO").toInt(), model::QELNortak);
}

TEST_F(Clients, GalvirIsReachedOnlyThroughAReceiver)
{
    ClienteEdit edit = complete();
    edit.modelo = model::QELGalvir;
    edit.fone = "5555";
    edit.host = "10.1.1.1";
    edit.porta = 1234;
    // aplicaRegrasModelo clears the fields a model does not use. QELGalvir loses phone and host,
    // and its port goes back to kDefaultDirectPort; QELHostra loses only the phone and keeps its
    // host.
    aplicaRegrasModelo(edit);
    EXPECT_TRUE(edit.fone.isEmpty());
    EXPECT_TRUE(edit.host.isEmpty());
    EXPECT_EQ(edit.porta, kDefaultDirectPort);
    EXPECT_FALSE(modelFieldRules(model::QELGalvir).foneEnabled);
    edit.modelo = model::QELHostra;
    edit.fone = "5555";
    edit.host = "h";
    aplicaRegrasModelo(edit);
    EXPECT_TRUE(edit.fone.isEmpty());
    EXPECT_EQ(edit.host, "h");
}

TEST_F(Clients, ReceiversAreFoundByDescriptionEvenWithAQuote)
{
    ReceptorIp receptor{0, "Central d'Oeste", "10.0.0.1", 9010};
    auto codigo = salvaReceptor(db(), receptor);
    ASSERT_TRUE(codigo) << codigo.errorMessage().toStdString();
    // The apostrophe in the description must not break the lookup; an unknown description gives
    // code 0.
    EXPECT_EQ(*PegaCodigoConexao(db(), "Central d'Oeste"), *codigo);
    EXPECT_EQ(*PegaCodigoConexao(db(), "Nenhum"), 0);
    EXPECT_EQ(salvaReceptor(db(), ReceptorIp{0, "", "x", 1}).errorMessage(),
              Translate("Informe uma descrição para o receptor IP"));
    EXPECT_EQ(salvaReceptor(db(), ReceptorIp{0, "x", " ", 1}).errorMessage(),
              Translate("Informe o endereço IP ou nome do computador em que está instalado o receptor IP"));
    // Any port a receiver can listen on, five digits included; none other.
    auto high = salvaReceptor(db(), ReceptorIp{0, "Receptor Norte", "10.0.0.2", 41873});
    ASSERT_TRUE(high) << high.errorMessage().toStdString();
    EXPECT_EQ(carregaReceptor(db(), *high)->porta, 41873);
    for (int port : {0, -1, 65536})
        EXPECT_EQ(salvaReceptor(db(), ReceptorIp{0, "y", "10.0.0.3", port}).errorMessage(),
                  Translate("O número da porta deve ser entre 1 e 65535"))
            << port;
    ASSERT_TRUE(removeReceptor(db(), *high));
    EXPECT_EQ(receptorPadrao(true).endereco, "127.0.0.1");
    EXPECT_TRUE(receptorPadrao(false).descricao.isEmpty());
    ASSERT_TRUE(removeReceptor(db(), *codigo));
    // Once both receivers are removed, the list is empty.
    EXPECT_TRUE(listReceivers(db())->isEmpty());
}

} // namespace
} // namespace qel
