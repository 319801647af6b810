// The program's start as the operator sees it: the main window built and
// shown, the local database opened (schema checked), the command-line login
// checked and recorded, the client list read. The target is well under one
// second; the start-up's own 50 ms step delay is included.

#include "base/Language.h"
#include "base/ProgramDirectory.h"
#include "db/Schema.h"
#include "shell/ui/TFormMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace qel;

namespace {

// A temporary program directory holding the language file, a settings file with [BD] Local=1 and a
// newly created local database. ready is false if the settings file could not be written or the
// database not created.
struct LocalInstallation {
    QTemporaryDir dir;
    bool ready = false;

    LocalInstallation()
    {
        setProgramDirectory(dir.path());
        QFile::copy(QStringLiteral(QELTRIX_SOURCE_DIR "/resources/Qeltrix.LNG"), dir.filePath("Qeltrix.LNG"));
        QFile ini(dir.filePath("Qeltrix.INI"));
        // write returns the number of bytes written, so ready needs at least one byte; a failed or
        // empty write leaves it false.
        ready = ini.open(QIODevice::WriteOnly) && ini.write("[BD]\r\nLocal=1\r\n") > 0;
        ini.close();
        resetLanguage();
        const db::Login owner{QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
        if (Status made =
                db::createNewDatabase(dir.filePath("QELDADOS.FDB"), owner, "QEL05", "admin", db::ForcedWrites::Off);
            !made) {
            std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(made.errorMessage()));
            ready = false;
        }
    }
};

void BM_StartUpToLoggedIn(benchmark::State &state)
{
    // Static, so the directory and database are made once and shared by every iteration and run;
    // they last until the program exits.
    static LocalInstallation installation;
    if (!installation.ready) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        TFormMain window;
        // The prompter shows nothing and answers every question with false, so no dialog waits for
        // input.
        Prompter silent;
        silent.show = [](QWidget *, const QString &, const QString &) {};
        silent.ask = [](QWidget *, const QString &, const QString &) { return false; };
        window.setPrompter(silent);
        // An empty quit handler keeps the window from ending the application between iterations.
        window.setQuitHandler([] {});
        window.receiveCommandLine(QStringLiteral("qeltrix;USUARIO=ADMIN;SENHA=admin;"));
        window.show();
        window.startUp();
        QElapsedTimer waited;
        waited.start();
        // Polls the event loop in slices of at most 5 ms until the login is recorded or the window
        // is ending; the 30 s limit keeps a login that never happens from hanging the run.
        while (!window.workSession().operador.loggedIn() && !window.ending() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!window.workSession().operador.loggedIn()) {
            state.SkipWithError("the login did not happen");
            return;
        }
        // Closing the window is left out of the time, but destroying it at the end of the
        // iteration is still timed.
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToLoggedIn)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
