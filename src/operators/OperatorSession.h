#pragma once

#include "base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The logged-in operator and the rights of the operator levels.
namespace qel {

// Set by a successful login and kept for the whole run.
struct OperadorLogado {
    QString nome;
    int codigo = 0;
    int perfil = 0; // 1 Administrador .. 4 Monitor

    bool loggedIn() const { return codigo > 0; }
};

// The bounds the windows ask for.
namespace access_bound {
constexpr int Usuarios = 1; // the operator register
constexpr int Clientes = 2; // client register, communication settings, history
} // namespace access_bound

// True when an operator is logged in and its level is at most `bound`.
bool PossuiAutorizacao(const OperadorLogado &operador, int bound);

enum class Autorizacao {
    Permitida,
    Recusada,    // show semAutorizacaoText() (caption "Erro")
    SemOperador, // nobody logged in: refuse without a word
};
Autorizacao verificaAutorizacao(const OperadorLogado &operador, int bound);
QString semAutorizacaoText();

// Checks a login and password against USUARIO. Nothing (no error) when they
// do not match; an Error only when the database could not answer.
//  - An empty password never matches.
//  - The login ADMIN (in any case) is the built-in administrator, operator 1:
//    it matches while operator 1 still has that login and the password equals
//    its own without regard to case.
//  - Any other login matches the operator with exactly that login whose
//    stored (enciphered) password equals the typed one enciphered.
Result<std::optional<OperadorLogado>> ConfirmaLoginSenha(const QSqlDatabase &db, const QString &login,
                                                         const QString &password);

// The login window's check of what was typed, in its order: login, then
// password, then the database. On failure, the message to show (caption
// "Erro") and the field to give the focus back to.
struct VerificacaoUsuario {
    enum Campo { Nenhum, Login, Senha };
    std::optional<OperadorLogado> operador;
    QString mensagem;
    Campo campo = Nenhum;
};
VerificacaoUsuario VerificaUsuario(const QSqlDatabase &db, const QString &login, const QString &password);

} // namespace qel
