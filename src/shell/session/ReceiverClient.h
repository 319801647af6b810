#pragma once

#include "base/Result.h"
#include "history/HistoryWriter.h"
#include "shell/session/CommandLine.h"

#include <QSqlDatabase>
#include <QString>

// The client a monitoring receiver's command line names: found by its
// description (or account), or created with its receiver, first images and
// history entry.
namespace qel::session {

struct ReceiverClient {
    int code = 0;
    QString name; // QEL_CLIENTE
    bool created = false;
};

// The receiver with this address and port; one described "address:port" is
// added when there is none.
Result<int> findOrCreateReceiver(const QSqlDatabase &db, const QString &address, int port);

// Finds the client of `request` (actionable) or creates it; a found client is
// moved to the given receiver when it points elsewhere (failures there are
// ignored). A new client gets the command line's panel password or, without
// one, the factory password of the settings.
Result<ReceiverClient> findOrCreateReceiverClient(const QSqlDatabase &db, const HistoryAuthor &author,
                                                  const ReceiverClientRequest &request, bool contaEPorta);

} // namespace qel::session
