/*
 * Loads one client row, joined with its receiver, into the OpenClient the work session keeps and
 * the ClientLink the link uses, converting the stored account and decrypting the stored password
 * on the way. readOpenClient also writes: a row whose old octet columns are non-zero is migrated
 * to the text address in the same call, inside its own transaction. automaticDownload then joins
 * the stored flag with the operator's level.
 */
#include "shell/session/OpenClient.h"

#include "base/CredentialCipher.h"
#include "clients/ClientRegister.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel::session {

namespace {

// A MAC of only the mask's separators counts as none.
QString macOrEmpty(const QString &mac)
{
    // Any character other than a colon, whitespace or an underscore means the MAC holds a real
    // value. A mask of only separators, such as "__:__:__", gives an empty string; anything else
    // is trimmed and upper-cased.
    for (QChar c : mac) {
        if (c != u':' && !c.isSpace() && c != u'_')
            return mac.trimmed().toUpper();
    }
    return {};
}

} // namespace

Result<OpenClient> readOpenClient(const QSqlDatabase &db, int clientCode)
{
    auto row =
        db::Query(db, QStringLiteral("SELECT c.QEL_DESCRICAO, c.QEL_CLIENTE, c.QEL_LASTCONN, c.QEL_CONNFONE, "
                                     "c.QEL_CONNENDERIP, c.QEL_CONNPORT, c.QEL_MAC, c.QEL_CONNCONTA, c.QEL_CONNSENHA, "
                                     "c.QEL_CONNIP1, c.QEL_CONNIP2, c.QEL_CONNIP3, c.QEL_CONNIP4, c.QEL_MODELO, "
                                     "c.QEL_VFIRMWARE, c.QEL_CODEMPRMON, c.QEL_ENVCODEMPMON, c.QEL_AUTOBAIXAR, "
                                     "r.RIP_ENDERECO, r.RIP_PORTA "
                                     "FROM QELCLIENTE c LEFT JOIN RECEPTORIP r ON r.RIP_CODIGO = c.QEL_CONNRECIP "
                                     "WHERE c.QEL_CODIGO = ?"))
            .bind(clientCode)
            .firstRow();
    // A failed query passes its error on; a query that succeeded with no row is reported
    // separately as an unknown client.
    if (!row)
        return row.error();
    if (!row->has_value())
        return makeError(QStringLiteral("client %1 not found").arg(clientCode));
    const QSqlRecord &r = **row;

    OpenClient c;
    link::ClientLink &l = c.link;
    l.clientCode = clientCode;
    l.description = r.value(0).toString();
    c.name = r.value(1).toString();
    l.lastKind = r.value(2).toInt();
    l.phone = r.value(3).toString().trimmed();
    l.host = r.value(4).toString().trimmed();
    // Only a NULL port falls back to the default direct port; a stored 0 is kept as 0.
    l.port = r.value(5).isNull() ? kDefaultDirectPort : r.value(5).toInt();
    l.mac = macOrEmpty(r.value(6).toString());
    l.account = contaText(r.value(7).toInt());
    l.password = DecryptCredential(r.value(8).toString());
    const int octets[4] = {r.value(9).toInt(), r.value(10).toInt(), r.value(11).toInt(), r.value(12).toInt()};
    c.model = r.value(13).toInt();
    c.firmware = r.value(14).toInt();
    // The link keeps only the low byte of model and firmware, while OpenClient keeps the full
    // stored ints.
    l.model = static_cast<std::uint8_t>(c.model & 0xFF);
    l.firmware = static_cast<std::uint8_t>(c.firmware & 0xFF);
    c.companyCode = r.value(15).toString();
    c.sendCompanyCode = r.value(16).toInt() != 0;
    c.autoDownloadFlag = r.value(17).toInt() != 0;
    l.companyCode = c.companyCode;
    l.sendCompanyCode = c.sendCompanyCode;
    // The LEFT JOIN gives a NULL address when the client has no receiver; the link's receiver
    // fields then keep their defaults.
    if (!r.value(18).isNull()) {
        l.receiverAddress = r.value(18).toString().trimmed();
        l.receiverPort = r.value(19).toInt();
    }

    if (octets[0] > 0 || octets[1] > 0 || octets[2] > 0 || octets[3] > 0) {
        l.host = QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
        l.port = kDefaultDirectPort;
        db::Transaction tx(db);
        // The commit runs only if both the transaction start and the UPDATE succeed. Either way, c
        // is returned with the migrated address.
        if (tx.started() &&
            db::Query(db,
                      QStringLiteral("UPDATE QELCLIENTE SET QEL_CONNENDERIP = ?, QEL_CONNPORT = ?, QEL_CONNIP1 = 0, "
                                     "QEL_CONNIP2 = 0, QEL_CONNIP3 = 0, QEL_CONNIP4 = 0 WHERE QEL_CODIGO = ?"))
                .bind(l.host)
                .bind(l.port)
                .bind(clientCode)
                .exec())
            (void)tx.commit();
    }
    return c;
}

bool automaticDownload(bool clientFlag, int operatorLevel)
{
    // Only levels 1 and 2 qualify. An operator at level 0 or 3 never gets the automatic download,
    // even when the client's flag is set.
    return clientFlag && operatorLevel >= 1 && operatorLevel <= 2;
}

} // namespace qel::session
