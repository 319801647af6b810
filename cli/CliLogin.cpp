/*
 * Checks an operator's login and password, then the level asked for, reporting either refusal on
 * io.err and returning the operator only when both pass.
 */
#include "cli/CliLogin.h"

namespace qel::cli {

std::optional<OperadorLogado> logInOperator(const QSqlDatabase &db, const QString &login, const QString &password,
                                            int bound, const QString &command, Io &io)
{
    const VerificacaoUsuario checked = VerificaUsuario(db, login, password);
    if (!checked.operador) {
        io.err << command << ": " << login << ": " << checked.mensagem << '\n';
        return std::nullopt;
    }
    if (!PossuiAutorizacao(*checked.operador, bound)) {
        io.err << command << ": " << semAutorizacaoText() << '\n';
        return std::nullopt;
    }
    return checked.operador;
}

} // namespace qel::cli
