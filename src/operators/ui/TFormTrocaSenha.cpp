/*
 * Asks for a new password twice in a modal dialog; ask() runs it and returns the trimmed new
 * password when Ok passed confirmar, or nothing when the dialog was cancelled. confirmar compares
 * the two fields as typed, then checks the trimmed length against kOperatorMinimumLength and shows
 * an error through m_prompter when it is too short.
 */
#include "operators/ui/TFormTrocaSenha.h"

#include "base/Language.h"
#include "operators/OperatorRegister.h"
#include "widgets/Forms.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

TFormTrocaSenha::TFormTrocaSenha(QWidget *parent) : QDialog(parent), m_prompter(Prompter::boxes())
{
    setWindowTitle(TranslateCaption("Troca de senha"));
    m_new = newCredentialEdit(kOperatorPasswordLength, true, this);
    m_confirm = newCredentialEdit(kOperatorPasswordLength, true, this);
    auto *form = new QFormLayout;
    form->addRow(TranslateCaption("Nova senha"), m_new);
    form->addRow(TranslateCaption("Confirmação senha"), m_confirm);
    QPushButton *ok = layOutFormWithOkCancel(this, form);
    connect(ok, &QPushButton::clicked, this, &TFormTrocaSenha::confirmar);
}

QString TFormTrocaSenha::novaSenha() const
{
    // Surrounding spaces are dropped: "  ab  " becomes "ab", two characters, which the
    // minimum-length check refuses.
    return m_new->text().trimmed();
}

void TFormTrocaSenha::confirmar()
{
    // Compared as typed, so " abcd" and "abcd" count as different.
    if (m_new->text() != m_confirm->text())
        return;
    if (novaSenha().size() < kOperatorMinimumLength) {
        m_prompter.show(this, captionErro(),
                        Translate("Informe uma senha contendo pelo menos 4 caracteres para o usuário"));
        m_new->setFocus();
        m_new->selectAll();
        return;
    }
    accept();
}

std::optional<QString> TFormTrocaSenha::ask(QWidget *parent)
{
    TFormTrocaSenha dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog object still exists after exec() returns, so the field can be read here.
    return dialog.novaSenha();
}

} // namespace qel
