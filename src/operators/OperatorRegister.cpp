/*
 * Reads and writes the USUARIO table for the operator windows. Every refusal is an Error whose
 * code is an OperatorFault, so the caller can tell which field to focus. A save trims and checks
 * the values, then checks the login inside a transaction, then either inserts a row under a new
 * generated key or updates the row after a last-administrator check. Only after the commit does it
 * write history. A deletion repeats its check inside the deleting transaction and records the
 * removed name and the history entry only after committing. A password change uses a single
 * update, with no transaction and no history.
 */
#include "operators/OperatorRegister.h"

#include "base/CredentialCipher.h"
#include "base/Language.h"
#include "base/NameTables.h"
#include "db/Sql.h"

#include <QSqlRecord>

namespace qel {
namespace {

Error fault(OperatorFault code, const QString &text)
{
    return makeError(text, code);
}

Error saveFailed()
{
    return fault(FaultBaseDados, Translate("Não foi possível salvar informações do usuário"));
}
Error removeFailed()
{
    return fault(FaultBaseDados, Translate("Não foi possível remover informações do usuário"));
}

Error lastAdministratorOnDelete()
{
    return fault(
        FaultUltimoAdministrador,
        Translate(
            "Este usuário não pode ser excluido pois é necessário pelo menos um usuário com perfil administrador."));
}

Error lastAdministratorOnDemotion()
{
    // One literal, so that the language file check finds the whole text.
    // clang-format off
    return fault(FaultUltimoAdministrador,
                 Translate("Este usuário não pode deixar o perfil administrador pois é necessário pelo menos um usuário com perfil administrador."));
    // clang-format on
}

Error shortPassword()
{
    return fault(FaultSenha, Translate("Informe uma senha contendo pelo menos 4 caracteres para o usuário"));
}

// A failed query passes its own error on to the caller, not a fault code.
Result<int> administratorCount(const QSqlDatabase &db)
{
    auto count = db::Query(db, QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE USU_PERFIL = ?"))
                     .bind(operator_level::Administrador)
                     .value();
    if (!count)
        return count.error();
    return count->toInt();
}

// The trailing space lets a WHERE or ORDER BY clause be appended directly.
const QString kOperatorColumns = QStringLiteral("SELECT USU_CODIGO, USU_NOME, USU_LOGIN, USU_PERFIL FROM USUARIO ");

OperatorRow operatorRow(const QSqlRecord &r)
{
    // The column positions follow kOperatorColumns: code, name, login, level.
    return OperatorRow{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), r.value(3).toInt()};
}

Result<std::optional<OperatorRow>> readOperator(const QSqlDatabase &db, int codigo)
{
    // There are three outcomes: a database error, an empty optional when no row has that code, or
    // the row itself.
    auto row = db::Query(db, kOperatorColumns + QStringLiteral("WHERE USU_CODIGO = ?")).bind(codigo).firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return std::optional<OperatorRow>();
    return std::optional<OperatorRow>(operatorRow(**row));
}

// The last administrator may neither go nor lose its level. Compared by level
// number: the level's name depends on the language file.
Status keepsAnAdministrator(const QSqlDatabase &db, const OperatorRow &current, const Error &refusal)
{
    // For an operator who is not an administrator, the database is not queried and nothing is
    // refused.
    if (current.perfil != operator_level::Administrador)
        return {};
    auto count = administratorCount(db);
    if (!count)
        return count.error();
    // The current operator is an administrator, so a count of 1 means it is the only one, and the
    // given refusal is returned.
    if (*count <= 1)
        return refusal;
    return {};
}

} // namespace

Result<QList<OperatorRow>> listOperators(const QSqlDatabase &db)
{
    // Operators with the same name are ordered by code, which keeps the order stable.
    auto rows = db::Query(db, kOperatorColumns + QStringLiteral("ORDER BY USU_NOME, USU_CODIGO")).rows();
    if (!rows)
        return rows.error();
    QList<OperatorRow> operators;
    for (const QSqlRecord &r : *rows)
        operators << operatorRow(r);
    return operators;
}

Result<OperatorEdit> CarregaItem(const QSqlDatabase &db, int codigo)
{
    auto row = db::Query(db, QStringLiteral("SELECT USU_NOME, USU_LOGIN, USU_SENHA, USU_PERFIL FROM USUARIO "
                                            "WHERE USU_CODIGO = ?"))
                   .bind(codigo)
                   .firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return makeError(Translate("Usuário não encontrado"));
    const QSqlRecord &r = **row;
    // Only this function deciphers the stored password; the list functions never select USU_SENHA.
    return OperatorEdit{codigo, r.value(0).toString(), r.value(1).toString(), DecryptCredential(r.value(2).toString()),
                        r.value(3).toInt()};
}

Result<int> SalvaEdicao(const QSqlDatabase &db, const HistoryAuthor &author, const OperatorEdit &edit)
{
    // The trimmed values are the ones checked and stored. For example, the login "  ab " becomes
    // "ab", which is 2 characters long and is refused.
    const QString nome = edit.nome.trimmed();
    const QString login = edit.login.trimmed();
    const QString senha = edit.senha.trimmed();
    if (nome.isEmpty())
        return fault(FaultNome, Translate("Informe um nome para o usuário"));
    if (login.size() < kOperatorMinimumLength)
        return fault(FaultLogin,
                     Translate("Informe um identificador contendo pelo menos 4 caracteres para login do usuário"));
    if (senha.size() < kOperatorMinimumLength)
        return shortPassword();

    db::Transaction tx(db);
    if (!tx.started())
        return saveFailed();
    // Logins are compared in upper case, and the edited operator's own row is excluded, so saving
    // again with an unchanged login is not a clash.
    auto taken = db::Query(db, QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE UPPER(USU_LOGIN) = ? "
                                              "AND USU_CODIGO <> ?"))
                     .bind(login.toUpper())
                     .bind(edit.codigo)
                     .value();
    if (!taken)
        return saveFailed();
    if (taken->toInt() > 0)
        return fault(FaultLoginEmUso, Translate("Este login já está sendo usado por outro usuário"));

