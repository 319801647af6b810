/*
 * Turns the qelctl link options into a LinkRequest (panel model, firmware, password source and
 * exactly one transport), reads the panel password, and runs one call of the panel inside a local
 * event loop. takeLinkOptions collects the raw values, applyPanelOptions and applyLinkOptions
 * check them and fill the request, and panelPassword reads the password last. PanelLink then opens
 * the call through LinkConnector, or for the phone modem initialises and dials through ModemLink.
 * runPanelCall waits for PanelLink's ended signal while TerminationGuard routes termination
 * signals into that loop.
 */
#include "cli/PanelLink.h"

#include "base/ModelCatalogue.h"
#include "base/Settings.h"
#include "cli/PasswordInput.h"
#include "clients/ClientRegister.h"
#include "link/io/SerialTransport.h"
#include "link/io/TcpTransport.h"
#include "link/modem/ModemCommands.h"
#include "link/service/LinkService.h"
#include "link/session/SessionTexts.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>

namespace qel::cli {
namespace {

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

// "[#####.....]  45%" on one line of the terminal.
void drawProgress(qint64 value, qint64 maximum)
{
    constexpr int kWidth = 40;
    // Progress above the maximum is capped at 100%, and a maximum of 0 draws 0%. For example, 45
    // of 100 gives 45%, 18 '#' and 22 '.'.
    const int percent = maximum > 0 ? static_cast<int>(std::min<qint64>(100, value * 100 / maximum)) : 0;
    const int filled = percent * kWidth / 100;
    // The leading carriage return redraws the same terminal line each time.
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(kWidth - filled, '.').c_str(),
                 percent);
    std::fflush(stderr);
}

} // namespace

std::optional<int> parseNumber(const QString &text, int maximum)
{
    bool ok = false;
    // A "0x" or "0X" prefix switches to base 16. For example, "0x1F" gives 31, "-1" is rejected,
    // and "300" with maximum 255 is rejected.
    const int value =
        text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (!ok || value < 0 || value > maximum)
        return std::nullopt;
    return value;
}

LinkOptionValues takeLinkOptions(OptionParser &options)
{
    LinkOptionValues v;
    v.model = options.value(QStringLiteral("--model"));
    v.password = options.value(QStringLiteral("--password"));
    v.passwordFile = options.value(QStringLiteral("--password-file"));
    v.fw = options.value(QStringLiteral("--fw"));
    v.tcp = options.value(QStringLiteral("--tcp"));
    v.serial = options.value(QStringLiteral("--serial"));
    v.baud = options.value(QStringLiteral("--baud"));
    v.receiver = options.value(QStringLiteral("--receiver"));
    v.account = options.value(QStringLiteral("--account"));
    v.company = options.value(QStringLiteral("--company"));
    v.cloud = options.value(QStringLiteral("--cloud"));
    v.mac = options.value(QStringLiteral("--mac"));
    // Every option is taken as a value except --aes, which is a flag.
    v.aes = options.flag(QStringLiteral("--aes"));
    v.modem = options.value(QStringLiteral("--modem"));
    v.phone = options.value(QStringLiteral("--phone"));
    v.modemInit = options.value(QStringLiteral("--modem-init"));
    return v;
}

std::optional<QString> applyPanelOptions(const LinkOptionValues &v, LinkRequest &request)
{
    link::SessionSetup &s = request.setup;
    // Only the models the program knows: any other code would be moved with
    // a memory map guessed for it.
    const std::optional<int> modelCode = v.model ? parseNumber(*v.model, 255) : std::nullopt;
    // A code above 255, a code that is not a number, and a code absent from the catalogue all get
    // the same message.
    if (!modelCode || !findModel(static_cast<std::uint8_t>(*modelCode)))
        return QStringLiteral("--model CODE is required: one of the codes 'qelctl models' lists (decimal or 0x hex)");
    s.model = static_cast<std::uint8_t>(*modelCode);
    // When neither is given, panelPassword later reads the password from standard input.
    if (v.password && v.passwordFile)
        return QStringLiteral("give --password or --password-file, not both");
    request.password = v.password;
    request.passwordFile = v.passwordFile;
    // Without --fw the firmware byte stays as the setup had it.
    if (v.fw) {
        const std::optional<int> value = parseNumber(*v.fw, 255);
        if (!value)
            return QStringLiteral("--fw BYTE: 0 to 255, decimal or 0x hex");
        s.firmware = static_cast<std::uint8_t>(*value);
    }
    return std::nullopt;
}

