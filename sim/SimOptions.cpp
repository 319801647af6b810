/*
 * Defines qelsim's command-line options and turns the arguments into a CommandLine holding
 * SimulatorOptions. addOptions() registers the same option set both for the help text and for
 * parsing, so the two always agree. parseCommandLine() reads each option, checks its form and
 * range, and returns an error naming the option and the bad value for the first problem it meets.
 * Options that are not given leave the defaults of SimulatorOptions in place. Fault options come
 * from one table whose member pointers let a single loop both register them and fill the matching
 * FaultTrigger in Faults.
 */
#include "sim/SimOptions.h"

#include "base/ModelCatalogue.h"
#include "sim/NortakUsers.h"
#include "sim/SimControl.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <functional>
#include <vector>

namespace qel::sim {
namespace {

// One fault option: its command-line name, its help, and the Faults member that the parsed WHEN
// value is written to.
struct FaultOption {
    const char *name;
    const char *help;
    FaultTrigger Faults::*trigger;
};

// Each entry becomes an option "--<name> WHEN", in this order in the help.
const FaultOption kFaultOptions[] = {
    {"drop", "The command is carried out but its answer is lost.", &Faults::dropAnswer},
    {"bad-crc", "The answer carries a wrong CRC.", &Faults::badCrc},
    {"bad-check", "IP links: the answer's check byte is wrong (the CRC is right).", &Faults::badCheckByte},
    {"nak", "Serial and modem links: the frame is refused with NAK (0x15) and not carried out.", &Faults::negativeAck},
    {"short-read", "Memory reads answer with half the bytes asked for.", &Faults::shortRead},
    {"disconnect", "The link drops when the frame arrives (TCP closed, modem NO CARRIER, cable: session lost).",
     &Faults::disconnect},
    {"never-answer", "The panel stays silent and does nothing.", &Faults::neverAnswer},
    {"late", "The answer is held back until the next frame arrives, then goes out ahead of that frame's answer.",
     &Faults::lateAnswer},
};

// Decimal, or hexadecimal with 0x.
std::optional<uint> number(const QString &text, uint max)
{
    bool ok = false;
    const QString t = text.trimmed();
    // "0x1F" gives 31 and "0X1f" is read the same way; "255" passes with max 255, but "256", "-1",
    // an empty text or a bare "0x" give nullopt.
    const uint value =
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toUInt(&ok, 16) : t.toUInt(&ok, 10);
    if (!ok || value > max)
        return std::nullopt;
    return value;
}

Error badValue(const QString &option, const QString &value, const QString &expected)
{
    // Yields messages such as: --model: "abc" is not a byte (0-255 or 0x00-0xFF).
    return makeError(QStringLiteral("--%1: \"%2\" is not %3").arg(option, value, expected));
}

} // namespace

static void addOptions(QCommandLineParser &parser)
{
    // With this mode "-tcp 0" is read as "--tcp 0" and not as a group of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")},
        {QStringLiteral("model"), QStringLiteral("Panel model code (default 24)."), QStringLiteral("code")},
        {QStringLiteral("firmware"), QStringLiteral("Firmware version byte, e.g. 0x30 (default)."),
         QStringLiteral("byte")},
        {QStringLiteral("password"), QStringLiteral("Six-digit remote-access password (default 402615)."),
         QStringLiteral("digits")},
        {QStringLiteral("identification"),
         QStringLiteral("Result of a good identification: 80 connected (default), 67 call-back (the panel "
                        "hangs up and calls back; it answers 80 on its own call), 86 needs a newer program; any "
                        "other byte is passed as it is."),
         QStringLiteral("code")},
        {QStringLiteral("no-login-required"),
         QStringLiteral("Carry out commands before the password was given (a real panel ignores them).")},
        {QStringLiteral("mac"),
         QStringLiteral("MAC address for the cloud and the LAN finder (default 00:1A:3F:00:00:01)."),
         QStringLiteral("mac")},
        {QStringLiteral("clock"),
         QStringLiteral("Panel clock, \"yyyy-MM-dd hh:mm:ss\" (default 2024-01-01 12:00:00); it "
                        "stands still unless the program or a control line sets it."),
         QStringLiteral("time")},
        {QStringLiteral("seed"),
         QStringLiteral("Seed of the memory pattern (default 1): the same seed, the same memory."),
         QStringLiteral("n")},
        {QStringLiteral("memory"), QStringLiteral("Load the memory from this file (from address 0; the rest is zero)."),
         QStringLiteral("file")},
        {QStringLiteral("nortak-users"),
         QStringLiteral("Model 37 only: the panel's user list holds Master, Instalador, Cfg Remota and users "
                        "1..N with distinct codes drawn from --seed (N 0..3996). Without it the list holds "
                        "users 1..8, codes 1011..1088."),
         QStringLiteral("n")},
        {QStringLiteral("listen"), QStringLiteral("Address the TCP services listen on (default 127.0.0.1)."),
         QStringLiteral("address")},
        {QStringLiteral("allow-non-loopback"),
         QStringLiteral("Allow a --listen or --discovery address that is not loopback.")},
        {QStringLiteral("tcp"), QStringLiteral("Open the panel's Ethernet port (IP frames); 0 picks a free port."),
         QStringLiteral("port")},
        {QStringLiteral("serial"), QStringLiteral("Open a serial cable on a pseudo-terminal (its path is printed).")},
        {QStringLiteral("modem"), QStringLiteral("Open a Hayes modem on a pseudo-terminal (its path is printed).")},
        {QStringLiteral("phone"), QStringLiteral("Number that reaches the panel through the modem (default 5551234)."),
         QStringLiteral("number")},
        {QStringLiteral("modem-echo"), QStringLiteral("Modem echo after a reset: on (default) or off."),
         QStringLiteral("on|off")},
        {QStringLiteral("modem-guard-ms"), QStringLiteral("Silence after \"+++\" before it escapes (default 100)."),
         QStringLiteral("ms")},
        {QStringLiteral("callback-delay-ms"),
         QStringLiteral("From a call-back hang-up to the first RING (default 200)."), QStringLiteral("ms")},
        {QStringLiteral("ring-interval-ms"), QStringLiteral("Between two RINGs (default 500)."), QStringLiteral("ms")},
        {QStringLiteral("modem-busy"), QStringLiteral("Every number dialled answers BUSY.")},
        {QStringLiteral("receiver"),
         QStringLiteral("Open an IP receiver holding the panel's accounts; 0 picks a free port."),
         QStringLiteral("port")},
        {QStringLiteral("account"),
         QStringLiteral("An account of the panel on the receiver, up to 4 hex digits; \":offline\" after it makes the "
                        "account known but not connected. Repeatable."),
         QStringLiteral("account")},
        {QStringLiteral("receiver-min-variant"),
         QStringLiteral("Lowest link variant the receiver accepts in 227 (default 69)."), QStringLiteral("n")},
        {QStringLiteral("receiver-refuse-app"), QStringLiteral("The receiver answers 0 to the application frame 224.")},
        {QStringLiteral("receiver-company"),
         QStringLiteral("Monitoring-company code the receiver requires in 234 (default: any)."),
         QStringLiteral("code")},
        {QStringLiteral("receiver-link-fails"), QStringLiteral("The receiver answers 0 to the set-link frame 228.")},
        {QStringLiteral("cloud"), QStringLiteral("Open the cloud service; 0 picks a free port."),
         QStringLiteral("port")},
        {QStringLiteral("cloud-key"),
         QStringLiteral("16-character AES key of encrypted cloud frames (default: the settings key ChaveAES)."),
         QStringLiteral("key")},
        {QStringLiteral("cloud-offline"), QStringLiteral("The cloud answers 0xFD: the panel is not connected.")},
        {QStringLiteral("cloud-first-attempt"),
         QStringLiteral(
             "First MAC-request attempt the cloud answers (default 1; 2 ignores the first; 3 never answers)."),
         QStringLiteral("n")},
        {QStringLiteral("discovery"),
         QStringLiteral("Answer the LAN finder's probe on this address (port 9009 unless \":port\" follows)."),
         QStringLiteral("address[:port]")},
        {QStringLiteral("latency-ms"), QStringLiteral("Delay before every answer."), QStringLiteral("ms")},
        {QStringLiteral("wrong-model"), QStringLiteral("Status answers report this model code."),
         QStringLiteral("code")},
        {QStringLiteral("verbose"), QStringLiteral("Print every command received on standard error.")},
        {QStringLiteral("no-stdin"),
         QStringLiteral("Do not read standard input: no control lines, and no end when it closes (run until "
                        "killed).")},
    });
    // Every fault option takes a value, and its help gains the WHEN syntax that
    // FaultTrigger::parse accepts.
    for (const FaultOption &fault : kFaultOptions)
        parser.addOption({QString::fromLatin1(fault.name),
                          QString::fromLatin1(fault.help) + QStringLiteral(" WHEN: all, N (the Nth exchange) or N+."),
                          QStringLiteral("when")});
}

