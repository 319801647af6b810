#pragma once

// One whole configuration download of QEL Mezvin (model 52, firmware 3.00)
// from the simulator over loopback, on a fresh session, as the link service
// sets one up (the settings file's link options read once).

#include "base/Clock.h"
#include "base/ModelCatalogue.h"
#include "link/io/TcpTransport.h"
#include "link/session/ConexaoSession.h"
#include "link/session/SessionOptions.h"

#include <QEventLoop>

#include <functional>

namespace qel::bench {

// `watch` may connect to the session before it starts. Runs the event loop
// until the session has ended; true when the download succeeded.
inline bool downloadModel52(quint16 port, const std::function<void(link::ConexaoSession &)> &watch = {})
{
    SystemClock clock;
    link::MemoryImages images;
    link::ConexaoSession session(clock, images);
    link::SessionSetup setup;
    setup.model = model::QELMezvin;
    setup.firmware = 0x30;
    setup.password = QStringLiteral("402615");
    setup.clientName = QStringLiteral("Bancada");
    setup.operation = link::LinkOperation::DownloadConfiguration;
    setup.options = link::SessionOptions::fromSettings();
    if (!session.configure(setup).ok())
        return false;
    link::TcpTransport transport(QStringLiteral("127.0.0.1"), port);
    bool ok = false;
    QEventLoop loop;
    if (watch)
        watch(session);
    QObject::connect(&session, &link::ConexaoSession::succeeded, [&](link::LinkOperation) {
        ok = true;
        session.SolicitaDesconexao();
    });
    QObject::connect(&session, &link::ConexaoSession::sessionEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    session.IniciaConexao(transport);
    loop.exec();
    return ok;
}

} // namespace qel::bench
