/*
 * Small builders for edit dialogs: a line edit for logins and passwords, and the layout that puts
 * a dialog's fields over Ok and Cancel.
 */
#include "widgets/Forms.h"

#include "base/Language.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qel {

QLineEdit *newCredentialEdit(int maxLength, bool masked, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    // The pattern accepts any run of characters other than a double or single quote; the validator
    // is parented to the edit and goes with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"']*")), edit));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton *layOutFormWithOkCancel(QDialog *dialog, QLayout *fields)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(TranslateCaption("&Ok"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(TranslateCaption("&Cancelar"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Only Cancel is connected; Ok does nothing until the caller connects it, so the dialog closes
    // on Ok only when the caller accepts it.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace qel
