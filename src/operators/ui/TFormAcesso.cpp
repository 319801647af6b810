/*
 * Runs the login dialog: the operator types a login and password, and both Ok and Trocar check
 * them against the database through qel::VerificaUsuario before the dialog is accepted. A
 * successful check leaves the operator in m_operador, which operador() exposes. Every failed check
 * shows its message through m_prompter and focuses the field the check named. Trocar verifies
 * first, then asks for a new password through m_newPassword, stores it with TrocaSenha and only
 * then accepts. The prompter and the password prompt default to message boxes and
 * TFormTrocaSenha::ask, and the setters can replace them.
 */
#include "operators/ui/TFormAcesso.h"

#include "base/Language.h"
#include "operators/OperatorRegister.h"
#include "operators/ui/TFormTrocaSenha.h"
#include "widgets/Forms.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qel {

TFormAcesso::TFormAcesso(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_prompter(Prompter::boxes()),
      m_newPassword([](QWidget *owner) { return TFormTrocaSenha::ask(owner); })
{
    setWindowTitle(TranslateCaption("Login"));
    m_login = newCredentialEdit(kOperatorLoginLength, false, this);
    m_password = newCredentialEdit(kOperatorPasswordLength, true, this);
    auto *form = new QFormLayout;
    form->addRow(TranslateCaption("Login"), m_login);
    form->addRow(TranslateCaption("Senha"), m_password);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(TranslateCaption("&Ok"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(TranslateCaption("&Cancelar"), QDialogButtonBox::RejectRole);
    m_trocar = buttons->addButton(TranslateCaption("&Trocar"), QDialogButtonBox::ActionRole);
    // No button is auto-default, so Return in a field never clicks Ok by default-button handling;
    // the returnPressed connections and keyPressEvent decide what Return does instead.
    for (QPushButton *button : {m_ok, cancel, m_trocar})
        button->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (VerificaUsuario())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_trocar, &QPushButton::clicked, this, &TFormAcesso::trocar);
    // Return in the login only moves on to the password; Return in the password clicks Ok, which
    // runs the same check as a mouse click.
    connect(m_login, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, m_ok, &QPushButton::click);
    // Trocar needs a non-blank login: a login made only of spaces keeps it disabled.
    connect(m_login, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_trocar->setEnabled(!text.trimmed().isEmpty()); });
    // Starts from the cleared state, so Trocar begins disabled and the focus is on the login.
    clear();
}

void TFormAcesso::clear()
{
    // Forgets any earlier operator, so operador() stays empty until the next successful check.
    m_operador.reset();
    m_login->clear();
    m_password->clear();
    // Clearing a login that is already empty emits no textChanged, so Trocar is disabled here
    // explicitly.
    m_trocar->setEnabled(false);
    m_login->setFocus();
}

bool TFormAcesso::VerificaUsuario()
{
    // The result carries either an operator or a message plus the field to blame.
    VerificacaoUsuario checked = qel::VerificaUsuario(m_db, m_login->text(), m_password->text());
    if (checked.operador) {
        m_operador = std::move(checked.operador);
        return true;
    }
    m_prompter.show(this, captionErro(), checked.mensagem);
    // Any campo other than Login puts the focus on the password; selecting the text lets the
    // operator retype it at once.
    QLineEdit *field = checked.campo == VerificacaoUsuario::Login ? m_login : m_password;
    field->setFocus();
    field->selectAll();
    return false;
}

void TFormAcesso::trocar()
{
    if (!VerificaUsuario())
        return;
    // A copy is kept and m_operador emptied, so a cancelled prompt leaves nobody counted as logged
    // in.
    const OperadorLogado verified = *m_operador;
    m_operador.reset();
    const std::optional<QString> novaSenha = m_newPassword(this);
    if (!novaSenha)
        return;
    // The change-password window already refused a short password; a failed
    // store leaves this window open, nobody logged in.
    if (!TrocaSenha(m_db, verified.codigo, *novaSenha))
        return;
    // Only after the new password has been stored does the verified operator become the logged-in
    // one.
    m_operador = verified;
    accept();
}

void TFormAcesso::keyPressEvent(QKeyEvent *event)
{
    // Enter is handled by the fields themselves; it never closes the window
    // unchecked.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace qel
