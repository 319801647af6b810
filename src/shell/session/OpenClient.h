#pragma once

#include "base/Result.h"
#include "link/service/LinkService.h"

#include <QSqlDatabase>
#include <QString>

// What the work session keeps of the client it opens.
namespace qel::session {

struct OpenClient {
    link::ClientLink link;
    QString name; // QEL_CLIENTE
    int model = 0;
    int firmware = 0;
    QString companyCode;
    bool sendCompanyCode = false;
    bool autoDownloadFlag = false; // QEL_AUTOBAIXAR as stored
};

// Reads the client row and its receiver. A row still carrying the address in
// the four old octet columns is rewritten with the address as text, port 9009
// and the octets 0 (a failed rewrite is ignored: the values read are used).
Result<OpenClient> readOpenClient(const QSqlDatabase &db, int clientCode);

// The session's automatic download: the client asks for it and the operator
// may transfer configurations (levels 1 and 2).
bool automaticDownload(bool clientFlag, int operatorLevel);

} // namespace qel::session
