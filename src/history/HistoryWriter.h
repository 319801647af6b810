#pragma once

#include <QSqlDatabase>
#include <QString>

// The longest text HST_ALTERACOES keeps.
constexpr int kHistoryChangesLength = 400;

// The two writers of the activity history that every recording window calls.
namespace qel {

// Who acts and on which client: the work session's logged-in operator and the
// client open in the main window (0 when none).
struct HistoryAuthor {
    int operatorCode = 0;
    int openClientCode = 0;
};

// The client an entry carries: 0 for the login, logout and register actions
// (1 to 34), the open client for every other action.
int historyClientFor(int action, const HistoryAuthor &author);
// The item an entry carries: the client (16-18), operator (32-34) or stored
// image (67, 68, 70, 71, 94) the action was about; 0 for every other action.
int historyItemFor(int action, int item);

// Inserts one HISTORICO entry at the server's time. Outside a transaction the
// entry is committed at once; callers write it after committing their own
// work, so that a later rollback cannot take the entry with it. A failure is
// not reported to the operator (the entry is lost, the caller goes on); the
// result says whether it was written. `changes` (at most 400 characters) says
// what a configuration store or upload changed; empty for other actions.
bool GravaHistorico(const QSqlDatabase &db, const HistoryAuthor &author, int action, int item = 0,
                    const QString &changes = {});

// Keeps the name of a deleted client (action 17, its description) or operator
// (action 33, its name) so that its old entries stay readable. Written before
// the deletion's own history entry; failures are not reported either.
bool GravaNomeRemovido(const QSqlDatabase &db, int action, int item, const QString &name);

} // namespace qel
