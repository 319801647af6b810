/*
 * Implements qelctl events in two forms, chosen by whether --client appears anywhere among the
 * arguments: a live download of a panel's event log, optionally stored as a new row for a client,
 * or a view of a client's stored downloads read from the database. Both forms reduce their input
 * to an EventLogBytes holding model, firmware, index of the last event and the ring bytes.
 * renderLog decodes that through records::eventFormat and eventLines into text, CSV, HTML or JSON,
 * and writeOutput sends the result to --out or to standard output. Storing goes through
 * records::EventsCore, driven by an EventsHost whose callbacks are bound to the open database and
 * the checked operator.
 */
#include "cli/EventsCommand.h"

#include "cli/RecordCommands.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "db/TMDados.h"
#include "history/HistoryWriter.h"
#include "history/TableExport.h"
#include "link/codec/MemoryMap.h"
#include "link/store/ClientLinkStore.h"
#include "records/EventLog.h"
#include "records/EventStore.h"
#include "records/EventsCore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <span>
#include <variant>

namespace qel::cli {
namespace {

using namespace record_command;

constexpr const char *kCommand = "qelctl events";
constexpr Reporter kReport{kCommand, kEventsUsage};

// Local date and time to the second with no offset; used for the JSON dates and for the time
// column of the text list.
const QString kIsoSeconds = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

enum class Format { Text, Csv, Html, Json };

struct Output {
    Format format = Format::Text;
    std::optional<QString> file; // standard output when none
};

// A download from the panel, shown and optionally stored.
struct DownloadRequest {
    LinkRequest link;
    bool firmwareGiven = false;
    int storeClient = 0; // 0: not stored
    QString login;
    Output output;
};

// A client's stored downloads.
struct StoredRequest {
    int client = 0;
    QString login;
    bool list = false;
    qint64 row = 0; // 0: the newest
    Output output;
};

// The bytes of one event log and how to read them.
struct EventLogBytes {
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    // Default: the index of the last of the kEventRecords records; both forms overwrite it with
    // the value read from the image or from the stored row.
    int last = records::kEventRecords - 1;
    QByteArray ring; // at least the 2048 bytes of the ring
};

// --csv, --html, --json and --out, shared by both forms.
std::variant<Output, QString> takeOutput(OptionParser &options)
{
    const bool csv = options.flag(QStringLiteral("--csv"));
    const bool html = options.flag(QStringLiteral("--html"));
    const bool json = options.flag(QStringLiteral("--json"));
    Output output;
    output.file = options.value(QStringLiteral("--out"));
    if (int(csv) + int(html) + int(json) > 1)
        return QStringLiteral("--csv, --html and --json exclude each other");
    output.format = csv ? Format::Csv : html ? Format::Html : json ? Format::Json : Format::Text;
    if (output.file && output.file->isEmpty())
        return QStringLiteral("--out FILE: a file name");
    return output;
}

// The communicator check uses the model that applyPanelOptions set and comes before the link
// options are applied, so a communicator is refused even when its link options are also wrong.
// --store needs a non-empty --as; an --as without --store is refused, its text pointing to the
// --client form.
std::variant<DownloadRequest, QString> parseDownload(const QStringList &args)
{
    OptionParser options(args);
    const LinkOptionValues linkOptions = takeLinkOptions(options);
    const auto store = options.value(QStringLiteral("--store"));
    const auto as = options.value(QStringLiteral("--as"));
    auto output = takeOutput(options);
    // Unknown options and leftover arguments are reported before any conflict among the output
    // options.
    if (!options.errors().isEmpty() || !options.rest().isEmpty())
        return QStringLiteral("unexpected ") + (options.errors() + options.rest()).join(QStringLiteral(", "));
    if (const auto *error = std::get_if<QString>(&output))
        return *error;

    DownloadRequest r;
    r.output = std::get<Output>(output);
    if (auto error = applyPanelOptions(linkOptions, r.link))
        return *error;
    const ModelInfo info = modelInfo(r.link.setup.model);
    if (info.communicator)
        return QStringLiteral("%1 (%2) keeps no event log").arg(ModelName(r.link.setup.model)).arg(r.link.setup.model);
    if (auto error = applyLinkOptions(linkOptions, r.link))
        return *error;
    r.firmwareGiven = linkOptions.fw.has_value();
    if (store) {
        if (auto error = readClientCode(*store, "--store CLIENT", r.storeClient))
            return *error;
        if (!as || as->isEmpty())
            return QStringLiteral("--store needs --as LOGIN");
        r.login = *as;
    } else if (as) {
        return QStringLiteral("--as goes with --store (or with --client)");
    }
    r.link.setup.operation = link::LinkOperation::DownloadEvents;
    return r;
}

// Reached only when an argument is --client, so no link options are read here and any leftover is
// reported with the hint that this form reads the database. --as must be non-empty; --list
// excludes --row and the CSV and HTML formats.
std::variant<StoredRequest, QString> parseStored(const QStringList &args)
{
    OptionParser options(args);
    const auto client = options.value(QStringLiteral("--client"));
    const auto as = options.value(QStringLiteral("--as"));
    const auto row = options.value(QStringLiteral("--row"));
    StoredRequest r;
    r.list = options.flag(QStringLiteral("--list"));
    auto output = takeOutput(options);
    if (!options.errors().isEmpty())
        return options.errors().join(QStringLiteral(", "));
    if (!options.rest().isEmpty())
        return QStringLiteral("unexpected %1; with --client the events come from the database, not from a panel")
            .arg(options.rest().join(QStringLiteral(", ")));
    if (const auto *error = std::get_if<QString>(&output))
        return *error;
    r.output = std::get<Output>(output);
    // A missing --client is passed on as an empty string, so readClientCode reports it with the
    // "--client CODE" label.
    if (auto error = readClientCode(client.value_or(QString()), "--client CODE", r.client))
        return *error;
    if (!as || as->isEmpty())
        return QStringLiteral("--client needs --as LOGIN");
    r.login = *as;
    if (r.list && row)
        return QStringLiteral("--list and --row exclude each other");
    if (r.list && (r.output.format == Format::Csv || r.output.format == Format::Html))
        return QStringLiteral("--list prints text or --json");
    // --row must parse as a positive integer: "--row 0" or "--row x" is refused, while leaving
    // --row out keeps 0, which selects the newest download.
    if (row) {
        bool ok = false;
        r.row = row->toLongLong(&ok);
        if (!ok || r.row <= 0)
            return QStringLiteral("--row N: the code of one of the client's stored downloads (--list shows them)");
    }
    return r;
}

// An --out that could not be written is known before the panel is called.
std::optional<QString> outputUnwritable(const Output &output)
{
    if (!output.file)
        return std::nullopt;
    const QFileInfo target(*output.file);
    if (target.exists() && !target.isFile())
        return QStringLiteral("%1 is not a regular file; --out writes a file of its own").arg(*output.file);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("cannot write %1: the folder %2 is missing or not writable")
            .arg(*output.file, QDir::toNativeSeparators(target.absolutePath()));
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The list and its forms

struct DecodedLog {
    records::EventFormat format;
    std::vector<records::EventLine> lines;
};

// The span covers at most kEventRingBytes even when ring holds more bytes; a shorter ring gives a
// shorter span, and the JSON form reads the missing bytes as zero.
std::span<const std::uint8_t> ringSpan(const EventLogBytes &log)
{
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(log.ring.size()), records::kEventRingBytes);
    return {reinterpret_cast<const std::uint8_t *>(log.ring.constData()), size};
}

// The format is chosen from model and firmware, and eventLines receives the ring, the last index,
// that format and the firmware.
DecodedLog decode(const EventLogBytes &log)
{
    DecodedLog d;
    d.format = records::eventFormat(log.model, log.firmware);
    d.lines = records::eventLines(ringSpan(log), log.last, d.format, log.firmware);
    return d;
}

// Columns padded to their widest cell, two spaces apart; no trailing blanks.
QString alignedTable(const QStringList &headers, const QList<QStringList> &rows)
{
    QList<qsizetype> widths;
    for (const QString &h : headers)
        widths.append(h.size());
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    QString text;
    const auto line = [&](const QStringList &cells) {
        QString l;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                l += QStringLiteral("  ");
            l += cells[c].leftJustified(widths.value(c));
        }
        // Padding of the last cell, or empty trailing cells, leave trailing spaces; they are
        // chopped so that no line ends in blanks.
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        text += l + QLatin1Char('\n');
    };
    line(headers);
    for (const QStringList &row : rows)
        line(row);
    return text;
}

// An invalid date becomes JSON null rather than an empty or malformed string.
QJsonValue isoOrNull(const QDateTime &when)
{
    return when.isValid() ? QJsonValue(when.toString(kIsoSeconds)) : QJsonValue(QJsonValue::Null);
}

// CSV and HTML list every decoded line, whether in use or not; text and JSON keep only the lines
// in use. The title is used only by the HTML form.
QByteArray renderLog(const EventLogBytes &log, Format format, const QString &title)
{
    const DecodedLog d = decode(log);
    switch (format) {
    case Format::Csv:
    case Format::Html: {
        // Every line, as the page exports it: rows 1 to 256 without a gap.
        const TextTable table{records::eventColumnTitles(), static_cast<int>(d.lines.size()),
                              [&d](int row, int column) {
                                  return records::eventCells(d.lines[static_cast<std::size_t>(row)]).value(column);
                              }};
        return format == Format::Csv ? tableToCsv(table) : tableToHtml(table, title);
    }
    case Format::Json: {
        const std::span<const std::uint8_t> ring = ringSpan(log);
        QJsonArray array;
        for (const records::EventLine &line : d.lines) {
            if (!line.inUse)
                continue;
            // Each in-use line's raw record starts at its index times kEventRecordBytes in the
            // ring and is decoded again to give the numeric code, the zone or user and the
            // partition; bytes past the end of the ring read as zero.
            std::array<std::uint8_t, records::kEventRecordBytes> bytes{};
            const std::size_t at = static_cast<std::size_t>(line.index) * records::kEventRecordBytes;
            for (std::size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = at + k < ring.size() ? ring[at + k] : 0;
            const records::EventRecord e = records::decodeEvent(bytes, d.format, log.firmware);
            QJsonObject o;
            o[QStringLiteral("row")] = line.row;
            o[QStringLiteral("index")] = line.index;
            o[QStringLiteral("date")] = isoOrNull(line.when);
            o[QStringLiteral("dateText")] = line.dateTime;
            o[QStringLiteral("event")] = line.event;
            o[QStringLiteral("code")] = int(e.code);
            o[QStringLiteral("zoneOrUser")] = e.zoneOrUser;
            o[QStringLiteral("partition")] = e.partition;
            o[QStringLiteral("account")] = line.account;
            o[QStringLiteral("blocked")] = line.blocked;
            array.append(o);
        }
        return QJsonDocument(array).toJson(QJsonDocument::Indented);
    }
    case Format::Text:
        break;
    }
    QList<QStringList> rows;
    for (const records::EventLine &line : d.lines) {
        if (line.inUse)
            rows.append(records::eventCells(line));
    }
    return alignedTable(records::eventColumnTitles(), rows).toUtf8();
}

// One entry per stored download, in the order listEventDownloads returns them. Text shows code,
// time and operator name; JSON adds the operator code and gives null for an invalid time.
QByteArray renderList(const QList<records::EventDownload> &downloads, Format format)
{
    if (format == Format::Json) {
        QJsonArray array;
        for (const records::EventDownload &d : downloads) {
            QJsonObject o;
            o[QStringLiteral("code")] = d.code;
            o[QStringLiteral("time")] = isoOrNull(d.when);
            o[QStringLiteral("operatorCode")] = d.operatorCode;
            o[QStringLiteral("operator")] = d.operatorName;
            array.append(o);
        }
        return QJsonDocument(array).toJson(QJsonDocument::Indented);
    }
    QList<QStringList> rows;
    for (const records::EventDownload &d : downloads)
        rows.append({QString::number(d.code), d.when.toString(kIsoSeconds), d.operatorName});
    return alignedTable({QStringLiteral("code"), QStringLiteral("time"), QStringLiteral("operator")}, rows).toUtf8();
}

// To --out, whole or not at all, or to standard output.
int writeOutput(const QByteArray &bytes, const Output &output, Io &io)
{
    // On failure the message names the file and the reason; nothing is printed on standard output
    // in either case.
    if (output.file) {
        if (const Status saved = saveExportFile(*output.file, bytes); !saved)
            return kReport.fail(io, QStringLiteral("cannot write %1: %2").arg(*output.file, saved.errorMessage()));
        return 0;
    }
    // Decoding drops a byte-order mark; it is written back as a character,
    // which the stream encodes as the same three bytes.
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) {
        io.out << QChar(0xFEFF) << QString::fromUtf8(bytes.mid(bom.size()));
    } else {
        io.out << QString::fromUtf8(bytes);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The two forms

// Stores the download as the events page does: a new row and the history
// entry "Recepção eventos". The row code, or why it was not stored.
Result<qint64> storeDownload(const Checked &target, int client, const QByteArray &image, std::uint8_t firmware,
                             std::optional<std::uint8_t> reportedFirmware, Io &io)
{
    TMDados dados;
    if (!openDatabase(dados, kReport.name(), io))
        return makeError(QStringLiteral("the database could not be opened"));
    const QSqlDatabase db = dados.database();
    // A panel that reported another version is the client's from now on.
    if (reportedFirmware && *reportedFirmware != target.client.firmware)
        (void)link::AtualizaVersaoFirmwareBD(db, client, *reportedFirmware);
    // The callbacks capture db, target and io by reference; they stay valid because core lives
    // only inside this function.
    records::EventsHost host;
    host.database = [&db] { return db; };
    host.operatorCode = [&target] { return qint64(target.actor.codigo); };
    host.operatorName = [&target] { return target.actor.nome; };
    // The item is passed to GravaHistorico cast to int; a failure only prints a warning, the
    // stored events remain.
    host.history = [&db, &target, client, &io](int action, qint64 item) {
        if (!GravaHistorico(db, HistoryAuthor{target.actor.codigo, client}, action, static_cast<int>(item)))
            io.err << kCommand << ": the events were stored, but the history entry could not be written\n";
    };
    records::EventsCore core(std::move(host));
    if (const Status set = core.setClient(client, static_cast<std::uint8_t>(target.client.model), target.client.name);
        !set)
        return set.error();
    if (const Status stored = core.downloaded(image, firmware); !stored)
        return stored.error();
    return core.shownCode();
}

// Order: parse, check --out, check the store target (operator and client) before the panel is
// called, transfer, carve the ring out of the image, store, then render. A failed store gives exit
// code 1 while the events are still written; otherwise the result of writing is the exit code.
int runDownloadEvents(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parseDownload(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return kReport.usageError(io, *error);
    DownloadRequest &request = std::get<DownloadRequest>(parsed);
    if (const auto why = outputUnwritable(request.output))
        return kReport.fail(io, *why);

    std::optional<Checked> target;
    if (request.storeClient != 0) {
        auto checked =
            checkStoreTarget(request.link, request.firmwareGiven, request.login, request.storeClient, kReport, io, in);
        if (const int *code = std::get_if<int>(&checked))
            return *code;
        target = std::get<Checked>(std::move(checked));
    }

    QByteArray image;
    TransferFacts told;
    // told returns the firmware used for decoding and any firmware the panel reported, which
    // storeDownload compares with the client's record.
    if (const int code = transfer(request.link, image, kReport, io, in, SetupErrors::WithUsage, &told); code != 0)
        return code;

    EventLogBytes log;
    log.model = request.link.setup.model;
    log.firmware = told.firmware;
    const records::EventFormat format = records::eventFormat(log.model, log.firmware);
    // The image must have a format with a ring start, hold all kEventRingBytes from it, and reach
    // the pointer byte; that byte is then turned into the index of the last event.
    if (format.ringStart < 0 || image.size() < format.ringStart + records::kEventRingBytes ||
        image.size() <= format.pointerAddress)
        return kReport.fail(io, QStringLiteral("the image received holds no event log"));
    log.ring = image.mid(format.ringStart, records::kEventRingBytes);
    log.last = records::lastEventIndex(static_cast<std::uint8_t>(image.at(format.pointerAddress)));

    int result = 0;
    // The HTML page title: the client's name when the download is stored, otherwise Qeltrix.
    QString title = QStringLiteral("Qeltrix");
    if (target) {
        title = target->client.name;
        const Result<qint64> row =
            storeDownload(*target, request.storeClient, image, log.firmware, told.reportedFirmware, io);
        if (row) {
            io.err << kCommand << ": stored as row " << *row << " of client " << request.storeClient << '\n';
        } else {
            // The events are still shown: the panel's ring may have moved on
            // by the next download.
            io.err << kCommand << ": the events could not be stored: " << row.errorMessage() << '\n';
            result = 1;
        }
    }
    const int written = writeOutput(renderLog(log, request.output.format, title), request.output, io);
    return result != 0 ? result : written;
}

// Every level may view, so the check uses operator_level::Monitor. All of the client's downloads
// are fetched first: --list renders them; without --row the first listed one is taken as the
// newest; a given --row must be among the listed codes, or it is refused before readEventDownload
// is called.
int runStoredEvents(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parseStored(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return kReport.usageError(io, *error);
    const StoredRequest &request = std::get<StoredRequest>(parsed);
    if (const auto why = outputUnwritable(request.output))
        return kReport.fail(io, *why);

    TMDados dados;
    // The events page is open to every level.
    auto checked = openAndCheck(dados, request.login, operator_level::Monitor, request.client, kReport, io, in);
    if (const int *code = std::get_if<int>(&checked))
        return *code;
    const QSqlDatabase db = dados.database();
    const ClientFacts &facts = std::get<Checked>(checked).client;

    const Result<QList<records::EventDownload>> downloads = records::listEventDownloads(db, request.client);
    if (!downloads)
        return kReport.fail(io, downloads.errorMessage());
    if (request.list)
        return writeOutput(renderList(*downloads, request.output.format), request.output, io);

    qint64 row = request.row;
    if (row == 0) {
        if (downloads->isEmpty())
            return kReport.refuse(io, QStringLiteral("client %1 has no stored event downloads").arg(request.client));
        row = downloads->front().code;
    } else if (std::none_of(downloads->begin(), downloads->end(),
                            [row](const records::EventDownload &d) { return d.code == row; })) {
        return kReport.refuse(io,
                              QStringLiteral("client %1 has no stored event download %2 (--list shows its downloads)")
                                  .arg(request.client)
                                  .arg(row));
    }
    const Result<records::StoredEvents> stored = records::readEventDownload(db, request.client, row);
    if (!stored)
        return kReport.fail(io, stored.errorMessage());
    // The model comes from the client's record; the firmware, last index and ring come from the
    // stored row, so a panel upgrade after storing does not change how an old row decodes.
    EventLogBytes log;
    log.model = static_cast<std::uint8_t>(facts.model);
    log.firmware = stored->firmware;
    log.last = stored->last;
    log.ring = stored->ring;
    return writeOutput(renderLog(log, request.output.format, facts.name), request.output, io);
}

} // namespace

// Standard input supplies the operator's password and, for a download, the panel's.
int runEvents(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runEventsWithInput(args, io, in);
}

// Any argument that isOption matches as --client, at any position, selects the stored form; every
// other argument list is taken as a download.
int runEventsWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    const bool stored = std::any_of(args.begin(), args.end(), [](const QString &a) { return isOption(a, "--client"); });
    return stored ? runStoredEvents(args, io, in) : runDownloadEvents(args, io, in);
}

} // namespace qel::cli
