/*
 * Loads, checks, saves and removes alarm-panel client records in QELCLIENTE, with their phones in
 * TELEFONE. It also supplies the editor's rules: state codes, account and MAC text, per-model
 * field rules and the list of models offered. A ClienteEdit is filled by CarregaCliente and
 * checked by validaCliente. SalvaEdicao validates it again, encrypts any new password and writes
 * the row and its phones in one transaction. History and the default configuration are recorded
 * only after the commit.
 */
#include "clients/ClientRegister.h"

#include "base/CredentialCipher.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/Settings.h"
#include "base/TextHelpers.h"
#include "clients/DefaultImages.h"
#include "db/Sql.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace qel {
namespace {

// The ClientFault value becomes the Error code, which tells callers which check failed apart from
// the message.
Error fault(ClientFault code, const QString &text)
{
    return makeError(text, code);
}

Error saveFailed()
{
    return fault(FaultClienteBaseDados, Translate("Não foi possível salvar informações da central"));
}

Error removeFailed()
{
    return fault(FaultClienteBaseDados, Translate("Não foi possível remover informações da central"));
}

// Text is trimmed before truncating, so leading blanks do not use up the column's length; "  abc"
// cut to 2 gives "ab".
QString cut(const QString &text, int length)
{
    return text.trimmed().left(length);
}

// A NULL column (added by an upgrade after the row was written) reads as an
// empty text or 0.
QString textOf(const QSqlRecord &r, const char *column)
{
    return r.value(QLatin1String(column)).toString();
}
int intOf(const QSqlRecord &r, const char *column)
{
    return r.value(QLatin1String(column)).toInt();
}

// The mask's blanks and separators alone: an untouched MAC field.
bool isEmptyMac(const QString &mac)
{
    // An empty text also counts as empty, since all_of holds when there are no characters; such a
    // MAC is stored as empty.
    return std::all_of(mac.begin(), mac.end(), [](QChar c) { return c == u':' || c.isSpace() || c == u'_'; });
}

} // namespace

const QStringList &UfList()
{
    // The empty first entry makes "no state" a valid choice, and isUf accepts it.
    static const QStringList list{QString(), "AC", "AL", "AM", "AP", "RS", "RR", "DF", "ES", "PI",
                                  "MA",      "MG", "SC", "TO", "SP", "PB", "GO", "RN", "PR", "SE",
                                  "CE",      "MS", "BA", "PE", "MT", "RJ", "PA", "RO"};
    return list;
}

bool isUf(const QString &text)
{
    return UfList().contains(text);
}

bool acceptsAccountChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'B' && u <= u'F') || (u >= u'b' && u <= u'f');
}

// Text that is not hexadecimal reads as 0, and only the low 16 bits are kept; "1ABCD" gives
// 0xABCD.
int contaFromText(const QString &text)
{
    return static_cast<int>(HexTextToInt(text).value_or(0) & 0xFFFF);
}

