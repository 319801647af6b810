#include "cli/LinkCommands.h"

#include "base/Clock.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/Settings.h"
#include "cli/PasswordInput.h"
#include "clients/ClientRegister.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "link/modem/ModemCommands.h"
#include "link/modem/ModemLink.h"
#include "link/session/ConexaoSession.h"
#include "link/session/SessionTexts.h"
#include "link/setup/LinkConnector.h"
#include "shell/TerminationSignals.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <utility>
#include <variant>

namespace qel::cli {
namespace {

using link::LinkOperation;

// A byte given in decimal or as 0x-prefixed hexadecimal.
std::optional<int> parseNumber(const QString &text, int maximum)
{
    bool ok = false;
    const int value =
        text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (!ok || value < 0 || value > maximum)
        return std::nullopt;
    return value;
}

struct Request {
    link::SessionSetup setup;
    link::ConnectionPlan plan;
    std::unique_ptr<link::Transport> transport;
    QString file;
    QString phone;     // with --modem
    QString modemInit; // the init string MDM_INITSTR would give
    // The panel password given on the command line, or the file that holds
    // it; neither: it comes from standard input.
    std::optional<QString> password;
    std::optional<QString> passwordFile;
};

// The panel password as the panel's keypad takes it, wherever it came from.
constexpr const char *kPasswordRule =
    "the panel's remote-access password is six digits (--password, --password-file or the first line of "
    "standard input)";

// The modem is not ready to dial.
constexpr const char *kModemUnavailable = "Modem não está disponível. Verifique as configurações do modem";

// "HOST:PORT" split, or nothing when the port is not 1 to 65535.
std::optional<std::pair<QString, quint16>> parseEndpoint(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return std::pair{text.left(colon), static_cast<quint16>(port)};
}

// Reads the options; an error message when they do not make a request.
std::variant<Request, QString> parseRequest(const QStringList &args, bool download)
{
    OptionParser options(args);
    const auto model = options.value(QStringLiteral("--model"));
    const auto password = options.value(QStringLiteral("--password"));
    const auto passwordFile = options.value(QStringLiteral("--password-file"));
    const auto fw = options.value(QStringLiteral("--fw"));
    const auto page = options.value(QStringLiteral("--page"));
    const auto what = options.value(QStringLiteral("--what"));
    const auto tcp = options.value(QStringLiteral("--tcp"));
    const auto serial = options.value(QStringLiteral("--serial"));
    const auto baud = options.value(QStringLiteral("--baud"));
    const auto receiver = options.value(QStringLiteral("--receiver"));
    const auto account = options.value(QStringLiteral("--account"));
    const auto company = options.value(QStringLiteral("--company"));
    const auto cloud = options.value(QStringLiteral("--cloud"));
    const auto mac = options.value(QStringLiteral("--mac"));
    const bool aes = options.flag(QStringLiteral("--aes"));
    const auto modem = options.value(QStringLiteral("--modem"));
    const auto phone = options.value(QStringLiteral("--phone"));
    const auto modemInit = options.value(QStringLiteral("--modem-init"));
    const auto file = options.value(download ? QStringLiteral("--out") : QStringLiteral("--in"));
    if (!options.errors().isEmpty() || !options.rest().isEmpty())
        return QStringLiteral("unexpected ") + (options.errors() + options.rest()).join(QStringLiteral(", "));

    Request request;
    link::SessionSetup &s = request.setup;
    // Only the models the program knows: any other code would be moved with
    // a memory map guessed for it.
    const std::optional<int> modelCode = model ? parseNumber(*model, 255) : std::nullopt;
    if (!modelCode || !findModel(static_cast<std::uint8_t>(*modelCode)))
        return QStringLiteral("--model CODE is required: one of the codes 'qelctl models' lists (decimal or 0x hex)");
    s.model = static_cast<std::uint8_t>(*modelCode);
    if (password && passwordFile)
        return QStringLiteral("give --password or --password-file, not both");
    request.password = password;
    request.passwordFile = passwordFile;
    if (fw) {
        const std::optional<int> value = parseNumber(*fw, 255);
        if (!value)
            return QStringLiteral("--fw BYTE: 0 to 255, decimal or 0x hex");
        s.firmware = static_cast<std::uint8_t>(*value);
    }
    if (page) {
        const std::optional<int> value = parseNumber(*page, link::kLastPage);
        if (!value)
            return QStringLiteral("--page N: 0 (whole memory) or 1 to 22");
        s.page = *value;
    }
    const QString area = what.value_or(QStringLiteral("config"));
    if (area == QLatin1String("config"))
        s.operation = download ? LinkOperation::DownloadConfiguration : LinkOperation::UploadConfiguration;
    else if (area == QLatin1String("messages"))
        s.operation = download ? LinkOperation::DownloadMessages : LinkOperation::UploadMessages;
    else if (area == QLatin1String("devices"))
        s.operation = download ? LinkOperation::DownloadDevices : LinkOperation::UploadDevices;
    else if (area == QLatin1String("events") && download)
        s.operation = LinkOperation::DownloadEvents;
    else
        return QStringLiteral("--what: ") +
               (download ? "config, events, messages or devices" : "config, messages or devices");
    if (s.page != 0 && area != QLatin1String("config"))
        return QStringLiteral("--page applies to --what config only");

    const int links = int(tcp.has_value()) + int(serial.has_value()) + int(receiver.has_value()) +
                      int(cloud.has_value()) + int(modem.has_value());
    if (links != 1)
        return QStringLiteral("give one of --tcp HOST:PORT, --serial DEVICE, --receiver HOST:PORT, --cloud HOST:PORT "
                              "or --modem DEVICE");
    if ((phone || modemInit) && !modem)
        return QStringLiteral("--phone and --modem-init go with --modem");
    if ((account || company) && !receiver)
        return QStringLiteral("--account and --company go with --receiver");
    if ((mac || aes) && !cloud)
        return QStringLiteral("--mac and --aes go with --cloud");
    if (tcp || receiver || cloud) {
        const QString &text = tcp ? *tcp : receiver ? *receiver : *cloud;
        const char *name = tcp ? "--tcp" : receiver ? "--receiver" : "--cloud";
        const auto endpoint = parseEndpoint(text);
        if (!endpoint)
            return QString::fromUtf8(name) + QStringLiteral(" HOST:PORT");
        s.kind = tcp        ? link::ConnectionKind::Ethernet
                 : receiver ? link::ConnectionKind::ReceiverAccount
                            : link::ConnectionKind::Cloud;
        request.transport = std::make_unique<link::TcpTransport>(endpoint->first, endpoint->second);
        if (receiver) {
            // QEL_CONNCONTA: up to four hexadecimal digits.
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,4}$"));
            if (!account || !hex.match(*account).hasMatch())
                return QStringLiteral("--account HEX is required with --receiver (1 to 4 hexadecimal digits)");
            request.plan.account.account = account->toUpper();
            if (company) {
                if (company->isEmpty() || company->size() > 5)
                    return QStringLiteral("--company CODE: 1 to 5 characters");
                request.plan.account.sendCompanyCode = true;
                request.plan.account.companyCode = *company;
            }
        }
        if (cloud) {
            static const QRegularExpression macGroups(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
            request.plan.mac = mac && macGroups.match(*mac).hasMatch() ? link::parseCloudMac(*mac) : std::nullopt;
            if (!request.plan.mac)
                return QStringLiteral(
                    "--mac MAC is required with --cloud (six two-digit hexadecimal groups separated by \":\")");
            request.plan.aes = aes;
            request.plan.aesKey = settings::cloudChaveAes();
        }
    } else if (modem) {
        static const QRegularExpression digits(QStringLiteral("^[0-9*#,]{1,32}$"));
        if (!phone || !digits.match(*phone).hasMatch())
            return QStringLiteral("--phone NUMBER is required with --modem (digits, * # and ,)");
        // The modem line runs at 300 bit/s.
        s.kind = link::ConnectionKind::PhoneModem;
        request.transport = std::make_unique<link::SerialTransport>(*modem, 300);
        request.phone = *phone;
        request.modemInit = modemInit.value_or(QStringLiteral("AT"));
    } else {
        int rate = settings::serialTaxa();
        if (baud) {
            bool ok = false;
            rate = baud->toInt(&ok);
            if (!ok || rate <= 0)
                return QStringLiteral("--baud B: a positive speed in bit/s");
        }
        s.kind = link::ConnectionKind::SerialPort;
        request.transport = std::make_unique<link::SerialTransport>(*serial, rate);
    }
    if (password && !isPanelPassword(*password))
        return QString::fromUtf8(kPasswordRule);
    if (!file || file->isEmpty())
        return download ? QStringLiteral("--out FILE is required") : QStringLiteral("--in FILE is required");
    request.file = *file;
    s.clientName = QStringLiteral("qelctl");
    s.maximumConnectionMs = link::maximumConnectionMs(0);
    return request;
}

// "[#####.....]  45%" on one line of the terminal.
void drawProgress(qint64 value, qint64 maximum)
{
    constexpr int kWidth = 40;
    const int percent = maximum > 0 ? static_cast<int>(std::min<qint64>(100, value * 100 / maximum)) : 0;
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(kWidth - filled, '.').c_str(),
                 percent);
    std::fflush(stderr);
}

// The image an upload sends: FILE must hold exactly `size` bytes. A regular
// file is measured before it is read; anything else (a pipe, a device) is
// read no further than one byte past the image, so that an endless one
// cannot fill the memory.
Result<QByteArray> readImage(const QString &path, int size, std::uint8_t model)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
    const auto wrongSize = [&](const QString &held) {
        return makeError(QStringLiteral("%1 holds %2 bytes; the image of %3 (%4) is %5 bytes")
                             .arg(path, held, ModelName(model))
                             .arg(model)
                             .arg(size));
    };
    if (!in.isSequential() && in.size() != size)
        return wrongSize(QString::number(in.size()));
    QByteArray image;
    while (image.size() <= size) {
        const QByteArray chunk = in.read(size + 1 - image.size());
        if (chunk.isEmpty())
            break;
        image += chunk;
    }
    if (image.size() > size)
        return wrongSize(QStringLiteral("more than %1").arg(size));
    if (image.size() != size)
        return wrongSize(QString::number(image.size()));
    return image;
}