QString commandLineHelp()
{
    // This parser is built only for its help text; no arguments are parsed here.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "qelsim: a simulated QEL panel, with the IP receiver, cloud service and modem that reach it.\n"
            "Everything listens on 127.0.0.1 unless told otherwise. Exchanges are numbered from 1, one per intact\n"
            "frame the panel receives on any link; the fault options name them.\n"
            "The first lines printed say what listens where, one per link:\n"
            "  panel model=<code> firmware=0x<hex> mac=<mac> memory=<bytes>\n"
            "  tcp <address:port> | serial <pty> | modem <pty> phone=<number>\n"
            "  receiver <address:port> accounts=<list> | cloud <address:port> mac=<mac> | discovery <address:port>\n"
            "followed by the line \"ready\". qelsim runs until it is killed or its standard input closes.\n"
            "\n"
            "Control lines: after \"ready\", each line read from standard input changes the panel's live state\n"
            "and is answered by one line on standard output, \"ok ...\" or \"error: ...\" (blank lines and lines\n"
            "starting with # get no answer). Zones run from 1 to 48 (64 on model 65, 250 on model 37), trouble\n"
            "bits from 0, partitions A-B (A on model 54, A-D on model 65, A-H on model 37):\n") +
        controlLinesHelp() +
        QStringLiteral("Example: run qelsim --tcp 0 at a terminal and type \"open 5\"; from a script, keep the\n"
                       "input open after the lines: { echo 'open 5'; echo 'siren on'; cat; } | qelsim --tcp 0"));
    addOptions(parser);
    QString help = parser.helpText();
    // The Usage line starts with the program name Qt reports; this replaces that first word with
    // "qelsim", whatever the executable is called.
    help.replace(QRegularExpression(QStringLiteral("^Usage: \\S*")), QStringLiteral("Usage: qelsim"));
    return help;
}

