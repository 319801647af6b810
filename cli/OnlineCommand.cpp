#include "cli/OnlineCommand.h"

#include "base/Clock.h"
#include "base/ModelCatalogue.h"
#include "cli/PanelLink.h"
#include "link/codec/Commands.h"
#include "link/session/ConexaoSession.h"
#include "online/BypassSelection.h"
#include "online/OnlineCore.h"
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

using online::OnlineCore;
using online::OnlineVariant;

// What the command does once the first poll is in.
enum class Action { Status, Watch, Arm, Disarm, Bypass, Output, ClearAlarms, SetClock };

// Exit codes beyond 0 (done), 1 (the link) and 2 (usage).
constexpr int kNotDone = 3;

// The panel reports the siren and PGM 1..3 of the common page from this
// firmware on, and its bypasses from kBypassReadFirmware on.
constexpr std::uint8_t kFunctionsFirmware = 0x12;
constexpr std::uint8_t kBypassReadFirmware = 0x30;

struct OnlineRequest {
    LinkRequest link;
    Action action = Action::Status;
    bool json = false;
    QString command;             // as given, for the outcome: "arm A", "bypass 3,12"
    std::uint8_t partitions = 0; // arm/disarm: bit p = partition p; 0 = "all"
    QList<int> zones;            // bypass; empty: none
    int output = 0;
    bool outputOn = false;
    std::optional<QDateTime> clock; // set-clock; nothing: the computer's time when it is sent
};

int partitionCount(std::uint8_t model)
{
    return online::variantLayout(online::onlineVariant(model)).partitions;
}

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

// "--output N on|off" takes two words and "--set-clock" an optional one, which
// the option parser does not read: they are taken out first.
struct SpecialOptions {
    std::optional<QStringList> output; // N and the state, as given
    std::optional<std::optional<QString>> setClock;
    QStringList rest;
    QString error;
};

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

// The partitions PART names for the model: 0 for "all".
std::optional<std::uint8_t> parsePartition(const QString &text, std::uint8_t model)
{
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return std::uint8_t{0};
    const QString upper = text.toUpper();
    if (upper.size() != 1)
        return std::nullopt;
    const int p = upper.at(0).unicode() - 'A';
    if (p < 0 || p >= partitionCount(model))
        return std::nullopt;
    return static_cast<std::uint8_t>(1u << p);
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
    if (!options.errors().isEmpty() || !options.rest().isEmpty())
        return QStringLiteral("unexpected ") + (options.errors() + options.rest()).join(QStringLiteral(", "));

    OnlineRequest request;
    request.json = json;
    link::SessionSetup &s = request.link.setup;
    if (auto error = applyPanelOptions(linkOptions, request.link))
        return *error;
    if (!online::commonOnlinePage(s.model))
        return QStringLiteral("%1 (%2): its online page is not served by qelctl online")
            .arg(ModelName(s.model))
            .arg(s.model);

    const int commands = int(arm.has_value()) + int(disarm.has_value()) + int(bypass.has_value()) +
                         int(special.output.has_value()) + int(clearAlarms) + int(special.setClock.has_value());
    if (commands > 1)
        return QStringLiteral("give one command: --arm, --disarm, --bypass, --output, --clear-alarms or --set-clock");
    if (watch && commands > 0)
        return QStringLiteral("--watch takes no command");
    if (watch)
        request.action = Action::Watch;
    if (arm || disarm) {
        const QString &part = arm ? *arm : *disarm;
        const std::optional<std::uint8_t> partitions = parsePartition(part, s.model);
        if (!partitions)
            return partitionCount(s.model) > 2 ? QStringLiteral("PART: A, B, C, D or all")
                                               : QStringLiteral("PART: A, B or all");
        request.action = arm ? Action::Arm : Action::Disarm;
        request.partitions = *partitions;
        request.command = (arm ? QStringLiteral("arm ") : QStringLiteral("disarm ")) + part;
    }
    if (bypass) {
        request.action = Action::Bypass;
        request.command = QStringLiteral("bypass ") + *bypass;
        if (bypass->compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
            const int limit = online::onlineZoneCount(s.model);
            for (const QString &word : bypass->split(QLatin1Char(','))) {
                bool ok = false;
                const int zone = word.trimmed().toInt(&ok);
                if (!ok || zone < 1 || zone > limit)
                    return QStringLiteral("--bypass ZONES: zone numbers 1 to %1 separated by commas, or none")
                        .arg(limit);
                if (!request.zones.contains(zone))
                    request.zones << zone;
            }
        }
    }
    if (special.output) {
        const int count = online::onlineOutputCount(s.model);
        bool ok = false;
        const int n = special.output->at(0).toInt(&ok);
        const QString state = special.output->at(1);
        if (!ok || n < 1 || n > count || (state != QLatin1String("on") && state != QLatin1String("off")))
            return QStringLiteral("--output N on|off: N from 1 to %1").arg(count);
        request.action = Action::Output;
        request.output = n;
        request.outputOn = state == QLatin1String("on");
        request.command = QStringLiteral("output %1 %2").arg(n).arg(state);
    }
    if (clearAlarms) {
        request.action = Action::ClearAlarms;
        request.command = QStringLiteral("clear-alarms");
    }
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

    if (auto error = applyLinkOptions(linkOptions, request.link))
        return *error;
    s.operation = link::LinkOperation::Connect;
    s.clientName = QStringLiteral("qelctl");
    s.maximumConnectionMs = link::maximumConnectionMs(0);
    return request;
}