// Where a download goes, opened before the panel is called so that a folder
// that is missing or cannot be written is known before the transfer, not
// after it. The image is written beside the file and takes its place only
// when whole; that is right for a regular file alone: a device, a pipe or a
// folder of that name would be replaced by a file, so they are refused.
Result<std::unique_ptr<QSaveFile>> openImageOutput(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return makeError(QStringLiteral("%1 is not a regular file; --out writes a file of its own").arg(path));
    auto out = std::make_unique<QSaveFile>(path);
    if (!out->open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("cannot write %1: %2").arg(path, out->errorString()));
    return out;
}

// The panel password from where the command line says. Read after
// everything else was checked, so that nobody types it for nothing.
Result<QString> panelPassword(const Request &request, Io &io, QTextStream &in)
{
    QString password;
    if (request.password) {
        password = *request.password;
    } else if (request.passwordFile) {
        QString error;
        const std::optional<QString> read = readPasswordFile(*request.passwordFile, error);
        if (!read)
            return makeError(QStringLiteral("cannot read --password-file %1: %2").arg(*request.passwordFile, error));
        password = *read;
    } else {
        password = readPassword(in, io, QStringLiteral("Panel password: "));
    }
    if (!isPanelPassword(password))
        return makeError(QString::fromUtf8(kPasswordRule));
    return password;
}

