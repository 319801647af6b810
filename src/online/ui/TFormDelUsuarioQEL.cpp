/*
 * Removal dialog: it adds no fields to the shared form and can prefill the start user. It
 * validates start and end against the existing users through checkPanelUserRemoval.
 */
#include "online/ui/TFormDelUsuarioQEL.h"

#include "base/Language.h"

#include <QLineEdit>

namespace qel {

TFormDelUsuarioQEL::TFormDelUsuarioQEL(QWidget *parent)
    : PanelUserDialog(TranslateCaption("Remover usuário(s)"), parent)
{
}

void TFormDelUsuarioQEL::setStartUser(int user)
{
    startEdit()->setText(QString::number(user));
}

Result<PanelUserRange> TFormDelUsuarioQEL::check()
{
    return checkPanelUserRemoval(startEdit()->text(), endEdit()->text(), existingUsers());
}

} // namespace qel
