/*
 * Resolves a monitoring receiver's command-line request to a client code. findClient looks for an
 * existing client by its description or its account, and findOrCreateReceiver resolves the
 * receiver row by address and port, inserting one when none matches. findOrCreateReceiverClient
 * then either repoints the found client to that receiver or inserts a new client through
 * SalvaEdicao. Lookup and insert errors are returned to the caller; only the repoint of an
 * existing client drops them.
 */
#include "shell/session/ReceiverClient.h"

#include "base/CredentialCipher.h"
#include "base/Settings.h"
#include "clients/ClientRegister.h"
#include "clients/ReceiverRegister.h"
#include "db/Sql.h"

namespace qel::session {

namespace {

// The code, the name and the current receiver code of the first matching client.
struct Found {
    int code = 0;
    QString name;
    int receiver = 0;
};

Result<std::optional<Found>> findClient(const QSqlDatabase &db, const ReceiverClientRequest &request,
                                        const QString &description, bool contaEPorta)
{
    const QString byDescription =
        QStringLiteral("SELECT FIRST 1 QEL_CODIGO, QEL_CLIENTE, QEL_CONNRECIP FROM QELCLIENTE "
                       "WHERE QEL_DESCRICAO = ? ORDER BY QEL_CODIGO");
    const QString byAccount = QStringLiteral("SELECT FIRST 1 QEL_CODIGO, QEL_CLIENTE, QEL_CONNRECIP FROM QELCLIENTE "
                                             "WHERE QEL_CONNCONTA = ? ORDER BY QEL_CODIGO");
    // contaEPorta picks the key: the built description when set, the account number otherwise.
    // When several rows match, FIRST 1 with ORDER BY QEL_CODIGO returns the lowest code.
    db::Query query(db, contaEPorta ? byDescription : byAccount);
    if (contaEPorta)
        query.bind(description);
    else
        query.bind(*request.account);
    auto row = query.firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return std::optional<Found>();
    const QSqlRecord &r = **row;
    return std::optional<Found>(Found{r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt()});
}

} // namespace

Result<int> findOrCreateReceiver(const QSqlDatabase &db, const QString &address, int port)
{
    auto key = db::Query(db, QStringLiteral("SELECT FIRST 1 RIP_CODIGO FROM RECEPTORIP WHERE RIP_ENDERECO = ? AND "
                                            "RIP_PORTA = ? ORDER BY RIP_CODIGO"))
                   .bind(address)
                   .bind(port)
                   .value();
    if (!key)
        return key.error();
    // An invalid value means no receiver row matched; a valid one carries the existing code, so
    // nothing is inserted.
    if (key->isValid())
        return key->toInt();
    ReceptorIp receptor;
    receptor.descricao = address + QLatin1Char(':') + QString::number(port);
    receptor.endereco = address;
    receptor.porta = port;
    return salvaReceptor(db, receptor);
}

Result<ReceiverClient> findOrCreateReceiverClient(const QSqlDatabase &db, const HistoryAuthor &author,
                                                  const ReceiverClientRequest &request, bool contaEPorta)
{
    if (!request.actionable())
        return makeError(QStringLiteral("no receiver account on the command line"));
    const QString description = receiverClientDescription(request, contaEPorta);
    auto found = findClient(db, request, description, contaEPorta);
    if (!found)
        return found.error();

    if (found->has_value()) {
        const Found &client = **found;
        // The receiver may have moved; a failure here leaves the old one.
        if (auto receiver = findOrCreateReceiver(db, request.receiverAddress, request.receiverPort());
            receiver && *receiver != client.receiver) {
            db::Transaction tx(db);
            if (tx.started() && db::Query(db, QStringLiteral("UPDATE QELCLIENTE SET QEL_CONNRECIP = ? "
                                                             "WHERE QEL_CODIGO = ?"))
                                    .bind(*receiver)
                                    .bind(client.code)
                                    .exec())
                (void)tx.commit();
        }
        return ReceiverClient{client.code, client.name, false};
    }

    // For a new client, unlike a found one, a receiver failure aborts the whole call.
    auto receiver = findOrCreateReceiver(db, request.receiverAddress, request.receiverPort());
    if (!receiver)
        return receiver.error();
    ClienteEdit edit;
    edit.descricao = description;
    // The built description serves as both the description and the client name.
    edit.cliente = description;
    edit.receptor = *receiver;
    edit.conta = contaText(*request.account);
    const QString password =
        request.password && !request.password->isEmpty() ? *request.password : settings::senhaPadraoCentral();
    edit.senhaGuardada = EncryptCredential(password);
    edit.porta = kDefaultDirectPort;
    edit.modelo = request.model;
    edit.autoBaixar = request.autoDownload;
    edit.usaCodigoEmpresa = false;
    auto code = SalvaEdicao(db, author, edit);
    if (!code)
        return code.error();
    // The returned name is the description cut to client_length::Cliente characters; created is
    // true only on this path.
    return ReceiverClient{*code, description.left(client_length::Cliente), true};
}

} // namespace qel::session
