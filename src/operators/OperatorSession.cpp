/*
 * Checks operator levels and verifies logins against USUARIO. A lower level number carries more
 * rights: a level is allowed when it lies between 1 and the bound. ConfirmaLoginSenha runs its
 * single query inside a transaction and reports a mismatch as an empty result, not as an error.
 * VerificaUsuario trims what was typed, checks the login, then the password, then the database,
 * and says which field to focus.
 */
#include "operators/OperatorSession.h"

#include "base/CredentialCipher.h"
#include "base/Language.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel {

bool PossuiAutorizacao(const OperadorLogado &operador, int bound)
{
    // With bound 2 (Clientes), levels 1 and 2 pass; level 3 is refused, and so is any level
    // outside 1 to 4.
    return operador.loggedIn() && operador.perfil >= 1 && operador.perfil <= bound;
}

Autorizacao verificaAutorizacao(const OperadorLogado &operador, int bound)
{
    // Having no operator is reported apart from a refusal, so that the caller can refuse without a
    // message.
    if (!operador.loggedIn())
        return Autorizacao::SemOperador;
    return PossuiAutorizacao(operador, bound) ? Autorizacao::Permitida : Autorizacao::Recusada;
}

QString semAutorizacaoText()
{
    return Translate("Usuário não possui autorização de acesso à esta função");
}

Result<std::optional<OperadorLogado>> ConfirmaLoginSenha(const QSqlDatabase &db, const QString &login,
                                                         const QString &password)
{
    // Two empty fields would otherwise match an operator stored without a
    // password, and a command line without SENHA= would log in.
    if (password.isEmpty() || login.isEmpty())
        return std::optional<OperadorLogado>();
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started().error();

    std::optional<OperadorLogado> found;
    // ADMIN in any case only ever looks at operator 1, and only while that operator's login is
    // still ADMIN.
    if (login.toUpper() == QLatin1String("ADMIN")) {
        auto row = db::Query(db, QStringLiteral("SELECT USU_CODIGO, USU_NOME, USU_PERFIL, USU_LOGIN, USU_SENHA "
                                                "FROM USUARIO WHERE USU_CODIGO = 1"))
                       .firstRow();
        if (!row)
            return row.error();
        // The administrator's password is compared without regard to case,
        // which needs its clear text; it lives only in this scope.
        if (row->has_value() && (*row)->value(3).toString().toUpper() == QLatin1String("ADMIN") &&
            DecryptCredential((*row)->value(4).toString()).toUpper() == password.toUpper())
            found = OperadorLogado{(*row)->value(1).toString(), (*row)->value(0).toInt(), (*row)->value(2).toInt()};
    } else {
        // The match is done in SQL: it succeeds only where the typed password, enciphered, equals
        // the stored text and the login matches exactly.
        auto row = db::Query(db, QStringLiteral("SELECT USU_CODIGO, USU_NOME, USU_PERFIL FROM USUARIO "
                                                "WHERE USU_LOGIN = ? AND USU_SENHA = ?"))
                       .bind(login)
                       .bind(EncryptCredential(password))
                       .firstRow();
        if (!row)
            return row.error();
        if (row->has_value())
            found = OperadorLogado{(*row)->value(1).toString(), (*row)->value(0).toInt(), (*row)->value(2).toInt()};
    }
    // The transaction is committed even though it only reads, and a failed commit is returned as
    // an error.
    if (Status committed = tx.commit(); !committed)
        return committed.error();
    return found;
}

VerificacaoUsuario VerificaUsuario(const QSqlDatabase &db, const QString &login, const QString &password)
{
    const QString typedLogin = login.trimmed();
    const QString typedPassword = password.trimmed();
    // Both fields are trimmed first, so a login made only of spaces counts as empty.
    if (typedLogin.isEmpty())
        return {std::nullopt, Translate("Informe o nome do usuário"), VerificacaoUsuario::Login};
    if (typedPassword.isEmpty())
        return {std::nullopt, Translate("Informe a senha do usuário"), VerificacaoUsuario::Senha};
    auto checked = ConfirmaLoginSenha(db, typedLogin, typedPassword);
    if (!checked)
        return {std::nullopt, checked.errorMessage(), VerificacaoUsuario::Senha};
    if (!checked->has_value())
        return {std::nullopt, Translate("Login inexistente ou senha incorreta"), VerificacaoUsuario::Senha};
    return {*checked, QString(), VerificacaoUsuario::Nenhum};
}

} // namespace qel
