#include "cli/MessagesCommand.h"

#include "base/Clock.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/PasswordInput.h"
#include "db/Sql.h"
#include "db/TMDados.h"
#include "history/HistoryWriter.h"
#include "link/codec/MemoryMap.h"
#include "link/session/ConexaoSession.h"
#include "records/MessageStore.h"
#include "records/MessageTables.h"
#include "records/MessagesCore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace qel::cli {

namespace area_command {

int transfer(LinkRequest &request, QByteArray &image, const QString &command, Io &io, QTextStream &in)
{
    link::SessionSetup &setup = request.setup;
    const Result<QString> password = panelPassword(request, io, in);
    if (!password) {
        io.err << command << ": " << password.errorMessage() << '\n';
        return 2;
    }
    setup.password = *password;
    setup.options = link::SessionOptions::fromSettings();
    setup.clientName = QStringLiteral("qelctl");
    setup.maximumConnectionMs = link::maximumConnectionMs(0);

    const link::MemoryArea area = link::operationArea(setup.operation);
    link::MemoryImages images;
    QByteArray &areaImage = link::imageOf(images, area);
    const bool download = link::isDownload(setup.operation);
    areaImage = download ? QByteArray(link::areaImage(area, setup.model).size, '\0') : image;

    SystemClock clock;
    link::ConexaoSession session(clock, images);
    PanelLink panel(clock, session, request);
    if (const Status ok = session.configure(setup); !ok) {
        io.err << command << ": " << ok.errorMessage() << '\n';
        return 2;
    }
    const CallOutcome outcome = runPanelCall(session, panel);
    if (outcome == CallOutcome::Interrupted) {
        io.err << command << ": interrupted" << (download ? "; nothing was stored or written" : "") << '\n';
        return 1;
    }
    if (outcome == CallOutcome::Failed) {
        io.err << panel.failureText() << '\n';
        return 1;
    }
    if (download)
        image = areaImage;
    return 0;
}

Result<QByteArray> readImageFile(const QString &path, const QList<int> &sizes, std::uint8_t model)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    QStringList expected;
    for (const int size : sizes)
        expected.append(QString::number(size));
    const auto wrongSize = [&](const QString &held) {
        return makeError(QStringLiteral("%1 holds %2 bytes; an image of %3 (%4) is %5 bytes")
                             .arg(path, held, ModelName(model))
                             .arg(model)
                             .arg(expected.join(QStringLiteral(" or "))));
    };
    if (!file.isSequential() && !sizes.contains(int(file.size())))
        return wrongSize(QString::number(file.size()));
    // A pipe is read no further than one byte past the largest image.
    QByteArray bytes;
    while (bytes.size() <= largest) {
        const QByteArray chunk = file.read(largest + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > largest)
        return wrongSize(QStringLiteral("more than %1").arg(largest));
    if (!sizes.contains(int(bytes.size())))
        return wrongSize(QString::number(bytes.size()));
    return bytes;
}

std::optional<QString> outputProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("--out FILE: a file name");
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return QStringLiteral("%1 is not a regular file; --out writes a file of its own").arg(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("cannot write %1: the folder %2 is missing or not writable")
            .arg(path, target.absolutePath());
    return std::nullopt;
}

Status writeImageFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return makeError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

std::variant<ClientFacts, QString, Error> readClient(const QSqlDatabase &db, int client)
{
    const Result<std::optional<QSqlRecord>> row =
        db::Query(db, QStringLiteral("SELECT QEL_MODELO, QEL_VFIRMWARE FROM QELCLIENTE WHERE QEL_CODIGO=?"))
            .bind(client)
            .firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return QStringLiteral("there is no client %1").arg(client);
    ClientFacts facts;
    facts.model = static_cast<std::uint8_t>((*row)->value(0).toInt());
    facts.firmware = static_cast<std::uint8_t>((*row)->value(1).toInt());
    return facts;
}

std::optional<int> positiveInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

bool isOption(const QString &arg, const char *name)
{
    return arg == QLatin1String(name) || arg.startsWith(QLatin1String(name) + QLatin1Char('='));
}

} // namespace area_command