// SIGTERM, SIGINT and SIGHUP while a transfer runs reach the event loop, so
// that the panel is asked to hang up before the command ends, as the
// program's own ending does. The actions in place before come back when the
// transfer is over.
class TransferTermination {
public:
    TransferTermination()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], nullptr, &m_previous[i]);
        m_signals.install();
    }
    ~TransferTermination()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    TransferTermination(const TransferTermination &) = delete;
    TransferTermination &operator=(const TransferTermination &) = delete;

    const TerminationSignals &requests() const { return m_signals; }

private:
    static constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, kSignals.size()> m_previous{};
    TerminationSignals m_signals;
};

// How long a panel asked to hang up by a signal is given, as the program
// gives it when it closes.
constexpr int kHangUpWaitMs = 2000;

int runTransfer(const QStringList &args, Io &io, QTextStream &in, bool download)
{
    const char *usage = download ? kDownloadUsage : kUploadUsage;
    const char *name = download ? "download" : "upload";
    auto parsed = parseRequest(args, download);
    if (auto *error = std::get_if<QString>(&parsed)) {
        io.err << "qelctl " << name << ": " << *error << "\nUsage: " << usage << '\n';
        return 2;
    }
    Request &request = std::get<Request>(parsed);
    link::SessionSetup &setup = request.setup;
    const link::MemoryArea area = link::operationArea(setup.operation);

    link::MemoryImages images;
    QByteArray &image = link::imageOf(images, area);
    const int size = link::areaImage(area, setup.model).size;
    std::unique_ptr<QSaveFile> output;
    if (download) {
        auto opened = openImageOutput(request.file);
        if (!opened) {
            io.err << "qelctl download: " << opened.errorMessage() << '\n';
            return 1;
        }
        output = std::move(*opened);
        image = QByteArray(size, '\0');
    } else {
        auto read = readImage(request.file, size, setup.model);
        if (!read) {
            io.err << "qelctl upload: " << read.errorMessage() << '\n';
            return 1;
        }
        image = std::move(*read);
    }
    const Result<QString> password = panelPassword(request, io, in);
    if (!password) {
        io.err << "qelctl " << name << ": " << password.errorMessage() << "\nUsage: " << usage << '\n';
        return 2;
    }
    setup.password = *password;
    setup.options = link::SessionOptions::fromSettings();

    SystemClock clock;
    link::ConexaoSession session(clock, images);
    link::LinkConnector connector(clock, session);
    link::ModemLink modemLink(clock, session);
    const bool viaModem = setup.kind == link::ConnectionKind::PhoneModem;
    QString modemFailure;
    if (const Status ok = session.configure(setup); !ok) {
        io.err << "qelctl " << name << ": " << ok.errorMessage() << '\n';
        return 2;
    }

    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    bool succeeded = false;
    bool barShown = false;
    bool interrupted = false;
    QEventLoop loop;
    QObject::connect(&session, &link::ConexaoSession::progressChanged, [&](qint64 value, qint64 maximum) {
        if (terminal) {
            drawProgress(value, maximum);
            barShown = true;
        }
    });
    QObject::connect(&session, &link::ConexaoSession::succeeded, [&](LinkOperation op) {
        if (op != setup.operation)
            return;
        succeeded = true;
        session.SolicitaDesconexao();
    });
    QObject::connect(
        &connector, &link::LinkConnector::ended, &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    if (viaModem) {
        QObject::connect(
            &modemLink, &link::ModemLink::ended, &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
        QObject::connect(&modemLink, &link::ModemLink::statusChanged, &loop, [&](int status) {
            if (interrupted)
                return;
            if (status == link::ModemLink::Ready && !modemLink.modem().online()) {
                modemLink.IniciaDiscagem(request.phone);
            } else if (status >= link::ModemLink::PortFailure) {
                modemFailure = QString::fromUtf8(kModemUnavailable);
                loop.quit();
            }
        });
    }

    TransferTermination termination;
    QTimer hangUpWait;
    hangUpWait.setSingleShot(true);
    QObject::connect(&hangUpWait, &QTimer::timeout, &loop, [&] { loop.quit(); });
    QObject::connect(&termination.requests(), &TerminationSignals::requested, &loop, [&] {
        // A second signal does not wait for the panel any longer.
        if (std::exchange(interrupted, true) || !session.linkUp()) {
            loop.quit();
            return;
        }
        session.SolicitaDesconexao();
        hangUpWait.start(kHangUpWaitMs);
    });

    if (viaModem) {
        modemLink.setPort(*request.transport,
                          link::modemCommandLines(link::modemCommandTextsFromSettings(), request.modemInit));
        modemLink.setCommandTimeoutMs(setup.options.modemCommandTimeoutMs);
        modemLink.InicializaModem();
    } else {
        connector.IniciaConexao(*request.transport, request.plan);
    }
    loop.exec();
    if (barShown)
        std::fputc('\n', stderr);

    if (interrupted) {
        // What is still under way (a set-up dialogue, a hang-up the panel did
        // not answer in time) ends here; the file stays as it was.
        if (viaModem)
            modemLink.CancelaConexao();
        else
            connector.CancelaConexao();
        io.err << "qelctl " << name << ": interrupted" << (download ? "; nothing was written" : "") << '\n';
        return 1;
    }
    if (!succeeded) {
        QString why =
            viaModem ? (modemFailure.isEmpty() ? modemLink.failureText() : modemFailure) : connector.failureText();
        if (why.isEmpty())
            why = QString::fromUtf8(link::situation::Desconectado);
        io.err << link::translatedSituation(why) << '\n';
        return 1;
    }
    if (download && (output->write(image) != image.size() || !output->commit())) {
        io.err << "qelctl download: cannot write " << request.file << ": " << output->errorString() << '\n';
        return 1;
    }
    io.out << Translate(QString::fromUtf8(download ? link::situation::RecepcaoConcluida
                                                   : link::situation::TransmissaoConcluida))
           << '\n';
    return 0;
}

} // namespace

int runDownload(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runTransfer(args, io, in, true);
}

int runUpload(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runTransfer(args, io, in, false);
}

int runDownloadWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    return runTransfer(args, io, in, true);
}

int runUploadWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    return runTransfer(args, io, in, false);
}

} // namespace qel::cli