    int codigo = edit.codigo;
    // Any level outside 1 to 4, such as 0 or 7, is stored as Operador.
    const int perfil = (edit.perfil >= 1 && edit.perfil <= 4) ? edit.perfil : operator_level::Operador;
    if (codigo == 0) {
        // A new operator (code 0) gets its code from the GEN_USUARIO_ID generator.
        auto key = db::nextKey(db, QStringLiteral("GEN_USUARIO_ID"));
        if (!key)
            return saveFailed();
        codigo = static_cast<int>(*key);
        if (!db::Query(db, QStringLiteral("INSERT INTO USUARIO (USU_CODIGO, USU_NOME, USU_LOGIN, USU_SENHA, "
                                          "USU_PERFIL) VALUES (?, ?, ?, ?, ?)"))
                 .bind(codigo)
                 .bind(nome)
                 .bind(login)
                 .bind(EncryptCredential(senha))
                 .bind(perfil)
                 .exec())
            return saveFailed();
    } else {
        auto current = readOperator(db, codigo);
        // If the row is missing or cannot be read, the save simply fails.
        if (!current || !current->has_value())
            return saveFailed();
        // Only a move away from administrator is checked; saving an administrator with the same
        // level skips the count.
        if (perfil != operator_level::Administrador) {
            if (Status kept = keepsAnAdministrator(db, **current, lastAdministratorOnDemotion()); !kept)
                return kept.error().code == FaultUltimoAdministrador ? kept.error() : saveFailed();
        }
        auto changed = db::Query(db, QStringLiteral("UPDATE USUARIO SET USU_NOME = ?, USU_LOGIN = ?, USU_SENHA = ?, "
                                                    "USU_PERFIL = ? WHERE USU_CODIGO = ?"))
                           .bind(nome)
                           .bind(login)
                           .bind(EncryptCredential(senha))
                           .bind(perfil)
                           .bind(codigo)
                           .affectedRows();
        // Exactly one row must change; 0 means the operator is no longer there.
        if (!changed || *changed != 1)
            return saveFailed();
    }
    if (!tx.commit())
        return saveFailed();
    // The action is chosen from edit.codigo, not from codigo, because for a new operator codigo
    // already holds the generated key.
    GravaHistorico(db, author, edit.codigo == 0 ? history_action::InsercaoUsuario : history_action::AlteracaoUsuario,
                   codigo);
    return codigo;
}

Result<QString> podeApagarUsuario(const QSqlDatabase &db, int codigo)
{
    auto current = readOperator(db, codigo);
    // A missing operator or a failed read is reported as a removal failure.
    if (!current || !current->has_value())
        return removeFailed();
    if (Status kept = keepsAnAdministrator(db, **current, lastAdministratorOnDelete()); !kept)
        return kept.error().code == FaultUltimoAdministrador ? kept.error() : removeFailed();
    // The name is returned for the confirmation question.
    return (*current)->nome;
}

Status ApagaUsuario(const QSqlDatabase &db, const HistoryAuthor &author, int codigo)
{
    QString nome;
    {
        db::Transaction tx(db);
        if (!tx.started())
            return removeFailed();
        // This check repeats the one made before confirmation, now inside the same transaction as
        // the DELETE. Its error is returned as it is.
        auto checked = podeApagarUsuario(db, codigo);
        if (!checked)
            return checked.error();
        nome = *checked;
        auto deleted =
            db::Query(db, QStringLiteral("DELETE FROM USUARIO WHERE USU_CODIGO = ?")).bind(codigo).affectedRows();
        if (!deleted || *deleted != 1)
            return removeFailed();
        if (!tx.commit())
            return removeFailed();
    }
    // Only a deletion that happened is recorded.
    GravaNomeRemovido(db, history_action::RemocaoUsuario, codigo, nome);
    GravaHistorico(db, author, history_action::RemocaoUsuario, codigo);
    return {};
}

Status TrocaSenha(const QSqlDatabase &db, int codigo, const QString &novaSenha)
{
    const QString senha = novaSenha.trimmed();
    if (senha.size() < kOperatorMinimumLength)
        return shortPassword();
    // Exactly one row must change; an unknown code gives the save failure.
    auto changed = db::Query(db, QStringLiteral("UPDATE USUARIO SET USU_SENHA = ? WHERE USU_CODIGO = ?"))
                       .bind(EncryptCredential(senha))
                       .bind(codigo)
                       .affectedRows();
    if (!changed || *changed != 1)
        return saveFailed();
    return {};
}

} // namespace qel
