/*
 * Sends a client's stored configuration to its panel the way the main window's send of
 * configurations does, for qelctl upload --client. runClientUpload parses the request, reads the
 * operator's password, opens the database and logs in. It then loads the client, checks that the
 * client is editable and not in use, and picks the stored row. Next it chooses and checks the
 * connection kind and builds the link's setup and transport in a LinkRequest. Finally it reads the
 * row through the editor core that fits the model, converts the record back into the image, copies
 * it into the link's memory images and runs the panel call; a finished transfer is written to the
 * history.
 */
#include "cli/ClientUpload.h"

#include "base/Clock.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/Settings.h"
#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/LinkCommands.h"
#include "cli/PanelLink.h"
#include "cli/PasswordInput.h"
#include "clients/ClientsInUse.h"
#include "db/TMDados.h"
#include "editor/ConfigStore.h"
#include "editor/NortakCore.h"
#include "editor/ProgramacaoCore.h"
#include "editor/RecordMapping.h"
#include "history/HistoryWriter.h"
#include "link/codec/MemoryMap.h"
#include "link/io/SerialTransport.h"
#include "link/service/LinkService.h"
#include "link/session/SessionTexts.h"
#include "link/setup/ConnectionChoices.h"
#include "link/setup/VerificaCloud.h"
#include "link/store/ClientLinkStore.h"
#include "shell/session/EditorPort.h"
#include "shell/session/MainControls.h"
#include "shell/session/OpenClient.h"
#include "shell/session/WorkSessionController.h"
#include "tools/CommSettings.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