Result<CommandLine> parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // The parser takes the first element as the program name, so a name is put in front of
    // arguments, which do not include one. Unknown options and missing values come back as Qt's
    // error text.
    if (!parser.parse(QStringList{QStringLiteral("qelsim")} + arguments))
        return makeError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return makeError(QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());

    CommandLine line;
    // Help is only recorded here; the remaining options are still checked and the caller decides
    // what to do with it.
    line.help = parser.isSet(QStringLiteral("help"));
    line.watchStdin = !parser.isSet(QStringLiteral("no-stdin"));
    SimulatorOptions &o = line.options;

    // An option that is not given returns success without calling apply, so the default stays. A
    // given value must pass number() with max 255 before apply receives it as a byte.
    auto byteOption = [&](const char *name, auto apply) -> Status {
        const QString key = QString::fromLatin1(name);
        if (!parser.isSet(key))
            return {};
        const auto value = number(parser.value(key), 255);
        if (!value)
            return badValue(key, parser.value(key), QStringLiteral("a byte (0-255 or 0x00-0xFF)"));
        apply(static_cast<std::uint8_t>(*value));
        return {};
    };
    // Like byteOption, but with a bound chosen per option: 65535 for ports, and so on.
    auto intOption = [&](const char *name, uint max, auto apply) -> Status {
        const QString key = QString::fromLatin1(name);
        if (!parser.isSet(key))
            return {};
        const auto value = number(parser.value(key), max);
        if (!value)
            return badValue(key, parser.value(key), QStringLiteral("a number up to %1").arg(max));
        apply(*value);
        return {};
    };
    // Every check runs while the vector is built, in the listed order, and each valid value is
    // applied at once; the loop below then returns the first failure in that order.
    const std::vector<Status> checks = {
        byteOption("model", [&](std::uint8_t v) { o.panel.model = v; }),
        byteOption("firmware", [&](std::uint8_t v) { o.panel.firmware = v; }),
        byteOption("identification", [&](std::uint8_t v) { o.panel.identification = v; }),
        byteOption("wrong-model", [&](std::uint8_t v) { o.faults.wrongModel = v; }),
        intOption("tcp", 65535, [&](uint v) { o.tcpPort = static_cast<quint16>(v); }),
        intOption("receiver", 65535, [&](uint v) { o.receiverPort = static_cast<quint16>(v); }),
        intOption("cloud", 65535, [&](uint v) { o.cloudPort = static_cast<quint16>(v); }),
        intOption("receiver-min-variant", 255, [&](uint v) { o.receiverMinimumVariant = static_cast<int>(v); }),
        intOption("cloud-first-attempt", 255, [&](uint v) { o.cloudFirstAnsweredAttempt = static_cast<int>(v); }),
        intOption("latency-ms", 600000, [&](uint v) { o.faults.latencyMs = static_cast<int>(v); }),
        intOption("modem-guard-ms", 60000, [&](uint v) { o.modemOptions.guardMs = static_cast<int>(v); }),
        intOption("callback-delay-ms", 600000, [&](uint v) { o.modemOptions.callBackDelayMs = static_cast<int>(v); }),
        intOption("ring-interval-ms", 60000, [&](uint v) { o.modemOptions.ringIntervalMs = static_cast<int>(v); }),
        intOption("nortak-users", static_cast<uint>(kNortakMaxUsers),
                  [&](uint v) { o.nortakUsers = static_cast<int>(v); }),
    };
    for (const Status &s : checks) {
        if (!s)
            return s.error();
    }
    // Checked after --model has been applied, so "--nortak-users 5" with the model left at its
    // default, or at any model other than model::QELNortak, fails. "--nortak-users 0" always
    // passes.
    if (o.nortakUsers && o.panel.model != model::QELNortak)
        return makeError(
            QStringLiteral("--nortak-users: only model 37 keeps a user list (--model %1)").arg(o.panel.model));

    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // Base 0 follows C rules, so "0x10" and "16" both give 16, and a leading zero means octal:
        // "010" gives 8.
        o.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok, 0);
        if (!ok)
            return badValue(QStringLiteral("seed"), parser.value(QStringLiteral("seed")), QStringLiteral("a number"));
    }
    if (parser.isSet(QStringLiteral("password"))) {
        const QString password = parser.value(QStringLiteral("password"));
        static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
        // Any six hexadecimal digits pass; the value is stored uppercased, so "4a0b1c" is kept as
        // "4A0B1C".
        if (!sixHex.match(password).hasMatch())
            return badValue(QStringLiteral("password"), password, QStringLiteral("six hexadecimal digits"));
        o.panel.password = password.toUpper();
    }
    // Set on every run: true unless --no-login-required is given.
    o.panel.requireIdentification = !parser.isSet(QStringLiteral("no-login-required"));
    if (parser.isSet(QStringLiteral("mac"))) {
        const auto mac = parseMac(parser.value(QStringLiteral("mac")));
        if (!mac)
            return badValue(QStringLiteral("mac"), parser.value(QStringLiteral("mac")),
                            QStringLiteral("a MAC address"));
        o.panel.mac = *mac;
    }
    if (parser.isSet(QStringLiteral("clock"))) {
        const QDateTime clock =
            QDateTime::fromString(parser.value(QStringLiteral("clock")), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Times outside 2000-2099 are refused, as is any text that does not match the format
        // exactly.
        if (!clock.isValid() || clock.date().year() < 2000 || clock.date().year() > 2099)
            return badValue(QStringLiteral("clock"), parser.value(QStringLiteral("clock")),
                            QStringLiteral("a time \"yyyy-MM-dd hh:mm:ss\" between 2000 and 2099"));
        // Keeps the typed date and time fields but marks them as UTC, so the host's time zone does
        // not shift the panel's clock.
        o.panel.clock = QDateTime(clock.date(), clock.time(), Qt::UTC);
    }
    o.memoryFile = parser.value(QStringLiteral("memory"));

    if (parser.isSet(QStringLiteral("listen"))) {
        o.listenAddress = QHostAddress(parser.value(QStringLiteral("listen")));
        // A text that does not parse as an address gives a null QHostAddress. Only the address is
        // stored here; the loopback rule is left to whatever reads allowNonLoopback.
        if (o.listenAddress.isNull())
            return badValue(QStringLiteral("listen"), parser.value(QStringLiteral("listen")),
                            QStringLiteral("an IP address"));
    }
    o.allowNonLoopback = parser.isSet(QStringLiteral("allow-non-loopback"));
    o.serial = parser.isSet(QStringLiteral("serial"));
    o.modem = parser.isSet(QStringLiteral("modem"));
    // The phone number is replaced only when given; otherwise the default stays.
    if (parser.isSet(QStringLiteral("phone")))
        o.phone = parser.value(QStringLiteral("phone"));
    if (parser.isSet(QStringLiteral("modem-echo"))) {
        // Lowercased first, so "ON" and "Off" are accepted; the error shows the lowercased text.
        const QString echo = parser.value(QStringLiteral("modem-echo")).toLower();
        if (echo != QLatin1String("on") && echo != QLatin1String("off"))
            return badValue(QStringLiteral("modem-echo"), echo, QStringLiteral("on or off"));
        o.modemOptions.echo = echo == QLatin1String("on");
    }
    o.modemOptions.busy = parser.isSet(QStringLiteral("modem-busy"));

    static const QRegularExpression accountPattern(QStringLiteral("^([0-9A-Fa-f]{1,4})(:offline)?$"));
    // Each --account is handled in the order given. "1a2b:offline" is stored as "1A2B" and not
    // connected; "12345" is refused for having five digits.
    for (const QString &account : parser.values(QStringLiteral("account"))) {
        const QRegularExpressionMatch m = accountPattern.match(account);
        if (!m.hasMatch())
            return badValue(QStringLiteral("account"), account,
                            QStringLiteral("up to 4 hex digits, optionally :offline"));
        o.accounts.append(AccountOption{m.captured(1).toUpper(), m.captured(2).isEmpty()});
    }
    o.receiverRefusesApplication = parser.isSet(QStringLiteral("receiver-refuse-app"));
    // Left empty when the option is absent; the help reads that as any company being accepted.
    o.receiverCompanyCode = parser.value(QStringLiteral("receiver-company"));
    if (o.receiverCompanyCode.size() > 5)
        return badValue(QStringLiteral("receiver-company"), o.receiverCompanyCode,
                        QStringLiteral("up to 5 characters"));
    o.receiverLinkFails = parser.isSet(QStringLiteral("receiver-link-fails"));

    if (parser.isSet(QStringLiteral("cloud-key"))) {
        o.cloudKey = parser.value(QStringLiteral("cloud-key")).toLatin1();
        if (o.cloudKey.size() != 16)
            return badValue(QStringLiteral("cloud-key"), QStringLiteral("(hidden)"), QStringLiteral("16 characters"));
    }
    o.cloudPanelOffline = parser.isSet(QStringLiteral("cloud-offline"));

    if (parser.isSet(QStringLiteral("discovery"))) {
        const QString text = parser.value(QStringLiteral("discovery"));
        static const QRegularExpression withPort(QStringLiteral("^(.+):(\\d+)$"));
        const QRegularExpressionMatch m = withPort.match(text);
        QString host = text;
        // A text containing "::" is never split, so "::1" is read whole as an IPv6 address and not
        // as host ":" with port 1. Without a port, discoveryPort keeps its default.
        if (m.hasMatch() && !text.contains(QLatin1String("::"))) {
            host = m.captured(1);
            const auto port = number(m.captured(2), 65535);
            if (!port)
                return badValue(QStringLiteral("discovery"), text, QStringLiteral("address[:port]"));
            o.discoveryPort = static_cast<quint16>(*port);
        }
        const QHostAddress address(host);
        if (address.isNull())
            return badValue(QStringLiteral("discovery"), text, QStringLiteral("address[:port]"));
        o.discoveryAddress = address;
    }

    for (const FaultOption &fault : kFaultOptions) {
        const QString key = QString::fromLatin1(fault.name);
        if (!parser.isSet(key))
            continue;
        // "--drop 3", for example, puts the parsed trigger into o.faults.dropAnswer through the
        // table's member pointer.
        const auto trigger = FaultTrigger::parse(parser.value(key));
        if (!trigger)
            return badValue(key, parser.value(key), QStringLiteral("all, N or N+"));
        o.faults.*(fault.trigger) = *trigger;
    }
    o.verbose = parser.isSet(QStringLiteral("verbose"));
    return line;
}

} // namespace qel::sim
