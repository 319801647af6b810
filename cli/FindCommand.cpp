/*
 * Turns the find options into scanner settings and picks the subnet to scan, from --prefix or from
 * the one local subnet found. It then runs the scanner inside a local event loop that its finished
 * signal ends, and prints the panels it found as aligned lines or as a JSON array. Every refusal,
 * including a scan that cannot start, exits with 2, and a scan that ran exits with 0 whether or
 * not anything answered.
 */
#include "cli/FindCommand.h"

#include "base/Clock.h"
#include "link/setup/LocalSubnets.h"
#include "link/setup/PanelScanner.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qel::cli {

namespace {

// Prints the reason and then the whole usage text, so that every refusal in runFind reads alike
// and returns 2.
int usageError(Io &io, const QString &why)
{
    io.err << "qelctl find: " << why << '\n' << kFindUsage << '\n';
    return 2;
}

// Gives nullopt for absent text, for text that is not a whole number, and for values outside
// 1..maximum. With maximum 65535, "0" and "70000" both give nullopt and "443" gives 443.
std::optional<int> positive(const std::optional<QString> &text, int maximum)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    return ok && value > 0 && value <= maximum ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int runFind(const QStringList &args, Io &io)
{
    OptionParser options(args);
    const bool json = options.flag(QStringLiteral("--json"));
    const std::optional<QString> prefixText = options.value(QStringLiteral("--prefix"));
    const std::optional<QString> portText = options.value(QStringLiteral("--port"));
    const std::optional<QString> timeoutText = options.value(QStringLiteral("--timeout"));
    if (!options.errors().isEmpty())
        return usageError(io, options.errors().join(QStringLiteral(", ")));
    if (!options.rest().isEmpty())
        return usageError(io, QStringLiteral("unexpected ") + options.rest().join(QLatin1Char(' ')));

    link::PanelScanner::Options scan;
    if (portText) {
        // Reached only when --port was given, so an absent option keeps the scanner's own default;
        // nullopt here means a bad value.
        const std::optional<int> port = positive(portText, 65535);
        if (!port)
            return usageError(io, QStringLiteral("--port takes 1 to 65535"));
        scan.port = static_cast<quint16>(*port);
    }
    if (timeoutText) {
        const std::optional<int> timeout = positive(timeoutText, 60000);
        if (!timeout)
            return usageError(io, QStringLiteral("--timeout takes 1 to 60000 milliseconds"));
        scan.timeoutMs = *timeout;
    }
    // Found even when --prefix is given, because the matching subnet supplies this machine's own
    // address.
    const QList<link::LocalSubnet> subnets = link::scanSubnets(link::localAdapters());
    if (prefixText) {
        if (!link::isSubnetPrefix(*prefixText))
            return usageError(io, QStringLiteral("--prefix takes three groups and a dot, as 192.168.0."));
        scan.prefix = *prefixText;
        // A prefix that matches no local subnet leaves ownAddress unchanged and is still scanned;
        // with several matches the last one wins.
        for (const link::LocalSubnet &subnet : subnets) {
            if (subnet.prefix == scan.prefix)
                scan.ownAddress = subnet.ownAddress;
        }
    } else if (subnets.size() == 1) {
        // A single connected subnet is scanned without asking.
        scan.prefix = subnets[0].prefix;
        scan.ownAddress = subnets[0].ownAddress;
    } else {
        // With zero subnets or several, each one is listed as "prefix (adapter, address)" so that
        // the message names the choices.
        QStringList offered;
        for (const link::LocalSubnet &subnet : subnets)
            offered << QStringLiteral("%1 (%2, %3)").arg(subnet.prefix, subnet.adapter, subnet.ownAddress);
        return usageError(io, subnets.isEmpty() ? QStringLiteral("no connected Ethernet adapter; give --prefix")
                                                : QStringLiteral("several subnets; give --prefix, one of: ") +
                                                      offered.join(QStringLiteral(", ")));
    }

    SystemClock clock;
    link::PanelScanner scanner(clock);
    // The loop runs until the scanner emits finished, so the scan's work is serviced while runFind
    // waits.
    QEventLoop loop;
    QObject::connect(&scanner, &link::PanelScanner::finished, &loop, &QEventLoop::quit);
    // Progress goes to err and only in text mode, so out holds nothing but results.
    if (!json) {
        io.err << "scanning " << scan.prefix << "0-254 on port " << scan.port << '\n';
        // Flushed so the line shows before the scan starts.
        io.err.flush();
    }
    if (!scanner.start(scan))
        return usageError(io, QStringLiteral("cannot scan ") + scan.prefix);
    loop.exec();

    if (json) {
        QJsonArray found;
        for (const link::FoundPanel &panel : scanner.found()) {
            found.append(QJsonObject{{QStringLiteral("host"), panel.host},
                                     {QStringLiteral("address"), panel.address},
                                     {QStringLiteral("mac"), panel.mac}});
        }
        // An empty result prints an empty JSON array.
        io.out << QString::fromUtf8(QJsonDocument(found).toJson(QJsonDocument::Indented));
        return 0;
    }
    for (const link::FoundPanel &panel : scanner.found())
        io.out << panel.address.leftJustified(16) << panel.mac << '\n';
    // The count goes to err, so out can be piped as a plain list.
    io.err << scanner.found().size() << " panel(s) found\n";
    return 0;
}

} // namespace qel::cli