namespace qel::cli {
namespace {

using link::ConnectionKind;
using session::WorkSessionController;

constexpr const char *kCommand = "qelctl upload";

// Maps each --kind value to its connection kind and to the words used for that kind in messages.
struct KindName {
    const char *option; // the value of --kind
    ConnectionKind kind;
    const char *label;
};
constexpr KindName kKinds[] = {
    {"tcp", ConnectionKind::Ethernet, "Ethernet"},
    {"serial", ConnectionKind::SerialPort, "the serial cable"},
    {"receiver", ConnectionKind::ReceiverAccount, "the IP receiver's account"},
    {"cloud", ConnectionKind::Cloud, "Norvastel Cloud"},
    {"modem", ConnectionKind::PhoneModem, "the phone modem"},
};

// Returns an empty label for a kind not in kKinds.
const char *kindLabel(ConnectionKind kind)
{
    for (const KindName &k : kKinds) {
        if (k.kind == kind)
            return k.label;
    }
    return "";
}

struct Request {
    int client = 0;
    QString login;
    qint64 row = 0; // 0: the client's newest
    bool yes = false;
    std::optional<ConnectionKind> kind;
};

// Returns the request, or the text of a usage error. All options are read before rest() is
// checked, so any word no option took, a positional argument or an unknown option, is refused.
std::variant<Request, QString> parseRequest(const QStringList &args)
{
    OptionParser options(args);
    const auto client = options.value(QStringLiteral("--client"));
    const auto as = options.value(QStringLiteral("--as"));
    const auto row = options.value(QStringLiteral("--row"));
    const auto kind = options.value(QStringLiteral("--kind"));
    Request r;
    r.yes = options.flag(QStringLiteral("--yes"));
    if (!options.errors().isEmpty())
        return options.errors().join(QStringLiteral(", "));
    if (!options.rest().isEmpty())
        return QStringLiteral("unexpected %1; with --client the link, the panel password and the image come from the "
                              "client's record")
            .arg(options.rest().join(QStringLiteral(", ")));
    bool ok = false;
    // A missing --client leaves ok false, so a missing code and a non-numeric or non-positive one
    // give the same message.
    r.client = client ? client->toInt(&ok) : 0;
    if (!ok || r.client <= 0)
        return QStringLiteral("--client CODE: the code 'qelctl clients list' shows");
    if (!as || as->isEmpty())
        return QStringLiteral("--client needs --as LOGIN");
    r.login = *as;
    if (row) {
        // ok is reused: toLongLong sets it afresh for the row.
        r.row = row->toLongLong(&ok);
        if (!ok || r.row <= 0)
            return QStringLiteral("--row N: the code of one of the client's stored configurations");
    }
    if (kind) {
        // --kind must match an option name exactly, in lower case; e.g. "TCP" is refused.
        const auto named = std::find_if(std::begin(kKinds), std::end(kKinds),
                                        [&](const KindName &k) { return *kind == QLatin1String(k.option); });
        if (named == std::end(kKinds))
            return QStringLiteral("--kind: tcp, serial, receiver, cloud or modem");
        r.kind = named->kind;
    }
    return r;
}

int usageError(Io &io, const QString &what)
{
    io.err << kCommand << ": " << what << "\nUsage: " << kUploadUsage << '\n';
    return 2;
}

int refuse(Io &io, const QString &what)
{
    io.err << kCommand << ": " << what << '\n';
    return 1;
}

// A question the program asks under "Confirmação": --yes answers Yes; without
// it the question is shown and the command stops before the panel is called.
bool answered(const QString &question, bool yes, Io &io)
{
    if (yes)
        return true;
    io.err << kCommand << ": " << question << '\n' << kCommand << ": nothing was sent; --yes answers Yes\n";
    return false;
}

// The stored configuration to send: the client's newest, or the row asked
// for, which must be one of the client's.
Result<qint64> configurationRow(const QSqlDatabase &db, int client, qint64 asked)
{
    // Row 0 means no --row was given, so the newest is used; a newest of 0 means the client has
    // none stored.
    if (asked == 0) {
        auto newest = editor::newestConfiguration(db, client);
        if (!newest)
            return newest.error();
        if (*newest == 0)
            return makeError(QStringLiteral("client %1 has no stored configuration").arg(client));
        return *newest;
    }
    // The outer result fails only when reading fails; an empty optional means there is no such
    // row. E.g. --client 4 --row 17, with row 17 stored for client 9, is refused as not one of
    // client 4's.
    const Result<std::optional<qint64>> owner = editor::configurationClient(db, asked);
    if (!owner)
        return owner.error();
    if (!owner->has_value())
        return makeError(QStringLiteral("there is no stored configuration %1").arg(asked));
    if (**owner != client)
        return makeError(QStringLiteral("stored configuration %1 is not one of client %2's").arg(asked).arg(client));
    return asked;
}

// Why the connection window would not offer `kind` for this client, or
// nothing when it would.
std::optional<QString> notOffered(ConnectionKind kind, const link::ConnectionInputs &in,
                                  const link::ConnectionChoices &choices)
{
    // Each case first asks whether the model can use the kind at all, then whether the client's
    // data and the choices enable it; the first reason found is returned.
    const ModelInfo info = modelInfo(in.model);
    const QString model = ModelName(in.model);
    switch (kind) {
    case ConnectionKind::Ethernet:
        if (!info.ipLinks)
            return model + QStringLiteral(" has no Ethernet link");
        if (!choices.ethernet.enabled || in.panelAddress.trimmed().isEmpty())
            return QStringLiteral("the client has no panel address");
        break;
    case ConnectionKind::ReceiverAccount:
        if (!info.ipLinks && !info.receiverOnly)
            return model + QStringLiteral(" is not reached through an IP receiver");
        if (!choices.receiver.enabled || in.receiverAddress.trimmed().isEmpty() || in.receiverPort == 0)
            return QStringLiteral("the client has no IP receiver");
        break;
    case ConnectionKind::Cloud:
        if (!info.ipLinks)
            return model + QStringLiteral(" is not reached through Norvastel Cloud");
        if (!choices.cloud.enabled)
            return QStringLiteral("the client has no cloud MAC");
        break;
    case ConnectionKind::SerialPort:
        if (!info.serialLink)
            return model + QStringLiteral(" has no serial cable link");
        if (!choices.serial.enabled)
            return QStringLiteral("the serial cable is not enabled in the communication settings");
        break;
    case ConnectionKind::PhoneModem:
        // For the modem, the communication settings are checked before the client's phone number.
        if (!in.modemEnabled)
            return QStringLiteral("the modem is not enabled in the communication settings");
        if (!choices.phone.enabled)
            return QStringLiteral("the client has no modem phone number");
        break;
    }
    return std::nullopt;
}

// The session's inputs and the transport as the link service makes them for
// the client; why not when the way chosen cannot be opened.
std::optional<QString> prepareLink(ConnectionKind kind, const link::ClientLink &c, const link::ModemConfig &modem,
                                   qint64 maximumConnectionMs, LinkRequest &r)
{
    // The setup is built for an upload of the configuration and then set to the kind chosen, which
    // may differ from the one the client was last reached by.
    r.setup = link::sessionSetupFor(c, link::LinkOperation::UploadConfiguration, 0, maximumConnectionMs);
    r.setup.kind = kind;
    r.plan = link::connectionPlanFor(c);
    const auto noDevice = [](int port) {
        return QStringLiteral("the port COM%1 of the communication settings names no device here").arg(port);
    };
    // The modem transport is opened here on the settings' modem port at the modem speed, with the
    // client's phone and the settings' init string; the other kinds get theirs from transportFor
    // with the serial port setting.
    if (kind == ConnectionKind::PhoneModem) {
        r.phone = c.phone;
        r.modemInit = modem.initString;
        const QString device = deviceForPortNumber(modem.modemPort);
        if (device.isEmpty())
            return noDevice(modem.modemPort);
        r.transport = std::make_unique<link::SerialTransport>(device, link::kModemBaud);
        return std::nullopt;
    }
    r.transport = link::transportFor(kind, c, modem.serialPort, deviceForPortNumber);
    if (r.transport)
        return std::nullopt;
    // A null transport is explained by kind: the serial device that is missing, or the address and
    // port that could not be called; Ethernet falls to the default case.
    switch (kind) {
    case ConnectionKind::SerialPort:
        return noDevice(modem.serialPort);
    case ConnectionKind::ReceiverAccount:
        return QStringLiteral("%1:%2 is no address to call").arg(c.receiverAddress.trimmed()).arg(c.receiverPort);
    case ConnectionKind::Cloud:
        return QStringLiteral("%1:%2 is no address to call").arg(settings::cloudIp()).arg(settings::cloudPorta());
    default:
        return QStringLiteral("%1:%2 is no address to call").arg(c.host.trimmed()).arg(c.port);
    }
}

} // namespace

// True when any argument is --client or starts with "--client=", whatever its value.
bool namesClient(const QStringList &args)
{
    return std::any_of(args.begin(), args.end(), [](const QString &a) {
        return a == QLatin1String("--client") || a.startsWith(QLatin1String("--client="));
    });
}

int runClientUpload(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parseRequest(args);
    if (const auto *error = std::get_if<QString>(&parsed))
        return usageError(io, *error);
    // The variant holds a Request once the QString alternative is ruled out.
    const Request &request = std::get<Request>(parsed);
    // Read before the database is opened: a command waiting at its prompt
    // must not keep the file from the others.
    const QString operatorPassword = readPassword(in, io, QStringLiteral("Password of %1: ").arg(request.login));

    TMDados dados;
    if (!openDatabase(dados, QString::fromLatin1(kCommand), io))
        return 1;
    const QSqlDatabase db = dados.database();
    // The main window's transfers are for the levels that may open the client
    // windows: supervisors and administrators.
    const std::optional<OperadorLogado> actor =
        logInOperator(db, request.login, operatorPassword, access_bound::Clientes, QString::fromLatin1(kCommand), io);
    if (!actor)
        return 1;

    // --- the client, as "Selecionar cliente" opens it ------------------------
    const Result<session::OpenClient> client = session::readOpenClient(db, request.client);
    if (!client)
        return refuse(io, client.errorMessage());
    const link::ClientLink &stored = client->link;
    const std::uint8_t model = stored.model;
    const ModelInfo info = modelInfo(model);
    // Both the catalogue entry and an available editor are needed, since the configuration is read
    // and rebuilt through the editor core.
    if (!findModel(model) || !session::editorAvailable(model))
        return refuse(io, QStringLiteral("client %1 is a %2 (%3), whose configuration this version does not edit")
                              .arg(request.client)
                              .arg(ModelName(model))
                              .arg(client->model));
    const Result<QSet<int>> inUse = clientesEmUso(dados.autoDatabase());
    if (!inUse)
        return refuse(io, inUse.errorMessage());
    // An empty text from recusaClienteEmUso lets the upload go on; any other text is the refusal
    // shown.
    if (const QString refused = recusaClienteEmUso(*inUse, request.client); !refused.isEmpty())
        return refuse(io, refused);
    const Result<qint64> row = configurationRow(db, request.client, request.row);
    if (!row)
        return refuse(io, row.errorMessage());

    // --- the way to the panel, as the connection window offers it -----------
    const link::ModemConfig modem = link::readModemConfig(db);
    // The inputs mirror what the connection window gets: the modem and serial switches from the
    // communication settings, and the addresses, phone and MAC from the client's link record.
    link::ConnectionInputs inputs;
    inputs.model = model;
    inputs.lastKind = stored.lastKind;
    inputs.modemEnabled = modem.modemEnabled;
    inputs.modemAvailable = modem.modemEnabled; // initialised for this call
    inputs.phone = stored.phone;
    inputs.serialEnabled = modem.serialEnabled;
    inputs.panelAddress = stored.host;
    inputs.receiverAddress = stored.receiverAddress;
    inputs.receiverPort = stored.receiverPort;
    inputs.mac = stored.mac;
    const link::ConnectionChoices choices = link::connectionChoices(inputs);
    // An explicit --kind wins; otherwise the kind the connection choices mark is used, starting
    // from the client's last kind, and no such kind means the user must name one.
    const std::optional<ConnectionKind> kind = request.kind ? request.kind : choices.checkedKind();
    if (!kind)
        return refuse(io, QStringLiteral("client %1 was last reached in no way the program offers for it now; give "
                                         "--kind")
                              .arg(request.client));
    // A kind given with --kind is still checked against what the window would offer.
    if (const auto why = notOffered(*kind, inputs, choices))
        return refuse(io, QStringLiteral("client %1 cannot be reached through %2: %3")
                              .arg(request.client)
                              .arg(QString::fromUtf8(kindLabel(*kind)), *why));
    LinkRequest linkRequest;
    if (const auto why = prepareLink(*kind, stored, modem, link::readMaximumConnectionMs(db), linkRequest))
        return refuse(io, *why);

    // --- the editor's side of "Enviar configurações" -------------------------
    // QEL Nortak's editor gathers its image into a record of its own.
    const bool nortak = info.editorFrame == EditorFrameKind::ProgramacaoQELNortak;
    // Both records and both cores are set up and attached to the same client, image and host; only
    // the one that fits the model reads and converts.
    editor::EditorRecord record{};
    auto nortakRecord = std::make_unique<editor::NortakRecord>();
    editor::ConfigImage image = editor::emptyImage();
    // The host gives the cores the open database, the acting operator's code and a recovery step
    // to run after database errors.
    const editor::EditorHost host{[&dados] { return dados.database(); },
                                  [&actor] { return qint64(actor->codigo); },
                                  {},
                                  [&dados] { (void)dados.recoverAfterError(); }};
    editor::ProgramacaoCore core(host);
    editor::NortakCore nortakCore(host);
    const session::EditorClient opened{request.client, model,  stored.firmware,   actor->perfil,
                                       &record,        &image, nortakRecord.get()};
    session::attachClient(core, opened);
    session::attachClient(nortakCore, opened);
    // Reading fills the record and the image from the chosen row.
    if (const Status read = nortak ? nortakCore.LerConfiguracoes(*row) : core.LerConfiguracoes(*row); !read)
        return refuse(io, read.errorMessage());
    // The image as read is kept apart so that the firmware handler below can rebuild from it.
    const editor::ConfigImage storedImage = image;
    const auto recordToImage = [&] {
        if (nortak)
            nortakCore.RegistroParaImagem();
        else
            core.RegistroParaImagem();
    };

    // The confirmation comes before the record is converted, so a refusal without --yes exits 1
    // with nothing changed.
    if (!answered(Translate("Confirma envio de todas as configurações") + QStringLiteral(" ?"), request.yes, io))
        return 1;
    // The record is written back onto the image, as the editor does before sending.
    recordToImage();
    // The communicator keeps no monitoring account where the other panels do
    // (its whole configuration is its first 512 bytes).
    const bool accountInImage = !info.communicator;
    const session::AccountPlace account = session::monitoringAccountPlace(info.editorFrame);
    const std::span<const std::uint8_t> editedRecord =
        nortak ? std::span<const std::uint8_t>(*nortakRecord) : std::span<const std::uint8_t>(record);
    // The account must have come through that conversion; otherwise the upload is refused with the
    // editor's internal-failure message.
    if (accountInImage && !session::accountConverted(editedRecord, image, account))
        return refuse(io,
                      Translate("Ocorreu uma falha interna, necessário encerrar a edição e recarregar esta central."));
    // Through a receiver, a configuration for another account would leave the
    // panel unreachable the way it is reached now.
    if (accountInImage && *kind == ConnectionKind::ReceiverAccount &&
        session::configuredAccount(image, account) != stored.account.toUpper() &&
        !answered(Translate("A conta configurada é diferente da conta utilizada para conexão.") + QLatin1Char('\n') +
                      Translate("Confirma envio das configurações") + QStringLiteral(" ?"),
                  request.yes, io))
        return 1;

    // --- the link's upload of the configuration ranges -----------------------
    link::MemoryImages images;
    // The link's configuration image has the size the model's memory map gives, and starts
    // zero-filled.
    images.configuration = QByteArray(link::configurationImageSize(model), '\0');
    const auto imageToLink = [&] {
        // Only the overlap is copied: an image longer than the link's buffer is cut at the
        // buffer's size, and a shorter one leaves the rest zero.
        std::copy_n(image.begin(), std::min<qsizetype>(qsizetype(image.size()), images.configuration.size()),
                    images.configuration.begin());
    };
    imageToLink();

    SystemClock clock;
    link::ConexaoSession session(clock, images);
    // PanelLink drives the session with the transport and setup built in linkRequest.
    PanelLink panel(clock, session, linkRequest);
    // The session must take the setup before the call runs.
    if (const Status ok = session.configure(linkRequest.setup); !ok)
        return refuse(io, ok.errorMessage());
    // A panel that reports another firmware version is the client's from now
    // on. Before the first block leaves, the stored image is read again as the
    // editor reads it for that version and the record written back onto it:
    // a record read for the old version lacks the rows only the new one has,
    // and would send zeros where the panel keeps their bytes. (The codes and
    // the monitoring account lie in rows of every version: the checks above
    // stand.)
    // QEL Nortak's mapping is the same for every version.
    QObject::connect(&session, &link::ConexaoSession::firmwareChanged, [&](std::uint8_t version) {
        (void)link::AtualizaVersaoFirmwareBD(db, request.client, version);
        // For QEL Nortak the record and image are left as they are; only the firmware version
        // stored in the database is updated.
        if (nortak)
            return;
        core.firmware = version;
        // The record is cleared so that no byte from the old version's mapping survives. It is
        // then filled from the image as read, for the new version, and the image is rebuilt from
        // it and copied to the link again.
        record.fill(0);
        editor::ImagemParaRegistro(storedImage, record, model, version);
        editor::RecuperaSombraChime(record);
        image = storedImage;
        core.RegistroParaImagem();
        imageToLink();
    });

    // Interrupted and Failed both exit 1; any other outcome counts as sent.
    const CallOutcome outcome = runPanelCall(session, panel);
    if (outcome == CallOutcome::Interrupted)
        return refuse(io, QStringLiteral("interrupted"));
    if (outcome == CallOutcome::Failed) {
        io.err << panel.failureText() << '\n';
        return 1;
    }
    // A failed history write is reported, but the exit code stays 0, since the configuration was
    // already sent.
    if (!GravaHistorico(db, HistoryAuthor{actor->codigo, request.client}, history_action::EnvioConfiguracoes))
        io.err << kCommand << ": the configuration was sent, but the history entry could not be written\n";
    io.out << Translate(QString::fromUtf8(link::situation::TransmissaoConcluida)) << '\n';
    return 0;
}

} // namespace qel::cli
