#pragma once

#include "base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The IP monitoring receivers (RECEPTORIP), shared by every client.
namespace qel {

inline constexpr int kReceiverDescriptionLength = 30;
inline constexpr int kReceiverAddressLength = 80;
inline constexpr int kReceiverPortDigits = 5; // 1..65535
inline constexpr int kDefaultReceiverPort = 9010;

struct ReceptorIp {
    int codigo = 0; // 0: a new receiver
    QString descricao;
    QString endereco;
    int porta = kDefaultReceiverPort;
};

// Every receiver, ordered by description.
Result<QList<ReceptorIp>> listReceivers(const QSqlDatabase &db);
Result<ReceptorIp> carregaReceptor(const QSqlDatabase &db, int codigo);
// The receiver with that description (quotes and all), 0 when none has it.
Result<int> PegaCodigoConexao(const QSqlDatabase &db, const QString &descricao);

// What a new receiver shows: with defaults "Receptor IP <computer>" and
// 127.0.0.1, without both empty; port 9010 either way.
ReceptorIp receptorPadrao(bool withDefaults);

// Validates and stores (new key from GEN_RECEPTORIP_ID); the receiver's code.
// Messages are shown with the caption "Erro".
Result<int> salvaReceptor(const QSqlDatabase &db, const ReceptorIp &receptor);
// Clients that pointed to the removed receiver keep its code.
Status removeReceptor(const QSqlDatabase &db, int codigo);

} // namespace qel
