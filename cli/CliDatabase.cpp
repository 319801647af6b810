#include "cli/CliDatabase.h"

#include "db/DatabaseNames.h"
#include "db/FirebirdClient.h"
#include "db/TMDados.h"

#include <chrono>
#include <thread>

namespace qel::cli {
namespace {

// The embedded engine lets one process at a time open a local file. A
// command that runs while another ends waits this long for it, at most
// kBusyAttempts - 1 pauses; a program kept open (the windows) is not waited
// for.
constexpr int kBusyAttempts = 5;
constexpr std::chrono::milliseconds kBusyPause{1000};

} // namespace

bool openDatabase(TMDados &dados, const QString &command, Io &io)
{
    for (int attempt = 1;; ++attempt) {
        const Status opened = dados.ConectaBaseDados();
        if (opened)
            return true;
        if (opened.error().code != db::fbcode::kDatabaseInUse) {
            io.err << command << ": " << opened.errorMessage() << '\n';
            return false;
        }
        const QString file = CaminhoBaseDados();
        if (attempt == kBusyAttempts) {
            io.err << command << ": the database " << file
                   << " is in use by another program (Qeltrix or another qelctl); try again once it has ended\n";
            return false;
        }
        if (attempt == 1) {
            io.err << command << ": the database " << file << " is in use by another program; waiting\n";
            io.err.flush();
        }
        // A command has no event loop to keep turning while it waits.
        std::this_thread::sleep_for(kBusyPause);
    }
}

} // namespace qel::cli
