#pragma once

// A main window started up with an operator logged in, its boxes and modal
// windows answered by the test, and the history's "Alterações" texts.

#include "db/Sql.h"
#include "shell/ui/TFormMain.h"
#include "support/RecordingPrompter.h"

#include <QTest>

#include <memory>

namespace qel::test {

inline std::unique_ptr<TFormMain> loggedInWindow(int level, RecordingPrompter &prompts,
                                                 TFormMain::DialogRunner runDialog)
{
    auto window = std::make_unique<TFormMain>();
    window->setPrompter(prompts.prompter());
    window->setLoginPrompt([level](QWidget *) { return OperadorLogado{"Supervisor", 1, level}; });
    window->setQuitHandler([] {});
    window->setDialogRunner(std::move(runDialog));
    window->receiveCommandLine(QStringLiteral("/opt/qeltrix/qeltrix;"));
    window->show();
    window->startUp();
    if (!QTest::qWaitFor([&] { return window->workSession().operador.loggedIn(); }, 30000))
        return nullptr;
    return window;
}

// The "Alterações" text of the newest history entry of `action`.
inline QString newestChangesText(const QSqlDatabase &db, int action)
{
    const Result<QVariant> text =
        db::Query(db, "SELECT a.HSA_TEXTO FROM HISTORICO h JOIN HISTALTERA a ON a.HSA_CODHIST = h.HST_CODIGO "
                      "WHERE h.HST_EVENTO = ? ORDER BY h.HST_CODIGO DESC")
            .bind(action)
            .value();
    return text ? text->toString() : QString();
}

} // namespace qel::test