// What a status shows, in the units a script reads.
struct StatusReport {
    std::uint8_t model = 0;
    QString modelText, firmware, panelDate, panelTime, weekday, supply, battery;
    double supplyVolts = 0, batteryVolts = 0;
    bool partitioned = false;
    int partitions = 2;
    std::uint8_t armed = 0;
    int zoneCount = 0;
    std::vector<int> open, violated;
    std::optional<std::vector<int>> bypassed;
    QStringList troubles;
    std::optional<bool> siren;
    std::optional<std::vector<bool>> outputs; // PGM n at n - 1
};

std::vector<int> zoneNumbers(const std::vector<bool> &flags, int count)
{
    std::vector<int> zones;
    for (int z = 0; z < count && z < static_cast<int>(flags.size()); ++z) {
        if (flags[static_cast<std::size_t>(z)])
            zones.push_back(z + 1);
    }
    return zones;
}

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

QJsonObject statusJson(const StatusReport &s)
{
    QJsonObject o;
    o[QStringLiteral("model")] = s.model;
    o[QStringLiteral("modelText")] = s.modelText;
    o[QStringLiteral("firmware")] = s.firmware;
    const QDate date = QDate::fromString(s.panelDate, QStringLiteral("dd/MM/yyyy"));
    o[QStringLiteral("panelDate")] = date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue();
    o[QStringLiteral("panelTime")] = s.panelTime;
    // In volts, to the two decimals the page shows.
    const auto centi = [](double volts) { return std::round(volts * 100) / 100; };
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
    if (s.outputs) {
        QJsonArray outputs;
        for (std::size_t i = 0; i < s.outputs->size(); ++i)
            outputs.append(QJsonObject{{QStringLiteral("pgm"), static_cast<int>(i) + 1},
                                       {QStringLiteral("on"), bool((*s.outputs)[i])}});
        o[QStringLiteral("outputs")] = outputs;
    } else {
        o[QStringLiteral("outputs")] = QJsonValue();
    }
    return o;
}

