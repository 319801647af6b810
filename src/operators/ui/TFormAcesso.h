#pragma once

#include "operators/OperatorSession.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QLayout;
class QLineEdit;
class QPushButton;

namespace qel {

// The login window: "Login" and "Senha", "&Ok", "&Cancelar" and "&Trocar"
// (change the password, then log in). Accepted only after VerificaUsuario
// succeeded; the operator is then in operador().
class TFormAcesso : public QDialog {
    Q_OBJECT
public:
    // Asks for the new password (the change-password window); nothing when
    // cancelled.
    using NewPasswordPrompt = std::function<std::optional<QString>(QWidget *parent)>;

    explicit TFormAcesso(QSqlDatabase db, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    void setNewPasswordPrompt(NewPasswordPrompt prompt) { m_newPassword = std::move(prompt); }

    // Empties both fields, as at start.
    void clear();
    const std::optional<OperadorLogado> &operador() const { return m_operador; }

    // "&Ok" and "&Trocar".
    bool VerificaUsuario();
    void trocar();

    QLineEdit *loginEdit() const { return m_login; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *trocarButton() const { return m_trocar; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSqlDatabase m_db;
    Prompter m_prompter;
    NewPasswordPrompt m_newPassword;
    std::optional<OperadorLogado> m_operador;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QPushButton *m_ok;
    QPushButton *m_trocar;
};

} // namespace qel
