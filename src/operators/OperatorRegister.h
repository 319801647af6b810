#pragma once

#include "base/Result.h"
#include "history/HistoryWriter.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The operator register: what the operator list and edit windows, the login
// window's password change and "qelctl operators" do with USUARIO.
namespace qel {

// Longest values the windows let the operator type.
inline constexpr int kOperatorNameLength = 40;
inline constexpr int kOperatorLoginLength = 20;
inline constexpr int kOperatorPasswordLength = 10;
inline constexpr int kOperatorMinimumLength = 4;

// A row of the operator list; the password never leaves the database here.
struct OperatorRow {
    int codigo = 0;
    QString nome;
    QString login;
    int perfil = 0;
};

// What the edit window holds. `codigo` 0 is a new operator.
struct OperatorEdit {
    int codigo = 0;
    QString nome;
    QString login;
    QString senha;
    int perfil = 3;
};

// Why a save, delete or password change was refused; the Error's code. The
// message is the text to show.
enum OperatorFault {
    FaultNome = 1,   // focus the name
    FaultLogin,      // focus the login
    FaultSenha,      // focus the password
    FaultLoginEmUso, // focus the login
    FaultUltimoAdministrador,
    FaultBaseDados,
};

// Every operator, ordered by name.
Result<QList<OperatorRow>> listOperators(const QSqlDatabase &db);
// One operator with its password deciphered (the edit window shows it masked).
Result<OperatorEdit> CarregaItem(const QSqlDatabase &db, int codigo);

// Validates and stores an operator (values trimmed, the password enciphered),
// then writes history action 32 (new) or 34 (changed) by `author`. Returns the
// operator's code. An administrator cannot be moved to another level while it
// is the only one.
Result<int> SalvaEdicao(const QSqlDatabase &db, const HistoryAuthor &author, const OperatorEdit &edit);

// The check made before asking to confirm a deletion: the operator's name, or
// the refusal for the last administrator.
Result<QString> podeApagarUsuario(const QSqlDatabase &db, int codigo);
// Deletes the operator (the last administrator is refused again inside the
// deleting transaction); only once the deletion is committed its name is kept
// and history action 33 written.
Status ApagaUsuario(const QSqlDatabase &db, const HistoryAuthor &author, int codigo);

// Stores a new password for the operator, trimmed and enciphered; at least
// 4 characters, as everywhere else. No history entry is written.
Status TrocaSenha(const QSqlDatabase &db, int codigo, const QString &novaSenha);

} // namespace qel
