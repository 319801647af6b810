#include "cli/LinkCommands.h"

#include "link/Clock.h"
#include "link/ConexaoSession.h"
#include "link/LinkConnector.h"
#include "link/ModemCommands.h"
#include "link/ModemLink.h"
#include "link/SessionTexts.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "shell/Language.h"
#include "shell/Settings.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <unistd.h>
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
};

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

// The image the operation fills or sends, and its size.
QByteArray &imageOf(link::MemoryImages &images, link::MemoryArea area)
{
    switch (area) {
    case link::MemoryArea::Messages:
        return images.messages;
    case link::MemoryArea::Devices:
        return images.devices;
    default:
        return images.configuration;
    }
}

int imageSize(link::MemoryArea area, std::uint8_t model)
{
    switch (area) {
    case link::MemoryArea::Messages:
        return link::messagesImageSize(model);
    case link::MemoryArea::Devices:
        return link::devicesImageSize(model);
    default:
        return link::configurationImageSize(model);
    }
}

// Reads the options; an error message when they do not make a request.
std::variant<Request, QString> parseRequest(const QStringList &args, bool download)
{
    OptionParser options(args);
    const auto model = options.value(QStringLiteral("--model"));
    const auto password = options.value(QStringLiteral("--password"));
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
    const std::optional<int> modelCode = model ? parseNumber(*model, 255) : std::nullopt;
    if (!modelCode)
        return QStringLiteral("--model CODE is required (0 to 255, decimal or 0x hex)");
    s.model = static_cast<std::uint8_t>(*modelCode);
    if (!password || password->isEmpty())
        return QStringLiteral("--password is required (the panel's six-digit remote-access password)");
    s.password = *password;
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
            request.plan.mac = mac ? link::parseCloudMac(*mac) : std::nullopt;
            if (!request.plan.mac)
                return QStringLiteral("--mac MAC is required with --cloud (six hexadecimal groups separated by \":\")");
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

int runTransfer(const QStringList &args, Io &io, bool download)
{
    const char *usage = download ? kDownloadUsage : kUploadUsage;
    const char *name = download ? "download" : "upload";
    auto parsed = parseRequest(args, download);
    if (auto *error = std::get_if<QString>(&parsed)) {
        io.err << "qelctl " << name << ": " << *error << "\nUsage: " << usage << '\n';
        return 2;
    }
    Request &request = std::get<Request>(parsed);
    const link::SessionSetup &setup = request.setup;
    const link::MemoryArea area = link::operationArea(setup.operation);

    link::MemoryImages images;
    QByteArray &image = imageOf(images, area);
    const int size = imageSize(area, setup.model);
    if (download) {
        image = QByteArray(size, '\0');
    } else {
        QFile in(request.file);
        if (!in.open(QIODevice::ReadOnly)) {
            io.err << "qelctl upload: cannot read " << request.file << ": " << in.errorString() << '\n';
            return 1;
        }
        image = in.readAll();
        if (image.size() != size) {
            io.err << "qelctl upload: " << request.file << " holds " << image.size() << " bytes; the image of model "
                   << setup.model << " is " << size << " bytes\n";
            return 1;
        }
    }

    link::SystemClock clock;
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
            if (status == link::ModemLink::Ready && !modemLink.modem().online()) {
                modemLink.IniciaDiscagem(request.phone);
            } else if (status >= link::ModemLink::PortFailure) {
                modemFailure = QString::fromUtf8(kModemUnavailable);
                loop.quit();
            }
        });
        modemLink.setPort(*request.transport,
                          link::modemCommandLines(link::modemCommandTextsFromSettings(), request.modemInit));
        modemLink.InicializaModem();
    } else {
        connector.IniciaConexao(*request.transport, request.plan);
    }
    loop.exec();
    if (barShown)
        std::fputc('\n', stderr);

    if (!succeeded) {
        QString why =
            viaModem ? (modemFailure.isEmpty() ? modemLink.failureText() : modemFailure) : connector.failureText();
        if (why.isEmpty())
            why = QString::fromUtf8(link::situation::Desconectado);
        io.err << link::translatedSituation(why) << '\n';
        return 1;
    }
    if (download) {
        QSaveFile out(request.file);
        if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.commit()) {
            io.err << "qelctl download: cannot write " << request.file << ": " << out.errorString() << '\n';
            return 1;
        }
    }
    io.out << Translate(QString::fromUtf8(download ? link::situation::RecepcaoConcluida
                                                   : link::situation::TransmissaoConcluida))
           << '\n';
    return 0;
}

} // namespace

int runDownload(const QStringList &args, Io &io)
{
    return runTransfer(args, io, true);
}

int runUpload(const QStringList &args, Io &io)
{
    return runTransfer(args, io, false);
}

} // namespace qel::cli
