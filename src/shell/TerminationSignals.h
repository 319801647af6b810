#pragma once

#include <QObject>

class QSocketNotifier;

namespace qel {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, "kill", Ctrl+C in a terminal)
// into a queued `requested` signal on the event loop, so the program ends the
// way its "Encerrar" ends it: the panel hung up, the in-use mark removed, the
// logout recorded.
//
// The database client library installs handlers of its own for these signals
// when it is first used; those shut its engine down and leave the process
// running without a database. Call install() after the database opened so
// that these handlers replace them. Nothing happens on systems without POSIX
// signals.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // (Re)installs the handlers; false when the notification pipe could not be made.
    bool install();

signals:
    void requested();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qel
