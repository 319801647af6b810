#include "cli/DevicesCommand.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/MessagesCommand.h"
#include "cli/PanelLink.h"
#include "cli/PasswordInput.h"
#include "db/TMDados.h"
#include "history/HistoryWriter.h"
#include "link/codec/MemoryMap.h"
#include "link/session/ConexaoSession.h"
#include "records/DeviceStore.h"

#include <optional>
#include <variant>

namespace qel::cli {
namespace {

using namespace area_command;

constexpr const char *kCommand = "qelctl devices";

enum class Form { Download, UploadFile, UploadStored, ExportStored };

struct Request {
    Form form = Form::Download;
    LinkOptionValues linkOptions;
    LinkRequest link;
    int client = 0; // --store or --client; 0: none
    QString login;
    std::optional<QString> out;
    std::optional<QString> in;
};

int usageError(Io &io, const QString &what)
{
    io.err << kCommand << ": " << what << "\nUsage: " << kDevicesUsage << '\n';
    return 2;
}

int fail(Io &io, const QString &what)
{
    io.err << kCommand << ": " << what << '\n';
    return 1;
}

int refuse(Io &io, const QString &what)
{
    io.err << kCommand << ": " << what << '\n';
    return kRefused;
}

// The communicator keeps no device table: its map names no bytes for it.
std::optional<QString> noDevices(std::uint8_t model)
{
    if (!modelInfo(model).communicator && link::devicesImageSize(model) > 0)
        return std::nullopt;
    return QStringLiteral("%1 (%2) keeps no wireless devices").arg(ModelName(model)).arg(model);
}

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
    const bool fromPanel = !client || upload;
    if (fromPanel)
        r.linkOptions = takeLinkOptions(options);
    if (!options.errors().isEmpty())
        return options.errors().join(QStringLiteral(", "));
    if (!options.rest().isEmpty())
        return QStringLiteral("unexpected %1").arg(options.rest().join(QStringLiteral(", "))) +
               (fromPanel ? QString() : QStringLiteral("; without --upload the copy comes from the database"));
    if (r.out && r.out->isEmpty())
        return QStringLiteral("--out FILE: a file name");
    if (r.in && r.in->isEmpty())
        return QStringLiteral("--in FILE: a file name");
    if (!as && (client || store))
        return QStringLiteral("%1 needs --as LOGIN").arg(client ? "--client" : "--store");
    if (as && as->isEmpty())
        return QStringLiteral("--as LOGIN: an operator's login");
    r.login = as.value_or(QString());

