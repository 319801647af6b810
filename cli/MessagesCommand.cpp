/*
 * Runs the messages command in one of four forms that parse() picks from the options: download the
 * display texts from a panel, upload an image file, show or list a client's stored sets, or upload
 * a stored set. Panel traffic goes through the record_command helpers (prepareDownload, transfer,
 * applyClientPanel), and database access goes through openAndCheck and the records functions. A
 * CoreOnClient wraps the messages page's core for one client. Its `db` field is the connection the
 * core uses, so callers set it before read, store or uploaded and clear it afterwards. The output
 * goes to --out as the raw image, to --json as names by group, or otherwise to text lines that
 * name only the names that are set.
 */
#include "cli/MessagesCommand.h"

#include "cli/RecordCommands.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "db/TMDados.h"
#include "history/HistoryWriter.h"
#include "link/codec/MemoryMap.h"
#include "records/MessageStore.h"
#include "records/MessageTables.h"
#include "records/MessagesCore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace qel::cli {

namespace {

using namespace record_command;

// Reporter that puts the command name and usage on every usage error, refusal and failure this
// file reports.
constexpr const char *kCommand = "qelctl messages";
constexpr Reporter kReport{kCommand, kMessagesUsage};

// Chosen by parse(); runMessagesWithInput dispatches on it, and Download is the form left when no
// other applies.
enum class Form { Download, UploadFile, Stored, UploadStored };

// Everything parse() read. Fields a form does not use keep their defaults, for example `link` in
// the Stored form.
struct Request {
    Form form = Form::Download;
    // Filled only when the form reaches a panel (see `fromPanel` in parse), so the stored forms
    // never carry link options.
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

// Gives a refusal text for models the catalogue marks as a communicator, and nullopt for the
// others. It is passed as a callback to the record_command helpers and is also called directly
// before a file upload.
std::optional<QString> noDisplayTexts(std::uint8_t model)
{
    if (!modelInfo(model).communicator)
        return std::nullopt;
    return QStringLiteral("%1 (%2) keeps no display texts").arg(ModelName(model)).arg(model);
}

// The checks run in a fixed order: leftover options first, then the output options, the login,
// --row, and then the form-specific checks. The first problem found is returned as the message,
// and a valid line yields a Request with its form and link operation set.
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
    // Link options are consumed only when a panel is reached, that is a download or file upload
    // (no --client) or --client with --upload. leftoverProblem is told which case applies and gets
    // the hint for the stored forms.
    const bool fromPanel = !client || upload;
    if (fromPanel)
        r.linkOptions = takeLinkOptions(options);
    if (auto error =
            leftoverProblem(options, fromPanel, QStringLiteral("; without --upload the names come from the database")))
        return *error;
    if (r.json && r.out)
        return QStringLiteral("--json and --out exclude each other");
    if (r.out && r.out->isEmpty())
        return QStringLiteral("--out FILE: a file name");
    // Whether --as is missing or misplaced is left to loginProblem, which knows whether --client
    // or --store was given.
    if (auto error = loginProblem(as, client.has_value(), store.has_value()))
        return *error;
    r.login = as.value_or(QString());
    // Zero stays reserved for "the newest", so only positive codes pass. "--row 0", "--row -3" and
    // "--row x" are all refused, while "--row 7" gives 7.
    if (row) {
        bool ok = false;
        r.row = row->toLongLong(&ok);
        if (!ok || r.row <= 0)
            return QStringLiteral("--row N: the code of one of the client's stored sets (--list shows them)");
    }

    // The --client forms read from or write to the database, so a --store or --in beside them is
    // refused before anything else.
    if (client) {
        if (auto error = readClientCode(*client, "--client CODE", r.client))
            return *error;
        if (store || r.in)
            return QStringLiteral("--client takes neither --store nor --in");
        if (upload) {
            if (r.list || r.json || r.out)
                return QStringLiteral("--upload sends a stored set; it takes no --list, --json or --out");
            r.form = Form::UploadStored;
            // The model is the client's unless --model says it (checked then).
            if (auto error = applyLinkOptions(r.linkOptions, r.link))
                return *error;
            // Only applyLinkOptions runs here. The model and password can still come from the
            // client's record, which applyClientPanel applies in runUploadStored.
            r.link.setup.operation = link::LinkOperation::UploadMessages;
            return r;
        }
        // Stored form: one set is shown (the newest or --row), or the sets are listed as text or
        // --json but never to a file.
        if (r.list && r.row)
            return QStringLiteral("--list and --row exclude each other");
        if (r.list && r.out)
            return QStringLiteral("--list prints text or --json");
        r.form = Form::Stored;
        return r;
    }