QString contaText(int conta)
{
    // The result is always four uppercase digits: 47 gives "002F", and -1 is masked to "FFFF".
    return QString::number(conta & 0xFFFF, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool acceptsMacChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

bool isMacAcceptable(const QString &mac)
{
    // Uppercasing first lets lowercase input match. The accepted form is six colon-separated
    // pairs, such as "0A:1B:2C:3D:4E:5F".
    static const QRegularExpression complete(QStringLiteral("^[0-9A-F]{2}(:[0-9A-F]{2}){5}$"));
    const QString t = mac.trimmed().toUpper();
    return isEmptyMac(t) || complete.match(t).hasMatch();
}

QString hostFromColumns(const QString &host, int ip1, int ip2, int ip3, int ip4)
{
    if (ip1 > 0 || ip2 > 0 || ip3 > 0 || ip4 > 0)
        return QStringLiteral("%1.%2.%3.%4").arg(ip1).arg(ip2).arg(ip3).arg(ip4);
    return host;
}

ModelFieldRules modelFieldRules(int modelo)
{
    // Values outside a byte cannot name a model and get the default-constructed rules, as do
    // models that need neither special case.
    if (modelo < 0 || modelo > 255)
        return {};
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(modelo));
    // Receiver-only models are tested before the telephone-line test, so they take their own rules
    // even if they also lack a line.
    if (info.receiverOnly)
        return ModelFieldRules{false, false, true, true, true};
    if (!info.telephoneLine)
        return ModelFieldRules{true, true, true, false, false};
    return {};
}

void aplicaRegrasModelo(ClienteEdit &edit)
{
    const ModelFieldRules rules = modelFieldRules(edit.modelo);
    // The rules change the edit in place, and the defaultPort rule overwrites any typed port with
    // kDefaultDirectPort.
    if (rules.clearFone)
        edit.fone.clear();
    if (rules.clearHost)
        edit.host.clear();
    if (rules.defaultPort)
        edit.porta = kDefaultDirectPort;
}

QList<std::uint8_t> modelosOferecidos(const QString &languageCode, std::optional<int> modeloDoCliente)
{
    using namespace model;
    QList<std::uint8_t> codes{QELZorvel, QELTamiro, QELVeskal, QELPirano, QELCorvia, QELFosken,
                              QELGalvir, QELHostra, QELIxtera, QELJovrak, QELMezvin};
    // QEL Kelmor is sold only where the program speaks Spanish.
    if (languageCode == QLatin1String("ESP"))
        codes << QELKelmor;
    if (settings::modelosQELNortak())
        codes << QELNortak;
    if (settings::modelosQELLupard())
        codes << QELLupard;
    if (settings::modelosQELDrumel())
        codes << QELDrumel;
    // The client's own model is appended even when its setting hides it, so an existing client
    // still finds its model in the list. The contains() test keeps it from appearing twice.
    if (modeloDoCliente && *modeloDoCliente >= 0 && *modeloDoCliente <= 255 &&
        !codes.contains(static_cast<std::uint8_t>(*modeloDoCliente)))
        codes << static_cast<std::uint8_t>(*modeloDoCliente);
    // The list is sorted by ModelName's display texts, not by the model codes.
    std::sort(codes.begin(), codes.end(),
              [](std::uint8_t a, std::uint8_t b) { return ModelName(a).compare(ModelName(b)) < 0; });
    return codes;
}

Result<QList<ClienteRow>> listClients(const QSqlDatabase &db)
{
    auto rows = db::Query(db, QStringLiteral("SELECT QEL_CODIGO, QEL_DESCRICAO, QEL_CLIENTE FROM QELCLIENTE "
                                             "ORDER BY QEL_DESCRICAO, QEL_CODIGO"))
                    .rows();
    // A query failure is passed on as its Error, and an empty table gives an empty list.
    if (!rows)
        return rows.error();
    QList<ClienteRow> clients;
    for (const QSqlRecord &r : *rows)
        clients << ClienteRow{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()};
    return clients;
}

Result<QList<FoneEntry>> CarregaFones(const QSqlDatabase &db, int codigo)
{
    auto rows = db::Query(db, QStringLiteral("SELECT TEL_NUMERO, TEL_TIPO FROM TELEFONE "
                                             "WHERE QELCLIENTE_QEL_CODIGO = ? ORDER BY TEL_NUMERO"))
                    .bind(codigo)
                    .rows();
    if (!rows)
        return rows.error();
    QList<FoneEntry> fones;
    for (const QSqlRecord &r : *rows)
        fones << FoneEntry{r.value(0).toString(), r.value(1).toInt()};
    return fones;
}

Result<ClienteEdit> CarregaCliente(const QSqlDatabase &db, int codigo)
{
    // firstRow yields a Result holding an optional record. An outer failure is a database error,
    // and an empty optional means no client has this code.
    auto row = db::Query(db, QStringLiteral("SELECT * FROM QELCLIENTE WHERE QEL_CODIGO = ?")).bind(codigo).firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return makeError(Translate("Não foi possível carregar informações da central"));
    const QSqlRecord &r = **row;
    ClienteEdit edit;
    edit.codigo = codigo;
    edit.descricao = textOf(r, "QEL_DESCRICAO");
    edit.cliente = textOf(r, "QEL_CLIENTE");
    edit.endereco = textOf(r, "QEL_ENDERECO");
    edit.numero = textOf(r, "QEL_ENDERNUM");
    edit.bairro = textOf(r, "QEL_BAIRRO");
    edit.cep = textOf(r, "QEL_CEP");
    edit.localidade = textOf(r, "QEL_CIDADE");
    // The state is trimmed so that it compares equal to the UfList entries when saved again.
    edit.uf = textOf(r, "QEL_UF").trimmed();
    edit.contato = textOf(r, "QEL_CONTATO");
    edit.email = textOf(r, "QEL_EMAIL");
    edit.modelo = intOf(r, "QEL_MODELO");
    edit.fone = textOf(r, "QEL_CONNFONE");
    edit.host = hostFromColumns(textOf(r, "QEL_CONNENDERIP"), intOf(r, "QEL_CONNIP1"), intOf(r, "QEL_CONNIP2"),
                                intOf(r, "QEL_CONNIP3"), intOf(r, "QEL_CONNIP4"));
    // Clients stored before the port column existed have none: they were
    // reached on the panels' own port.
    edit.porta = r.value(QStringLiteral("QEL_CONNPORT")).isNull() ? kDefaultDirectPort : intOf(r, "QEL_CONNPORT");
    edit.receptor = intOf(r, "QEL_CONNRECIP");
    // The account is stored as a number and shown as four hex digits; 4660 becomes "1234".
    edit.conta = contaText(intOf(r, "QEL_CONNCONTA"));
    edit.usaCodigoEmpresa = intOf(r, "QEL_ENVCODEMPMON") == 1;
    edit.codigoEmpresa = textOf(r, "QEL_CODEMPRMON");
    edit.autoBaixar = intOf(r, "QEL_AUTOBAIXAR") == 1;
    edit.mac = textOf(r, "QEL_MAC");
    // The stored password stays in its encrypted form, and validaCliente and SalvaEdicao compare
    // or keep it as it is.
    edit.senhaGuardada = textOf(r, "QEL_CONNSENHA");
    // A failure to load the phones fails the whole load, so a half-filled edit is never returned.
    auto fones = CarregaFones(db, codigo);
    if (!fones)
        return fones.error();
    edit.fones = *fones;
    return edit;
}

std::span<const ClientTextField> clientTextFields()
{
    using namespace client_length;
    // Each editable text has one entry: its label, the ClienteEdit member it reads, and its
    // column's length limit. The three password entries share one limit.
    static const ClientTextField fields[] = {
        {"Descrição", &ClienteEdit::descricao, Descricao},
        {"Cliente", &ClienteEdit::cliente, Cliente},
        {"Endereço", &ClienteEdit::endereco, Endereco},
        {"Número", &ClienteEdit::numero, Numero},
        {"Bairro", &ClienteEdit::bairro, Bairro},
        {"CEP", &ClienteEdit::cep, Cep},
        {"Localidade", &ClienteEdit::localidade, Localidade},
        {"Contato", &ClienteEdit::contato, Contato},
        {"Email", &ClienteEdit::email, Email},
        {"Telefone", &ClienteEdit::fone, Fone},
        {"Endereço IP", &ClienteEdit::host, Host},
        {"Conta", &ClienteEdit::conta, Conta},
        {"Código da Empresa de Monitoramento", &ClienteEdit::codigoEmpresa, CodigoEmpresa},
        {"MAC", &ClienteEdit::mac, Mac},
        {"Nova senha", &ClienteEdit::novaSenha, Senha},
        {"Senha atual", &ClienteEdit::senhaAtual, Senha},
        {"Nova senha (confirmação)", &ClienteEdit::confirmacao, Senha},
    };
    return fields;
}

const ClientTextField *firstOverlongField(const ClienteEdit &edit)
{
    for (const ClientTextField &f : clientTextFields()) {
        // Length is measured after trimming, as cut does when saving, and the first entry in table
        // order that is too long is reported.
        if ((edit.*f.field).trimmed().size() > f.length)
            return &f;
    }
    return nullptr;
}

bool isPanelPassword(const QString &text)
{
    // The text must be exactly client_length::Senha characters, each one an ASCII digit.
    return text.size() == client_length::Senha &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Status validaCliente(const ClienteEdit &edit)
{
    // The checks run in a fixed order and the first failure is returned, so the operator sees one
    // message at a time.
    const int porta = edit.porta;
    if (edit.descricao.trimmed().isEmpty())
        return fault(FaultClienteDescricao, Translate("Informe uma descrição para a central de alarme"));
    if (edit.cliente.trimmed().isEmpty())
        return fault(FaultClienteNome, Translate("Informe o nome do cliente da central"));
    if (porta <= 0 || porta > 65535)
        return fault(FaultClientePorta, Translate("O número da porta deve ser entre 1 e 65535"));
    const bool hasStored = !edit.senhaGuardada.isEmpty();
    // A new client, with nothing stored, must get a password. An existing client may leave the
    // new-password field empty to keep the stored one.
    if (!hasStored && edit.novaSenha.isEmpty())
        return fault(FaultClienteSenha, Translate("Informe a senha de acesso a central"));
    if (!edit.novaSenha.isEmpty()) {
        if (!isPanelPassword(edit.novaSenha))
            return fault(FaultClienteSenha, Translate("Nova senha necessita de 6 dígitos"));
        if (edit.confirmacao != edit.novaSenha)
            return fault(FaultClienteSenha, Translate("Senha de confirmação é diferente da nova senha"));
        // Changing a stored password needs the current one, which is compared in its encrypted
        // form against the stored text.
        if (hasStored && edit.senhaAtual.isEmpty())
            return fault(FaultClienteSenhaAtual, Translate("Informe a senha atual"));
        if (hasStored && EncryptCredential(edit.senhaAtual) != edit.senhaGuardada)
            return fault(FaultClienteSenhaAtual, Translate("Senha atual está incorreta"));
    }
    const bool semConta = edit.conta.trimmed().isEmpty();
    // With a receiver set, some way to reach the panel must be given. If a phone or host is
    // present, the next test still demands the account.
    if (edit.receptor != 0 && edit.fone.trimmed().isEmpty() && semConta && edit.host.trimmed().isEmpty())
        return fault(FaultClienteConexao,
                     Translate("Informe telefone, endereço IP ou conta para conexão com a central"));
    if (edit.receptor != 0 && semConta)
        return fault(FaultClienteConta, Translate("Informe a conta para conexão com Receptor IP"));
    if (!isMacAcceptable(edit.mac))
        return fault(FaultClienteMac, Translate("Informe MAC corretamente"));
    return {};
}

namespace {

// Every value of the row, in the order of kClientColumns.
QVariantList columnValues(const ClienteEdit &edit, const QString &senha)
{
    using namespace client_length;
    // An untouched mask is stored as empty text and anything else is uppercased;
    // "0a:1b:2c:3d:4e:5f" is stored as "0A:1B:2C:3D:4E:5F".
    const QString mac = isEmptyMac(edit.mac.trimmed()) ? QString() : edit.mac.trimmed().toUpper();
    // The values must match kClientColumns one to one, because the insert and the update bind them
    // by position against that list.
    return {cut(edit.descricao, Descricao),
            cut(edit.cliente, Cliente),
            cut(edit.endereco, Endereco),
            cut(edit.numero, Numero),
            cut(edit.bairro, Bairro),
            cut(edit.cep, Cep),
            cut(edit.localidade, Localidade),
            isUf(edit.uf) ? edit.uf : QString(),
            cut(edit.contato, Contato),
            cut(edit.email, Email),
            edit.receptor,
            cut(edit.fone, Fone),
            contaFromText(edit.conta),
            senha,
            cut(edit.host, Host),
            edit.porta,
            edit.modelo,
            cut(edit.codigoEmpresa, CodigoEmpresa),
            edit.usaCodigoEmpresa ? 1 : 0,
            edit.autoBaixar ? 1 : 0,
            mac};
}

// The list is joined into both statements: with ", " for the insert's column list, and with " = ?,
// " for the update's SET clause, whose last column gets its " = ?" from the statement text.
const QStringList kClientColumns{
    "QEL_DESCRICAO",    "QEL_CLIENTE",    "QEL_ENDERECO",    "QEL_ENDERNUM", "QEL_BAIRRO",    "QEL_CEP",
    "QEL_CIDADE",       "QEL_UF",         "QEL_CONTATO",     "QEL_EMAIL",    "QEL_CONNRECIP", "QEL_CONNFONE",
    "QEL_CONNCONTA",    "QEL_CONNSENHA",  "QEL_CONNENDERIP", "QEL_CONNPORT", "QEL_MODELO",    "QEL_CODEMPRMON",
    "QEL_ENVCODEMPMON", "QEL_AUTOBAIXAR", "QEL_MAC"};

Status storePhones(const QSqlDatabase &db, int codigo, const QList<FoneEntry> &fones)
{
    // Phones are replaced as a whole: every row of the client is deleted, then the list is
    // inserted again. When called from SalvaEdicao this runs inside its transaction.
    if (!db::Query(db, QStringLiteral("DELETE FROM TELEFONE WHERE QELCLIENTE_QEL_CODIGO = ?")).bind(codigo).exec())
        return saveFailed();
    for (const FoneEntry &fone : fones) {
        const QString numero = cut(fone.numero, client_length::Fone);
        if (numero.isEmpty())
            continue;
        // An unknown phone type is stored as Residencial rather than rejected.
        const int tipo = fone.tipo >= phone_kind::Residencial && fone.tipo <= phone_kind::Celular
                             ? fone.tipo
                             : phone_kind::Residencial;
        if (!db::Query(db, QStringLiteral("INSERT INTO TELEFONE (QELCLIENTE_QEL_CODIGO, TEL_NUMERO, TEL_TIPO) "
                                          "VALUES (?, ?, ?)"))
                 .bind(codigo)
                 .bind(numero)
                 .bind(tipo)
                 .exec())
            return saveFailed();
    }
    return {};
}

} // namespace

Result<int> SalvaEdicao(const QSqlDatabase &db, const HistoryAuthor &author, const ClienteEdit &edit)
{
    if (Status valid = validaCliente(edit); !valid)
        return valid.error();
    // With no new password the stored encrypted text is kept; a new one is encrypted before it
    // reaches the row.
    const QString senha = edit.novaSenha.isEmpty() ? edit.senhaGuardada : EncryptCredential(edit.novaSenha);
    const QVariantList values = columnValues(edit, senha);

    int codigo = edit.codigo;
    {
        db::Transaction tx(db);
        if (!tx.started())
            return saveFailed();
        if (codigo == 0) {
            // The new code comes from the GEN_QELCLIENTE_ID generator, inside the same transaction
            // as the insert.
            auto key = db::nextKey(db, QStringLiteral("GEN_QELCLIENTE_ID"));
            if (!key)
                return saveFailed();
            codigo = static_cast<int>(*key);
            // One "?" is made per shared column, so the 21 columns give 21 marks, placed between
            // the code's mark and the firmware's.
            QStringList marks(kClientColumns.size(), QStringLiteral("?"));
            // Columns the editor does not touch start at fixed values: the last connection, the
            // received events and the four octets at 0, and the firmware at kNewClientFirmware.
            db::Query insert(db, QStringLiteral("INSERT INTO QELCLIENTE (QEL_CODIGO, %1, QEL_LASTCONN, QEL_RXEVENTOS, "
                                                "QEL_CONNIP1, QEL_CONNIP2, QEL_CONNIP3, QEL_CONNIP4, QEL_VFIRMWARE) "
                                                "VALUES (?, %2, 0, 0, 0, 0, 0, 0, ?)")
                                     .arg(kClientColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            insert.bind(codigo);
            for (const QVariant &value : values)
                insert.bind(value);
            if (!insert.bind(kNewClientFirmware).exec())
                return saveFailed();
        } else {
            // The octets are written 0: the host text now carries the address.
            db::Query update(db, QStringLiteral("UPDATE QELCLIENTE SET %1 = ?, QEL_CONNIP1 = 0, QEL_CONNIP2 = 0, "
                                                "QEL_CONNIP3 = 0, QEL_CONNIP4 = 0 WHERE QEL_CODIGO = ?")
                                     .arg(kClientColumns.join(QStringLiteral(" = ?, "))));
            for (const QVariant &value : values)
                update.bind(value);
            auto changed = update.bind(codigo).affectedRows();
            // A client removed on another desk meanwhile is not silently re-created.
            if (!changed || *changed != 1)
                return saveFailed();
        }
        if (Status phones = storePhones(db, codigo, edit.fones); !phones)
            return phones.error();
        // Any return before this point leaves the scope without a commit.
        if (!tx.commit())
            return saveFailed();
    }
    // These calls run after the commit and outside the transaction. A new client also gets its
    // model's default configuration.
    if (edit.codigo == 0) {
        SalvaConfiguracaoPadrao(db, author.operatorCode, codigo, edit.modelo);
        GravaHistorico(db, author, history_action::InsercaoCliente, codigo);
    } else {
        GravaHistorico(db, author, history_action::AlteracaoCliente, codigo);
    }
    return codigo;
}

Result<QString> podeRemoverCliente(const QSqlDatabase &db, const HistoryAuthor &author, int codigo)
{
    // The client open in the editor cannot be removed. Code 0 never matches, since it names no
    // stored client.
    if (codigo != 0 && codigo == author.openClientCode)
        return fault(FaultClienteEmEdicao, Translate("Informações de cliente em edição não podem ser removidas"));
    auto row = db::Query(db, QStringLiteral("SELECT QEL_DESCRICAO FROM QELCLIENTE WHERE QEL_CODIGO = ?"))
                   .bind(codigo)
                   .firstRow();
    // A database error and a missing row both give the same removal failure.
    if (!row || !row->has_value())
        return removeFailed();
    // The description is returned so the removal can be recorded by name after the row is gone.
    return (**row).value(0).toString();
}

Status RemoveItem(const QSqlDatabase &db, const HistoryAuthor &author, int codigo)
{
    QString descricao;
    {
        db::Transaction tx(db);
        if (!tx.started())
            return removeFailed();
        auto checked = podeRemoverCliente(db, author, codigo);
        if (!checked)
            return checked.error();
        descricao = *checked;
        auto deleted =
            db::Query(db, QStringLiteral("DELETE FROM QELCLIENTE WHERE QEL_CODIGO = ?")).bind(codigo).affectedRows();
        // Exactly one row must be deleted; 0 means another desk removed the client first, and that
        // is reported as a failure.
        if (!deleted || *deleted != 1)
            return removeFailed();
        if (!tx.commit())
            return removeFailed();
    }
    // Only a deletion that happened is recorded.
    GravaNomeRemovido(db, history_action::RemocaoCliente, codigo, descricao);
    GravaHistorico(db, author, history_action::RemocaoCliente, codigo);
    return {};
}

} // namespace qel
