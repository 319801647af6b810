/*
 * Shared steps of the record commands. Each helper writes its reason to io.err through a Reporter
 * and returns an exit code (0, 1, 2 or kRefused), so a caller ends by passing that code on. A
 * download runs prepareDownload first. It checks the model and --out and, when there is a client,
 * goes through checkStoreTarget, openAndCheck and checkOperatorAndClient in that order. transfer
 * then runs the panel call on a new session and, for a download, fills the caller's image. The
 * file helpers read and write those images.
 */
#include "cli/RecordCommands.h"

#include "base/Clock.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "cli/CliDatabase.h"
#include "cli/PasswordInput.h"
#include "db/Sql.h"
#include "db/TMDados.h"
#include "link/codec/MemoryMap.h"
#include "link/session/ConexaoSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlRecord>

#include <algorithm>

namespace qel::cli::record_command {

// Every end writes "NAME: what". Only this one adds the usage line, and its 2 separates a
// command-line mistake from 1 and kRefused.
int Reporter::usageError(Io &io, const QString &what) const
{
    io.err << command << ": " << what << "\nUsage: " << usage << '\n';
    return 2;
}

int Reporter::fail(Io &io, const QString &what) const
{
    io.err << command << ": " << what << '\n';
    return 1;
}

int Reporter::refuse(Io &io, const QString &what) const
{
    io.err << command << ": " << what << '\n';
    return kRefused;
}

// Each model is written as its name and then its number in brackets. Client 7 of model 3 against a
// panel of model 5 reads "client 7 is a <name of 3> (3), not a <name of 5> (5)".
int Reporter::modelMismatch(Io &io, int client, std::uint8_t clientModel, std::uint8_t model) const
{
    return refuse(io, QStringLiteral("client %1 is a %2 (%3), not a %4 (%5)")
                          .arg(client)
                          .arg(ModelName(clientModel))
                          .arg(int(clientModel))
                          .arg(ModelName(model))
                          .arg(int(model)));
}

std::variant<ClientFacts, QString, Error> readClient(const QSqlDatabase &db, int client)
{
    // firstRow gives an error when the query fails and an empty optional when no row matches. The
    // two checks below turn these into the Error and QString cases of the variant.
    const Result<std::optional<QSqlRecord>> row =
        db::Query(db,
                  QStringLiteral("SELECT QEL_MODELO, QEL_VFIRMWARE, QEL_CLIENTE FROM QELCLIENTE WHERE QEL_CODIGO=?"))
            .bind(client)
            .firstRow();
    if (!row)
        return row.error();
    if (!row->has_value())
        return QStringLiteral("there is no client %1").arg(client);
    ClientFacts facts;
    // Columns are read by their place in the SELECT: 0 the model, 1 the firmware, 2 the name. The
    // casts keep only the low eight bits.
    facts.model = static_cast<std::uint8_t>((*row)->value(0).toInt());
    facts.firmware = static_cast<std::uint8_t>((*row)->value(1).toInt());
    facts.name = (*row)->value(2).toString();
    return facts;
}

std::variant<Checked, int> checkOperatorAndClient(const QSqlDatabase &db, const QString &login, const QString &password,
                                                  int bound, int client, const Reporter &reporter, Io &io,
                                                  const ModelCheck &unsupported)
{
    // No message is written here when the login fails; only kRefused is returned.
    const std::optional<OperadorLogado> actor = logInOperator(db, login, password, bound, reporter.name(), io);
    if (!actor)
        return kRefused;
    auto read = readClient(db, client);
    // A database error ends with 1 and a missing client with kRefused, so a broken database can be
    // told apart from a wrong code.
    if (const auto *error = std::get_if<Error>(&read))
        return reporter.fail(io, error->message);
    if (const auto *missing = std::get_if<QString>(&read))
        return reporter.refuse(io, *missing);
    const ClientFacts &facts = std::get<ClientFacts>(read);
    // An empty ModelCheck, the header's default, skips the model test.
    if (unsupported) {
        if (const auto why = unsupported(facts.model))
            return reporter.refuse(io, QStringLiteral("client %1: %2").arg(client).arg(*why));
    }
    return Checked{*actor, facts};
}

std::variant<Checked, int> openAndCheck(TMDados &dados, const QString &login, int bound, int client,
                                        const Reporter &reporter, Io &io, QTextStream &in,
                                        const ModelCheck &unsupported)
{
    const QString password = readPassword(in, io, QStringLiteral("Password of %1: ").arg(login));
    // When the database cannot be opened the code is 1, and the password already read is dropped.
    if (!openDatabase(dados, reporter.name(), io))
        return 1;
    return checkOperatorAndClient(dados.database(), login, password, bound, client, reporter, io, unsupported);
}

std::variant<Checked, int> checkStoreTarget(LinkRequest &link, bool firmwareGiven, const QString &login, int client,
                                            const Reporter &reporter, Io &io, QTextStream &in,
                                            const ModelCheck &unsupported)
{
    TMDados dados;
    // The program transfers for the levels that may: supervisors and
    // administrators.
    auto result = openAndCheck(dados, login, access_bound::Clientes, client, reporter, io, in, unsupported);
    // A refusal or failure from the checks is passed on unchanged as the exit code.
    if (const int *code = std::get_if<int>(&result))
        return *code;
    const Checked &checked = std::get<Checked>(result);
    const std::uint8_t model = link.setup.model;
    // The panel's model comes from link.setup as the caller set it. A client of another model is
    // refused before anything is transferred.
    if (checked.client.model != model)
        return reporter.modelMismatch(io, client, checked.client.model, model);
    // As the program calls the client: with the firmware its record holds.
    if (!firmwareGiven)
        link.setup.firmware = checked.client.firmware;
    return result;
}

std::variant<std::optional<Checked>, int> prepareDownload(LinkRequest &link, bool firmwareGiven,
                                                          const std::optional<QString> &out, const QString &login,
                                                          int client, const Reporter &reporter, Io &io, QTextStream &in,
                                                          const ModelCheck &unsupported)
{
    // unsupported is called without testing that it is set, so callers must pass one. The checks
    // run from cheapest to dearest: the model, then --out, then, only for a client, the password
    // prompt and the database.
    if (const auto why = unsupported(link.setup.model))
        return reporter.refuse(io, *why);
    if (out) {
        if (const auto why = outputProblem(*out))
            return reporter.fail(io, *why);
    }
    // Client 0 means nothing is stored. The download goes on with no operator and an empty
    // optional.
    if (client == 0)
        return std::optional<Checked>();
    auto result = checkStoreTarget(link, firmwareGiven, login, client, reporter, io, in, unsupported);
    if (const int *code = std::get_if<int>(&result))
        return *code;
    return std::optional<Checked>(std::get<Checked>(std::move(result)));
}

int applyClientPanel(LinkOptionValues &options, LinkRequest &link, const Checked &checked, int client,
                     const Reporter &reporter, Io &io)
{
    const std::uint8_t clientModel = checked.client.model;
    // Without --model, the client's model is put into the options as text, for example "5".
    // applyPanelOptions then sets it as if it had been given.
    if (!options.model)
        options.model = QString::number(clientModel);
    if (auto error = applyPanelOptions(options, link))
        return reporter.usageError(io, *error);
    // This catches a --model that names another model than the client's.
    if (link.setup.model != clientModel)
        return reporter.modelMismatch(io, client, clientModel, link.setup.model);
    // This is set after applyPanelOptions, so without --fw the record's firmware replaces whatever
    // that call put there.
    if (!options.fw)
        link.setup.firmware = checked.client.firmware;
    return 0;
}

int transfer(LinkRequest &request, QByteArray &image, const Reporter &reporter, Io &io, QTextStream &in,
             SetupErrors setupErrors, TransferFacts *facts)
{
    // Plain writes the same line as fail but still returns 2; WithUsage adds the usage.
    const auto setupError = [&](const QString &what) {
        if (setupErrors == SetupErrors::WithUsage)
            return reporter.usageError(io, what);
        io.err << reporter.command << ": " << what << '\n';
        return 2;
    };
    link::SessionSetup &setup = request.setup;
    // The panel password is settled before the session is configured, so a missing or bad password
    // ends with 2 before anything is sent.
    const Result<QString> password = panelPassword(request, io, in);
    if (!password)
        return setupError(password.errorMessage());
    setup.password = *password;
    setup.options = link::SessionOptions::fromSettings();
    setup.clientName = QStringLiteral("qelctl");
    setup.maximumConnectionMs = link::maximumConnectionMs(0);

    const link::MemoryArea area = link::operationArea(setup.operation);
    link::MemoryImages images;
    // areaImage is a reference into images, so the session reads an upload from it and writes a
    // download into it.
    QByteArray &areaImage = link::imageOf(images, area);
    const bool download = link::isDownload(setup.operation);
    // A download starts from zero bytes of the area's size for this model. An upload hands in the
    // caller's image as it is.
    areaImage = download ? QByteArray(link::areaImage(area, setup.model).size, '\0') : image;

    SystemClock clock;
    link::ConexaoSession session(clock, images);
    PanelLink panel(clock, session, request);
    // A configure failure counts as a setup problem and exits with 2, like a password problem.
    if (const Status ok = session.configure(setup); !ok)
        return setupError(ok.errorMessage());
    std::optional<std::uint8_t> reported;
    // The lambda keeps the last firmware the session signals during the call. facts can then carry
    // it next to the firmware the session holds at the end.
    QObject::connect(&session, &link::ConexaoSession::firmwareChanged, [&reported](std::uint8_t v) { reported = v; });
    const CallOutcome outcome = runPanelCall(session, panel);
    // An interrupted or failed call returns before image is assigned, so the caller's buffer keeps
    // what it held.
    if (outcome == CallOutcome::Interrupted) {
        io.err << reporter.command << ": interrupted" << (download ? "; nothing was stored or written" : "") << '\n';
        return 1;
    }
    if (outcome == CallOutcome::Failed) {
        io.err << panel.failureText() << '\n';
        return 1;
    }
    // image changes only after a download completes.
    if (download)
        image = areaImage;
    if (facts) {
        facts->firmware = session.firmware();
        facts->reportedFirmware = reported;
    }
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
    // A regular file's size is checked before any read. A sequential device such as a pipe has no
    // size, so it is checked after reading.
    if (!file.isSequential() && !sizes.contains(int(file.size())))
        return wrongSize(QString::number(file.size()));
    // A pipe is read no further than one byte past the largest image.
    QByteArray bytes;
    // At most largest + 1 bytes are read. With sizes 100 and 200, reading stops at 201 bytes, and
    // 201 already proves the input too long without reading the rest.
    while (bytes.size() <= largest) {
        const QByteArray chunk = file.read(largest + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > largest)
        return wrongSize(QStringLiteral("more than %1").arg(largest));
    // A pipe that ends early is caught here. With sizes 100 and 200, 150 bytes give "holds 150
    // bytes".
    if (!sizes.contains(int(bytes.size())))
        return wrongSize(QString::number(bytes.size()));
    return bytes;
}

std::optional<QString> outputProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("--out FILE: a file name");
    const QFileInfo target(path);
    // An existing regular file is accepted and will be replaced. Only the folder is tested for
    // writing.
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
    // QSaveFile writes beside the target, and commit replaces the target only when every byte went
    // out. A short write fails before commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return makeError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

std::optional<QString> leftoverProblem(const OptionParser &options, bool fromPanel, const QString &fromDatabase)
{
    if (!options.errors().isEmpty())
        return options.errors().join(QStringLiteral(", "));
    // The fromDatabase hint is added only when the panel is not called, after "unexpected X".
    if (!options.rest().isEmpty())
        return QStringLiteral("unexpected %1").arg(options.rest().join(QStringLiteral(", "))) +
               (fromPanel ? QString() : fromDatabase);
    return std::nullopt;
}

std::optional<QString> loginProblem(const std::optional<QString> &as, bool clientGiven, bool storeGiven)
{
    // With both given and no --as, the message names --client.
    if (!as && (clientGiven || storeGiven))
        return QStringLiteral("%1 needs --as LOGIN").arg(clientGiven ? "--client" : "--store");
    if (as && as->isEmpty())
        return QStringLiteral("--as LOGIN: an operator's login");
    return std::nullopt;
}

std::optional<QString> readClientCode(const QString &text, const char *option, int &code)
{
    // Zero, negative and non-numeric text all give the same message, and code is left unchanged.
    const std::optional<int> value = positiveInt(text);
    if (!value)
        return QStringLiteral("%1: the code 'qelctl clients list' shows").arg(QLatin1String(option));
    code = *value;
    return std::nullopt;
}

std::optional<int> positiveInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // "12" gives 12; "0", "-3", "1.5" and "" give nothing.
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

bool isOption(const QString &arg, const char *name)
{
    // For "--out", both "--out" and "--out=x" match, but "--output" does not.
    return arg == QLatin1String(name) || arg.startsWith(QLatin1String(name) + QLatin1Char('='));
}

} // namespace qel::cli::record_command