    // Without --client, the options that only name stored sets are refused. --as is accepted only
    // with --store, which needs a login to store the download.
    if (upload)
        return QStringLiteral("--upload goes with --client");
    if (r.list || r.row)
        return QStringLiteral("--list and --row go with --client");
    if (as && !store)
        return QStringLiteral("--as goes with --store (or with --client)");
    // Panel options are applied before link options, and both only on the panel-reaching forms
    // without --client.
    if (auto error = applyPanelOptions(r.linkOptions, r.link))
        return *error;
    if (auto error = applyLinkOptions(r.linkOptions, r.link))
        return *error;
    // With --in the form is a file upload, and none of the download's output or storing options
    // apply.
    if (r.in) {
        if (r.in->isEmpty())
            return QStringLiteral("--in FILE: a file name");
        if (store || r.out || r.json)
            return QStringLiteral("--in uploads a file; it takes no --store, --out or --json");
        r.form = Form::UploadFile;
        r.link.setup.operation = link::LinkOperation::UploadMessages;
        return r;
    }
    // --store turns the download into a download plus a new stored set for this client, checked in
    // runDownload through prepareDownload.
    if (store) {
        if (auto error = readClientCode(*store, "--store CLIENT", r.client))
            return *error;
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

// The order here is the order of the JSON keys and of the text lines.
constexpr Group kGroups[] = {
    {records::NameGrid::Zones, "zones", "zone", false},
    {records::NameGrid::Users, "users", "user", false},
    {records::NameGrid::Devices, "busDevices", "bus device", false},
    {records::NameGrid::Panic, "wirelessPanic", "wireless panic", false},
    {records::NameGrid::Fire, "fire", "fire", false},
    {records::NameGrid::PanelName, "panelName", "panel name", true},
    {records::NameGrid::Keypad, "keypad", "keypad message", true},
};

// Groups with no rows for the model are left out. For example, the zones group becomes
// {"zones":[{"number":1,"text":"..."}]} and the panel name becomes {"panelName":"..."}, with
// "model" first.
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
            return kReport.fail(io, written.errorMessage());
        return 0;
    }
    const QByteArray table = records::imageToNameTable(image, model);
    if (request.json)
        io.out << QString::fromUtf8(namesJson(table, model));
    else
        io.out << namesText(table, model);
    return 0;
}

// The code is padded to 4 characters and the time to 19. leftJustified pads without truncating, so
// a code of five digits shifts the rest of that line.
QString listText(const QList<records::MessageBackup> &sets)
{
    QString text = QStringLiteral("code  time                 operator\n");
    for (const records::MessageBackup &set : sets)
        text += QString::number(set.code).leftJustified(4) + QStringLiteral("  ") +
                set.when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).leftJustified(19) + QStringLiteral("  ") +
                set.operatorName + QLatin1Char('\n');
    return text;
}

// Unlike the text list, the JSON also carries the operator's code.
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
        // The client and model are set once; every later read, store or upload of this core refers
        // to them.
        core.setClient(client, model);
    }
};

// The operator and the client, checked on `dados`, opened here.
std::variant<Checked, int> openAndCheck(TMDados &dados, const Request &request, int bound, Io &io, QTextStream &in)
{
    return record_command::openAndCheck(dados, request.login, bound, request.client, kReport, io, in, noDisplayTexts);
}

// ---------------------------------------------------------------------------
// The forms

