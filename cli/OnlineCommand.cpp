/*
 * Drives one online session with a panel for `qelctl online`: show its status once, watch it, or
 * send exactly one command and report the outcome. parseRequest turns the arguments into an
 * OnlineRequest. runOnlineWithInput adds the panel password and session options, and OnlineRun
 * then owns the session, the panel link and the online core on its own event loop. OnlineRun moves
 * through its phases in order: Connecting, FirstPoll, optionally ReadingBypass, then Watching or
 * CommandSent, and finally HangingUp. status() turns the core's view into a StatusReport, printed
 * by printStatusText or statusJson, and --watch prints what changes() finds between successive
 * reports. Exit codes are 0, 1 for the link, 2 for usage or configuration, and kNotDone when the
 * panel refused or nothing was sent.
 */
#include "cli/OnlineCommand.h"

#include "base/Clock.h"
#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/TextHelpers.h"
#include "cli/PanelLink.h"
#include "link/codec/Commands.h"
#include "link/session/ConexaoSession.h"
#include "online/BypassSelection.h"
#include "online/OnlineCore.h"
#include "online/OnlineFamilies.h"
#include "online/OnlineStatus.h"
#include "shell/TerminationSignals.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace qel::cli {
namespace {

using online::FramePage;
using online::MezvinChoice;
using online::OnlineCore;
using online::OnlineVariant;

// What the command does once the first poll is in.
enum class Action { Status, Watch, Arm, Disarm, Bypass, Output, ClearAlarms, SetClock, Line, Reset, FirmwareDownload };

// Exit codes beyond 0 (done), 1 (the link) and 2 (usage).
constexpr int kNotDone = 3;

// The panel reports the siren and PGM 1..3 of the common page from this
// firmware on, and its bypasses from kBypassReadFirmware on.
constexpr std::uint8_t kFunctionsFirmware = 0x12;
// Besides this firmware, Novo panels always have their bypasses read; GPRS never does (see
// firstPollDone).
constexpr std::uint8_t kBypassReadFirmware = 0x30;
// QEL Mezvin shows its wireless sensors above this firmware; downloads
// come in two variants from kDownloadVariantFirmware on.
constexpr std::uint8_t kSensorsAboveFirmware = 0x18;
constexpr std::uint8_t kDownloadVariantFirmware = 0x18;
// QEL Nortak reports the state of its outputs 1..17 (its own and the
// expanders'); its wireless outputs 18..32 it only switches.
constexpr int kNortakReportedOutputs = 17;
// The status answers that close a poll cycle.
constexpr std::uint8_t kReadStatus = 23;
constexpr std::uint8_t kReadGprsStatus = 31;

// --reset's words and the options they send.
struct ResetWord {
    const char *word;
    std::uint8_t option;
};
// Maps each --reset word to the option byte it sends. Only the programming reset also needs --yes.
constexpr ResetWord kResetWords[] = {
    {"users", 2}, {"zones", 3}, {"bus-devices", 4}, {"wireless", 7}, {"programming", online::kResetProgramming},
};

struct OnlineRequest {
    LinkRequest link;
    Action action = Action::Status;
    bool json = false;
    QString command;             // as given, for the outcome: "arm A", "bypass 3,12"
    std::uint8_t partitions = 0; // arm/disarm: bit p = partition p; 0 = "all"
    bool stay = false;           // QEL Mezvin: the stay variant of the partitions
    QList<int> zones;            // bypass; empty: none
    // 1-based and checked against onlineOutputCount in parseRequest.
    int output = 0;
    bool on = false;                // --output, --line
    std::optional<QDateTime> clock; // set-clock; nothing: the computer's time when it is sent
    // One of the options in kResetWords.
    std::uint8_t resetOption = 0;
    bool beta = false; // the firmware download's BETA variant
};

// Taken from the layout of the model's online variant.
int partitionCount(std::uint8_t model)
{
    return online::variantLayout(online::onlineVariant(model)).partitions;
}

// 0 gives 'A' and 2 gives 'C'. The caller keeps p below the partition count.
QChar partitionLetter(int p)
{
    return QLatin1Char(static_cast<char>('A' + p));
}

// "A", "A, B" for the bits of `mask`.
QString partitionList(std::uint8_t mask, int partitions)
{
    QStringList letters;
    for (int p = 0; p < partitions; ++p) {
        if (mask & (1u << p))
            letters << partitionLetter(p);
    }
    return letters.join(QStringLiteral(", "));
}

QString onOffText(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// An output as the command names it: "PGM 2", or on QEL Nortak the tag with
// the page's caption, "output 2 (PGM1 do MDP1)".
QString outputName(std::uint8_t model, int n)
{
    if (online::onlineVariant(model) == OnlineVariant::Nortak)
        return QStringLiteral("output %1 (%2)").arg(n).arg(online::nortakOutputCaption(n));
    return QStringLiteral("PGM %1").arg(n);
}

// "--output N on|off" takes two words and "--set-clock" an optional one, which
// the option parser does not read: they are taken out first.
struct SpecialOptions {
    std::optional<QStringList> output; // N and the state, as given
    // The outer optional is empty when --set-clock was not given; the inner one is empty when it
    // was given without a time.
    std::optional<std::optional<QString>> setClock;
    QStringList rest;
    QString error;
};

// --output takes the next two words whatever they are, so "--output 2 on" needs two words after
// it. --set-clock takes its time from "--set-clock=TIME" or from the next word unless that word
// begins with "--". Each of the two may appear once, and everything else goes to `rest` in its
// original order.
SpecialOptions takeSpecialOptions(const QStringList &args)
{
    SpecialOptions s;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--output")) {
            if (s.output || i + 2 >= args.size()) {
                s.error = s.output ? QStringLiteral("give --output once") : QStringLiteral("--output N on|off");
                return s;
            }
            s.output = QStringList{args[i + 1], args[i + 2]};
            i += 2;
        } else if (a == QLatin1String("--set-clock") || a.startsWith(QLatin1String("--set-clock="))) {
            if (s.setClock) {
                s.error = QStringLiteral("give --set-clock once");
                return s;
            }
            if (a != QLatin1String("--set-clock"))
                s.setClock = std::optional<QString>(a.mid(a.indexOf(QLatin1Char('=')) + 1));
            else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                s.setClock = std::optional<QString>(args[++i]);
            else
                s.setClock = std::optional<QString>();
        } else {
            s.rest << a;
        }
    }
    return s;
}

// The partitions PART names for the model: 0 for "all". QEL Nortak also
// takes several letters, "A,C".
std::optional<std::uint8_t> parsePartition(const QString &text, std::uint8_t model)
{
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return std::uint8_t{0};
    const bool several = online::onlineVariant(model) == OnlineVariant::Nortak;
    const QStringList words = several ? text.toUpper().split(QLatin1Char(',')) : QStringList{text.toUpper()};
    std::uint8_t mask = 0;
    for (const QString &word : words) {
        const QString letter = word.trimmed();
        if (letter.size() != 1)
            return std::nullopt;
        const int p = letter.at(0).unicode() - 'A';
        if (p < 0 || p >= partitionCount(model))
            return std::nullopt;
        mask = static_cast<std::uint8_t>(mask | (1u << p));
    }
    return mask;
}

// QEL Mezvin's PART: all, A, B, stay, stay-A, stay-B (QEL Drumel: all and
// stay); the partitions as parsePartition gives them and the stay flag.
std::optional<std::pair<std::uint8_t, bool>> parseMezvinChoice(const QString &text, std::uint8_t model)
{
    QString word = text.toLower();
    const bool stay = word == QLatin1String("stay") || word.startsWith(QLatin1String("stay-"));
    if (stay)
        word = word == QLatin1String("stay") ? QStringLiteral("all") : word.mid(5);
    if (model == model::QELDrumel && word != QLatin1String("all"))
        return std::nullopt;
    const std::optional<std::uint8_t> partitions = parsePartition(word, model);
    if (!partitions)
        return std::nullopt;
    return std::make_pair(*partitions, stay);
}

// The help line shown when PART does not parse, worded for the variant and the model.
QString partitionUsage(std::uint8_t model)
{
    switch (online::onlineVariant(model)) {
    case OnlineVariant::Mezvin:
        return model == model::QELDrumel ? QStringLiteral("PART: all or stay (QEL Drumel has no partitions)")
                                         : QStringLiteral("PART: all, A, B, stay, stay-A or stay-B");
    case OnlineVariant::Nortak:
        return QStringLiteral("PART: partitions A to H, one or several (A,C), or all");
    default:
        return partitionCount(model) > 2 ? QStringLiteral("PART: A, B, C, D or all")
                                         : QStringLiteral("PART: A, B or all");
    }
}

// "1 to 12 and 25 to 48": the runs of the zone numbers.
QString zoneRanges(const std::vector<int> &zones)
{
    QStringList runs;
    for (std::size_t i = 0; i < zones.size();) {
        std::size_t j = i;
        while (j + 1 < zones.size() && zones[j + 1] == zones[j] + 1)
            ++j;
        runs << QStringLiteral("%1 to %2").arg(zones[i]).arg(zones[j]);
        i = j + 1;
    }
    return runs.join(QStringLiteral(" and "));
}