void printStatusText(const StatusReport &s, QTextStream &out)
{
    const auto line = [&out](const char *label, const QString &value) {
        out << QString::fromUtf8(label).leftJustified(14) << value << '\n';
    };
    line("Model:", QStringLiteral("%1 (%2)").arg(s.modelText).arg(s.model));
    line("Firmware:", s.firmware);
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
    if (s.troubles.isEmpty())
        line("Troubles:", QStringLiteral("none"));
    for (qsizetype i = 0; i < s.troubles.size(); ++i)
        line(i == 0 ? "Troubles:" : "", s.troubles[i]);
    const auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    line("Siren:", s.siren ? onOff(*s.siren) : QStringLiteral("unknown"));
    QStringList outputs;
    if (s.outputs) {
        for (std::size_t i = 0; i < s.outputs->size(); ++i)
            outputs << QStringLiteral("PGM %1 %2").arg(i + 1).arg(onOff((*s.outputs)[i]));
    }
    line("Outputs:", s.outputs ? outputs.join(QStringLiteral(", ")) : QStringLiteral("unknown"));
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
        lines << QStringLiteral("siren %1").arg(*after.siren ? QStringLiteral("on") : QStringLiteral("off"));
    if (before.outputs && after.outputs) {
        for (std::size_t i = 0; i < after.outputs->size() && i < before.outputs->size(); ++i) {
            if ((*before.outputs)[i] != (*after.outputs)[i])
                lines << QStringLiteral("PGM %1 %2")
                             .arg(i + 1)
                             .arg((*after.outputs)[i] ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }
    return lines;
}

// One run: the call, the polling, the command and the hang-up, on the event
// loop of the caller.
class OnlineRun {
public:
    OnlineRun(OnlineRequest &request, Io &io)
        : m_request(request), m_io(io), m_model(request.link.setup.model), m_variant(online::onlineVariant(m_model)),
          m_session(m_clock, m_images), m_panel(m_clock, m_session, request.link), m_core(m_clock, m_session),
          m_record(static_cast<std::size_t>(modelInfo(m_model).editorRecordSize), 0)
    {
        const Result<link::PartitionRead> enable = link::TXComandoPedeParticionamento(m_model, '=');
        m_partitionEnableOffset = enable ? static_cast<std::size_t>(enable->recordOffset) : 0;
    }

    int exec();

private:
    enum class Phase { Connecting, FirstPoll, ReadingBypass, CommandSent, Watching, HangingUp };

    void onChanged();
    void later(std::function<void()> step);
    void firstPollDone();
    void statusKnown();
    void startCommand();
    void commandAnswered();
    void finish(int result, const QString &text);
    void hangUp();
    void onTermination();
    StatusReport status() const;
    QString commandName() const { return m_request.command; }

    OnlineRequest &m_request;
    Io &m_io;
    const std::uint8_t m_model;
    const OnlineVariant m_variant;
    SystemClock m_clock;
    link::MemoryImages m_images;
    link::ConexaoSession m_session;
    PanelLink m_panel;
    OnlineCore m_core;
    // Where the session writes the partition reads: the partition mode is the
    // panel's own.
    std::vector<std::uint8_t> m_record;
    std::size_t m_partitionEnableOffset = 0;
    QEventLoop m_loop;
    QTimer m_hangUpWait;

    Phase m_phase = Phase::Connecting;
    int m_result = 1;
    bool m_interrupted = false;
    // Poll cycles: one ends when the panel's status was asked for and
    // nothing is in flight or pending any more.
    bool m_statusAsked = false;
    int m_cycles = 0;
    bool m_bypassKnown = false;
    // The command in flight.
    std::uint8_t m_commandCode = 0;
    bool m_commandSeen = false;
    bool m_commandAnswered = false;
    int m_cyclesAtAnswer = 0;
    std::optional<int> m_history;
    QString m_refusal;
    StatusReport m_shown;
};

// Steps that send or hang up run after the core's signal is over, never
// inside its handling of an answer.
void OnlineRun::later(std::function<void()> step)
{
    QTimer::singleShot(0, &m_loop, std::move(step));
}

int OnlineRun::exec()
{
    link::SessionSetup &setup = m_request.link.setup;
    if (const Status ok = m_session.configure(setup); !ok) {
        m_io.err << "qelctl online: " << ok.errorMessage() << '\n';
        return 2;
    }
    m_session.setConfigurationRecord([this] { return std::span<std::uint8_t>(m_record); });

    online::OnlineHost host;
    host.history = [this](int action) { m_history = action; };
    host.storeFirmware = [](std::uint8_t) { return Status(); };
    host.partitioned = [this] {
        return m_partitionEnableOffset < m_record.size() && (m_record[m_partitionEnableOffset] & 1) != 0;
    };
    m_core.setHost(std::move(host));

    QObject::connect(&m_session, &link::ConexaoSession::succeeded, &m_loop, [this](link::LinkOperation op) {
        if (op != link::LinkOperation::Connect || m_phase != Phase::Connecting)
            return;
        const link::SessionSetup &s = m_session.setup();
        m_core.prepare({0, s.model, s.firmware, s.clientName, s.options.trace, false});
        m_core.setPageVisible(true);
        m_core.start();
        m_phase = Phase::FirstPoll;
    });
    QObject::connect(&m_core, &OnlineCore::changed, &m_loop, [this] { onChanged(); });
    QObject::connect(&m_core, &OnlineCore::warning, &m_loop, [this](const QString &, const QString &text) {
        if (m_phase == Phase::CommandSent)
            m_refusal = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    });
    QObject::connect(&m_core, &OnlineCore::bypassReportArrived, &m_loop, [this] {
        if (m_phase != Phase::ReadingBypass)
            return;
        later([this] {
            m_core.bypassCancelled();
            m_bypassKnown = true;
            statusKnown();
        });
    });
    QObject::connect(&m_panel, &PanelLink::ended, &m_loop, &QEventLoop::quit);

    TerminationGuard termination;
    m_hangUpWait.setSingleShot(true);
    QObject::connect(&m_hangUpWait, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    QObject::connect(&termination.requests(), &TerminationSignals::requested, &m_loop, [this] { onTermination(); });

    m_panel.open();
    m_loop.exec();
    m_io.out.flush();

    if (m_phase == Phase::HangingUp && !m_interrupted) {
        if (m_session.linkUp())
            m_panel.cancel(); // the panel did not end the call in time
        return m_result;
    }
    if (m_interrupted) {
        // What is still under way (a set-up dialogue, a hang-up the panel did
        // not answer in time) ends here.
        m_panel.cancel();
        if (m_phase == Phase::Watching || m_phase == Phase::HangingUp)
            return m_phase == Phase::Watching ? 0 : m_result;
        m_io.err << "qelctl online: interrupted\n";
        return 1;
    }
    m_io.err << m_panel.failureText() << '\n';
    return 1;
}

void OnlineRun::onTermination()
{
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

void OnlineRun::onChanged()
{
    if (!m_core.running() || m_phase == Phase::HangingUp)
        return;
    constexpr std::uint8_t kReadStatus = 23;
    if (m_core.awaited() == kReadStatus)
        m_statusAsked = true;
    const bool idle = m_core.pollStep() == 0 && m_core.awaited() == 0 && m_core.pending() == 0;
    const bool cycleEnded = m_statusAsked && idle;
    if (cycleEnded) {
        m_statusAsked = false;
        ++m_cycles;
    }
    switch (m_phase) {
    case Phase::FirstPoll:
        if (cycleEnded)
            later([this] { firstPollDone(); });
        break;
    case Phase::ReadingBypass:
        // The read went unanswered: the status goes out without the bypasses.
        if (!m_core.view().outcome.isEmpty() && m_core.pending() != OnlineCore::ReadBypass &&
            m_core.awaited() != OnlineCore::ReadBypass)
            later([this] { statusKnown(); });
        break;
    case Phase::CommandSent:
        if (m_core.awaited() == m_commandCode)
            m_commandSeen = true;
        if (!m_commandAnswered && m_commandSeen && m_core.awaited() != m_commandCode &&
            m_core.pending() != m_commandCode) {
            m_commandAnswered = true;
            m_cyclesAtAnswer = m_cycles;
            m_statusAsked = false;
            later([this] { commandAnswered(); });
        } else if (m_commandAnswered && m_cycles > m_cyclesAtAnswer) {
            later([this] { commandAnswered(); });
        }
        break;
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

// The first poll is in; the siren and outputs of a panel whose firmware the
// page did not know yet come with the next one.
void OnlineRun::firstPollDone()
{
    if (m_phase != Phase::FirstPoll)
        return;
    const bool functionsDue = m_variant == OnlineVariant::Common && m_core.firmware() >= kFunctionsFirmware;
    if (functionsDue && !m_core.view().functionsKnown)
        return;
    if (m_request.action != Action::Status && m_request.action != Action::Watch) {
        startCommand();
        return;
    }
    // The bypasses are not part of the poll: they are read once, when the
    // panel can report them.
    if ((m_variant == OnlineVariant::Novo || m_core.firmware() >= kBypassReadFirmware) && m_core.startBypass()) {
        m_phase = Phase::ReadingBypass;
        return;
    }
    statusKnown();
}

StatusReport OnlineRun::status() const
{
    const online::OnlineView &v = m_core.view();
    StatusReport s;
    s.model = m_model;
    s.modelText = v.modelText;
    s.firmware = v.firmwareText;
    s.panelDate = v.panelDate;
    s.panelTime = v.panelTime;
    s.weekday = v.weekday;
    s.supply = v.supply;
    s.battery = v.battery;
    s.supplyVolts = v.supplyVolts;
    s.batteryVolts = v.batteryVolts;
    s.partitioned = v.partitioned;
    s.partitions = partitionCount(m_model);
    s.armed = v.armedBits;
    s.zoneCount = v.zoneCount;
    s.open = zoneNumbers(v.open, v.zoneCount);
    s.violated = zoneNumbers(v.violated, v.zoneCount);
    if (m_bypassKnown)
        s.bypassed = zoneNumbers(v.bypassed, v.zoneCount);
    s.troubles = v.troubles;
    const bool functions =
        v.functionsKnown && (m_variant == OnlineVariant::Novo || m_core.firmware() >= kFunctionsFirmware);
    if (functions) {
        s.siren = v.siren;
        std::vector<bool> outputs;
        for (int n = 1; n <= online::onlineOutputCount(m_model); ++n)
            outputs.push_back(v.pgm[static_cast<std::size_t>(n - 1)]);
        s.outputs = std::move(outputs);
    }
    return s;
}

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

void OnlineRun::startCommand()
{
    const online::OnlineView &v = m_core.view();
    const int partitions = partitionCount(m_model);
    bool sent = false;
    switch (m_request.action) {
    case Action::Arm:
    case Action::Disarm: {
        const bool arm = m_request.action == Action::Arm;
        std::uint8_t wanted = m_request.partitions;
        std::uint8_t selection = 0;
        if (!v.partitioned) {
            if (wanted != 0) {
                finish(kNotDone, QStringLiteral("the panel is not partitioned: give all"));
                return;
            }
            // "Completo": the whole panel, which reports itself armed as A.
            wanted = 0x01;
            selection = m_variant == OnlineVariant::Novo ? 0x01 : 0;
        } else if (wanted == 0) {
            wanted = static_cast<std::uint8_t>((1u << partitions) - 1);
            selection = m_variant == OnlineVariant::Novo ? wanted : 0;
        } else {
            // The common page chooses A with 1 and B with 2; QEL Fosken's
            // page ticks the partitions' boxes.
            selection = m_variant == OnlineVariant::Novo ? wanted : (wanted == 0x01 ? 1 : 2);
        }
        // The panel toggles what the command names: sending it for a
        // partition already so would do the opposite.
        const std::uint8_t armed = v.armedBits & wanted;
        const auto already = [&](std::uint8_t mask, const QString &state) {
            if (!v.partitioned)
                return QStringLiteral("the panel is %1; nothing was sent").arg(state);
            const QString list = partitionList(mask, partitions);
            return (list.contains(QLatin1Char(',')) ? QStringLiteral("partitions %1 are %2; nothing was sent")
                                                    : QStringLiteral("partition %1 is %2; nothing was sent"))
                .arg(list, state);
        };
        if (arm && armed != 0) {
            finish(kNotDone, already(armed, QStringLiteral("already armed")));
            return;
        }
        if (!arm && armed != wanted) {
            finish(kNotDone, already(static_cast<std::uint8_t>(wanted & ~armed), QStringLiteral("not armed")));
            return;
        }
        m_core.setSelection(selection);
        m_commandCode = OnlineCore::ArmDisarm;
        sent = m_core.armDisarm();
        break;
    }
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
    case Action::Output: {
        const int n = m_request.output;
        if (!m_core.pgmEnabled(n)) {
            finish(kNotDone,
                   QStringLiteral("the panel does not report PGM %1 (firmware %2)").arg(n).arg(v.firmwareText));
            return;
        }
        if (v.pgm[static_cast<std::size_t>(n - 1)] == m_request.outputOn) {
            finish(0, QStringLiteral("PGM %1 is already %2; nothing was sent")
                          .arg(n)
                          .arg(m_request.outputOn ? QStringLiteral("on") : QStringLiteral("off")));
            return;
        }
        m_commandCode = static_cast<std::uint8_t>(OnlineCore::SirenOff + n);
        sent = m_core.switchPgm(n);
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
        const QDateTime when = m_request.clock.value_or(QDateTime::currentDateTime());
        m_commandCode = OnlineCore::SetClock;
        sent = m_core.setClock(when);
        break;
    }
    default:
        break;
    }
    if (!sent) {
        finish(kNotDone, QStringLiteral("the command could not be sent"));
        return;
    }
    m_phase = Phase::CommandSent;
    // It may have gone out and been seen already while it was set.
    if (m_core.awaited() == m_commandCode)
        m_commandSeen = true;
}

void OnlineRun::commandAnswered()
{
    if (m_phase != Phase::CommandSent)
        return;
    const online::OnlineView &v = m_core.view();
    if (m_request.action == Action::Output) {
        // The outputs' answers carry no verdict: the state the panel reports
        // afterwards tells. PGM 1..3 come in the answer itself, the others
        // with the next status.
        const int n = m_request.output;
        if (!v.outcome.isEmpty()) {
            finish(kNotDone, v.outcome);
            return;
        }
        if (n > 3 && m_cycles <= m_cyclesAtAnswer)
            return;
        if (v.pgm[static_cast<std::size_t>(n - 1)] == m_request.outputOn)
            finish(0, QStringLiteral("accepted"));
        else
            finish(kNotDone, QStringLiteral("the panel did not switch PGM %1").arg(n));
        return;
    }
    if (!m_refusal.isEmpty())
        finish(kNotDone, m_refusal);
    else if (m_history)
        finish(0, QStringLiteral("accepted"));
    else
        finish(kNotDone, v.outcome.isEmpty() ? QStringLiteral("the panel did not answer") : v.outcome);
}

// The outcome of the command, or why it was not sent; then the hang-up.
void OnlineRun::finish(int result, const QString &text)
{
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
    m_phase = Phase::HangingUp;
    later([this] { m_core.requestDisconnect(); });
    m_hangUpWait.start(kHangUpWaitMs);
}

// The usage's first paragraph, for the messages of a wrong command line.
QString synopsis()
{
    return QString::fromUtf8(kOnlineUsage).section(QStringLiteral("\n\n"), 0, 0) +
           QStringLiteral("\n       (more: qelctl online --help)");
}

} // namespace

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

int runOnline(const QStringList &args, Io &io)
{
    QTextStream in(stdin);
    return runOnlineWithInput(args, io, in);
}

} // namespace qel::cli
