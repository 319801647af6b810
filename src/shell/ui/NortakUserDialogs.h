#pragma once

#include "editor/ui/NortakPasswordsPage.h"
#include "widgets/Prompter.h"

#include <functional>

class QDialog;
class QWidget;

namespace qel {

struct NewPanelUsers;

// What "Inserir usuário(s)" gave back, as QEL Nortak's password page inserts
// it: the range, the code, the expiry (clamped as the grid clamps it) and the
// rights.
editor::NortakInsertRequest nortakInsertRequest(const NewPanelUsers &users);

// "&Novo" and "&Apagar" of QEL Nortak's password page run the panel-user
// dialogs, given the listed users; `run` shows a dialog modally and returns
// its result.
void connectNortakUserDialogs(editor::NortakPasswordsPage &page, QWidget *parent, Prompter prompter,
                              std::function<int(QDialog &)> run);

} // namespace qel