// Reads the options; an error message when they do not make a request.
std::variant<OnlineRequest, QString> parseRequest(const QStringList &args)
{
    SpecialOptions special = takeSpecialOptions(args);
    if (!special.error.isEmpty())
        return special.error;
    OptionParser options(special.rest);
    const LinkOptionValues linkOptions = takeLinkOptions(options);
    const bool json = options.flag(QStringLiteral("--json"));
    const bool watch = options.flag(QStringLiteral("--watch"));
    const auto arm = options.value(QStringLiteral("--arm"));
    const auto disarm = options.value(QStringLiteral("--disarm"));
    const auto bypass = options.value(QStringLiteral("--bypass"));
    const bool clearAlarms = options.flag(QStringLiteral("--clear-alarms"));
    const auto line = options.value(QStringLiteral("--line"));
    const auto reset = options.value(QStringLiteral("--reset"));
    const bool download = options.flag(QStringLiteral("--firmware-download"));
    const bool beta = options.flag(QStringLiteral("--beta"));
    const bool yes = options.flag(QStringLiteral("--yes"));
    // Unknown options and stray words are reported together in one message.
    if (!options.errors().isEmpty() || !options.rest().isEmpty())
        return QStringLiteral("unexpected ") + (options.errors() + options.rest()).join(QStringLiteral(", "));

    OnlineRequest request;
    request.json = json;
    link::SessionSetup &s = request.link.setup;
    // Applied before anything else reads the model, since the variant and every model-based check
    // below depend on it.
    if (auto error = applyPanelOptions(linkOptions, request.link))
        return *error;
    const OnlineVariant variant = online::onlineVariant(s.model);
    const QString model = QStringLiteral("%1 (%2)").arg(ModelName(s.model)).arg(s.model);

    // The --watch flag is not counted, so "--watch" alone is valid but "--watch --arm A" is
    // refused below.
    const int commands = int(arm.has_value()) + int(disarm.has_value()) + int(bypass.has_value()) +
                         int(special.output.has_value()) + int(clearAlarms) + int(special.setClock.has_value()) +
                         int(line.has_value()) + int(reset.has_value()) + int(download);
    if (commands > 1)
        return QStringLiteral("give one command: --arm, --disarm, --bypass, --output, --clear-alarms, --set-clock, "
                              "--line, --reset or --firmware-download");
    if (watch && commands > 0)
        return QStringLiteral("--watch takes no command");
    // The GPRS communicator may only be given --output or --line; any other command raises the
    // count above that allowance.
    if (variant == OnlineVariant::Gprs && commands > int(special.output.has_value()) + int(line.has_value()))
        return QStringLiteral("%1 takes --output 1 on|off and --line on|off only").arg(model);
    if (line && variant != OnlineVariant::Gprs)
        return QStringLiteral("--line: %1 has no line switch (the GPRS communicator has)").arg(model);
    if (reset && variant != OnlineVariant::Mezvin)
        return QStringLiteral("--reset: %1 has no resets (QEL Mezvin and QEL Drumel have)").arg(model);
    if (download && variant != OnlineVariant::Mezvin && variant != OnlineVariant::Nortak)
        return QStringLiteral("--firmware-download: %1 does not download firmware over the link").arg(model);
    if (beta && !download)
        return QStringLiteral("--beta goes with --firmware-download");
    if (beta && variant != OnlineVariant::Mezvin)
        return QStringLiteral("--beta: %1 has one firmware download only").arg(model);
    if (watch)
        request.action = Action::Watch;
    // On QEL Mezvin PART may carry the stay variant; the other variants take only partition
    // letters or all.
    if (arm || disarm) {
        const QString &part = arm ? *arm : *disarm;
        if (variant == OnlineVariant::Mezvin) {
            const auto mezvin = parseMezvinChoice(part, s.model);
            if (!mezvin)
                return partitionUsage(s.model);
            request.partitions = mezvin->first;
            request.stay = mezvin->second;
        } else {
            const std::optional<std::uint8_t> partitions = parsePartition(part, s.model);
            if (!partitions)
                return partitionUsage(s.model);
            request.partitions = *partitions;
        }
        request.action = arm ? Action::Arm : Action::Disarm;
        request.command = (arm ? QStringLiteral("arm ") : QStringLiteral("disarm ")) + part;
    }
    if (bypass) {
        request.action = Action::Bypass;
        request.command = QStringLiteral("bypass ") + *bypass;
        // "none" (any case) leaves `zones` empty, which startCommand sends as clearing the
        // bypasses. Otherwise zones are kept in the order given, with repeats dropped.
        if (bypass->compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
            // The zones of the page: QEL Drumel has none from 13 to 24.
            std::vector<int> valid;
            if (variant == OnlineVariant::Mezvin || variant == OnlineVariant::Nortak) {
                valid = online::onlineZoneNumbers(s.model);
            } else {
                for (int z = 1; z <= online::onlineZoneCount(s.model); ++z)
                    valid.push_back(z);
            }
            for (const QString &word : bypass->split(QLatin1Char(','))) {
                bool ok = false;
                const int zone = word.trimmed().toInt(&ok);
                if (!ok || std::find(valid.begin(), valid.end(), zone) == valid.end())
                    return QStringLiteral("--bypass ZONES: zone numbers %1 separated by commas, or none")
                        .arg(zoneRanges(valid));
                if (!request.zones.contains(zone))
                    request.zones << zone;
            }
        }
    }
    // The state must be exactly "on" or "off" in lower case, and N must be between 1 and the
    // model's output count.
    if (special.output) {
        const int count = online::onlineOutputCount(s.model);
        bool ok = false;
        const int n = special.output->at(0).toInt(&ok);
        const QString state = special.output->at(1);
        if (!ok || n < 1 || n > count || (state != QLatin1String("on") && state != QLatin1String("off")))
            return count == 1 ? QStringLiteral("--output N on|off: N is 1")
                              : QStringLiteral("--output N on|off: N from 1 to %1").arg(count);
        request.action = Action::Output;
        request.output = n;
        request.on = state == QLatin1String("on");
        request.command = QStringLiteral("output %1 %2").arg(n).arg(state);
    }
    if (line) {
        if (*line != QLatin1String("on") && *line != QLatin1String("off"))
            return QStringLiteral("--line on|off");
        request.action = Action::Line;
        request.on = *line == QLatin1String("on");
        request.command = QStringLiteral("line ") + *line;
    }
    // The word must match one of kResetWords exactly, in lower case.
    if (reset) {
        const auto word = std::find_if(std::begin(kResetWords), std::end(kResetWords),
                                       [&](const ResetWord &w) { return *reset == QLatin1String(w.word); });
        if (word == std::end(kResetWords))
            return QStringLiteral("--reset users|zones|bus-devices|wireless|programming");
        if (word->option == online::kResetProgramming && !yes)
            return QStringLiteral("--reset programming wipes the panel's whole programming: give --yes as well; "
                                  "nothing was sent");
        request.action = Action::Reset;
        request.resetOption = word->option;
        request.command = QStringLiteral("reset ") + *reset;
    }
    // Refused without --yes before any connection is made, so nothing reaches the panel.
    if (download) {
        if (!yes)
            return QStringLiteral("--firmware-download replaces the panel's firmware and restarts it: give --yes as "
                                  "well; nothing was sent");
        request.action = Action::FirmwareDownload;
        request.beta = beta;
        request.command = beta ? QStringLiteral("firmware-download --beta") : QStringLiteral("firmware-download");
    }
    if (clearAlarms) {
        request.action = Action::ClearAlarms;
        request.command = QStringLiteral("clear-alarms");
    }
    // Without a time `clock` stays empty, and startCommand uses the computer's time at the moment
    // it sends.
    if (special.setClock) {
        request.action = Action::SetClock;
        request.command = QStringLiteral("set-clock");
        if (*special.setClock) {
            const QDateTime when = QDateTime::fromString(**special.setClock, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
            // The panel keeps the year as two digits after 2000.
            if (!when.isValid() || when.date().year() < 2000 || when.date().year() > 2099)
                return QStringLiteral("--set-clock TIME: yyyy-MM-ddThh:mm:ss, years 2000 to 2099");
            request.clock = when;
            request.command += QLatin1Char(' ') + **special.setClock;
        }
    }

    // Connect opens the session only. The core started after connecting does the polling and the
    // commands, and maximumConnectionMs is asked for with 0.
    if (auto error = applyLinkOptions(linkOptions, request.link))
        return *error;
    s.operation = link::LinkOperation::Connect;
    s.clientName = QStringLiteral("qelctl");
    s.maximumConnectionMs = link::maximumConnectionMs(0);
    return request;
}

// QEL Mezvin's "Status" page and wireless sensors.
// Each item is empty while the panel has not reported it.
struct MezvinReport {
    std::optional<std::vector<int>> wirelessZones;
    bool sensorsShown = false; // above firmware 0x18
    std::optional<online::WirelessSensors> sensors;
    std::optional<online::NetworkCard> network;
    std::optional<online::Cellular> cellular;
    std::optional<online::MezvinBusDevices> bus;
    // Overwritten by status() with the model's bus device count; it caps the keypad and receiver
    // numbers listed.
    int busCount = 4;
    std::optional<online::Connections> connections;
};

// What a status shows, in the units a script reads.
struct StatusReport {
    std::uint8_t model = 0;
    OnlineVariant variant = OnlineVariant::Common;
    QString modelText, firmware, panelDate, panelTime, weekday, supply, battery;
    double supplyVolts = 0, batteryVolts = 0;
    bool partitioned = false;
    // Set from partitionCount in status(). It bounds the armed letters and the partition changes
    // --watch reports.
    int partitions = 2;
    std::uint8_t armed = 0;
    int zoneCount = 0;
    std::vector<int> open, violated;
    // Empty until the bypass read succeeded, so the status shows bypasses as unknown rather than
    // none.
    std::optional<std::vector<int>> bypassed;
    QStringList troubles;
    // Set together with `outputs` only once the functions are known for a firmware that reports
    // them.
    std::optional<bool> siren;
    std::optional<std::vector<bool>> outputs; // PGM n (QEL Nortak: tag n) at n - 1
    std::optional<MezvinReport> mezvin;
    std::optional<online::NortakBusDevices> nortakBus; // while the bus page is shown
    std::optional<online::GprsStatus> gprs;
};

// Flag index 0 is zone 1, and only the first `count` flags that exist are read. For example, flags
// {false, true, true} with count 2 give {2}.
std::vector<int> zoneNumbers(const std::vector<bool> &flags, int count)
{
    std::vector<int> zones;
    for (int z = 0; z < count && z < static_cast<int>(flags.size()); ++z) {
        if (flags[static_cast<std::size_t>(z)])
            zones.push_back(z + 1);
    }
    return zones;
}

// The numbers 1.. of the flags that are set.
template <std::size_t N> std::vector<int> presentNumbers(const std::array<bool, N> &flags, std::size_t count = N)
{
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count && i < N; ++i) {
        if (flags[i])
            numbers.push_back(static_cast<int>(i) + 1);
    }
    return numbers;
}

