/*
 * Turns the panel-user dialogs' answers into insert and remove requests for the password page.
 * connectNortakUserDialogs installs two callbacks on the page. Each callback builds its dialog on
 * the stack, fills it with the listed users, runs it through the caller's `run`, and returns a
 * request only when the dialog ends with ResultOk. nortakInsertRequest copies the insert dialog's
 * fields into one settings row that applies to a whole range of users.
 */
#include "shell/ui/NortakUserDialogs.h"

#include "online/ui/TFormDelUsuarioQEL.h"
#include "online/ui/TFormEdUsuarioQEL.h"

#include <QStringList>

namespace qel {

namespace {

// Formats each user number as decimal text, keeping the given order, for the dialogs' lists of
// existing users.
QStringList numberTexts(const QList<int> &numbers)
{
    QStringList texts;
    texts.reserve(numbers.size());
    for (int n : numbers)
        texts << QString::number(n);
    return texts;
}

} // namespace

editor::NortakInsertRequest nortakInsertRequest(const NewPanelUsers &users)
{
    using editor::NortakUserTable;
    editor::NortakInsertRequest request;
    request.start = users.range.start;
    request.end = users.range.end;
    editor::NortakUserRow &row = request.settings;
    row.code = users.senha.trimmed();
    // Trimmed expiry text that does not parse becomes 0 (QString::toInt returns 0 on failure)
    // before it is clamped to what the grid accepts.
    row.expiryHours = NortakUserTable::clampExpiry(users.expira.trimmed().toInt());
    row.rights[editor::RightPermiteAtivar] = users.permiteAtivar;
    row.rights[editor::RightPermiteDesativar] = users.permiteDesativar;
    row.rights[editor::RightBypass] = users.bypass;
    row.rights[editor::RightStay] = users.stay;
    row.rights[editor::RightRonda] = users.ronda;
    // Partition rights are consecutive from RightParticaoA: partition p, from 0 to 7, sets
    // RightParticaoA + p, so particoes is read at eight indexes.
    for (int p = 0; p < 8; ++p)
        row.rights[editor::RightParticaoA + p] = users.particoes[p];
    row.rights[editor::RightPermanente] = users.permanente;
    return request;
}

void connectNortakUserDialogs(editor::NortakPasswordsPage &page, QWidget *parent, Prompter prompter,
                              std::function<int(QDialog &)> run)
{
    // The callback gets the numbers already in the list and the code length, which sets the new
    // code's mask.
    page.askInsert = [parent, prompter, run](const QList<int> &existing,
                                             int codeDigits) -> std::optional<editor::NortakInsertRequest> {
        TFormEdUsuarioQEL dialog(parent);
        dialog.setPrompter(prompter);
        // In six-digit mode a new user's code has six digits too.
        dialog.setSenhaMask(QString(codeDigits, QLatin1Char('9')));
        dialog.setExistingUsers(numberTexts(existing));
        // Any result other than ResultOk, cancel included, yields no request.
        if (run(dialog) != PanelUserDialog::ResultOk)
            return std::nullopt;
        return nortakInsertRequest(dialog.newUsers());
    };
    page.askRemove = [parent, prompter, run](int preselected,
                                             const QList<int> &existing) -> std::optional<editor::NortakRemoveRequest> {
        TFormDelUsuarioQEL dialog(parent);
        dialog.setPrompter(prompter);
        dialog.setStartUser(preselected);
        dialog.setExistingUsers(numberTexts(existing));
        if (run(dialog) != PanelUserDialog::ResultOk)
            return std::nullopt;
        // The range is read from the dialog after it has closed and is passed on as start and end.
        return editor::NortakRemoveRequest{dialog.range().start, dialog.range().end};
    };
}

} // namespace qel