std::optional<QString> applyLinkOptions(const LinkOptionValues &v, LinkRequest &request)
{
    link::SessionSetup &s = request.setup;
    // Counting the five link options rejects both none and more than one.
    const int links = int(v.tcp.has_value()) + int(v.serial.has_value()) + int(v.receiver.has_value()) +
                      int(v.cloud.has_value()) + int(v.modem.has_value());
    if (links != 1)
        return QStringLiteral("give one of --tcp HOST:PORT, --serial DEVICE, --receiver HOST:PORT, --cloud HOST:PORT "
                              "or --modem DEVICE");
    // Each companion option is refused without the link it belongs to.
    if ((v.phone || v.modemInit) && !v.modem)
        return QStringLiteral("--phone and --modem-init go with --modem");
    if ((v.account || v.company) && !v.receiver)
        return QStringLiteral("--account and --company go with --receiver");
    if ((v.mac || v.aes) && !v.cloud)
        return QStringLiteral("--mac and --aes go with --cloud");
    if (v.tcp || v.receiver || v.cloud) {
        // The three TCP-based kinds share endpoint parsing, and an error names whichever option
        // was given.
        const QString &text = v.tcp ? *v.tcp : v.receiver ? *v.receiver : *v.cloud;
        const char *name = v.tcp ? "--tcp" : v.receiver ? "--receiver" : "--cloud";
        const auto endpoint = parseEndpoint(text);
        if (!endpoint)
            return QString::fromUtf8(name) + QStringLiteral(" HOST:PORT");
        s.kind = v.tcp        ? link::ConnectionKind::Ethernet
                 : v.receiver ? link::ConnectionKind::ReceiverAccount
                              : link::ConnectionKind::Cloud;
        // The request owns the transport.
        request.transport = std::make_unique<link::TcpTransport>(endpoint->first, endpoint->second);
        if (v.receiver) {
            // QEL_CONNCONTA: up to four hexadecimal digits.
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,4}$"));
            if (!v.account || !hex.match(*v.account).hasMatch())
                return QStringLiteral("--account HEX is required with --receiver (1 to 4 hexadecimal digits)");
            // The account is stored uppercased, e.g. "1a2f" becomes "1A2F".
            request.plan.account.account = v.account->toUpper();
            // --company is optional. When given, it must be 1 to 5 characters and switches on
            // sending the company code.
            if (v.company) {
                if (v.company->isEmpty() || v.company->size() > 5)
                    return QStringLiteral("--company CODE: 1 to 5 characters");
                request.plan.account.sendCompanyCode = true;
                request.plan.account.companyCode = *v.company;
            }
        }
        if (v.cloud) {
            static const QRegularExpression macGroups(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
            // A MAC that fails the pattern never reaches parseCloudMac. Either failure leaves
            // plan.mac empty and gives the error. The AES key comes from settings whether or not
            // --aes was given.
            request.plan.mac = v.mac && macGroups.match(*v.mac).hasMatch() ? link::parseCloudMac(*v.mac) : std::nullopt;
            if (!request.plan.mac)
                return QStringLiteral(
                    "--mac MAC is required with --cloud (six two-digit hexadecimal groups separated by \":\")");
            request.plan.aes = v.aes;
            request.plan.aesKey = settings::cloudChaveAes();
        }
    } else if (v.modem) {
        // The phone number is 1 to 32 characters of digits, '*', '#' and ','.
        static const QRegularExpression digits(QStringLiteral("^[0-9*#,]{1,32}$"));
        if (!v.phone || !digits.match(*v.phone).hasMatch())
            return QStringLiteral("--phone NUMBER is required with --modem (digits, * # and ,)");
        // The modem line runs at 300 bit/s.
        s.kind = link::ConnectionKind::PhoneModem;
        request.transport = std::make_unique<link::SerialTransport>(*v.modem, 300);
        request.phone = *v.phone;
        // Without --modem-init the init string is "AT".
        request.modemInit = v.modemInit.value_or(QStringLiteral("AT"));
    } else {
        // The serial speed defaults to the configured rate, and --baud must be a positive integer.
        int rate = settings::serialTaxa();
        if (v.baud) {
            bool ok = false;
            rate = v.baud->toInt(&ok);
            if (!ok || rate <= 0)
                return QStringLiteral("--baud B: a positive speed in bit/s");
        }
        s.kind = link::ConnectionKind::SerialPort;
        request.transport = std::make_unique<link::SerialTransport>(*v.serial, rate);
    }
    // Only a password given on the command line can be checked now; a file or standard input is
    // checked in panelPassword.
    if (v.password && !isPanelPassword(*v.password))
        return QString::fromUtf8(kPasswordRule);
    return std::nullopt;
}

Result<QString> panelPassword(const LinkRequest &request, Io &io, QTextStream &in)
{
    QString password;
    // The order is --password, then --password-file, then a prompt on `in`. Each source must pass
    // the same six-digit rule.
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

TerminationGuard::TerminationGuard()
{
    // The current actions are saved before install() replaces them, so the destructor puts back
    // what was there before the guard.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], nullptr, &m_previous[i]);
    m_signals.install();
}

TerminationGuard::~TerminationGuard()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
}

