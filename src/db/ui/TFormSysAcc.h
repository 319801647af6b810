#pragma once

#include "db/FirebirdClient.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace qel {

class TMDados;

// The administrator dialog: asks for the database server's administrator
// login when the server refused the one the program tried. Enter confirms,
// Esc cancels; quotes cannot be typed; the password is masked.
class TFormSysAcc : public QDialog {
    Q_OBJECT
public:
    explicit TFormSysAcc(QWidget *parent = nullptr);

    // Filled with the settings' administrator login each time it opens.
    // Nothing when the operator cancels.
    static std::optional<db::Login> ask(QWidget *parent);

    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    db::Login login() const;

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};

// Makes `dados` show the information box and this dialog when the server
// refuses the administrator login during the program-login registration.
void installAdministratorPrompt(TMDados &dados, QWidget *parent);

} // namespace qel