    if (client) {
        const std::optional<int> code = positiveInt(*client);
        if (!code)
            return QStringLiteral("--client CODE: the code 'qelctl clients list' shows");
        r.client = *code;
        if (store || r.in)
            return QStringLiteral("--client takes neither --store nor --in");
        if (upload) {
            if (r.out)
                return QStringLiteral("--upload sends the stored copy; it takes no --out");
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
        const std::optional<int> code = positiveInt(*store);
        if (!code)
            return QStringLiteral("--store CLIENT: the code 'qelctl clients list' shows");
        r.client = *code;
    } else if (!r.out) {
        return QStringLiteral("a download needs --out FILE, --store CLIENT or both");
    }
    r.form = Form::Download;
    r.link.setup.operation = link::LinkOperation::DownloadDevices;
    return r;
}

struct Checked {
    OperadorLogado actor;
    ClientFacts client;
};

// The operator (a level that may transfer) and the client's record.
std::variant<Checked, int> checkOperatorAndClient(const QSqlDatabase &db, const Request &request,
                                                  const QString &password, Io &io)
{
    const std::optional<OperadorLogado> actor =
        logInOperator(db, request.login, password, access_bound::Clientes, QString::fromLatin1(kCommand), io);
    if (!actor)
        return kRefused;
    auto client = readClient(db, request.client);
    if (const auto *error = std::get_if<Error>(&client))
        return fail(io, error->message);
    if (const auto *missing = std::get_if<QString>(&client))
        return refuse(io, *missing);
    const ClientFacts facts = std::get<ClientFacts>(client);
    if (const auto why = noDevices(facts.model))
        return refuse(io, QStringLiteral("client %1: %2").arg(request.client).arg(*why));
    return Checked{*actor, facts};
}

int modelMismatch(Io &io, int client, std::uint8_t clientModel, std::uint8_t model)
{
    return refuse(io, QStringLiteral("client %1 is a %2 (%3), not a %4 (%5)")
                          .arg(client)
                          .arg(ModelName(clientModel))
                          .arg(clientModel)
                          .arg(ModelName(model))
                          .arg(model));
}

void writeHistory(const QSqlDatabase &db, const Checked &checked, int client, int action, Io &io)
{
    if (!GravaHistorico(db, HistoryAuthor{checked.actor.codigo, client}, action, 0))
        io.err << kCommand << ": the history entry " << action << " could not be written\n";
}

int runDownload(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    if (const auto why = noDevices(model))
        return refuse(io, *why);
    if (request.out) {
        if (const auto why = outputProblem(*request.out))
            return fail(io, *why);
    }
    std::optional<Checked> checked;
    if (request.client != 0) {
        const QString password = readPassword(in, io, QStringLiteral("Password of %1: ").arg(request.login));
        TMDados dados;
        if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
            return 1;
        auto result = checkOperatorAndClient(dados.database(), request, password, io);
        if (const int *code = std::get_if<int>(&result))
            return *code;
        checked = std::get<Checked>(result);
        if (checked->client.model != model)
            return modelMismatch(io, request.client, checked->client.model, model);
        if (!request.linkOptions.fw)
            request.link.setup.firmware = checked->client.firmware;
    }

    QByteArray image;
    if (const int code = transfer(request.link, image, QString::fromLatin1(kCommand), io, in); code != 0)
        return code;

    int result = 0;
    if (checked) {
        TMDados dados;
        if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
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
            return fail(io, written.errorMessage());
    }
    return result;
}

int runUploadFile(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    if (const auto why = noDevices(model))
        return refuse(io, *why);
    Result<QByteArray> image = readImageFile(*request.in, {link::devicesImageSize(model)}, model);
    if (!image)
        return fail(io, image.errorMessage());
    if (const int code = transfer(request.link, *image, QString::fromLatin1(kCommand), io, in); code != 0)
        return code;
    io.err << kCommand << ": uploaded " << *request.in << '\n';
    return 0;
}

// The client's stored copy, whole; a refusal when it has none.
std::variant<QByteArray, int> storedCopy(const QSqlDatabase &db, int client, std::uint8_t model, Io &io)
{
    const Result<std::optional<QByteArray>> copy = records::readDevices(db, client, link::devicesImageSize(model));
    if (!copy)
        return fail(io, copy.errorMessage());
    if (!copy->has_value())
        return refuse(
            io, QStringLiteral("client %1 has no stored copy of its devices (store a download first)").arg(client));
    return **copy;
}

int runStored(Request &request, Io &io, QTextStream &in)
{
    const bool upload = request.form == Form::UploadStored;
    if (request.out) {
        if (const auto why = outputProblem(*request.out))
            return fail(io, *why);
    }
    const QString password = readPassword(in, io, QStringLiteral("Password of %1: ").arg(request.login));
    std::optional<Checked> checked;
    QByteArray image;
    {
        TMDados dados;
        if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
            return 1;
        const QSqlDatabase db = dados.database();
        auto result = checkOperatorAndClient(db, request, password, io);
        if (const int *code = std::get_if<int>(&result))
            return *code;
        checked = std::get<Checked>(result);
        const std::uint8_t clientModel = checked->client.model;
        if (upload) {
            if (!request.linkOptions.model)
                request.linkOptions.model = QString::number(clientModel);
            if (auto error = applyPanelOptions(request.linkOptions, request.link))
                return usageError(io, *error);
            if (request.link.setup.model != clientModel)
                return modelMismatch(io, request.client, clientModel, request.link.setup.model);
            if (!request.linkOptions.fw)
                request.link.setup.firmware = checked->client.firmware;
        }
        auto copy = storedCopy(db, request.client, clientModel, io);
        if (const int *code = std::get_if<int>(&copy))
            return *code;
        image = std::get<QByteArray>(std::move(copy));
    }
    if (!upload) {
        if (const Status written = writeImageFile(*request.out, image); !written)
            return fail(io, written.errorMessage());
        return 0;
    }

    if (const int code = transfer(request.link, image, QString::fromLatin1(kCommand), io, in); code != 0)
        return code;
    TMDados dados;
    if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
        return 1;
    writeHistory(dados.database(), *checked, request.client, history_action::EnvioDispositivosRF, io);
    io.err << kCommand << ": uploaded the stored devices of client " << request.client << '\n';
    return 0;
}

} // namespace

int runDevices(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runDevicesWithInput(args, io, in);
}

int runDevicesWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parse(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return usageError(io, *error);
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
