/*
 * Holds the table of qelctl subcommands, each with its name, a one-line summary, its usage text
 * and the function that runs it, and hands it out through commands(). The only command defined in
 * full here is models, which prints the panel model catalogue as a fixed-width table; every other
 * row points at a run function declared in one of the included headers, with its usage text either
 * written inline or taken from that header.
 */
#include "cli/BackupCommands.h"
#include "cli/CliCommand.h"
#include "cli/ClientCommands.h"
#include "cli/DbCommands.h"
#include "cli/DevicesCommand.h"
#include "cli/EventsCommand.h"
#include "cli/FindCommand.h"
#include "cli/HistoryCommands.h"
#include "cli/LinkCommands.h"
#include "cli/MessagesCommand.h"
#include "cli/OnlineCommand.h"
#include "cli/OperatorCommands.h"

#include "base/ModelCatalogue.h"

namespace qel::cli {
namespace {

// Prints one line per catalogue entry: the decimal code right-justified to four places, the code
// in upper-case hex padded to two digits, the zone count right-justified to five places, then the
// model's name. For code 10 with 8 zones the line starts "  10  0x0A      8  ". Any argument is a
// usage error, exit code 2, and nothing is printed on standard output.
int runModels(const QStringList &args, Io &io)
{
    if (!args.isEmpty()) {
        io.err << "qelctl models: takes no arguments\n";
        return 2;
    }
    io.out << "code  hex   zones  name\n";
    for (const ModelInfo &model : modelCatalogue()) {
        io.out << QString::number(model.code).rightJustified(4) << "  0x"
               << QString::number(model.code, 16).toUpper().rightJustified(2, QLatin1Char('0')) << "  "
               << QString::number(model.zoneCount).rightJustified(5) << "  " << ModelName(model.code) << '\n';
    }
    return 0;
}

// The rows keep this order in the span that commands() returns, so anything listing or searching
// the commands sees them in this order. The download, upload, online and other entries take their
// usage strings from constants in their own headers, so the help text there and here stays the
// same.
const CliCommand kCommands[] = {
    {"models", "list the panel models Qeltrix knows", "qelctl models", runModels},
    {"db", "create a new database", "qelctl db init [--path FILE] --admin-password PW", runDb},
    {"history", "list the activity history (text, CSV or HTML)",
     "qelctl history --as LOGIN [--from DATE] [--to DATE] [--client CODE] [--csv|--html]", runHistory},
    {"download", "read a panel's memory into an image file", kDownloadUsage, runDownload},
    {"upload", "write an image file, or a client's stored configuration, into a panel's memory", kUploadUsage,
     runUpload},
    {"online", "show a connected panel's live status, follow it, or send it one command", kOnlineUsage, runOnline},
    {"events", "download and decode a panel's event log, or show a client's stored downloads", kEventsUsage, runEvents},
    {"messages", "download, store and upload a panel's display texts, or show a client's stored sets", kMessagesUsage,
     runMessages},
    {"devices", "download, store and upload a panel's wireless-device table", kDevicesUsage, runDevices},
    {"operators", "list, add operators or change a password", "qelctl operators list|add|passwd", runOperators},
    {"clients", "list, show, add or remove clients", kClientsUsage, runClients},
    {"find", "look for panels with an Ethernet module on a local subnet", kFindUsage, runFind},
    {"backups", "list a client's stored configurations and message sets, compare two, export one", kBackupsUsage,
     runBackups},
};

} // namespace

// The span views a static array, so it stays valid for the whole run of the program.
std::span<const CliCommand> commands()
{
    return kCommands;
}

} // namespace qel::cli