int runDownload(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    auto ready = prepareDownload(request.link, request.linkOptions.fw.has_value(), request.out, request.login,
                                 request.client, kReport, io, in, noDisplayTexts);
    if (const int *code = std::get_if<int>(&ready))
        return *code;
    const std::optional<Checked> checked = std::get<std::optional<Checked>>(std::move(ready));

    QByteArray image;
    if (const int code = transfer(request.link, image, kReport, io, in); code != 0)
        return code;

    // A failure to store sets exit code 1 but does not stop the names from being shown. The
    // storing failure takes precedence over showNames' own code.
    int result = 0;
    if (checked) {
        TMDados dados;
        if (!openDatabase(dados, kReport.name(), io))
            return 1;
        CoreOnClient page(checked->actor, request.client, model, io);
        page.db = dados.database();
        // The newest set first: the names only the PC keeps stay as they were.
        Status stored = page.core.read(0);
        // The newest stored set is read first, then the downloaded image is merged into it, and
        // the result is stored as a new set. If either step fails, the message comes from the
        // first failing Status.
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

// Refuses a model without display texts before reading any file. The file may have the transfer
// size or, when it differs, the stored size, and readImageFile receives both as accepted sizes.
int runUploadFile(Request &request, Io &io, QTextStream &in)
{
    const std::uint8_t model = request.link.setup.model;
    if (const auto why = noDisplayTexts(model))
        return kReport.refuse(io, *why);
    const records::NameTableMap &map = records::nameTableMap(model);
    QList<int> sizes{map.transferSize};
    if (map.storedSize != map.transferSize)
        sizes.append(map.storedSize);
    Result<QByteArray> file = readImageFile(*request.in, sizes, model);
    if (!file)
        return kReport.fail(io, file.errorMessage());
    // A file of the stored size is converted through the name table into an upload image of the
    // transfer size, which drops the names the panel does not keep. A file already of the transfer
    // size goes out unchanged.
    QByteArray image = *file;
    // A stored set's image carries names the panel does not keep.
    if (image.size() != map.transferSize)
        image = records::nameTableToUploadImage(records::imageToNameTable(image, model), model);
    if (const int code = transfer(request.link, image, kReport, io, in); code != 0)
        return code;
    io.err << kCommand << ": uploaded " << *request.in << '\n';
    return 0;
}

// The --out target is checked before the login and password are asked for, so a bad output path
// fails without reading stdin.
int runStored(const Request &request, Io &io, QTextStream &in)
{
    if (request.out) {
        if (const auto why = outputProblem(*request.out))
            return kReport.fail(io, *why);
    }
    TMDados dados;
    // The messages page is open to every level.
    auto result = openAndCheck(dados, request, operator_level::Monitor, io, in);
    if (const int *code = std::get_if<int>(&result))
        return *code;
    const QSqlDatabase db = dados.database();
    const std::uint8_t model = std::get<Checked>(result).client.model;

    // The set at the front of this list is taken as the newest when no --row is given.
    const Result<QList<records::MessageBackup>> sets = records::listMessages(db, request.client);
    if (!sets)
        return kReport.fail(io, sets.errorMessage());
    if (request.list) {
        io.out << (request.json ? QString::fromUtf8(listJson(*sets)) : listText(*sets));
        return 0;
    }
    // A --row that is not among the client's listed codes is refused, not reported as a failure,
    // before any set is read.
    qint64 row = request.row;
    if (row == 0) {
        if (sets->isEmpty())
            return kReport.refuse(io, QStringLiteral("client %1 has no stored names").arg(request.client));
        row = sets->front().code;
    } else if (std::none_of(sets->begin(), sets->end(),
                            [row](const records::MessageBackup &s) { return s.code == row; })) {
        return kReport.refuse(
            io, QStringLiteral("client %1 has no stored set %2 (--list shows its sets)").arg(request.client).arg(row));
    }
    const Result<records::StoredMessages> stored = records::readMessages(db, request.client, row);
    if (!stored)
        return kReport.fail(io, stored.errorMessage());
    return showNames(request, stored->image, model, io);
}

// The block keeps the database connection only for the checks and the read. `dados` is closed
// before the transfer starts and a new connection is opened after it, so no connection stays open
// while the link runs. `page` is an optional so the core outlives the block.
int runUploadStored(Request &request, Io &io, QTextStream &in)
{
    std::optional<Checked> checked;
    std::optional<CoreOnClient> page;
    {
        TMDados dados;
        auto result = openAndCheck(dados, request, access_bound::Clientes, io, in);
        if (const int *code = std::get_if<int>(&result))
            return *code;
        const QSqlDatabase db = dados.database();
        checked = std::get<Checked>(result);
        const std::uint8_t clientModel = checked->client.model;
        // Fills the model and the panel password from the client's record where the options left
        // them open. A nonzero code ends the command.
        if (const int code = applyClientPanel(request.linkOptions, request.link, *checked, request.client, kReport, io);
            code != 0)
            return code;

        const Result<QList<records::MessageBackup>> sets = records::listMessages(db, request.client);
        if (!sets)
            return kReport.fail(io, sets.errorMessage());
        if (sets->isEmpty())
            return kReport.refuse(io, QStringLiteral("client %1 has no stored names").arg(request.client));
        const qint64 row = request.row;
        if (row != 0 &&
            std::none_of(sets->begin(), sets->end(), [row](const records::MessageBackup &s) { return s.code == row; }))
            return kReport.refuse(
                io,
                QStringLiteral("client %1 has no stored set %2 (--list shows its sets)").arg(request.client).arg(row));
        // `row` here is 0 for the newest set or a code checked against the list above.
        page.emplace(checked->actor, request.client, clientModel, io);
        page->db = db;
        if (const Status read = page->core.read(row); !read)
            return kReport.fail(io, read.errorMessage());
        // `db` is cleared before `dados` leaves scope, so the core keeps no handle to a closed
        // connection.
        page->db = QSqlDatabase();
    }

    // Built from the set the core read inside the block.
    QByteArray image = page->core.uploadImage();
    if (const int code = transfer(request.link, image, kReport, io, in); code != 0)
        return code;

    TMDados dados;
    if (!openDatabase(dados, kReport.name(), io))
        return 1;
    page->db = dados.database();
    // Runs on the freshly opened connection after a successful transfer. If it fails, the message
    // says the panel already has the names.
    const Status done = page->core.uploaded();
    page->db = QSqlDatabase();
    if (!done)
        return kReport.fail(io, QStringLiteral("uploaded, but the names could not be stored: ") + done.errorMessage());
    io.err << kCommand << ": uploaded stored set " << page->core.shownCode() << " of client " << request.client << '\n';
    return 0;
}

} // namespace

// Reads the passwords from the process's standard input; tests call runMessagesWithInput with
// their own stream.
int runMessages(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runMessagesWithInput(args, io, in);
}

// A parse message becomes a usage error. Download falls out of the switch so that every Form value
// is handled.
int runMessagesWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parse(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return kReport.usageError(io, *error);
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