// An empty list prints as "none", which printNortakBus relies on when it appends the built-in
// receiver.
QString numberList(const std::vector<int> &numbers)
{
    if (numbers.empty())
        return QStringLiteral("none");
    QStringList words;
    for (int n : numbers)
        words << QString::number(n);
    return words.join(QStringLiteral(", "));
}

QJsonArray jsonNumbers(const std::vector<int> &numbers)
{
    QJsonArray array;
    for (int n : numbers)
        array.append(n);
    return array;
}

QString dotted(const std::array<std::uint8_t, 4> &address)
{
    return QStringLiteral("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

// Unknown and any value outside the enumeration both fall through to "unknown".
QString supervisionWord(online::ReceiverSupervision state)
{
    switch (state) {
    case online::ReceiverSupervision::Supervised:
        return QStringLiteral("supervised");
    case online::ReceiverSupervision::NotSupervised:
        return QStringLiteral("not supervised");
    case online::ReceiverSupervision::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Technologies 0 to 2 have a text, and any other value means no connection.
QString technologyWord(int technology)
{
    return technology >= 0 && technology <= 2 ? online::technologyText(technology) : QStringLiteral("no connection");
}

// The connections' targets: IP1, IP2 and the cloud.
QStringList targetNames(const std::array<bool, 3> &targets)
{
    static const char *const kNames[] = {"IP1", "IP2", "Cloud"};
    QStringList names;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i])
            names << QLatin1String(kNames[i]);
    }
    return names;
}

// Returns nullopt when no cellular module is present, which JSON shows as null. A carrier outside
// 0..3 prints as "unknown".
std::optional<QString> carrierName(const online::Cellular &c)
{
    if (c.module == 0)
        return std::nullopt;
    return c.carrier >= 0 && c.carrier <= 3 ? online::carrierText(c) : QStringLiteral("unknown");
}

// Every key is always written, as null when the page has not reported it, so a script sees the
// same fields on each run. Sensor index 0 is zone 25, the signal is given in percent (tenths × 10,
// so 7 gives 70), and any SIM value other than 2 is reported as 1.
QJsonObject mezvinJson(const MezvinReport &m)
{
    QJsonObject o;
    o[QStringLiteral("wirelessZones")] = m.wirelessZones ? QJsonValue(jsonNumbers(*m.wirelessZones)) : QJsonValue();
    if (m.sensors) {
        QJsonArray sensors;
        for (std::size_t i = 0; i < m.sensors->sensors.size(); ++i) {
            const online::WirelessSensor &w = m.sensors->sensors[i];
            if (!w.present)
                continue;
            sensors.append(QJsonObject{{QStringLiteral("zone"), static_cast<int>(i) + 25},
                                       {QStringLiteral("supervised"), w.supervised},
                                       {QStringLiteral("lowBattery"), w.lowBattery},
                                       {QStringLiteral("supervisionFailure"), w.supervisionFailure},
                                       {QStringLiteral("tamper"), w.tamper},
                                       {QStringLiteral("ivp"), w.ivp},
                                       {QStringLiteral("signal"), w.signalTenths * 10}});
        }
        QJsonArray receivers;
        for (online::ReceiverSupervision r : m.sensors->receivers)
            receivers.append(supervisionWord(r));
        o[QStringLiteral("wirelessSensors")] =
            QJsonObject{{QStringLiteral("sensors"), sensors}, {QStringLiteral("receivers"), receivers}};
    } else {
        o[QStringLiteral("wirelessSensors")] = QJsonValue();
    }
    o[QStringLiteral("network")] = QJsonValue();
    if (const auto &n = m.network)
        o[QStringLiteral("network")] = QJsonObject{
            {QStringLiteral("ip"), dotted(n->ip)},           {QStringLiteral("mask"), dotted(n->mask)},
            {QStringLiteral("gateway"), dotted(n->gateway)}, {QStringLiteral("dns1"), dotted(n->dns1)},
            {QStringLiteral("dns2"), dotted(n->dns2)},       {QStringLiteral("mac"), online::macText(n->mac)}};
    o[QStringLiteral("cellular")] = QJsonValue();
    if (const auto &c = m.cellular) {
        const std::optional<QString> carrier = carrierName(*c);
        o[QStringLiteral("cellular")] =
            QJsonObject{{QStringLiteral("present"), c->module != 0},
                        {QStringLiteral("module"), online::cellularModuleText(*c)},
                        {QStringLiteral("signal"), online::cellularSignalPercent(c->signal)},
                        {QStringLiteral("sim"), c->sim == 2 ? 2 : 1},
                        {QStringLiteral("carrier"), carrier ? QJsonValue(*carrier) : QJsonValue()},
                        {QStringLiteral("simId"), c->simId},
                        {QStringLiteral("imei"), c->imei}};
    }
    o[QStringLiteral("busDevices")] = QJsonValue();
    if (const auto &bus = m.bus) {
        const auto count = static_cast<std::size_t>(m.busCount);
        o[QStringLiteral("busDevices")] =
            QJsonObject{{QStringLiteral("keypads"), jsonNumbers(presentNumbers(bus->keypads, count))},
                        {QStringLiteral("receivers"), jsonNumbers(presentNumbers(bus->receivers, count))}};
    }
    o[QStringLiteral("connections")] = QJsonValue();
    if (const auto &c = m.connections)
        o[QStringLiteral("connections")] =
            QJsonObject{{QStringLiteral("technology"), technologyWord(c->technology)},
                        {QStringLiteral("ethernet"), QJsonArray::fromStringList(targetNames(c->ethernet))},
                        {QStringLiteral("cellular"), QJsonArray::fromStringList(targetNames(c->cellular))}};
    return o;
}

// Receivers 1..8 come from the first eight flags; the ninth flag is the built-in receiver,
// reported as its own key.
QJsonObject nortakBusJson(const online::NortakBusDevices &d)
{
    return QJsonObject{{QStringLiteral("keypads"), jsonNumbers(presentNumbers(d.keypads))},
                       {QStringLiteral("receivers"), jsonNumbers(presentNumbers(d.receivers, 8))},
                       {QStringLiteral("builtInReceiver"), d.receivers[8]},
                       {QStringLiteral("pgmExpanders"), jsonNumbers(presentNumbers(d.pgmExpanders))},
                       {QStringLiteral("zoneExpanders"), jsonNumbers(presentNumbers(d.zoneExpanders))}};
}

// null while the outputs are unknown. Each entry has its 1-based number and, on QEL Nortak, the
// tag's caption.
QJsonValue outputsJson(const StatusReport &s)
{
    if (!s.outputs)
        return QJsonValue();
    QJsonArray outputs;
    for (std::size_t i = 0; i < s.outputs->size(); ++i) {
        QJsonObject o{{QStringLiteral("pgm"), static_cast<int>(i) + 1}, {QStringLiteral("on"), bool((*s.outputs)[i])}};
        if (s.variant == OnlineVariant::Nortak)
            o[QStringLiteral("name")] = online::nortakOutputCaption(static_cast<int>(i) + 1);
        outputs.append(o);
    }
    return outputs;
}

// The GPRS communicator returns early with its own fields only. The panel date arrives as
// dd/MM/yyyy and is written as ISO, or as null when it does not parse. The QEL Mezvin keys are
// merged into the top level, and QEL Nortak's busDevices stays null unless the bus page is shown.
QJsonObject statusJson(const StatusReport &s)
{
    QJsonObject o;
    o[QStringLiteral("model")] = s.model;
    o[QStringLiteral("modelText")] = s.modelText;
    o[QStringLiteral("firmware")] = s.firmware;
    if (s.gprs) {
        // The communicator: no clock, zones or partitions.
        o[QStringLiteral("digitalInput")] = s.gprs->digitalInput;
        o[QStringLiteral("gsmLevel")] = s.gprs->gsmLevel;
        o[QStringLiteral("linePresent")] = s.gprs->linePresent;
        o[QStringLiteral("lineSwitch")] = s.gprs->lineSwitchLed;
        o[QStringLiteral("outputs")] = outputsJson(s);
        o[QStringLiteral("imei")] = s.gprs->imei;
        return o;
    }
    const QDate date = QDate::fromString(s.panelDate, QStringLiteral("dd/MM/yyyy"));
    o[QStringLiteral("panelDate")] = date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue();
    o[QStringLiteral("panelTime")] = s.panelTime;
    // In volts, to the two decimals the page shows.
    const auto centi = [](double volts) { return std::round(volts * 100) / 100; };
    // Rounded to hundredths, so 13.804 V becomes 13.8.
    o[QStringLiteral("supply")] = centi(s.supplyVolts);
    o[QStringLiteral("battery")] = centi(s.batteryVolts);
    o[QStringLiteral("partitioned")] = s.partitioned;
    QJsonArray armed;
    for (int p = 0; p < s.partitions; ++p) {
        if (s.armed & (1u << p))
            armed.append(QString(partitionLetter(p)));
    }
    o[QStringLiteral("armed")] = armed;
    o[QStringLiteral("zoneCount")] = s.zoneCount;
    o[QStringLiteral("open")] = jsonNumbers(s.open);
    o[QStringLiteral("violated")] = jsonNumbers(s.violated);
    o[QStringLiteral("bypassed")] = s.bypassed ? QJsonValue(jsonNumbers(*s.bypassed)) : QJsonValue();
    o[QStringLiteral("troubles")] = QJsonArray::fromStringList(s.troubles);
    o[QStringLiteral("siren")] = s.siren ? QJsonValue(*s.siren) : QJsonValue();
    o[QStringLiteral("outputs")] = outputsJson(s);
    if (s.mezvin) {
        const QJsonObject m = mezvinJson(*s.mezvin);
        for (auto i = m.begin(); i != m.end(); ++i)
            o[i.key()] = i.value();
    }
    if (s.variant == OnlineVariant::Nortak)
        o[QStringLiteral("busDevices")] = s.nortakBus ? QJsonValue(nortakBusJson(*s.nortakBus)) : QJsonValue();
    return o;
}

// Lines of the text status: the label in a column of 14.
class StatusLines {
public:
    explicit StatusLines(QTextStream &out) : m_out(out) {}
    void operator()(const char *label, const QString &value)
    {
        m_out << QString::fromUtf8(label).leftJustified(14) << value << '\n';
    }
    // The first value after the label, the others below it.
    void list(const char *label, const QStringList &values, const QString &none = QStringLiteral("none"))
    {
        if (values.isEmpty())
            (*this)(label, none);
        for (qsizetype i = 0; i < values.size(); ++i)
            (*this)(i == 0 ? label : "", values[i]);
    }

private:
    QTextStream &m_out;
};

// The Sensors line appears as unknown when the wireless page is shown but has not reported yet,
// and is left out entirely when the page is not shown. A sensor that is present but not supervised
// prints without its signal and flags.
void printMezvin(const MezvinReport &m, StatusLines &line)
{
    const QString unknown = QStringLiteral("unknown");
    if (!m.wirelessZones)
        line("Wireless:", unknown);
    else
        line("Wireless:", m.wirelessZones->empty() ? QStringLiteral("none")
                                                   : QStringLiteral("zones ") + numberList(*m.wirelessZones));
    if (m.sensorsShown && !m.sensors) {
        line("Sensors:", unknown);
    } else if (m.sensors) {
        QStringList sensors;
        for (std::size_t i = 0; i < m.sensors->sensors.size(); ++i) {
            const online::WirelessSensor &w = m.sensors->sensors[i];
            if (!w.present)
                continue;
            QString text = QStringLiteral("zone %1 ").arg(i + 25);
            if (!w.supervised) {
                sensors << text + QStringLiteral("not supervised");
                continue;
            }
            text += QStringLiteral("supervised, signal %1 %").arg(w.signalTenths * 10);
            if (w.lowBattery)
                text += QStringLiteral(", low battery");
            if (w.supervisionFailure)
                text += QStringLiteral(", supervision failure");
            if (w.tamper)
                text += QStringLiteral(", tamper");
            if (w.ivp)
                text += QStringLiteral(", IVP");
            sensors << text;
        }
        line.list("Sensors:", sensors);
        QStringList receivers;
        for (std::size_t r = 0; r < m.sensors->receivers.size(); ++r)
            receivers << (r == 0 ? QStringLiteral("central") : QString::number(r)) + QLatin1Char(' ') +
                             supervisionWord(m.sensors->receivers[r]);
        line("Receivers:", receivers.join(QStringLiteral(", ")));
    }
    if (const auto &n = m.network) {
        line("Network:",
             QStringLiteral("IP %1, mask %2, gateway %3")
                 .arg(online::addressText(n->ip), online::addressText(n->mask), online::addressText(n->gateway)));
        line("", QStringLiteral("DNS %1, %2, MAC %3")
                     .arg(online::addressText(n->dns1), online::addressText(n->dns2), online::macText(n->mac)));
    } else {
        line("Network:", unknown);
    }
    if (!m.cellular) {
        line("Cellular:", unknown);
    } else if (const online::Cellular &c = *m.cellular; c.module == 0) {
        line("Cellular:", QStringLiteral("absent"));
    } else {
        line("Cellular:", QStringLiteral("%1, signal %2 %, %3, carrier %4")
                              .arg(online::cellularModuleText(c))
                              .arg(online::cellularSignalPercent(c.signal))
                              .arg(online::simText(c), carrierName(c).value_or(QString())));
        line("", QStringLiteral("SIM %1, IMEI %2").arg(c.simId, c.imei));
    }
    const auto count = static_cast<std::size_t>(m.busCount);
    line("Bus devices:", m.bus ? QStringLiteral("keypads %1; receivers %2")
                                     .arg(numberList(presentNumbers(m.bus->keypads, count)),
                                          numberList(presentNumbers(m.bus->receivers, count)))
                               : unknown);
    if (const auto &c = m.connections) {
        const QStringList ethernet = targetNames(c->ethernet);
        const QStringList cellular = targetNames(c->cellular);
        line("Connections:",
             QStringLiteral("%1; Ethernet: %2; cellular: %3")
                 .arg(technologyWord(c->technology),
                      ethernet.isEmpty() ? QStringLiteral("none") : ethernet.join(QStringLiteral(", ")),
                      cellular.isEmpty() ? QStringLiteral("none") : cellular.join(QStringLiteral(", "))));
    } else {
        line("Connections:", unknown);
    }
}

// The built-in receiver is appended to the numbered receivers. Receiver 2 plus built-in prints "2,
// built-in", and built-in alone replaces "none" with "built-in".
void printNortakBus(const online::NortakBusDevices &d, StatusLines &line)
{
    QString receivers = numberList(presentNumbers(d.receivers, 8));
    if (d.receivers[8])
        receivers = (receivers == QLatin1String("none") ? QString() : receivers + QStringLiteral(", ")) +
                    QStringLiteral("built-in");
    line("Bus devices:",
         QStringLiteral("keypads %1; receivers %2; PGM expanders %3; zone expanders %4")
             .arg(numberList(presentNumbers(d.keypads)), receivers, numberList(presentNumbers(d.pgmExpanders)),
                  numberList(presentNumbers(d.zoneExpanders))));
}

// The outputs text is built before the GPRS branch because both layouts print it. QEL Nortak lists
// one output per line, with each tag's caption.
void printStatusText(const StatusReport &s, QTextStream &out)
{
    StatusLines line(out);
    line("Model:", QStringLiteral("%1 (%2)").arg(s.modelText).arg(s.model));
    line("Firmware:", s.firmware);
    QStringList outputs;
    if (s.outputs) {
        for (std::size_t i = 0; i < s.outputs->size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            outputs << (s.variant == OnlineVariant::Nortak
                            ? QStringLiteral("%1 %2: %3")
                                  .arg(n)
                                  .arg(online::nortakOutputCaption(n), onOffText((*s.outputs)[i]))
                            : QStringLiteral("PGM %1 %2").arg(n).arg(onOffText((*s.outputs)[i])));
        }
    }
    if (s.gprs) {
        line("Input:", s.gprs->digitalInput ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        line("GSM level:", QStringLiteral("%1 %").arg(s.gprs->gsmLevel));
        line("Line:", s.gprs->linePresent ? QStringLiteral("present") : QStringLiteral("absent"));
        line("Line switch:", onOffText(s.gprs->lineSwitchLed));
        line("Outputs:", s.outputs ? outputs.join(QStringLiteral(", ")) : QStringLiteral("unknown"));
        line("IMEI:", s.gprs->imei);
        return;
    }
    QString clock = s.panelDate.isEmpty() ? QStringLiteral("(no valid date)") : s.panelDate;
    if (!s.weekday.isEmpty())
        clock += QStringLiteral(" (%1)").arg(s.weekday);
    line("Panel clock:", clock + QLatin1Char(' ') + s.panelTime);
    line("Supply:", s.supply);
    line("Battery:", s.battery);
    const QString armed = partitionList(s.armed, s.partitions);
    line("Partitions:", (s.partitioned ? QStringLiteral("partitioned") : QStringLiteral("not partitioned")) +
                            QStringLiteral("; armed: ") + (armed.isEmpty() ? QStringLiteral("none") : armed));
    line("Open zones:", numberList(s.open));
    line("Alarm memory:", numberList(s.violated));
    line("Bypassed:", s.bypassed ? numberList(*s.bypassed) : QStringLiteral("unknown"));
    line.list("Troubles:", s.troubles);
    line("Siren:", s.siren ? onOffText(*s.siren) : QStringLiteral("unknown"));
    if (!s.outputs)
        line("Outputs:", QStringLiteral("unknown"));
    else if (s.variant == OnlineVariant::Nortak)
        line.list("Outputs:", outputs);
    else
        line("Outputs:", outputs.join(QStringLiteral(", ")));
    if (s.mezvin)
        printMezvin(*s.mezvin, line);
    if (s.nortakBus)
        printNortakBus(*s.nortakBus, line);
}

// The lines --watch prints for what changed from `before` to `after`.
QStringList changes(const StatusReport &before, const StatusReport &after)
{
    QStringList lines;
    const auto zoneChanges = [&](const std::vector<int> &was, const std::vector<int> &now, const char *set,
                                 const char *cleared) {
        for (int z = 1; z <= after.zoneCount; ++z) {
            const bool a = std::find(was.begin(), was.end(), z) != was.end();
            const bool b = std::find(now.begin(), now.end(), z) != now.end();
            if (a != b)
                lines << QStringLiteral("zone %1 %2").arg(z).arg(QString::fromUtf8(b ? set : cleared));
        }
    };
    zoneChanges(before.open, after.open, "open", "closed");
    zoneChanges(before.violated, after.violated, "alarm", "alarm memory cleared");
    for (int p = 0; p < after.partitions; ++p) {
        const bool a = before.armed & (1u << p);
        const bool b = after.armed & (1u << p);
        if (a != b)
            lines << QStringLiteral("partition %1 %2")
                         .arg(partitionLetter(p))
                         .arg(b ? QStringLiteral("armed") : QStringLiteral("disarmed"));
    }
    for (const QString &t : after.troubles) {
        if (!before.troubles.contains(t))
            lines << QStringLiteral("trouble: ") + t;
    }
    for (const QString &t : before.troubles) {
        if (!after.troubles.contains(t))
            lines << QStringLiteral("trouble over: ") + t;
    }
    if (before.siren && after.siren && *before.siren != *after.siren)
        lines << QStringLiteral("siren %1").arg(onOffText(*after.siren));
    if (before.gprs && after.gprs) {
        const online::GprsStatus &a = *before.gprs;
        const online::GprsStatus &b = *after.gprs;
        if (a.digitalInput != b.digitalInput)
            lines << QStringLiteral("input %1")
                         .arg(b.digitalInput ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        if (a.gsmLevel != b.gsmLevel)
            lines << QStringLiteral("GSM level %1 %").arg(b.gsmLevel);
        if (a.linePresent != b.linePresent)
            lines << QStringLiteral("line %1").arg(b.linePresent ? QStringLiteral("present")
                                                                 : QStringLiteral("absent"));
        if (a.lineSwitchLed != b.lineSwitchLed)
            lines << QStringLiteral("line switch %1").arg(onOffText(b.lineSwitchLed));
    }
    if (before.outputs && after.outputs) {
        for (std::size_t i = 0; i < after.outputs->size() && i < before.outputs->size(); ++i) {
            if ((*before.outputs)[i] != (*after.outputs)[i])
                lines << QStringLiteral("%1 %2")
                             .arg(outputName(after.model, static_cast<int>(i) + 1))
                             .arg(onOffText((*after.outputs)[i]));
        }
    }
    return lines;
}

// One run: the call, the polling, the command and the hang-up, on the event
// loop of the caller.
class OnlineRun {
public:
    // `m_record` starts as zeros of the editor record's size. The partition flag's offset comes
    // from the partition read command and falls back to 0 when that command has no result for the
    // model.
    OnlineRun(OnlineRequest &request, Io &io)
        : m_request(request), m_io(io), m_model(request.link.setup.model), m_variant(online::onlineVariant(m_model)),
          m_session(m_clock, m_images), m_panel(m_clock, m_session, request.link), m_core(m_clock, m_session),
          m_record(static_cast<std::size_t>(modelInfo(m_model).editorRecordSize), 0)
    {
        const Result<link::PartitionRead> enable = link::TXComandoPedeParticionamento(m_model, '=');
        m_partitionEnableOffset = enable ? static_cast<std::size_t>(enable->recordOffset) : 0;
        if (m_variant == OnlineVariant::Nortak) {
            // QEL Nortak's page arms only the partitions its configuration
            // gives zones. qelctl has no configuration: every partition
            // counts as having zones, and the panel has the last word.
            for (std::size_t p = 0; p < 8; ++p) {
                // Only the bytes that fall inside the record are set, so a shorter record leaves
                // the higher partitions at 0.
                const std::size_t first = 41 + 32 * p;
                if (first < m_record.size())
                    m_record[first] = 1;
            }
        }
    }

    int exec();

private:
    // Each handler checks the phase before acting. HangingUp is final: once it is reached, finish
    // and statusKnown do nothing more.
    enum class Phase { Connecting, FirstPoll, ReadingBypass, CommandSent, Watching, HangingUp };

    void onChanged();
    void later(std::function<void()> step);
    void firstPollDone();
    bool statusPageKnown() const;
    void statusKnown();
    void startCommand();
    bool startArm();
    bool startOutput();
    void commandAnswered();
    void onCommandChanged();
    void downloadEnded(int result, const QString &text);
    void finish(int result, const QString &text);
    void hangUp();
    void onTermination();
    StatusReport status() const;
    // GPRS closes a poll cycle with its own status answer; every other variant uses kReadStatus.
    std::uint8_t statusCode() const { return m_variant == OnlineVariant::Gprs ? kReadGprsStatus : kReadStatus; }

    OnlineRequest &m_request;
    Io &m_io;
    const std::uint8_t m_model;
    const OnlineVariant m_variant;
    // Members are built in declaration order, so the clock and images must stay above the session,
    // and the session above the link and the core that take it.
    SystemClock m_clock;
    link::MemoryImages m_images;
    link::ConexaoSession m_session;
    PanelLink m_panel;
    OnlineCore m_core;
    // Where the session writes the partition reads: the partition mode is the
    // panel's own.
    std::vector<std::uint8_t> m_record;
    std::size_t m_partitionEnableOffset = 0;
    // The context of every connection made in exec(), and the loop that later() queues steps on.
    QEventLoop m_loop;
    // Single-shot. It quits the loop when the panel does not end the call within kHangUpWaitMs
    // after a hang-up or an interruption.
    QTimer m_hangUpWait;

    Phase m_phase = Phase::Connecting;
    // Stays 1 unless statusKnown or finish sets it. exec() returns it only once the hang-up phase
    // was reached.
    int m_result = 1;
    // Set by the first termination signal; a second signal finds it set and quits at once.
    bool m_interrupted = false;
    // Set by the core's ended signal, so hangUp does not ask a finished core to disconnect.
    bool m_coreEnded = false;
    // QEL Mezvin's "Status" page is shown until its items are known, or
    // until its last request was answered or given up once.
    bool m_onStatusPage = false;
    bool m_statusPageLastAsked = false;
    // Poll cycles: one ends when the panel's status was asked for and
    // nothing is in flight or pending any more.
    bool m_statusAsked = false;
    // Counts the poll cycles ended. A command's effect is judged only after a cycle has ended
    // since its answer.
    int m_cycles = 0;
    bool m_bypassKnown = false;
    // The command in flight.
    std::uint8_t m_commandCode = 0;
    // True once the core has awaited the answer to m_commandCode. Until then an idle core does not
    // count as the command having gone.
    bool m_commandSeen = false;
    bool m_commandAnswered = false;
    int m_cyclesAtAnswer = 0;
    // Set by the host's history callback. Its presence is what makes a command other than output
    // or line count as accepted.
    std::optional<int> m_history;
    // The core's warning during CommandSent, with its line breaks turned into spaces.
    QString m_refusal;
    // Starts at -1 so a first report of 0 % is still printed.
    int m_percentShown = -1;
    // The report last printed; --watch compares each new report against it.
    StatusReport m_shown;
};

// Steps that send or hang up run after the core's signal is over, never
// inside its handling of an answer.
void OnlineRun::later(std::function<void()> step)
{
    // Runs the step on the loop's next pass with m_loop as context. A step queued after the loop
    // has ended never runs.
    QTimer::singleShot(0, &m_loop, std::move(step));
}

// A session setup that does not configure returns 2 before any call is made. Otherwise the link is
// opened and the loop runs until PanelLink ends, the hang-up wait runs out, or an interruption
// quits it.
int OnlineRun::exec()
{
    link::SessionSetup &setup = m_request.link.setup;
    if (const Status ok = m_session.configure(setup); !ok) {
        m_io.err << "qelctl online: " << ok.errorMessage() << '\n';
        return 2;
    }
    // The session writes the partition reads into m_record, and the host's partitioned() reads bit
    // 0 of the byte at m_partitionEnableOffset back out of it.
    m_session.setConfigurationRecord([this] { return std::span<std::uint8_t>(m_record); });

    online::OnlineHost host;
    host.history = [this](int action) { m_history = action; };
    // Firmware downloaded through the core is not stored anywhere here; the callback only returns
    // a success Status.
    host.storeFirmware = [](std::uint8_t) { return Status(); };
    host.partitioned = [this] {
        return m_partitionEnableOffset < m_record.size() && (m_record[m_partitionEnableOffset] & 1) != 0;
    };
    host.record = [this] { return std::span<const std::uint8_t>(m_record); };
    m_core.setHost(std::move(host));

    // Only the first successful Connect while still Connecting starts the core, with the session's
    // model, firmware and name, and the BETA choice for a download.
    QObject::connect(&m_session, &link::ConexaoSession::succeeded, &m_loop, [this](link::LinkOperation op) {
        if (op != link::LinkOperation::Connect || m_phase != Phase::Connecting)
            return;
        const link::SessionSetup &s = m_session.setup();
        online::OnlineClient client{0, s.model, s.firmware, s.clientName, s.options.trace, false};
        client.downloadDev = m_request.beta;
        m_core.prepare(client);
        m_core.setPageVisible(true);
        m_core.start();
        m_phase = Phase::FirstPoll;
        // The status of QEL Mezvin's page comes with the items of its "Status"
        // page, which are polled only while that page is shown.
        if (m_variant == OnlineVariant::Mezvin &&
            (m_request.action == Action::Status || m_request.action == Action::Watch)) {
            m_onStatusPage = true;
            m_core.setFramePage(FramePage::Status);
        }
    });
    QObject::connect(&m_core, &OnlineCore::changed, &m_loop, [this] { onChanged(); });
    // A warning outside CommandSent is ignored. During a firmware download it ends the run with
    // kNotDone; for other commands it is kept as the refusal that commandAnswered reports.
    QObject::connect(&m_core, &OnlineCore::warning, &m_loop, [this](const QString &, const QString &text) {
        if (m_phase != Phase::CommandSent)
            return;
        if (m_request.action == Action::FirmwareDownload)
            downloadEnded(kNotDone, text);
        else
            m_refusal = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    });
    // The information box is taken as the end of a successful firmware download and is ignored
    // otherwise.
    QObject::connect(&m_core, &OnlineCore::information, &m_loop, [this](const QString &, const QString &text) {
        if (m_phase == Phase::CommandSent && m_request.action == Action::FirmwareDownload)
            downloadEnded(0, text);
    });
    QObject::connect(&m_core, &OnlineCore::ended, &m_loop, [this] {
        m_coreEnded = true;
        // The panel took the reset and restarts: the core hung up. (A link
        // that dropped leaves no outcome, or the unanswered one.)
        const QString &outcome = m_core.view().outcome;
        // A reset counts as accepted only if the command was seen awaited and the core left an
        // outcome other than the translated no-answer text.
        if (m_phase == Phase::CommandSent && m_request.action == Action::Reset && m_commandSeen && !outcome.isEmpty() &&
            outcome != Translate("Sem resposta da central"))
            finish(0, QStringLiteral("accepted; the panel restarts"));
    });
    // The report ends the bypass read. Cancelling the core's bypass dialogue and printing the
    // status are deferred out of the signal.
    QObject::connect(&m_core, &OnlineCore::bypassReportArrived, &m_loop, [this] {
        if (m_phase != Phase::ReadingBypass)
            return;
        later([this] {
            m_core.bypassCancelled();
            m_bypassKnown = true;
            statusKnown();
        });
    });
    // The panel link's end quits the loop, whether after a hang-up or because the call never came
    // up.
    QObject::connect(&m_panel, &PanelLink::ended, &m_loop, &QEventLoop::quit);

    TerminationGuard termination;
    m_hangUpWait.setSingleShot(true);
    QObject::connect(&m_hangUpWait, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    // SIGINT-like requests reach onTermination only while the guard lives, which is the duration
    // of this exec().
    QObject::connect(&termination.requests(), &TerminationSignals::requested, &m_loop, [this] { onTermination(); });

    m_panel.open();
    m_loop.exec();
    m_io.out.flush();

    // The normal end: the phase reached HangingUp without an interruption. A link still up here
    // means the wait ran out, so the call is cut.
    if (m_phase == Phase::HangingUp && !m_interrupted) {
        if (m_session.linkUp())
            m_panel.cancel(); // the panel did not end the call in time
        return m_result;
    }
    // Interrupted while watching counts as success (0); interrupted after an outcome keeps that
    // outcome; interrupted earlier exits with 1.
    if (m_interrupted) {
        // What is still under way (a set-up dialogue, a hang-up the panel did
        // not answer in time) ends here.
        m_panel.cancel();
        if (m_phase == Phase::Watching || m_phase == Phase::HangingUp)
            return m_phase == Phase::Watching ? 0 : m_result;
        m_io.err << "qelctl online: interrupted\n";
        return 1;
    }
    // The loop ended before any outcome, so the link failed and the panel link's text says why.
    m_io.err << m_panel.failureText() << '\n';
    return 1;
}

void OnlineRun::onTermination()
{
    // Dialling stops in every case. The first signal with the link up asks for an orderly
    // disconnect, through the core when it runs and through the session otherwise, and starts the
    // wait. A second signal, or a link that is down, quits the loop at once.
    m_panel.stopDialling();
    // A second signal does not wait for the panel any longer.
    if (std::exchange(m_interrupted, true) || !m_session.linkUp()) {
        m_loop.quit();
        return;
    }
    if (m_core.running())
        m_core.requestDisconnect();
    else
        m_session.SolicitaDesconexao();
    m_hangUpWait.start(kHangUpWaitMs);
}

// Called on each change the core signals. A poll cycle ends when the core has awaited the status
// answer and is then idle, with no step, nothing awaited and nothing pending. For example, an
// awaited kReadStatus followed by an idle change makes m_cycles go from 0 to 1.
void OnlineRun::onChanged()
{
    if (!m_core.running() || m_phase == Phase::HangingUp)
        return;
    if (m_core.awaited() == statusCode())
        m_statusAsked = true;
    const bool idle = m_core.pollStep() == 0 && m_core.awaited() == 0 && m_core.pending() == 0;
    const bool cycleEnded = m_statusAsked && idle;
    if (cycleEnded) {
        m_statusAsked = false;
        ++m_cycles;
    }
    switch (m_phase) {
    case Phase::FirstPoll:
        // Several changes can queue the return to the main page, and the m_onStatusPage check
        // inside the step lets only the first one act.
        if (m_onStatusPage) {
            // Back to the main page once the "Status" page's items are in,
            // or its last request was answered or given up once (what did
            // not come is shown unknown): the cycle of zones, troubles and
            // status goes on from there.
            constexpr std::uint8_t kLastStatusPageRequest = 48; // connections
            // The round is done on the first change after request 48 was awaited on which it is no
            // longer awaited, whether it was answered or given up.
            const bool roundDone = m_statusPageLastAsked && m_core.awaited() != kLastStatusPageRequest;
            m_statusPageLastAsked = m_statusPageLastAsked || m_core.awaited() == kLastStatusPageRequest;
            if (statusPageKnown() || roundDone)
                later([this] {
                    if (!m_onStatusPage)
                        return;
                    m_onStatusPage = false;
                    m_core.setFramePage(FramePage::Main);
                    firstPollDone();
                });
        } else if (cycleEnded) {
            later([this] { firstPollDone(); });
        }
        break;
    case Phase::ReadingBypass:
        // The read went unanswered: the status goes out without the bypasses.
        if (!m_core.view().outcome.isEmpty() && m_core.pending() != OnlineCore::ReadBypass &&
            m_core.awaited() != OnlineCore::ReadBypass)
            later([this] { statusKnown(); });
        break;
    case Phase::CommandSent:
        onCommandChanged();
        break;
    // Prints only when changes() finds something. m_shown advances only then, so a later change is
    // still compared against the last report printed. JSON prints one compact object per line with
    // its time and changes; text prefixes each change with the time.
    case Phase::Watching: {
        StatusReport now = status();
        const QStringList lines = changes(m_shown, now);
        if (lines.isEmpty())
            break;
        const QDateTime stamp = QDateTime::currentDateTime();
        if (m_request.json) {
            QJsonObject o = statusJson(now);
            o[QStringLiteral("time")] = stamp.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
            o[QStringLiteral("changes")] = QJsonArray::fromStringList(lines);
            m_io.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
        } else {
            const QString time = stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            for (const QString &l : lines)
                m_io.out << time << "  " << l << '\n';
        }
        m_io.out.flush();
        m_shown = std::move(now);
        break;
    }
    default:
        break;
    }
}

void OnlineRun::onCommandChanged()
{
    const online::OnlineView &v = m_core.view();
    if (m_core.awaited() == m_commandCode)
        m_commandSeen = true;
    const bool gone = m_commandSeen && m_core.awaited() != m_commandCode && m_core.pending() != m_commandCode;
    // `gone` means the command was seen awaited and is now neither awaited nor pending, so its
    // answer is in or was given up.
    switch (m_request.action) {
    case Action::FirmwareDownload:
        // The end comes with the core's box; until then its progress.
        if (v.downloadRunning && v.downloadPercent != m_percentShown) {
            m_percentShown = v.downloadPercent;
            if (!m_request.json) {
                m_io.out << QStringLiteral("firmware download: %1 %").arg(m_percentShown) << '\n';
                m_io.out.flush();
            }
        } else if (gone && !v.downloadRunning && !v.outcome.isEmpty()) {
            later([this] { finish(kNotDone, m_core.view().outcome); });
        }
        return;
    case Action::Reset:
        // An accepted reset ends the session (see ended); an unanswered one
        // leaves it running.
        if (gone && v.outcome == Translate("Sem resposta da central"))
            later([this] { finish(kNotDone, m_core.view().outcome); });
        return;
    default:
        break;
    }
    // The first time the command is gone, its answer is handled and the cycle count is noted.
    // After that, each new cycle re-checks commandAnswered, which waits for the status that
    // reports outputs not carried in the answer.
    if (!m_commandAnswered && gone) {
        m_commandAnswered = true;
        m_cyclesAtAnswer = m_cycles;
        // Only a status asked for after the answer tells what the panel did;
        // one in flight now went out after it.
        m_statusAsked = m_core.awaited() == statusCode();
        later([this] { commandAnswered(); });
    } else if (m_commandAnswered && m_cycles > m_cyclesAtAnswer) {
        later([this] { commandAnswered(); });
    }
}

// The items of QEL Mezvin's "Status" page, with the status and functions of
// the main page's first cycle.
bool OnlineRun::statusPageKnown() const
{
    const online::OnlineView &v = m_core.view();
    // Sensors are required only above firmware 0x18; below it they count as known.
    const bool sensors = m_core.firmware() <= kSensorsAboveFirmware || v.sensorsKnown;
    return !v.modelText.isEmpty() && v.functionsKnown && v.wirelessZonesKnown && v.networkKnown && v.cellularKnown &&
           v.mezvinBusKnown && v.connectionsKnown && sensors;
}

// The first poll is in; the siren and outputs of a panel whose firmware the
// page did not know yet come with the next one.
void OnlineRun::firstPollDone()
{
    if (m_phase != Phase::FirstPoll)
        return;
    // A common-page panel from firmware 0x12 waits for its functions, which come with a later
    // poll, before the status or a command goes out.
    const bool functionsDue = m_variant == OnlineVariant::Common && m_core.firmware() >= kFunctionsFirmware;
    if (functionsDue && !m_core.view().functionsKnown)
        return;
    if (m_request.action != Action::Status && m_request.action != Action::Watch) {
        startCommand();
        return;
    }
    // The bypasses are not part of the poll: they are read once, when the
    // panel can report them.
    const bool bypassRead = m_variant == OnlineVariant::Novo ||
                            (m_variant != OnlineVariant::Gprs && m_core.firmware() >= kBypassReadFirmware);
    // Novo panels always have their bypasses read, and the other variants except GPRS from
    // firmware 0x30 on. When startBypass does not start, the status goes out without the bypasses.
    if (bypassRead && m_core.startBypass()) {
        m_phase = Phase::ReadingBypass;
        return;
    }
    statusKnown();
}

// GPRS returns early, with the PGM LED as its one output. For the other variants the siren and
// outputs are filled only when the functions are known on a firmware that reports them, and the
// QEL Mezvin and QEL Nortak extras only as far as their pages reported.
StatusReport OnlineRun::status() const
{
    const online::OnlineView &v = m_core.view();
    StatusReport s;
    s.model = m_model;
    s.variant = m_variant;
    s.modelText = v.modelText;
    s.firmware = v.firmwareText;
    if (m_variant == OnlineVariant::Gprs) {
        s.gprs = v.gprs;
        s.outputs = std::vector<bool>{v.gprs.pgmLed};
        return s;
    }
    s.panelDate = v.panelDate;
    s.panelTime = v.panelTime;
    s.weekday = v.weekday;
    s.supply = v.supply;
    s.battery = v.battery;
    s.supplyVolts = v.supplyVolts;
    s.batteryVolts = v.batteryVolts;
    // QEL Drumel has no partitions whatever its partition flag says.
    s.partitioned = m_variant == OnlineVariant::Mezvin ? v.choices.partitioned : v.partitioned;
    // The count comes from the model, not from the panel, so the armed letters are always read
    // over the model's partitions.
    s.partitions = partitionCount(m_model);
    s.armed = v.armedBits;
    s.zoneCount = v.zoneCount;
    s.open = zoneNumbers(v.open, v.zoneCount);
    s.violated = zoneNumbers(v.violated, v.zoneCount);
    if (m_bypassKnown)
        s.bypassed = zoneNumbers(v.bypassed, v.zoneCount);
    s.troubles = v.troubles;
    const bool functions =
        v.functionsKnown && (m_variant != OnlineVariant::Common || m_core.firmware() >= kFunctionsFirmware);
    if (functions) {
        s.siren = v.siren;
        // QEL Nortak: the outputs whose state the panel reports.
        const int count =
            m_variant == OnlineVariant::Nortak ? kNortakReportedOutputs : online::onlineOutputCount(m_model);
        // `v.pgm` is indexed from output 1 at 0 and is read up to `count`.
        std::vector<bool> outputs;
        for (int n = 1; n <= count; ++n)
            outputs.push_back(v.pgm[static_cast<std::size_t>(n - 1)]);
        s.outputs = std::move(outputs);
    }
    if (m_variant == OnlineVariant::Mezvin) {
        MezvinReport m;
        if (v.wirelessZonesKnown) {
            std::vector<int> zones;
            // Only zone numbers valid for the model, and within the reported flags, are listed as
            // wireless.
            for (int z : online::onlineZoneNumbers(m_model)) {
                if (z <= static_cast<int>(v.wirelessZones.size()) && v.wirelessZones[static_cast<std::size_t>(z - 1)])
                    zones.push_back(z);
            }
            m.wirelessZones = std::move(zones);
        }
        m.sensorsShown = m_core.wirelessPageShown();
        if (m.sensorsShown && v.sensorsKnown)
            m.sensors = v.sensors;
        if (v.networkKnown)
            m.network = v.network;
        if (v.cellularKnown)
            m.cellular = v.cellular;
        if (v.mezvinBusKnown)
            m.bus = v.mezvinBus;
        m.busCount = online::mezvinBusDeviceCount(m_model);
        if (v.connectionsKnown)
            m.connections = v.connections;
        s.mezvin = std::move(m);
    }
    if (m_variant == OnlineVariant::Nortak && v.busPageVisible && v.busDevicesKnown)
        s.nortakBus = v.nortakBus;
    return s;
}

// Runs once, from FirstPoll or ReadingBypass. Watch prints its first report as one compact JSON
// line with a time and empty changes, then keeps the session in Watching. A plain status sets exit
// code 0 and hangs up.
void OnlineRun::statusKnown()
{
    if (m_phase != Phase::FirstPoll && m_phase != Phase::ReadingBypass)
        return;
    m_shown = status();
    if (m_request.json) {
        QJsonObject o = statusJson(m_shown);
        if (m_request.action == Action::Watch) {
            o[QStringLiteral("time")] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
            o[QStringLiteral("changes")] = QJsonArray();
        }
        m_io.out << QJsonDocument(o).toJson(m_request.action == Action::Watch ? QJsonDocument::Compact
                                                                              : QJsonDocument::Indented);
        if (m_request.action == Action::Watch)
            m_io.out << '\n';
    } else {
        printStatusText(m_shown, m_io.out);
    }
    m_io.out.flush();
    if (m_request.action == Action::Watch) {
        m_phase = Phase::Watching;
        return;
    }
    m_result = 0;
    hangUp();
}

// The partition choice and the arm/disarm command; false when finished
// without sending.
bool OnlineRun::startArm()
{
    const online::OnlineView &v = m_core.view();
    const int partitions = partitionCount(m_model);
    const bool arm = m_request.action == Action::Arm;
    std::uint8_t wanted = m_request.partitions;
    std::uint8_t selection = 0;
    const bool partitioned = m_variant == OnlineVariant::Mezvin ? v.choices.partitioned : v.partitioned;
    // With no partitions only all is accepted (stay is included on QEL Mezvin), and the whole
    // panel counts as partition A, as it reports itself armed.
    if (!partitioned) {
        if (wanted != 0) {
            finish(kNotDone, m_variant == OnlineVariant::Mezvin
                                 ? QStringLiteral("the panel is not partitioned: give all or stay")
                                 : QStringLiteral("the panel is not partitioned: give all"));
            return false;
        }
        // "Completo": the whole panel, which reports itself armed as A.
        wanted = 0x01;
        selection = m_variant == OnlineVariant::Novo || m_variant == OnlineVariant::Nortak ? 0x01 : 0;
    } else if (wanted == 0) {
        // All partitions of the model: with 4 partitions, wanted becomes 0x0F.
        wanted = static_cast<std::uint8_t>((1u << partitions) - 1);
        selection = m_variant == OnlineVariant::Novo || m_variant == OnlineVariant::Nortak ? wanted : 0;
    } else {
        // The common page chooses A with 1 and B with 2; QEL Fosken's and
        // QEL Nortak's pages tick the partitions' boxes.
        selection = m_variant == OnlineVariant::Novo || m_variant == OnlineVariant::Nortak ? wanted
                    : wanted == 0x01                                                       ? 1
                                                                                           : 2;
    }
    // QEL Mezvin sends its choice instead of a selection. p == 1 is A and any other single
    // partition is B; a choice the page hides or disables is refused before sending.
    if (m_variant == OnlineVariant::Mezvin) {
        // The choices the page offers: A+B, A, B and their stay variants, or
        // "Completo" and "Stay" on a panel without partitions.
        MezvinChoice choice = m_request.stay ? MezvinChoice::Stay : MezvinChoice::Full;
        if (partitioned) {
            const std::uint8_t p = m_request.partitions;
            choice = m_request.stay ? (p == 0   ? MezvinChoice::StayAB
                                       : p == 1 ? MezvinChoice::StayA
                                                : MezvinChoice::StayB)
                                    : (p == 0   ? MezvinChoice::AB
                                       : p == 1 ? MezvinChoice::A
                                                : MezvinChoice::B);
        }
        const auto index = static_cast<std::size_t>(choice);
        if (!v.choices.visible[index] || !v.choices.enabled[index]) {
            finish(kNotDone, QStringLiteral("the panel offers no %1: its configuration has no %2 for it; nothing was "
                                            "sent")
                                 .arg(m_request.command.section(QLatin1Char(' '), 1),
                                      m_request.stay ? QStringLiteral("stay zones") : QStringLiteral("zones")));
            return false;
        }
        m_core.setChoice(choice);
    }
    // The panel toggles what the command names: sending it for a partition
    // already so would do the opposite.
    const std::uint8_t armed = v.armedBits & wanted;
    const auto already = [&](std::uint8_t mask, const QString &state) {
        if (!partitioned)
            return QStringLiteral("the panel is %1; nothing was sent").arg(state);
        const QString list = partitionList(mask, partitions);
        return (list.contains(QLatin1Char(',')) ? QStringLiteral("partitions %1 are %2; nothing was sent")
                                                : QStringLiteral("partition %1 is %2; nothing was sent"))
            .arg(list, state);
    };
    // Such refusals end the run with kNotDone and nothing sent; a false return lets startCommand
    // know finish already ran.
    if (arm && armed != 0) {
        finish(kNotDone, already(armed, QStringLiteral("already armed")));
        return false;
    }
    if (!arm && armed != wanted) {
        finish(kNotDone, already(static_cast<std::uint8_t>(wanted & ~armed), QStringLiteral("not armed")));
        return false;
    }
    if (m_variant != OnlineVariant::Mezvin)
        m_core.setSelection(selection);
    m_commandCode = OnlineCore::ArmDisarm;
    return m_core.armDisarm();
}

// The output switched when it is not already so; false when finished
// without sending.
bool OnlineRun::startOutput()
{
    const online::OnlineView &v = m_core.view();
    const int n = m_request.output;
    const QString name = outputName(m_model, n);
    if (m_variant == OnlineVariant::Gprs) {
        if (v.gprs.pgmLed == m_request.on) {
            finish(0, QStringLiteral("%1 is already %2; nothing was sent").arg(name, onOffText(m_request.on)));
            return false;
        }
        m_commandCode = OnlineCore::GprsPgm;
        return m_core.gprsSwitchPgm();
    }
    if (!m_core.pgmEnabled(n)) {
        finish(kNotDone, QStringLiteral("the panel does not report %1 (firmware %2)").arg(name, v.firmwareText));
        return false;
    }
    const bool reported = m_variant != OnlineVariant::Nortak || n <= kNortakReportedOutputs;
    if (reported && v.pgm[static_cast<std::size_t>(n - 1)] == m_request.on) {
        finish(0, QStringLiteral("%1 is already %2; nothing was sent").arg(name, onOffText(m_request.on)));
        return false;
    }
    // The answer awaited for output n is the code n above SirenOff; onCommandChanged watches for
    // that code.
    m_commandCode = static_cast<std::uint8_t>(OnlineCore::SirenOff + n);
    return m_core.switchPgm(n);
}

// Each case either sends and sets m_commandCode, or finishes itself. A bypass with no zones is
// sent as clearing the bypasses.
void OnlineRun::startCommand()
{
    const online::OnlineView &v = m_core.view();
    bool sent = false;
    switch (m_request.action) {
    case Action::Arm:
    case Action::Disarm:
        sent = startArm();
        break;
    case Action::Bypass: {
        QStringList zones;
        for (int z : m_request.zones)
            zones << bypassZoneText(z);
        m_commandCode = zones.isEmpty() ? OnlineCore::ClearBypass : OnlineCore::BypassZones;
        if (zones.isEmpty())
            m_core.bypassCleared();
        else
            m_core.bypassChosen(zones);
        sent = true;
        break;
    }
    case Action::Output:
        sent = startOutput();
        break;
    case Action::Line:
        if (v.gprs.lineSwitchLed == m_request.on) {
            finish(0, QStringLiteral("the line switch is already %1; nothing was sent").arg(onOffText(m_request.on)));
            return;
        }
        m_commandCode = OnlineCore::GprsLineSwitch;
        sent = m_core.gprsSwitchLine();
        break;
    case Action::Reset:
        if (!m_core.resetPageShown()) {
            finish(kNotDone,
                   QStringLiteral("the panel's firmware %1 has no resets (they come with 3.00)").arg(v.firmwareText));
            return;
        }
        m_commandCode = OnlineCore::ResetProgramming;
        sent = m_core.sendReset(m_request.resetOption);
        break;
    case Action::FirmwareDownload: {
        // QEL Nortak, and QEL Mezvin below 0x18, know one download only.
        const bool variants = m_variant == OnlineVariant::Mezvin && m_core.firmware() >= kDownloadVariantFirmware;
        // --beta needs QEL Mezvin at firmware 0x18 or later, so a Nortak panel or an older Mezvin
        // is refused here.
        if (m_request.beta && !variants) {
            finish(kNotDone, QStringLiteral("the panel's firmware %1 has one download only: --beta needs %2 or later")
                                 .arg(v.firmwareText, FirmwareVersionText(kDownloadVariantFirmware)));
            return;
        }
        if (!m_core.firmwareDownloadEnabled()) {
            finish(kNotDone, QStringLiteral("the firmware download cannot start now"));
            return;
        }
        // The "Firmware" page: only the download's progress is polled.
        m_core.setFramePage(FramePage::Firmware);
        // Panels with two variants use the variant start code; the argument chooses BETA (1) or
        // the normal download (0).
        m_commandCode = variants ? OnlineCore::FirmwareStartVariant : OnlineCore::FirmwareStart;
        sent = m_core.startFirmwareDownload(m_request.beta ? 1 : 0);
        break;
    }
    case Action::ClearAlarms:
        if (!m_core.clearAlarmsEnabled()) {
            finish(kNotDone, QStringLiteral("the alarm memory is not cleared while the panel is armed"));
            return;
        }
        m_commandCode = OnlineCore::ClearAlarms;
        sent = m_core.clearAlarms();
        break;
    case Action::SetClock: {
        // Without --set-clock TIME, the computer's time is taken now, when the command is sent.
        const QDateTime when = m_request.clock.value_or(QDateTime::currentDateTime());
        m_commandCode = OnlineCore::SetClock;
        sent = m_core.setClock(when);
        break;
    }
    default:
        break;
    }
    // If a start function already called finish, the phase is HangingUp and no second outcome is
    // printed.
    if (!sent) {
        // Either finished already (nothing to send) or refused by the page.
        if (m_phase != Phase::HangingUp)
            finish(kNotDone, QStringLiteral("the command could not be sent"));
        return;
    }
    // From here onChanged passes each change to onCommandChanged.
    m_phase = Phase::CommandSent;
    // It may have gone out and been seen already while it was set.
    if (m_core.awaited() == m_commandCode)
        m_commandSeen = true;
}

// Called when the answer is in and again after each later poll cycle. It finishes the run once the
// panel's verdict or new state is known.
void OnlineRun::commandAnswered()
{
    if (m_phase != Phase::CommandSent)
        return;
    const online::OnlineView &v = m_core.view();
    if (m_request.action == Action::Output || m_request.action == Action::Line) {
        // The outputs' answers carry no verdict: the state the panel reports
        // afterwards tells. PGM 1..3 (QEL Nortak: its own output) come in
        // the answer itself, the others and the communicator's with the next
        // status.
        const int n = m_request.output;
        // Any outcome text at all ends the run with kNotDone.
        const QString name = m_request.action == Action::Line ? QStringLiteral("the line") : outputName(m_model, n);
        if (!v.outcome.isEmpty()) {
            finish(kNotDone, v.outcome);
            return;
        }
        if (m_variant == OnlineVariant::Nortak && n > kNortakReportedOutputs) {
            finish(0, QStringLiteral("sent; the panel does not report the state of %1, switched once").arg(name));
            return;
        }
        // The number of outputs whose new state arrives in the answer itself: none on GPRS, 1 on
        // QEL Nortak, 3 otherwise. For example, PGM 2 on a common panel is judged at once, while
        // PGM 5 waits for the next status cycle.
        const int inAnswer = m_variant == OnlineVariant::Gprs ? 0 : m_variant == OnlineVariant::Nortak ? 1 : 3;
        const bool fromStatus = m_request.action == Action::Line || n > inAnswer;
        // Returns without finishing; onCommandChanged calls this again once m_cycles passes
        // m_cyclesAtAnswer.
        if (fromStatus && m_cycles <= m_cyclesAtAnswer)
            return;
        const bool now = m_request.action == Action::Line   ? v.gprs.lineSwitchLed
                         : m_variant == OnlineVariant::Gprs ? v.gprs.pgmLed
                                                            : bool(v.pgm[static_cast<std::size_t>(n - 1)]);
        if (now == m_request.on)
            finish(0, QStringLiteral("accepted"));
        else
            finish(kNotDone, QStringLiteral("the panel did not switch %1").arg(name));
        return;
    }
    // A kept warning takes precedence over a history entry. Without either, the core's outcome is
    // used, or "the panel did not answer" when there is none.
    if (!m_refusal.isEmpty())
        finish(kNotDone, m_refusal);
    else if (m_history)
        finish(0, QStringLiteral("accepted"));
    else
        finish(kNotDone, v.outcome.isEmpty() ? QStringLiteral("the panel did not answer") : v.outcome);
}

// The box at the end of the download: its two lines as one.
void OnlineRun::downloadEnded(int result, const QString &text)
{
    // The panel's 100 ends the download before the page would show it.
    if (result == 0 && !m_request.json && m_percentShown != 100)
        m_io.out << "firmware download: 100 %\n";
    // Carriage returns and line feeds both become spaces, so the box's two lines print as one.
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    finish(result, line);
}

// The outcome of the command, or why it was not sent; then the hang-up.
void OnlineRun::finish(int result, const QString &text)
{
    // Only the first outcome counts: later calls find HangingUp and return. JSON goes to stdout
    // whatever the result; text goes to stdout on success and to stderr otherwise.
    if (m_phase == Phase::HangingUp)
        return;
    m_result = result;
    if (m_request.json) {
        const QJsonObject o{{QStringLiteral("command"), m_request.command},
                            {QStringLiteral("accepted"), result == 0},
                            {QStringLiteral("text"), text}};
        m_io.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else if (result == 0) {
        m_io.out << text << '\n';
    } else {
        m_io.err << "qelctl online: " << text << '\n';
    }
    hangUp();
}

void OnlineRun::hangUp()
{
    // The phase changes at once so later handlers stop acting. The disconnect request is queued
    // with later(), and the loop then ends on PanelLink's end or on the wait's timeout, whichever
    // comes first.
    m_phase = Phase::HangingUp;
    // A core that ended by itself (the panel restarts) already hung up.
    later([this] {
        if (!m_coreEnded)
            m_core.requestDisconnect();
    });
    // Starts the same wait that onTermination uses; exec() cancels a link still up after it runs
    // out.
    m_hangUpWait.start(kHangUpWaitMs);
}

// The usage's first paragraph, for the messages of a wrong command line.
QString synopsis()
{
    return QString::fromUtf8(kOnlineUsage).section(QStringLiteral("\n\n"), 0, 0) +
           QStringLiteral("\n       (more: qelctl online --help)");
}

} // namespace

// A command line that does not parse, or a panel password that cannot be read, exits 2 with the
// synopsis before any link is made. The session options come from the program's settings.
int runOnlineWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    auto parsed = parseRequest(args);
    if (auto *error = std::get_if<QString>(&parsed)) {
        io.err << "qelctl online: " << *error << "\nUsage: " << synopsis() << '\n';
        return 2;
    }
    OnlineRequest &request = std::get<OnlineRequest>(parsed);
    const Result<QString> password = panelPassword(request.link, io, in);
    if (!password) {
        io.err << "qelctl online: " << password.errorMessage() << "\nUsage: " << synopsis() << '\n';
        return 2;
    }
    request.link.setup.password = *password;
    request.link.setup.options = link::SessionOptions::fromSettings();
    OnlineRun run(request, io);
    return run.exec();
}

// Reads the panel password, when needed, from the process's standard input.
int runOnline(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runOnlineWithInput(args, io, in);
}

} // namespace qel::cli