namespace {

using namespace area_command;

constexpr const char *kCommand = "qelctl messages";

enum class Form { Download, UploadFile, Stored, UploadStored };

struct Request {
    Form form = Form::Download;
    LinkOptionValues linkOptions;
    LinkRequest link;
    int client = 0; // --store or --client; 0: none
    QString login;
    bool list = false;
    qint64 row = 0; // 0: the newest
    bool json = false;
    std::optional<QString> out;
    std::optional<QString> in;
};

int usageError(Io &io, const QString &what)
{
    io.err << kCommand << ": " << what << "\nUsage: " << kMessagesUsage << '\n';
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

std::optional<QString> noDisplayTexts(std::uint8_t model)
{
    if (!modelInfo(model).communicator)
        return std::nullopt;
    return QStringLiteral("%1 (%2) keeps no display texts").arg(ModelName(model)).arg(model);
}

std::variant<Request, QString> parse(const QStringList &args)
{
    OptionParser options(args);
    const auto client = options.value(QStringLiteral("--client"));
    const auto store = options.value(QStringLiteral("--store"));
    const auto as = options.value(QStringLiteral("--as"));
    const auto row = options.value(QStringLiteral("--row"));
    Request r;
    r.in = options.value(QStringLiteral("--in"));
    r.out = options.value(QStringLiteral("--out"));
    r.json = options.flag(QStringLiteral("--json"));
    r.list = options.flag(QStringLiteral("--list"));
    const bool upload = options.flag(QStringLiteral("--upload"));
    const bool fromPanel = !client || upload;
    if (fromPanel)
        r.linkOptions = takeLinkOptions(options);
    if (!options.errors().isEmpty())
        return options.errors().join(QStringLiteral(", "));
    if (!options.rest().isEmpty())
        return QStringLiteral("unexpected %1").arg(options.rest().join(QStringLiteral(", "))) +
               (fromPanel ? QString() : QStringLiteral("; without --upload the names come from the database"));
    if (r.json && r.out)
        return QStringLiteral("--json and --out exclude each other");
    if (r.out && r.out->isEmpty())
        return QStringLiteral("--out FILE: a file name");
    if (!as && (client || store))
        return QStringLiteral("%1 needs --as LOGIN").arg(client ? "--client" : "--store");
    if (as && as->isEmpty())
        return QStringLiteral("--as LOGIN: an operator's login");
    r.login = as.value_or(QString());
    if (row) {
        bool ok = false;
        r.row = row->toLongLong(&ok);
        if (!ok || r.row <= 0)
            return QStringLiteral("--row N: the code of one of the client's stored sets (--list shows them)");
    }

    if (client) {
        const std::optional<int> code = positiveInt(*client);
        if (!code)
            return QStringLiteral("--client CODE: the code 'qelctl clients list' shows");
        r.client = *code;
        if (store || r.in)
            return QStringLiteral("--client takes neither --store nor --in");
        if (upload) {
            if (r.list || r.json || r.out)
                return QStringLiteral("--upload sends a stored set; it takes no --list, --json or --out");
            r.form = Form::UploadStored;
            // The model is the client's unless --model says it (checked then).
            if (auto error = applyLinkOptions(r.linkOptions, r.link))
                return *error;
            r.link.setup.operation = link::LinkOperation::UploadMessages;
            return r;
        }
        if (r.list && r.row)
            return QStringLiteral("--list and --row exclude each other");
        if (r.list && r.out)
            return QStringLiteral("--list prints text or --json");
        r.form = Form::Stored;
        return r;
    }

    if (upload)
        return QStringLiteral("--upload goes with --client");
    if (r.list || r.row)
        return QStringLiteral("--list and --row go with --client");
    if (as && !store)
        return QStringLiteral("--as goes with --store (or with --client)");
    if (auto error = applyPanelOptions(r.linkOptions, r.link))
        return *error;
    if (auto error = applyLinkOptions(r.linkOptions, r.link))
        return *error;
    if (r.in) {
        if (r.in->isEmpty())
            return QStringLiteral("--in FILE: a file name");
        if (store || r.out || r.json)
            return QStringLiteral("--in uploads a file; it takes no --store, --out or --json");
        r.form = Form::UploadFile;
        r.link.setup.operation = link::LinkOperation::UploadMessages;
        return r;
    }
    if (store) {
        const std::optional<int> code = positiveInt(*store);
        if (!code)
            return QStringLiteral("--store CLIENT: the code 'qelctl clients list' shows");
        r.client = *code;
    }
    r.form = Form::Download;
    r.link.setup.operation = link::LinkOperation::DownloadMessages;
    return r;
}

// ---------------------------------------------------------------------------
// The names and their forms

struct Group {
    records::NameGrid grid;
    const char *key;   // JSON
    const char *label; // text
    bool single;
};

constexpr Group kGroups[] = {
    {records::NameGrid::Zones, "zones", "zone", false},
    {records::NameGrid::Users, "users", "user", false},
    {records::NameGrid::Devices, "busDevices", "bus device", false},
    {records::NameGrid::Panic, "wirelessPanic", "wireless panic", false},
    {records::NameGrid::Fire, "fire", "fire", false},
    {records::NameGrid::PanelName, "panelName", "panel name", true},
    {records::NameGrid::Keypad, "keypad", "keypad message", true},
};

QByteArray namesJson(const QByteArray &table, std::uint8_t model)
{
    QJsonObject o;
    o[QStringLiteral("model")] = int(model);
    for (const Group &g : kGroups) {
        const QList<records::NameRow> rows = records::nameRows(g.grid, model);
        if (rows.isEmpty())
            continue;
        if (g.single) {
            o[QLatin1String(g.key)] = records::fieldText(table, rows.front());
            continue;
        }
        QJsonArray names;
        for (const records::NameRow &row : rows)
            names.append(QJsonObject{{QStringLiteral("number"), row.number},
                                     {QStringLiteral("text"), records::fieldText(table, row)}});
        o[QLatin1String(g.key)] = names;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// The names that are set, one a line.
QString namesText(const QByteArray &table, std::uint8_t model)
{
    QString text;
    for (const Group &g : kGroups) {
        for (const records::NameRow &row : records::nameRows(g.grid, model)) {
            const QString name = records::fieldText(table, row);
            if (name.trimmed().isEmpty())
                continue;
            text += QLatin1String(g.label);
            if (!g.single)
                text += QLatin1Char(' ') + QString::number(row.number);
            text += QStringLiteral(": ") + name + QLatin1Char('\n');
        }
    }
    return text;
}

// The table as --json, --out (the image given) or text asks.
int showNames(const Request &request, const QByteArray &image, std::uint8_t model, Io &io)
{
    if (request.out) {
        if (const Status written = writeImageFile(*request.out, image); !written)
            return fail(io, written.errorMessage());
        return 0;
    }
    const QByteArray table = records::imageToNameTable(image, model);
    if (request.json)
        io.out << QString::fromUtf8(namesJson(table, model));
    else
        io.out << namesText(table, model);
    return 0;
}

QString listText(const QList<records::MessageBackup> &sets)
{
    QString text = QStringLiteral("code  time                 operator\n");
    for (const records::MessageBackup &set : sets)
        text += QString::number(set.code).leftJustified(4) + QStringLiteral("  ") +
                set.when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).leftJustified(19) + QStringLiteral("  ") +
                set.operatorName + QLatin1Char('\n');
    return text;
}

QByteArray listJson(const QList<records::MessageBackup> &sets)
{
    QJsonArray array;
    for (const records::MessageBackup &set : sets)
        array.append(QJsonObject{{QStringLiteral("code"), set.code},
                                 {QStringLiteral("time"), set.when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))},
                                 {QStringLiteral("operatorCode"), set.operatorCode},
                                 {QStringLiteral("operator"), set.operatorName}});
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// The page's core on the client, its history written for the operator.
struct CoreOnClient {
    QSqlDatabase db;
    records::MessagesCore core;

    CoreOnClient(const OperadorLogado &actor, int client, std::uint8_t model, Io &io)
        : core(records::MessagesHost{
              [this] { return db; }, [code = actor.codigo] { return qint64(code); },
              [this, code = actor.codigo, client, &io](int action, qint64 item) {
                  if (!GravaHistorico(db, HistoryAuthor{code, client}, action, static_cast<int>(item)))
                      io.err << kCommand << ": the history entry " << action << " could not be written\n";
              }})
    {
        core.setClient(client, model);
    }
};

// The operator and the client, checked for storing or uploading.
struct Checked {
    OperadorLogado actor;
    ClientFacts client;
};

std::variant<Checked, int> checkOperatorAndClient(const QSqlDatabase &db, const Request &request,
                                                  const QString &password, int bound, Io &io)
{
    const std::optional<OperadorLogado> actor =
        logInOperator(db, request.login, password, bound, QString::fromLatin1(kCommand), io);
    if (!actor)
        return kRefused;
    auto client = readClient(db, request.client);
    if (const auto *error = std::get_if<Error>(&client))
        return fail(io, error->message);
    if (const auto *missing = std::get_if<QString>(&client))
        return refuse(io, *missing);
    const ClientFacts facts = std::get<ClientFacts>(client);
    if (const auto why = noDisplayTexts(facts.model))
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

// ---------------------------------------------------------------------------
// The forms

int runDownload(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    if (const auto why = noDisplayTexts(model))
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
        auto result = checkOperatorAndClient(dados.database(), request, password, access_bound::Clientes, io);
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
        CoreOnClient page(checked->actor, request.client, model, io);
        page.db = dados.database();
        // The newest set first: the names only the PC keeps stay as they were.
        Status stored = page.core.read(0);
        if (stored) {
            page.core.downloaded(image);
            stored = page.core.store();
        }
        if (stored) {
            io.err << kCommand << ": stored as row " << page.core.shownCode() << " of client " << request.client
                   << '\n';
        } else {
            io.err << kCommand << ": the names could not be stored: " << stored.errorMessage() << '\n';
            result = 1;
        }
    }
    const int shown = showNames(request, image, model, io);
    return result != 0 ? result : shown;
}

int runUploadFile(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    if (const auto why = noDisplayTexts(model))
        return refuse(io, *why);
    const records::NameTableMap &map = records::nameTableMap(model);
    QList<int> sizes{map.transferSize};
    if (map.storedSize != map.transferSize)
        sizes.append(map.storedSize);
    Result<QByteArray> file = readImageFile(*request.in, sizes, model);
    if (!file)
        return fail(io, file.errorMessage());
    QByteArray image = *file;
    // A stored set's image carries names the panel does not keep.
    if (image.size() != map.transferSize)
        image = records::nameTableToUploadImage(records::imageToNameTable(image, model), model);
    if (const int code = transfer(request.link, image, QString::fromLatin1(kCommand), io, in); code != 0)
        return code;
    io.err << kCommand << ": uploaded " << *request.in << '\n';
    return 0;
}

int runStored(const Request &request, Io &io, QTextStream &in)
{
    if (request.out) {
        if (const auto why = outputProblem(*request.out))
            return fail(io, *why);
    }
    const QString password = readPassword(in, io, QStringLiteral("Password of %1: ").arg(request.login));
    TMDados dados;
    if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
        return 1;
    const QSqlDatabase db = dados.database();
    // The messages page is open to every level.
    auto result = checkOperatorAndClient(db, request, password, operator_level::Monitor, io);
    if (const int *code = std::get_if<int>(&result))
        return *code;
    const std::uint8_t model = std::get<Checked>(result).client.model;

    const Result<QList<records::MessageBackup>> sets = records::listMessages(db, request.client);
    if (!sets)
        return fail(io, sets.errorMessage());
    if (request.list) {
        io.out << (request.json ? QString::fromUtf8(listJson(*sets)) : listText(*sets));
        return 0;
    }
    qint64 row = request.row;
    if (row == 0) {
        if (sets->isEmpty())
            return refuse(io, QStringLiteral("client %1 has no stored names").arg(request.client));
        row = sets->front().code;
    } else if (std::none_of(sets->begin(), sets->end(),
                            [row](const records::MessageBackup &s) { return s.code == row; })) {
        return refuse(
            io, QStringLiteral("client %1 has no stored set %2 (--list shows its sets)").arg(request.client).arg(row));
    }
    const Result<records::StoredMessages> stored = records::readMessages(db, request.client, row);
    if (!stored)
        return fail(io, stored.errorMessage());
    return showNames(request, stored->image, model, io);
}

int runUploadStored(Request &request, Io &io, QTextStream &in)
{
    const QString password = readPassword(in, io, QStringLiteral("Password of %1: ").arg(request.login));
    std::optional<Checked> checked;
    std::optional<CoreOnClient> page;
    {
        TMDados dados;
        if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
            return 1;
        const QSqlDatabase db = dados.database();
        auto result = checkOperatorAndClient(db, request, password, access_bound::Clientes, io);
        if (const int *code = std::get_if<int>(&result))
            return *code;
        checked = std::get<Checked>(result);
        const std::uint8_t clientModel = checked->client.model;
        if (!request.linkOptions.model)
            request.linkOptions.model = QString::number(clientModel);
        if (auto error = applyPanelOptions(request.linkOptions, request.link))
            return usageError(io, *error);
        if (request.link.setup.model != clientModel)
            return modelMismatch(io, request.client, clientModel, request.link.setup.model);
        if (!request.linkOptions.fw)
            request.link.setup.firmware = checked->client.firmware;

        const Result<QList<records::MessageBackup>> sets = records::listMessages(db, request.client);
        if (!sets)
            return fail(io, sets.errorMessage());
        if (sets->isEmpty())
            return refuse(io, QStringLiteral("client %1 has no stored names").arg(request.client));
        const qint64 row = request.row;
        if (row != 0 &&
            std::none_of(sets->begin(), sets->end(), [row](const records::MessageBackup &s) { return s.code == row; }))
            return refuse(
                io,
                QStringLiteral("client %1 has no stored set %2 (--list shows its sets)").arg(request.client).arg(row));
        page.emplace(checked->actor, request.client, clientModel, io);
        page->db = db;
        if (const Status read = page->core.read(row); !read)
            return fail(io, read.errorMessage());
        page->db = QSqlDatabase();
    }

    QByteArray image = page->core.uploadImage();
    if (const int code = transfer(request.link, image, QString::fromLatin1(kCommand), io, in); code != 0)
        return code;

    TMDados dados;
    if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
        return 1;
    page->db = dados.database();
    const Status done = page->core.uploaded();
    page->db = QSqlDatabase();
    if (!done)
        return fail(io, QStringLiteral("uploaded, but the names could not be stored: ") + done.errorMessage());
    io.err << kCommand << ": uploaded stored set " << page->core.shownCode() << " of client " << request.client << '\n';
    return 0;
}

} // namespace

int runMessages(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runMessagesWithInput(args, io, in);
}

int runMessagesWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parse(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return usageError(io, *error);
    Request &request = std::get<Request>(parsed);
    switch (request.form) {
    case Form::UploadFile:
        return runUploadFile(request, io, in);
    case Form::Stored:
        return runStored(request, io, in);
    case Form::UploadStored:
        return runUploadStored(request, io, in);
    case Form::Download:
        break;
    }
    return runDownload(request, io, in);
}

} // namespace qel::cli
