#pragma once

#include "base/Result.h"
#include "cli/CliCommand.h"
#include "cli/PanelLink.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTextStream>

#include <variant>

namespace qel::cli {

// qelctl messages: a panel's display texts (zone, user and device names, the
// panel name, the keypad message), downloaded to a file or shown, stored as a
// new set of a client, uploaded from a file or from a client's stored set; or
// a client's stored sets listed and shown.
//
// Exit codes: 0 done, 1 the link, the database or a file failed, 2 a usage
// error, 3 refused or not found (the operator's login or level, the client,
// the stored set, a model without display texts). `in` gives the operator's
// password first and then, when neither --password nor --password-file does,
// the panel's.
inline constexpr const char *kMessagesUsage =
    "qelctl messages --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] LINK\n"
    "               [--store CLIENT --as LOGIN] [--json | --out FILE]\n"
    "           (download: --out writes the panel's messages image, --json the names by group, neither\n"
    "           lists the names that are set. --store keeps the download as a new stored set of the client)\n"
    "       qelctl messages --model CODE [--password ... ] [--fw BYTE] LINK --in FILE\n"
    "           (upload an image file: the panel's messages image, or a stored set's)\n"
    "       qelctl messages --client CODE --as LOGIN [--list | --row N] [--json | --out FILE]\n"
    "           (the client's stored sets, newest first, or one of them: the newest by default)\n"
    "       qelctl messages --client CODE --as LOGIN --upload [--row N] [--model CODE] [--password ...] LINK\n"
    "           (a stored set, the newest by default, to the client's panel)\n"
    "           LINK: --tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX\n"
    "           [--company CODE] | --cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER\n"
    "           (stdin: the password of --as, then the panel password when neither --password nor\n"
    "           --password-file gives it. Storing and uploading need a supervisor or administrator)";

int runMessages(const QStringList &args, Io &io);
int runMessagesWithInput(const QStringList &args, Io &io, QTextStream &in);

// What qelctl messages and qelctl devices share: a whole-area transfer, image
// files and the client's record.
namespace area_command {

// Exit codes beyond 0, 1 and 2.
constexpr int kRefused = 3;

// Runs the transfer `request` is set up for (operation, model, firmware,
// link): an upload sends `image`, a download fills it (sized here). The
// panel password is read now when the command line does not give it.
// Returns 0, or the exit code with the reason written.
int transfer(LinkRequest &request, QByteArray &image, const QString &command, Io &io, QTextStream &in);

// An image file of one of `sizes` bytes; the error names the model.
Result<QByteArray> readImageFile(const QString &path, const QList<int> &sizes, std::uint8_t model);
// Writes a whole file or leaves what was there.
Status writeImageFile(const QString &path, const QByteArray &bytes);
// Whether --out FILE can be written, known before the panel is called.
std::optional<QString> outputProblem(const QString &path);

struct ClientFacts {
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
};
// The client's model and firmware; a message when there is no such client,
// or the database's error.
std::variant<ClientFacts, QString, Error> readClient(const QSqlDatabase &db, int client);

std::optional<int> positiveInt(const QString &text);
bool isOption(const QString &arg, const char *name);

} // namespace area_command

} // namespace qel::cli
