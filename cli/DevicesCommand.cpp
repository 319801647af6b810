/*
 * Implements qelctl devices: a panel's wireless-device table moved as a raw image between a panel,
 * image files and the client's stored copy in the database. parse turns the arguments into one of
 * four forms and a filled-in LinkRequest; runDevicesWithInput hands a download to runDownload, a
 * file upload to runUploadFile, and both stored-copy forms to runStored. Panel traffic always goes
 * through the shared transfer helper. runStored closes its database connection before the panel
 * transfer and opens a new one afterwards, so a failed transfer writes no history; a successful
 * store and a successful upload of the stored copy each write one history entry.
 */
#include "cli/DevicesCommand.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/RecordCommands.h"
#include "db/TMDados.h"
#include "history/HistoryWriter.h"
#include "link/codec/MemoryMap.h"
#include "records/DeviceStore.h"

#include <optional>
#include <variant>

namespace qel::cli {
namespace {

using namespace record_command;

constexpr const char *kCommand = "qelctl devices";
constexpr Reporter kReport{kCommand, kDevicesUsage};

// Download reads from a panel into --out, the client's store or both; UploadFile sends an --in
// file; UploadStored sends the client's stored copy; ExportStored writes that copy to --out
// without calling any panel.
enum class Form { Download, UploadFile, UploadStored, ExportStored };

struct Request {
    Form form = Form::Download;
    // The raw link options as given; parse applies them to link, and for UploadStored runStored
    // applies them again together with the client's record through applyClientPanel.
    LinkOptionValues linkOptions;
    LinkRequest link;
    int client = 0; // --store or --client; 0: none
    QString login;
    std::optional<QString> out;
    std::optional<QString> in;
};

// The communicator keeps no device table: its map names no bytes for it.
std::optional<QString> noDevices(std::uint8_t model)
{
    // A model passes only when it is not a communicator and the memory map gives it a positive
    // device-image size; any other model gets the refusal text naming the model and its code.
    if (!modelInfo(model).communicator && link::devicesImageSize(model) > 0)
        return std::nullopt;
    return QStringLiteral("%1 (%2) keeps no wireless devices").arg(ModelName(model)).arg(model);
}

// Without --client: --upload is an error, --as needs --store, --in makes a file upload and
// excludes --store and --out, and a download needs --out, --store or both. With --client: --store
// and --in are refused, and --upload (without --out) or --out must be given.
std::variant<Request, QString> parse(const QStringList &args)
{
    OptionParser options(args);
    const auto client = options.value(QStringLiteral("--client"));
    const auto store = options.value(QStringLiteral("--store"));
    const auto as = options.value(QStringLiteral("--as"));
    Request r;
    r.in = options.value(QStringLiteral("--in"));
    r.out = options.value(QStringLiteral("--out"));
    const bool upload = options.flag(QStringLiteral("--upload"));
    // A panel is involved in every form except --client without --upload. Only then are the link
    // options read, so in that one case any link option is left over and leftoverProblem reports
    // it with the hint that the copy comes from the database.
    const bool fromPanel = !client || upload;
    if (fromPanel)
        r.linkOptions = takeLinkOptions(options);
    if (auto error =
            leftoverProblem(options, fromPanel, QStringLiteral("; without --upload the copy comes from the database")))
        return *error;
    if (r.out && r.out->isEmpty())
        return QStringLiteral("--out FILE: a file name");
    if (r.in && r.in->isEmpty())
        return QStringLiteral("--in FILE: a file name");
    if (auto error = loginProblem(as, client.has_value(), store.has_value()))
        return *error;
    r.login = as.value_or(QString());

    if (client) {
        if (auto error = readClientCode(*client, "--client CODE", r.client))
            return *error;
        if (store || r.in)
            return QStringLiteral("--client takes neither --store nor --in");
        if (upload) {
            if (r.out)
                return QStringLiteral("--upload sends the stored copy; it takes no --out");
            // applyPanelOptions is skipped with --client; the model and panel password can come
            // from the client's record, which runStored reads before the transfer.
            if (auto error = applyLinkOptions(r.linkOptions, r.link))
                return *error;
            r.form = Form::UploadStored;
            r.link.setup.operation = link::LinkOperation::UploadDevices;
            return r;
        }
        if (!r.out)
            return QStringLiteral("--client needs --upload or --out FILE");
        r.form = Form::ExportStored;
        return r;
    }

    if (upload)
        return QStringLiteral("--upload goes with --client");
    if (as && !store)
        return QStringLiteral("--as goes with --store (or with --client)");
    if (auto error = applyPanelOptions(r.linkOptions, r.link))
        return *error;
    if (auto error = applyLinkOptions(r.linkOptions, r.link))
        return *error;
    if (r.in) {
        if (store || r.out)
            return QStringLiteral("--in uploads a file; it takes no --store or --out");
        r.form = Form::UploadFile;
        r.link.setup.operation = link::LinkOperation::UploadDevices;
        return r;
    }
    if (store) {
        if (auto error = readClientCode(*store, "--store CLIENT", r.client))
            return *error;
    } else if (!r.out) {
        return QStringLiteral("a download needs --out FILE, --store CLIENT or both");
    }
    r.form = Form::Download;
    r.link.setup.operation = link::LinkOperation::DownloadDevices;
    return r;
}

// A history failure only prints a warning; the caller's exit code is not changed by it.
void writeHistory(const QSqlDatabase &db, const Checked &checked, int client, int action, Io &io)
{
    if (!GravaHistorico(db, HistoryAuthor{checked.actor.codigo, client}, action, 0))
        io.err << kCommand << ": the history entry " << action << " could not be written\n";
}

// prepareDownload returns either an exit code to stop with or an optional Checked, present when
// --store was given. After the transfer, a failed store sets exit code 1 but --out is still
// written; a failed --out write returns its failure code at once.
int runDownload(Request &request, Io &io, QTextStream &in)
{
    auto ready = prepareDownload(request.link, request.linkOptions.fw.has_value(), request.out, request.login,
                                 request.client, kReport, io, in, noDevices);
    if (const int *code = std::get_if<int>(&ready))
        return *code;
    const std::optional<Checked> checked = std::get<std::optional<Checked>>(std::move(ready));

    QByteArray image;
    if (const int code = transfer(request.link, image, kReport, io, in); code != 0)
        return code;

    int result = 0;
    if (checked) {
        // The database is opened only after the panel transfer has finished, and only when storing
        // was asked for.
        TMDados dados;
        if (!openDatabase(dados, kReport.name(), io))
            return 1;
        const QSqlDatabase db = dados.database();
        if (const Status stored = records::storeDevices(db, request.client, checked->actor.codigo, image); stored) {
            writeHistory(db, *checked, request.client, history_action::RecepcaoDispositivosRF, io);
            io.err << kCommand << ": stored as the devices of client " << request.client << '\n';
        } else {
            io.err << kCommand << ": the devices could not be stored: " << stored.errorMessage() << '\n';
            result = 1;
        }
    }
    if (request.out) {
        if (const Status written = writeImageFile(*request.out, image); !written)
            return kReport.fail(io, written.errorMessage());
    }
    return result;
}

// The model is checked before the file is read, so a model without devices is refused even when
// the --in file is missing. readImageFile is given the device-image size for this model.
int runUploadFile(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    if (const auto why = noDevices(model))
        return kReport.refuse(io, *why);
    Result<QByteArray> image = readImageFile(*request.in, {link::devicesImageSize(model)}, model);
    if (!image)
        return kReport.fail(io, image.errorMessage());
    if (const int code = transfer(request.link, *image, kReport, io, in); code != 0)
        return code;
    io.err << kCommand << ": uploaded " << *request.in << '\n';
    return 0;
}

// The client's stored copy, whole; a refusal when it has none.
std::variant<QByteArray, int> storedCopy(const QSqlDatabase &db, int client, std::uint8_t model, Io &io)
{
    // readDevices yields an error, no value when the client has no stored copy, or the bytes; the
    // expected size comes from the client's stored model, not from --model.
    const Result<std::optional<QByteArray>> copy = records::readDevices(db, client, link::devicesImageSize(model));
    if (!copy)
        return kReport.fail(io, copy.errorMessage());
    if (!copy->has_value())
        return kReport.refuse(
            io, QStringLiteral("client %1 has no stored copy of its devices (store a download first)").arg(client));
    return **copy;
}

// For an export, the --out target is checked before the database is opened. openAndCheck checks
// the operator against access_bound::Clientes and the client's model against noDevices. The inner
// block ends the connection before the panel transfer; for an upload a second connection writes
// the history entry afterwards.
int runStored(Request &request, Io &io, QTextStream &in)
{
    const bool upload = request.form == Form::UploadStored;
    if (request.out) {
        if (const auto why = outputProblem(*request.out))
            return kReport.fail(io, *why);
    }
    std::optional<Checked> checked;
    QByteArray image;
    {
        TMDados dados;
        // The operator at a level that may transfer.
        auto result =
            openAndCheck(dados, request.login, access_bound::Clientes, request.client, kReport, io, in, noDevices);
        if (const int *code = std::get_if<int>(&result))
            return *code;
        const QSqlDatabase db = dados.database();
        // Copied out of the block so the operator's code is still at hand for the history entry
        // after the connection has closed.
        checked = std::get<Checked>(result);
        const std::uint8_t clientModel = checked->client.model;
        if (upload) {
            if (const int code =
                    applyClientPanel(request.linkOptions, request.link, *checked, request.client, kReport, io);
                code != 0)
                return code;
        }
        auto copy = storedCopy(db, request.client, clientModel, io);
        if (const int *code = std::get_if<int>(&copy))
            return *code;
        image = std::get<QByteArray>(std::move(copy));
    }
    if (!upload) {
        if (const Status written = writeImageFile(*request.out, image); !written)
            return kReport.fail(io, written.errorMessage());
        return 0;
    }

    if (const int code = transfer(request.link, image, kReport, io, in); code != 0)
        return code;
    TMDados dados;
    if (!openDatabase(dados, kReport.name(), io))
        return 1;
    writeHistory(dados.database(), *checked, request.client, history_action::EnvioDispositivosRF, io);
    io.err << kCommand << ": uploaded the stored devices of client " << request.client << '\n';
    return 0;
}

} // namespace

// Standard input supplies the operator's password and, when needed, the panel's.
int runDevices(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runDevicesWithInput(args, io, in);
}

// Every parse error is reported as a usage error. Form::Download leaves the switch and falls
// through to runDownload below it.
int runDevicesWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parse(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return kReport.usageError(io, *error);
    Request &request = std::get<Request>(parsed);
    switch (request.form) {
    case Form::UploadFile:
        return runUploadFile(request, io, in);
    case Form::UploadStored:
    case Form::ExportStored:
        return runStored(request, io, in);
    case Form::Download:
        break;
    }
    return runDownload(request, io, in);
}

} // namespace qel::cli