PanelLink::PanelLink(Clock &clock, link::ConexaoSession &session, LinkRequest &request, QObject *parent)
    : QObject(parent), m_request(request), m_connector(clock, session), m_modemLink(clock, session)
{
    // The connector's end is always forwarded. The queued connection delivers ended through the
    // event loop rather than inside the emitting call.
    connect(&m_connector, &link::LinkConnector::ended, this, &PanelLink::ended, Qt::QueuedConnection);
    if (!viaModem())
        return;
    connect(&m_modemLink, &link::ModemLink::ended, this, &PanelLink::ended, Qt::QueuedConnection);
    // Dialling starts from here: once the modem reports Ready and is not online, the stored phone
    // number is dialled. Any status from PortFailure upward records the fixed modem message and
    // ends the call. After stopDialling, every status change is ignored.
    connect(&m_modemLink, &link::ModemLink::statusChanged, this, [this](int status) {
        if (m_stopDialling)
            return;
        if (status == link::ModemLink::Ready && !m_modemLink.modem().online()) {
            m_modemLink.IniciaDiscagem(m_request.phone);
        } else if (status >= link::ModemLink::PortFailure) {
            m_modemFailure = QString::fromUtf8(kModemUnavailable);
            emit ended();
        }
    });
}

void PanelLink::open()
{
    if (viaModem()) {
        // The modem command lines come from settings plus the request's init string, and
        // InicializaModem starts the sequence that the status handler continues.
        m_modemLink.setPort(*m_request.transport,
                            link::modemCommandLines(link::modemCommandTextsFromSettings(), m_request.modemInit));
        m_modemLink.setCommandTimeoutMs(m_request.setup.options.modemCommandTimeoutMs);
        m_modemLink.InicializaModem();
    } else {
        // Every other kind hands its transport and connection plan to the connector.
        m_connector.IniciaConexao(*m_request.transport, m_request.plan);
    }
}

void PanelLink::cancel()
{
    if (viaModem())
        m_modemLink.CancelaConexao();
    else
        m_connector.CancelaConexao();
}

QString PanelLink::failureText() const
{
    // For the modem, the recorded port failure takes precedence over ModemLink's own text. An
    // empty reason becomes Desconectado before translation.
    QString why = viaModem() ? (m_modemFailure.isEmpty() ? m_modemLink.failureText() : m_modemFailure)
                             : m_connector.failureText();
    if (why.isEmpty())
        why = QString::fromUtf8(link::situation::Desconectado);
    return link::translatedSituation(why);
}

CallOutcome runPanelCall(link::ConexaoSession &session, PanelLink &panel)
{
    const link::LinkOperation operation = session.setup().operation;
    // The progress bar is drawn only when standard error is a terminal.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    bool succeeded = false;
    bool barShown = false;
    bool interrupted = false;
    QEventLoop loop;
    const QMetaObject::Connection progress =
        QObject::connect(&session, &link::ConexaoSession::progressChanged, [&](qint64 value, qint64 maximum) {
            if (terminal) {
                drawProgress(value, maximum);
                barShown = true;
            }
        });
    const QMetaObject::Connection success =
        QObject::connect(&session, &link::ConexaoSession::succeeded, [&](link::LinkOperation op) {
            // Only the operation the session was configured with counts. Its success asks the
            // session to disconnect, and the loop then ends on panel.ended.
            if (op != operation)
                return;
            succeeded = true;
            session.SolicitaDesconexao();
        });
    QObject::connect(&panel, &PanelLink::ended, &loop, &QEventLoop::quit);

    TerminationGuard termination;
    QTimer hangUpWait;
    hangUpWait.setSingleShot(true);
    QObject::connect(&hangUpWait, &QTimer::timeout, &loop, [&] { loop.quit(); });
    // On the first signal with the link up, disconnection is requested and kHangUpWaitMs (2000 ms)
    // starts, after which the loop quits if ended has not come. With the link down, or on a second
    // signal, std::exchange reports interrupted as already set and the loop quits at once.
    QObject::connect(&termination.requests(), &TerminationSignals::requested, &loop, [&] {
        panel.stopDialling();
        // A second signal does not wait for the panel any longer.
        if (std::exchange(interrupted, true) || !session.linkUp()) {
            loop.quit();
            return;
        }
        session.SolicitaDesconexao();
        hangUpWait.start(kHangUpWaitMs);
    });

    // The connections are made before open(), so no early signal from the call is missed.
    panel.open();
    loop.exec();
    // The lambdas above hold references to this frame.
    QObject::disconnect(progress);
    QObject::disconnect(success);
    // The newline ends the progress line, so later output starts on its own line.
    if (barShown)
        std::fputc('\n', stderr);
    // Interrupted takes precedence even over a success already reported.
    if (interrupted) {
        // What is still under way (a set-up dialogue, a hang-up the panel did
        // not answer in time) ends here.
        panel.cancel();
        return CallOutcome::Interrupted;
    }
    return succeeded ? CallOutcome::Succeeded : CallOutcome::Failed;
}

} // namespace qel::cli
