/*
 * Implements the backups command for one client. parse turns the arguments into a Request or a
 * usage error; runBackupsWithInput then opens the database and checks the login at supervisor
 * level for that client, and only after that dispatches to list, diff or export. List merges the
 * client's current configuration and message set with its stored backup rows. Diff resolves two
 * configuration rows, checks their model, picks one firmware and compares their fields. Export
 * writes one stored image to a file. Every path returns an exit code, and failures are reported
 * through kReport.
 */
#include "cli/BackupCommands.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/RecordCommands.h"
#include "db/Sql.h"
#include "db/TMDados.h"
#include "editor/ConfigStore.h"
#include "editor/FieldDiff.h"
#include "editor/NortakChanges.h"
#include "editor/NortakCore.h"
#include "editor/ui/ConfigurationFields.h"
#include "operators/OperatorSession.h"
#include "records/BackupList.h"
#include "records/MessageStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlRecord>

#include <algorithm>

namespace qel::cli {
namespace {

using namespace record_command;

constexpr const char *kCommand = "backups";
constexpr Reporter kReport{kCommand, kBackupsUsage};
// Used by both the table and the JSON output, e.g. 2024-01-01T00:00:00.
constexpr const char *kTimeFormat = "yyyy-MM-dd'T'HH:mm:ss";

enum class Action { List, Diff, Export };

struct Request {
    Action action = Action::List;
    int client = 0;
    QString login;
    bool json = false;
    bool messages = false;
    QString from, to; // diff: row codes or "current"; export: `from`
    QString out;
};

// Returns a complete Request or an error text. The action decides how many positional arguments
// follow: list takes CLIENT, export takes CLIENT ROW, and diff takes CLIENT FROM TO. For example,
// "diff 12 current 40 --as admin" leaves rest as 12, current and 40.
std::variant<Request, QString> parse(const QStringList &args)
{
    OptionParser options(args);
    const auto as = options.value(QStringLiteral("--as"));
    const auto out = options.value(QStringLiteral("--out"));
    Request r;
    r.json = options.flag(QStringLiteral("--json"));
    r.messages = options.flag(QStringLiteral("--messages"));
    if (!options.errors().isEmpty())
        return options.errors().join(QStringLiteral(", "));
    QStringList rest = options.rest();
    if (rest.isEmpty())
        return QStringLiteral("say list, diff or export");
    const QString action = rest.takeFirst();
    std::size_t positional = 0;
    if (action == QLatin1String("list")) {
        r.action = Action::List;
        positional = 1;
    } else if (action == QLatin1String("diff")) {
        r.action = Action::Diff;
        positional = 3;
    } else if (action == QLatin1String("export")) {
        r.action = Action::Export;
        positional = 2;
    } else {
        return QStringLiteral("unknown action %1: say list, diff or export").arg(action);
    }
    // For example, "export 12" yields "export takes 2 argument(s), not: 12".
    if (static_cast<std::size_t>(rest.size()) != positional)
        return QStringLiteral("%1 takes %2 argument(s), not: %3")
            .arg(action)
            .arg(positional)
            .arg(rest.isEmpty() ? QStringLiteral("none") : rest.join(QLatin1Char(' ')));
    // rest[0] always exists here, because every action takes at least one positional argument.
    if (auto error = readClientCode(rest[0], "CLIENT", r.client))
        return *error;
    if (!as || as->isEmpty())
        return QStringLiteral("--as LOGIN is needed");
    r.login = *as;
    if (r.action == Action::Diff) {
        r.from = rest[1];
        r.to = rest[2];
        // Any --out is rejected here, even an empty one, because only its presence is tested.
        if (r.messages || out)
            return QStringLiteral("diff compares two stored configurations; it takes no --messages or --out");
    } else if (r.action == Action::Export) {
        r.from = rest[1];
        if (!out || out->isEmpty())
            return QStringLiteral("export needs --out FILE");
        if (r.json)
            return QStringLiteral("export writes the stored image; it takes no --json");
        r.out = *out;
    } else if (r.messages || out) {
        return QStringLiteral("list takes only --json");
    }
    return r;
}

QString kindName(records::BackupKind kind)
{
    // Every kind other than Mensagens is named configuration.
    return kind == records::BackupKind::Mensagens ? QStringLiteral("messages") : QStringLiteral("configuration");
}

// Every stored row of the client, each kind newest first, the current ones
// included and marked.
struct Listed {
    records::BackupRow row;
    bool current = false;
};

// Rows come in this order: the current configuration, the stored configuration rows in listBackups
// order, the current message set, then the stored message rows. A code of 0 means there is no
// current row of that kind. The first failed query returns its error and nothing is listed.
Result<QList<Listed>> everyRow(const QSqlDatabase &db, int client)
{
    const Result<QList<records::BackupRow>> backups = records::listBackups(db, client);
    if (!backups)
        return backups.error();
    const Result<qint64> config = editor::newestConfiguration(db, client);
    if (!config)
        return config.error();
    const Result<qint64> messages = records::newestMessagesCode(db, client);
    if (!messages)
        return messages.error();
    const Result<QList<records::MessageBackup>> sets = records::listMessages(db, client);
    if (!sets)
        return sets.error();
    QList<Listed> listed;
    if (*config > 0) {
        records::BackupRow current{records::BackupKind::Configuracao, *config, {}, {}};
        // The current configuration's time and operator come from CONFIGQEL; the LEFT JOIN keeps
        // the row when no operator matches, and a missing row leaves both empty.
        const Result<std::optional<QSqlRecord>> row =
            db::Query(db, QStringLiteral("SELECT c.CFG_DATAOPE, u.USU_NOME FROM CONFIGQEL c LEFT JOIN USUARIO u "
                                         "ON u.USU_CODIGO = c.USUARIO_USUCODIGO WHERE c.CFG_CODIGO=?"))
                .bind(*config)
                .firstRow();
        if (!row)
            return row.error();
        if (*row) {
            current.when = (*row)->value(0).toDateTime();
            current.operatorName = (*row)->value(1).toString().trimmed();
        }
        listed.append({current, true});
    }
    for (const records::BackupRow &row : *backups) {
        if (row.kind == records::BackupKind::Configuracao)
            listed.append({row, false});
    }
    if (*messages > 0) {
        records::BackupRow current{records::BackupKind::Mensagens, *messages, {}, {}};
        // The time and operator are taken only when the first listed set is the newest code;
        // otherwise they stay empty.
        if (!sets->isEmpty() && sets->front().code == *messages) {
            current.when = sets->front().when;
            current.operatorName = sets->front().operatorName;
        }
        listed.append({current, true});
    }
    for (const records::BackupRow &row : *backups) {
        if (row.kind == records::BackupKind::Mensagens)
            listed.append({row, false});
    }
    return listed;
}

int runList(const Request &request, const QSqlDatabase &db, Io &io)
{
    const Result<QList<Listed>> listed = everyRow(db, request.client);
    if (!listed)
        return kReport.fail(io, listed.errorMessage());
    if (request.json) {
        QJsonArray array;
        for (const Listed &l : *listed)
            array.append(QJsonObject{{QStringLiteral("code"), l.row.code},
                                     {QStringLiteral("kind"), kindName(l.row.kind)},
                                     {QStringLiteral("time"), l.row.when.toString(QLatin1String(kTimeFormat))},
                                     {QStringLiteral("operator"), l.row.operatorName},
                                     {QStringLiteral("current"), l.current}});
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return 0;
    }
    io.out << "code  kind           time                 operator\n";
    for (const Listed &l : *listed) {
        // leftJustified pads but never truncates, so a longer value pushes the later columns to
        // the right.
        io.out << QString::number(l.row.code).leftJustified(4) << "  " << kindName(l.row.kind).leftJustified(13) << "  "
               << l.row.when.toString(QLatin1String(kTimeFormat)).leftJustified(19) << "  " << l.row.operatorName
               << (l.current ? QStringLiteral("  (current)") : QString()) << '\n';
    }
    return 0;
}

// A configuration row of the client named by its code or "current".
std::variant<qint64, int> configurationRow(const QSqlDatabase &db, int client, const QString &text, Io &io)
{
    // Returns the row code, or the exit code already reported. "current" resolves to the newest
    // configuration, where 0 means none and is refused. Any other text must be a positive integer
    // naming a row of this client.
    if (text == QLatin1String("current")) {
        const Result<qint64> newest = editor::newestConfiguration(db, client);
        if (!newest)
            return kReport.fail(io, newest.errorMessage());
        if (*newest == 0)
            return kReport.refuse(io, QStringLiteral("client %1 has no stored configuration").arg(client));
        return *newest;
    }
    const std::optional<int> code = positiveInt(text);
    if (!code)
        return kReport.usageError(io, QStringLiteral("%1 is no row code (nor \"current\")").arg(text));
    const Result<std::optional<qint64>> owner = editor::configurationClient(db, *code);
    if (!owner)
        return kReport.fail(io, owner.errorMessage());
    // A row that does not exist and a row of another client get the same refusal.
    if (!*owner || **owner != client)
        return kReport.refuse(
            io,
            QStringLiteral("client %1 has no stored configuration %2 (list shows its rows)").arg(client).arg(*code));
    return qint64(*code);
}

// The fields of two stored rows that differ, and the bytes no field shows:
// read off the common editor's pages, or QEL Nortak's user table. The
// operator's level decides whether the passwords pages are read.
struct Comparison {
    QList<editor::FieldChange> changes;
    int unshownBytes = 0;
};

// Under the ProgramacaoQELNortak editor frame, both rows are read as that frame's records, and
// keepVisiblePages drops what the operator's perfil may not see. Every other model reads both rows
// as configuration records for the given firmware, and the reader compares them with the perfil.
Result<Comparison> compareRows(const QSqlDatabase &db, const Checked &checked, const qint64 (&rows)[2],
                               std::uint8_t firmware)
{
    if (modelInfo(checked.client.model).editorFrame == EditorFrameKind::ProgramacaoQELNortak) {
        auto records = std::make_unique<std::array<editor::NortakRecord, 2>>();
        for (int i = 0; i < 2; ++i) {
            Result<editor::NortakRecord> record = editor::readNortakRecord(db, rows[i]);
            if (!record)
                return record.error();
            (*records)[i] = *record;
        }
        editor::NortakComparison comparison = editor::compareNortak((*records)[0], (*records)[1]);
        editor::keepVisiblePages(comparison, checked.actor.perfil);
        return Comparison{std::move(comparison.changes), comparison.unshownBytes};
    }
    editor::EditorRecord records[2];
    for (int i = 0; i < 2; ++i) {
        Result<editor::EditorRecord> record =
            editor::readConfigurationRecord(db, rows[i], checked.client.model, firmware);
        if (!record)
            return record.error();
        records[i] = *record;
    }
    editor::ConfigurationReader reader;
    editor::ConfigurationReader::Comparison comparison =
        reader.compare(checked.client.model, firmware, checked.actor.perfil, records[0], records[1]);
    return Comparison{std::move(comparison.changes), comparison.unshownBytes};
}

int runDiff(const Request &request, const QSqlDatabase &db, const Checked &checked, Io &io)
{
    qint64 rows[2] = {};
    const QString texts[2] = {request.from, request.to};
    std::optional<int> firmwares[2];
    for (int i = 0; i < 2; ++i) {
        auto row = configurationRow(db, request.client, texts[i], io);
        // An int alternative is an exit code that has already been reported, so it is returned as
        // it is.
        if (const int *code = std::get_if<int>(&row))
            return *code;
        rows[i] = std::get<qint64>(row);
        const Result<editor::ImageShape> shape = editor::configurationShape(db, rows[i]);
        if (!shape)
            return kReport.fail(io, shape.errorMessage());
        // A row whose shape records no model passes; only a recorded model that differs from the
        // client's is refused.
        if (shape->model && *shape->model != checked.client.model)
            return kReport.refuse(io, QStringLiteral("configuration %1 was stored for model %2, the client is %3")
                                          .arg(rows[i])
                                          .arg(*shape->model)
                                          .arg(checked.client.model));
        firmwares[i] = shape->firmware;
    }
    // Both rows read as the firmware they were stored for when they agree on
    // it, else as the client's.
    const std::uint8_t firmware = firmwares[0] && firmwares[0] == firmwares[1]
                                      ? static_cast<std::uint8_t>(*firmwares[0])
                                      : checked.client.firmware;
    const Result<Comparison> comparison = compareRows(db, checked, rows, firmware);
    if (!comparison)
        return kReport.fail(io, comparison.errorMessage());
    if (request.json) {
        const QJsonObject object{{QStringLiteral("client"), request.client},
                                 {QStringLiteral("from"), rows[0]},
                                 {QStringLiteral("to"), rows[1]},
                                 {QStringLiteral("changes"), editor::changesJson(comparison->changes)},
                                 {QStringLiteral("unshownBytes"), comparison->unshownBytes}};
        io.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
        return 0;
    }
    // "no field differs" is printed only when the list is empty, and the unshown bytes are
    // reported either way.
    for (const editor::FieldChange &change : comparison->changes)
        io.out << editor::changeText(change) << '\n';
    if (comparison->changes.isEmpty())
        io.out << "no field differs\n";
    if (comparison->unshownBytes > 0)
        io.out << comparison->unshownBytes << " byte(s) differ where no page shows them\n";
    return 0;
}

int runExport(const Request &request, const QSqlDatabase &db, std::uint8_t model, Io &io)
{
    // The output path is checked before any row is read, so a bad path fails without a database
    // read.
    if (const auto why = outputProblem(request.out))
        return kReport.fail(io, *why);
    QByteArray bytes;
    if (request.messages) {
        const std::optional<int> code = positiveInt(request.from);
        if (!code)
            return kReport.usageError(io, QStringLiteral("%1 is no row code").arg(request.from));
        const Result<records::StoredMessages> stored = records::readMessages(db, request.client, *code);
        // A failed read is reported as a refusal naming the set, not as a failure.
        if (!stored)
            return kReport.refuse(io, QStringLiteral("client %1 has no stored message set %2 (list shows its rows)")
                                          .arg(request.client)
                                          .arg(*code));
        bytes = stored->image;
    } else {
        auto row = configurationRow(db, request.client, request.from, io);
        if (const int *code = std::get_if<int>(&row))
            return *code;
        // The model's whole image: QEL Nortak's is far larger than the others'.
        const Result<editor::ConfigImage> image =
            editor::readConfigurationImage(db, std::get<qint64>(row), modelInfo(model).configImageSize);
        if (!image)
            return kReport.fail(io, image.errorMessage());
        bytes = QByteArray(reinterpret_cast<const char *>(image->data()), static_cast<qsizetype>(image->size()));
    }
    if (const Status written = writeImageFile(request.out, bytes); !written)
        return kReport.fail(io, written.errorMessage());
    // The summary goes to the error stream, and nothing is written to the output stream.
    io.err << kCommand << ": " << bytes.size() << " bytes written to " << request.out << '\n';
    return 0;
}

} // namespace

int runBackups(const QStringList &args, Io &io)
{
    // Standard input supplies whatever openAndCheck reads while checking the login.
    QTextStream in(stdin);
    return runBackupsWithInput(args, io, in);
}

int runBackupsWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parse(args);
    // Usage errors return before the database is opened.
    if (const auto *error = std::get_if<QString>(&parsed))
        return kReport.usageError(io, *error);
    const Request &request = std::get<Request>(parsed);
    TMDados dados;
    // The backups are the installers' and administrators'.
    auto checked = openAndCheck(dados, request.login, operator_level::Supervisor, request.client, kReport, io, in);
    if (const int *code = std::get_if<int>(&checked))
        return *code;
    const QSqlDatabase db = dados.database();
    switch (request.action) {
    case Action::List:
        return runList(request, db, io);
    case Action::Diff:
        return runDiff(request, db, std::get<Checked>(checked), io);
    case Action::Export:
        return runExport(request, db, std::get<Checked>(checked).client.model, io);
    }
    // Reached only if the action lies outside the enum.
    return 2;
}

} // namespace qel::cli
