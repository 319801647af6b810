#pragma once

#include "base/Result.h"
#include "cli/CliCommand.h"
#include "cli/CliLogin.h"
#include "cli/PanelLink.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace qel {
class TMDados;
}

namespace qel::cli {

// What qelctl events, messages and devices share: how they report, the
// client's record and the operator who works on it, a whole-area transfer and
// image files.
namespace record_command {

// Exit codes beyond 0 (done), 1 (the link, the database, a file) and 2
// (usage).
constexpr int kRefused = 3;

// A command's name and usage, and the ways it ends on a problem: each writes
// "NAME: what" and returns the exit code.
struct Reporter {
    const char *command;
    const char *usage;

    QString name() const { return QString::fromLatin1(command); }
    // 2, with the usage.
    int usageError(Io &io, const QString &what) const;
    // 1.
    int fail(Io &io, const QString &what) const;
    // kRefused.
    int refuse(Io &io, const QString &what) const;
    // kRefused: the client's model is not the panel's.
    int modelMismatch(Io &io, int client, std::uint8_t clientModel, std::uint8_t model) const;
};

struct ClientFacts {
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    QString name;
};
// The client's model, firmware and name; a message when there is no such
// client, or the database's error.
std::variant<ClientFacts, QString, Error> readClient(const QSqlDatabase &db, int client);

// Why a model keeps nothing of what a command works on; nothing when it does.
using ModelCheck = std::function<std::optional<QString>(std::uint8_t model)>;

// The operator and the client, checked.
struct Checked {
    OperadorLogado actor;
    ClientFacts client;
};

// The operator logged in at `bound`, then the client's record, refused when
// `unsupported` (when given) says so for its model. The exit code, with the
// reason written, when not.
std::variant<Checked, int> checkOperatorAndClient(const QSqlDatabase &db, const QString &login, const QString &password,
                                                  int bound, int client, const Reporter &reporter, Io &io,
                                                  const ModelCheck &unsupported = {});

// The operator's password read (before the database is opened: a command
// waiting at its prompt must not keep the file from the others), `dados`
// opened, then the operator and the client checked as checkOperatorAndClient
// does.
std::variant<Checked, int> openAndCheck(TMDados &dados, const QString &login, int bound, int client,
                                        const Reporter &reporter, Io &io, QTextStream &in,
                                        const ModelCheck &unsupported = {});

// Before a download that is stored for `client`: as openAndCheck, the
// operator at a level that may transfer, the client's model the panel's, and, unless
// `firmwareGiven`, the client's firmware the link's.
std::variant<Checked, int> checkStoreTarget(LinkRequest &link, bool firmwareGiven, const QString &login, int client,
                                            const Reporter &reporter, Io &io, QTextStream &in,
                                            const ModelCheck &unsupported = {});

// Before a download: the model keeps what the command downloads, --out (when
// given) can be written and, when `client` is not 0, the client to store for
// is checked as checkStoreTarget does. The client checked, nothing when there
// is none, or the exit code with the reason written.
std::variant<std::optional<Checked>, int> prepareDownload(LinkRequest &link, bool firmwareGiven,
                                                          const std::optional<QString> &out, const QString &login,
                                                          int client, const Reporter &reporter, Io &io, QTextStream &in,
                                                          const ModelCheck &unsupported);

// Before an upload of the client's stored copy: the panel's model the
// client's unless --model gives it (and then it must be the client's), its
// firmware the client's unless --fw gives it. 0, or the exit code with the
// reason written.
int applyClientPanel(LinkOptionValues &options, LinkRequest &link, const Checked &checked, int client,
                     const Reporter &reporter, Io &io);

// How the panel's setup problems (its password, the session's options) are
// told: as a plain error or with the usage. Both exit with 2.
enum class SetupErrors { Plain, WithUsage };

// What the panel told during a transfer.
struct TransferFacts {
    std::uint8_t firmware = 0;                    // the session's, at the end
    std::optional<std::uint8_t> reportedFirmware; // when the panel reported another
};

// Runs the transfer `request` is set up for (operation, model, firmware,
// link): an upload sends `image`, a download fills it (sized here). The
// panel password is read now when the command line does not give it.
// Returns 0, or the exit code with the reason written.
int transfer(LinkRequest &request, QByteArray &image, const Reporter &reporter, Io &io, QTextStream &in,
             SetupErrors setupErrors = SetupErrors::Plain, TransferFacts *facts = nullptr);

// An image file of one of `sizes` bytes; the error names the model.
Result<QByteArray> readImageFile(const QString &path, const QList<int> &sizes, std::uint8_t model);
// Writes a whole file or leaves what was there.
Status writeImageFile(const QString &path, const QByteArray &bytes);
// Whether --out FILE can be written, known before the panel is called.
std::optional<QString> outputProblem(const QString &path);

// What a command's parser did not take: options given no value, or not
// known; `fromDatabase` (when the panel is not called) says where the data
// comes from instead. Nothing when all was taken.
std::optional<QString> leftoverProblem(const OptionParser &options, bool fromPanel, const QString &fromDatabase);
// --as LOGIN, needed by --client and --store.
std::optional<QString> loginProblem(const std::optional<QString> &as, bool clientGiven, bool storeGiven);
// A client's code into `code`, or why `text` is none; `option` as the usage
// names it ("--client CODE", "--store CLIENT").
std::optional<QString> readClientCode(const QString &text, const char *option, int &code);

std::optional<int> positiveInt(const QString &text);
bool isOption(const QString &arg, const char *name);

} // namespace record_command

} // namespace qel::cli
