/*
 * A dialog that asks for the database server's administrator name and password. Both fields start
 * from the settings' administrator login, hold at most 20 characters and reject quote characters.
 * ask runs the dialog modally and yields the trimmed login, or nothing when the operator cancels.
 * installAdministratorPrompt gives TMDados a callback that shows an information box and then this
 * dialog. TMDados calls it when the server refuses the administrator login while registering the
 * program's login, and retries with whatever login comes back.
 */
#include "db/ui/TFormSysAcc.h"

#include "base/Language.h"
#include "base/Settings.h"
#include "db/TMDados.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qel {
namespace {

// Names and passwords are at most 20 characters and never hold quotes.
constexpr int kFieldLength = 20;

QLineEdit *loginEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(kFieldLength);
    // The validator requires the whole text to match, so typing ' or " anywhere is refused rather
    // than stored.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"']*")), edit));
    return edit;
}

} // namespace

TFormSysAcc::TFormSysAcc(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(TranslateCaption("Administrador do banco de dados"));
    auto *group = new QGroupBox(TranslateCaption("Gerenciador do banco de dados"), this);
    m_user = loginEdit(group);
    m_password = loginEdit(group);
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(group);
    form->addRow(TranslateCaption("Usuário adminitrador"), m_user);
    form->addRow(TranslateCaption("Senha administrador"), m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // Enter in either field confirms the dialog, whichever field has focus.
    connect(m_user, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(m_password, &QLineEdit::returnPressed, this, &QDialog::accept);
    m_user->setText(settings::bdUsuarioAdmin().left(kFieldLength));
    m_password->setText(settings::bdSenhaAdmin().left(kFieldLength));
}

db::Login TFormSysAcc::login() const
{
    // The text is trimmed and then cut to 20 characters, so surrounding spaces never count towards
    // the limit.
    return {m_user->text().trimmed().left(kFieldLength), m_password->text().trimmed().left(kFieldLength)};
}

std::optional<db::Login> TFormSysAcc::ask(QWidget *parent)
{
    TFormSysAcc dialog(parent);
    // Esc, the close button or any other rejection yields nothing, which ends the registration in
    // TMDados.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}

void installAdministratorPrompt(TMDados &dados, QWidget *parent)
{
    // The QPointer becomes null if the parent is destroyed before the server refuses a login, so
    // the boxes then open without a parent instead of referring to a deleted widget.
    QPointer<QWidget> owner(parent);
    // The refused login is ignored; the dialog always starts again from the settings'
    // administrator login.
    dados.setAdministratorPrompt([owner](const db::Login &) -> std::optional<db::Login> {
        QMessageBox::information(
            owner, Translate("Informação"),
            Translate("O QELTRIX necessita registrar-se como usuário no gerenciador de banco de dados.") +
                QLatin1Char('\n') +
                Translate(
                    "Para isto será necessário que o administrador do banco de dados forneça as informações a seguir."));
        return TFormSysAcc::ask(owner);
    });
}

} // namespace qel
