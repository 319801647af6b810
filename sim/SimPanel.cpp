#include "sim/SimPanel.h"

#include "base/ModelCatalogue.h"
#include "base/PanelCodings.h"
#include "link/codec/CommandTable.h"

#include <algorithm>
#include <bit>

namespace qel::sim {
namespace {

// Command codes as the panel sees them.
enum : std::uint8_t {
    kRefresh = 0x10,
    kIdentify = 0x11,
    kRead = 0x12,
    kWrite = 0x13,
    kTroubles = 0x14,
    kHangUp = 0x15,
    kArm = 0x16,
    kStatus = 0x17,
    kClock = 0x18,
    kFunction = 0x19,
    kWriteEventCodes = 0x1A,
    kBypass = 0x1B,
    kClearMemory = 0x1C,
    kZoneStatus = 0x1D,
    kPgm = 0x1E,
    kGprsStatus = 0x1F,
    kBusScan = 0x22,
    kBusDevices = 0x23,
    kFirmwareStart = 0x24,
    kFirmwarePercent = 0x25,
    kFirmwareStartVariant = 0x28,
    kConnections = 0x30,
    kEthernet = 0x31,
    kCellular = 0x32,
    kTroublesMezvin = 0x34,
    kWirelessZones = 0x35,
    kWirelessSensors = 0x36,
    kReset = 0x39,
};

constexpr std::uint8_t kAnswerFlag = 0x80;
constexpr std::uint8_t kPasswordTail = 0x34;
constexpr std::uint8_t kResultConnected = 80;
constexpr std::uint8_t kResultCallBack = 67;
constexpr std::uint8_t kResultWrongPassword = 83;
// Answer blocks carry at most 255 bytes after their length byte.
constexpr int kMaxData = 254;

// Event codes the panel writes into its ring.
constexpr std::uint8_t kEventRemoteArm = 20;
constexpr std::uint8_t kEventRemoteDisarm = 148;
constexpr std::uint8_t kEventZoneAlarm = 130;
constexpr std::uint8_t kEventWrongPassword = 159;
constexpr std::uint8_t kEventRemoteAccess = 160;

// The simulated panel keeps its own command codes (above) and model facts
// (here and below), written apart from the program's command table and model
// catalogue on purpose: it is a second opinion of the link, so that a wrong
// row in the program's tables fails the tests instead of being copied into
// the panel that checks them.
bool isMezvin(std::uint8_t m)
{
    return m == model::QELMezvin || m == model::QELDrumel;
}

char byteOf(unsigned value)
{
    return static_cast<char>(value & 0xFF);
}
std::uint8_t u8(const QByteArray &bytes, int index)
{
    return static_cast<std::uint8_t>(bytes.at(index));
}

int bcd(std::uint8_t value)
{
    return (value >> 4) * 10 + (value & 0x0F);
}

// The firmware numbers its versions major.minor: the high nibble is the
// major, the low nibble the minor's tens, except that 10..15 stand for
// themselves (0x15 is 1.50, 0x1A is 1.10).
bool olderThan150(std::uint8_t firmware)
{
    const int major = firmware >> 4;
    const int low = firmware & 0x0F;
    const int minor = low < 10 ? low * 10 : low;
    return major * 100 + minor < 150;
}

} // namespace

QString linkKindName(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Tcp:
        return QStringLiteral("tcp");
    case LinkKind::Serial:
        return QStringLiteral("serial");
    case LinkKind::Modem:
        return QStringLiteral("modem");
    case LinkKind::Receiver:
        return QStringLiteral("receiver");
    case LinkKind::Cloud:
        return QStringLiteral("cloud");
    }
    return {};
}

QString verboseLine(const ReceivedCommand &command, std::uint8_t model)
{
    QStringList bytes;
    for (qsizetype i = 0; i < command.block.size(); ++i) {
        // The identification carries the panel password in its first three
        // payload bytes; a console log is no place for it.
        const bool password = command.command() == kIdentify && i >= 2 && i < 5;
        bytes << (password ? QStringLiteral("**")
                           : QStringLiteral("%1").arg(static_cast<std::uint8_t>(command.block.at(i)), 2, 16,
                                                      QLatin1Char('0')));
    }
    return QStringLiteral("#%1 %2 %3 %4")
        .arg(command.exchange)
        .arg(linkKindName(command.link), link::traceName(command.command(), model), bytes.join(QLatin1Char(' ')));
}

SimPanel::SimPanel(PanelOptions options, PanelMemory memory, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_memory(std::move(memory))
{
    m_live.clock = m_options.clock;
}

int SimPanel::addressWidth() const
{
    return model() == model::QELNortak ? 3 : 2;
}

int SimPanel::partitionCount() const
{
    switch (model()) {
    case model::QELNortak:
        return 8;
    case model::QELFosken:
        return 4;
    case model::QELDrumel:
        return 1;
    case model::QELGalvir:
        return 0;
    default:
        return 2;
    }
}

QList<std::uint8_t> SimPanel::receivedCodes() const
{
    QList<std::uint8_t> codes;
    for (const ReceivedCommand &c : m_received)
        codes.append(c.command());
    return codes;
}

int SimPanel::beginExchange(LinkKind link, const QByteArray &block)
{
    ++m_exchanges;
    m_received.append(ReceivedCommand{m_exchanges, link, block, false});
    emit commandReceived(m_received.last());
    return m_exchanges;
}

QByteArray SimPanel::answer(std::uint8_t command, const QByteArray &data) const
{
    QByteArray block;
    block.append(byteOf(data.size() + 1));
    block.append(byteOf(command | kAnswerFlag));
    block.append(data);
    return block;
}

// The payload each command carries on this panel, byte for byte: its size
// by command and model, and for the trouble read the code of the panel's
// family. A block of any other shape is not a command this panel knows, and
// the panel keeps silent about it, as about an unknown code. Memory reads and
// writes check their address and count themselves, the identification its
// password.
bool SimPanel::fitsThisPanel(std::uint8_t command, qsizetype payloadSize) const
{
    const bool gprs = model() == model::QELGalvir;
    switch (command) {
    case kIdentify:
    case kRead:
    case kWrite:
    case kWriteEventCodes:
        return true;
    case kTroubles:
        return payloadSize == 0 && !isMezvin(model());
    case kTroublesMezvin:
        return payloadSize == 0 && isMezvin(model());
    case kArm:      // the partition selection
    case kFunction: // what to read or switch
    case kFirmwareStartVariant:
    case kReset:
        return payloadSize == 1;
    case kClock: // year, month, day, hour, minute, second, weekday
        return payloadSize == 7;
    case kBypass: // one bit per zone
        return payloadSize == bypassBytes();
    case kZoneStatus: // model 81: the new line state
        return payloadSize == (gprs ? 1 : 0);
    case kPgm: // output and action; model 81: its output state only
        return payloadSize == (gprs ? 1 : 2);
    case kRefresh:
    case kHangUp:
    case kStatus:
    case kClearMemory:
    case kGprsStatus:
    case kBusScan:
    case kBusDevices:
    case kFirmwareStart:
    case kFirmwarePercent:
    case kConnections:
    case kEthernet:
    case kCellular:
    case kWirelessZones:
    case kWirelessSensors:
        return payloadSize == 0;
    default:
        return false;
    }
}

// The zone bitmap of the bypass command and of the bypass-status answer.
int SimPanel::bypassBytes() const
{
    if (model() == model::QELNortak)
        return 32;
    return isMezvin(model()) || model() == model::QELFosken ? 8 : 6;
}

int SimPanel::troubleBytes() const
{
    if (model() == model::QELNortak)
        return 68;
    if (model() == model::QELFosken)
        return 27;
    return isMezvin(model()) ? 19 : 15;
}

int SimPanel::zoneCount() const
{
    switch (model()) {
    case model::QELNortak:
        return 250;
    case model::QELFosken:
        return 64;
    case model::QELGalvir:
        return 0;
    default:
        return 48;
    }
}

int SimPanel::troubleBitCount() const
{
    return troubleBytes() * 8;
}

PanelReply SimPanel::handle(PanelSession &session, int exchange, const QByteArray &block)
{
    PanelReply reply;
    if (block.size() < 2 || u8(block, 0) + 1 != block.size())
        return reply;
    const std::uint8_t command = u8(block, 1);
    const QByteArray payload = block.mid(2);

    const bool beforeLogin = m_options.requireIdentification && !session.identified;
    if (beforeLogin && command != kRefresh && command != kIdentify && command != kHangUp)
        return reply;
    if (!fitsThisPanel(command, payload.size()))
        return reply;

    QByteArray out;
    switch (command) {
    case kRefresh:
        out = answer(kRefresh);
        break;
    case kIdentify:
        reply = identify(session, payload);
        break;
    case kRead:
        out = readMemory(exchange, payload);
        break;
    case kWrite:
    case kWriteEventCodes:
        out = writeMemory(command, payload);
        break;
    case kTroubles:
    case kTroublesMezvin:
        out = troubleAnswer(command);
        break;
    case kHangUp:
        out = answer(kHangUp);
        reply.endCall = true;
        session.identified = false;
        break;
    case kArm:
        out = armAnswer(u8(payload, 0));
        break;
    case kStatus:
        out = statusAnswer();
        break;
    case kClock:
        out = clockAnswer(payload);
        break;
    case kFunction:
        out = functionAnswer(u8(payload, 0));
        break;
    case kBypass:
        out = bypassAnswer(payload);
        break;
    case kClearMemory:
        m_live.violated.reset();
        m_live.siren = false;
        out = answer(kClearMemory);
        break;
    case kZoneStatus:
        if (model() == model::QELGalvir) {
            // Model 81 uses the code to switch its telephone line: the byte
            // is the state its LED "Comutar Linha telefônica" is to show.
            m_live.lineLed = u8(payload, 0) != 0;
            out = answer(kZoneStatus, QByteArray(1, byteOf(m_live.lineLed ? 1 : 0)));
        } else {
            out = answer(kZoneStatus, zoneBytes(m_live.bypassed, bypassBytes()));
        }
        break;
    case kPgm:
        out = pgmAnswer(payload);
        break;
    case kGprsStatus:
        out = model() == model::QELGalvir ? gprsStatusAnswer() : answer(kGprsStatus);
        break;
    case kBusScan:
    case kBusDevices:
    case kFirmwareStart:
    case kFirmwarePercent:
    case kFirmwareStartVariant:
    case kConnections:
    case kEthernet:
    case kCellular:
    case kWirelessZones:
    case kWirelessSensors:
        out = statusPageAnswer(command);
        break;
    case kReset:
        // The option: 2 user names, 3 zone names, 4 bus device names, 7
        // wireless devices, 10 the whole programming.
        m_live.lastReset = u8(payload, 0);
        out = answer(kReset);
        break;
    default:
        break; // a code this panel does not know goes unanswered
    }
    if (!out.isEmpty())
        reply.answers.append(out);
    if (!reply.answers.isEmpty() && exchange > 0 && exchange <= m_received.size())
        m_received[exchange - 1].answered = true;
    return reply;
}

PanelReply SimPanel::identify(PanelSession &session, const QByteArray &payload)
{
    PanelReply reply;
    bool good = payload.size() == 4 && u8(payload, 3) == kPasswordTail && m_options.password.size() == 6;
    // The digits are compared in the panel's own coding, with the program's
    // EncodePanelDigits. Sharing it cannot hide a fault in it from the tests:
    // its own tests pin it to fixed pairs (0x00 to 0xAA, 0x20 to 0x2A, 0x12
    // unchanged) and the identification block of the password 000000 to
    // 05 11 AA AA AA 34.
    for (int i = 0; good && i < 3; ++i) {
        bool ok = false;
        const auto pair = static_cast<std::uint8_t>(m_options.password.mid(2 * i, 2).toUInt(&ok, 16));
        good = ok && EncodePanelDigits(pair) == u8(payload, i);
    }
    std::uint8_t result = kResultWrongPassword;
    if (good) {
        result = m_options.identification;
        if (result == kResultCallBack && session.callBack)
            result = kResultConnected;
    }
    session.identified = result == kResultConnected;
    if (result == kResultCallBack) {
        reply.endCall = true;
        reply.callBack = true;
    }
    logEvent(good ? kEventRemoteAccess : kEventWrongPassword, 0, 0);
    // The result code stands where other answers carry their command code.
    reply.answers.append(QByteArray(1, byteOf(1)) + byteOf(result));
    return reply;
}

QByteArray SimPanel::readMemory(int exchange, const QByteArray &payload) const
{
    const int width = addressWidth();
    if (payload.size() != width + 1)
        return {};
    int address = 0;
    for (int i = 0; i < width; ++i)
        address = (address << 8) | u8(payload, i);
    const int count = std::min<int>(u8(payload, width), kMaxData);
    QByteArray data = m_memory.read(address, count);
    if (m_faults.shortRead.hits(exchange) && !data.isEmpty())
        data.truncate(data.size() / 2);
    return answer(kRead, data);
}

QByteArray SimPanel::writeMemory(std::uint8_t command, const QByteArray &payload)
{
    const int width = addressWidth();
    if (payload.size() < width + 1)
        return {};
    int address = 0;
    for (int i = 0; i < width; ++i)
        address = (address << 8) | u8(payload, i);
    const int count = u8(payload, width);
    const QByteArray data = payload.mid(width + 1);
    if (data.size() != count || !m_memory.write(address, data))
        return {};
    return answer(command);
}

QByteArray SimPanel::zoneBytes(const std::bitset<256> &zones, int bytes) const
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes * 8 && i < 256; ++i) {
        if (zones[i])
            out[i / 8] = byteOf(u8(out, i / 8) | (1u << (i % 8)));
    }
    return out;
}

QByteArray SimPanel::statusAnswer() const
{
    const std::uint8_t reported = m_faults.wrongModel >= 0 ? static_cast<std::uint8_t>(m_faults.wrongModel) : model();
    QByteArray data;
    data.append(byteOf(reported));
    data.append(byteOf(m_options.firmware));
    if (model() == model::QELGalvir)
        return answer(kStatus, data);
    data.append(byteOf(m_live.armed));

    const int groups = model() == model::QELNortak ? 32 : model() == model::QELFosken ? 8 : 6;
    const QByteArray open = zoneBytes(m_live.open, groups);
    const QByteArray violated = zoneBytes(m_live.violated, groups);
    for (int g = 0; g < groups; ++g) {
        data.append(open.at(g));
        data.append(violated.at(g));
    }
    data.append('\0'); // not used
    const QDateTime &c = m_live.clock;
    data.append(byteOf(m_live.supplyRaw >> 8));
    data.append(byteOf(m_live.supplyRaw));
    data.append(byteOf(m_live.batteryRaw >> 8));
    data.append(byteOf(m_live.batteryRaw));
    data.append(byteOf(c.time().hour()));
    data.append(byteOf(c.time().minute()));
    data.append(byteOf(c.date().day()));
    data.append(byteOf(c.date().month()));
    data.append(byteOf(c.date().year() - 2000));
    if (model() == model::QELFosken) {
        std::uint16_t pgms = 0; // PGM 4..19
        for (int n = 4; n <= 19; ++n)
            pgms |= m_live.outputs[n] ? (1u << (n - 4)) : 0;
        data.append(byteOf(pgms));
        data.append(byteOf(pgms >> 8));
        data.append(QByteArray(5, '\0'));
    } else if (model() == model::QELNortak) {
        std::uint16_t pgms = 0; // expander outputs 1..16
        for (int n = 1; n <= 16; ++n)
            pgms |= m_live.outputs[n] ? (1u << (n - 1)) : 0;
        data.append(byteOf(pgms));
        data.append(byteOf(pgms >> 8));
        data.append('\0');
    }
    return answer(kStatus, data);
}

QByteArray SimPanel::troubleAnswer(std::uint8_t command) const
{
    return answer(command, QByteArray(reinterpret_cast<const char *>(m_live.troubles.data()), troubleBytes()));
}

QByteArray SimPanel::functionAnswer(std::uint8_t function)
{
    // The high bits say what to do: 0x40 siren off, 0x60, 0x80 and 0xC0
    // switch PGM 1, 2 and 3; anything else only reads. QEL Nortak switches
    // its own output with 0x60 and has no others here: its expander and
    // wireless outputs go through the PGM command.
    const bool nortak = model() == model::QELNortak;
    switch (function) {
    case 0x40:
        m_live.siren = false;
        break;
    case 0x60:
        if (nortak)
            m_live.panelOutput = !m_live.panelOutput;
        else
            m_live.outputs.flip(1);
        break;
    case 0x80:
        if (!nortak)
            m_live.outputs.flip(2);
        break;
    case 0xC0:
        if (!nortak)
            m_live.outputs.flip(3);
        break;
    default:
        break;
    }
    std::uint8_t bits = m_live.siren ? 0x04 : 0;
    if (nortak) {
        bits |= m_live.panelOutput ? 0x40 : 0;
    } else if (model() == model::QELZorvel) {
        bits |= m_live.outputs[1] ? 0x20 : 0;
    } else {
        bits |= m_live.outputs[1] ? 0x40 : 0;
        bits |= m_live.outputs[2] ? 0x20 : 0;
        bits |= m_live.outputs[3] ? 0x10 : 0;
    }
    return answer(kFunction, QByteArray(1, byteOf(bits)));
}

// How each family's online page asks for partitions: the common models send
// a selector (0 all, 1 A, 2 B), QEL Mezvin and QEL Drumel a mask with the stay
// variant in the high nibble, QEL Fosken a mask of A..D with stay A..D in the
// high nibble, QEL Nortak a mask of A..H.
std::uint8_t SimPanel::selectionMask(std::uint8_t selection) const
{
    const std::uint8_t all = static_cast<std::uint8_t>((1u << partitionCount()) - 1);
    switch (model()) {
    case model::QELNortak:
        return selection;
    case model::QELFosken:
    case model::QELMezvin:
    case model::QELDrumel:
        return static_cast<std::uint8_t>(((selection & 0x0F) | (selection >> 4)) & all);
    default:
        return selection == 1 ? 0x01 : selection == 2 ? 0x02 : all;
    }
}

QByteArray SimPanel::armAnswer(std::uint8_t selection)
{
    const std::uint8_t mask = selectionMask(selection);
    if (mask == 0)
        return answer(kArm, QByteArray(1, '\0'));
    const bool disarm = (m_live.armed & mask) == mask;
    const int partition = std::countr_zero(static_cast<unsigned>(mask)) + 1;
    if (disarm) {
        m_live.armed &= static_cast<std::uint8_t>(~mask);
        m_live.siren = false;
        logEvent(kEventRemoteDisarm, 0, partition);
        return answer(kArm, QByteArray(1, '\0'));
    }
    if ((m_live.open & ~m_live.bypassed).any())
        return answer(kArm, QByteArray(1, byteOf(0x80))); // refused: zones are open
    m_live.armed |= mask;
    logEvent(kEventRemoteArm, 0, partition);
    return answer(kArm, QByteArray(1, '\0'));
}

QByteArray SimPanel::clockAnswer(const QByteArray &payload)
{
    // Seven packed-BCD bytes: year - 2000, month, day, hour, minute, second,
    // weekday (Sunday 0 .. Saturday 6). A nibble above 9, a date or time the
    // calendar does not have, or a weekday that is not the date's, is not a
    // clock: it goes unanswered and the clock stays as it was.
    std::array<int, 7> value{};
    for (int i = 0; i < 7; ++i) {
        const std::uint8_t b = u8(payload, i);
        if ((b >> 4) > 9 || (b & 0x0F) > 9)
            return {};
        value[static_cast<std::size_t>(i)] = bcd(b);
    }
    const QDate date(2000 + value[0], value[1], value[2]);
    const QTime time(value[3], value[4], value[5]);
    if (!date.isValid() || !time.isValid() || date.dayOfWeek() % 7 != value[6])
        return {};
    m_live.clock = QDateTime(date, time, Qt::UTC);
    return answer(kClock);
}

QByteArray SimPanel::bypassAnswer(const QByteArray &payload)
{
    m_live.bypassed.reset();
    for (int i = 0; i < payload.size() * 8 && i < 256; ++i) {
        if (u8(payload, i / 8) & (1u << (i % 8)))
            m_live.bypassed.set(i);
    }
    return answer(kBypass);
}

QByteArray SimPanel::pgmAnswer(const QByteArray &payload)
{
    if (payload.isEmpty())
        return {};
    const std::uint8_t first = u8(payload, 0);
    if (model() == model::QELGalvir) {
        // The communicator has one output; the byte is its new state.
        m_live.outputs[1] = first != 0;
    } else if (model() == model::QELFosken && olderThan150(m_options.firmware)) {
        // Older firmware takes PGM 4..19 as a bit mask of two bytes.
        const unsigned bits = first | (static_cast<unsigned>(u8(payload, 1)) << 8);
        for (int k = 0; k < 16; ++k) {
            if (bits & (1u << k))
                m_live.outputs.flip(4 + k);
        }
    } else if (first >= 1 && first <= 32) {
        m_live.outputs.flip(first);
    }
    return answer(kPgm, QByteArray(1, byteOf(first)));
}

QByteArray SimPanel::gprsStatusAnswer() const
{
    QByteArray data;
    data.append(byteOf(model()));
    // Data 1..3: the version as three characters, the first of them the
    // firmware byte itself ("1.1" for 0x31).
    data.append(byteOf(m_options.firmware));
    data.append('.');
    data.append(byteOf('0' + (m_options.firmware & 0x0F) % 10));
    data.append(byteOf(m_live.digitalInput ? 1 : 0));
    data.append(byteOf(m_live.gsmLevel));
    data.append(byteOf(1));                      // telephone line present
    data.append(byteOf(m_live.lineLed ? 0 : 1)); // the line switch: 0 lights its LED
    data.append(byteOf(m_live.outputs[1] ? 1 : 0));
    data.append(QByteArray("356938035643809")); // IMEI, data 9..23
    return answer(kGprsStatus, data);
}

QByteArray SimPanel::statusPageAnswer(std::uint8_t command)
{
    switch (command) {
    case kBusDevices:
        return answer(command, QByteArray(reinterpret_cast<const char *>(m_live.busDevices.data()), 4));
    case kFirmwareStart:
    case kFirmwareStartVariant:
        m_live.downloadPercent = 0;
        return answer(command, QByteArray(1, '\0'));
    case kFirmwarePercent:
        // Each question finds the download a quarter further, so a test sees
        // it end after four polls; a failed one reports 255 from then on.
        if (m_live.downloadPercent >= 0 && m_live.downloadPercent < 100)
            m_live.downloadPercent = m_live.downloadFails ? 255 : std::min(100, m_live.downloadPercent + 25);
        return answer(command, QByteArray(1, byteOf(std::max(0, m_live.downloadPercent))));
    case kConnections:
        return answer(command, QByteArray(1, byteOf(0)) + byteOf(0x05)); // GPRS; Ethernet to IP1 and the cloud
    case kEthernet: {
        QByteArray data;
        for (const char *ip :
             {"\x7F\x00\x00\x01", "\xFF\x00\x00\x00", "\x7F\x00\x00\x01", "\x7F\x00\x00\x01", "\x7F\x00\x00\x01"})
            data.append(ip, 4);
        for (std::uint8_t b : m_options.mac)
            data.append(byteOf(b));
        return answer(command, data);
    }
    case kCellular: {
        QByteArray data;
        data.append(byteOf(1));  // 2G module
        data.append(byteOf(20)); // signal level of 31
        data.append(byteOf(1));  // SIM 1
        data.append(byteOf(3));  // operator
        data.append(QByteArray("89550310000000000017"));
        data.append(QByteArray("3569380356438090"));
        return answer(command, data);
    }
    case kWirelessZones: {
        QByteArray data(6, '\0');
        data[3] = byteOf(0x0F); // zones 25..28
        return answer(command, data);
    }
    case kWirelessSensors: {
        QByteArray data(47, '\0');
        data[0] = byteOf(0x0F); // sensors of zones 25..28 present
        data[6] = byteOf(0x0F); // and supervised
        data[18] = byteOf(248); // central receiver supervised
        for (int r = 19; r <= 22; ++r)
            data[r] = byteOf(252);
        for (int z = 0; z < 4; ++z)
            data[23 + z] = byteOf(8);
        return answer(command, data);
    }
    default: // bus scan, reset: no data
        return answer(command);
    }
}

void SimPanel::setZoneOpen(int zone, bool open)
{
    if (zone < 1 || zone > zoneCount())
        return;
    const bool wasOpen = m_live.open[zone - 1];
    m_live.open[zone - 1] = open;
    if (open && !wasOpen && m_live.armed != 0 && !m_live.bypassed[zone - 1]) {
        m_live.violated[zone - 1] = true;
        m_live.siren = true;
        logEvent(kEventZoneAlarm, zone, std::countr_zero(static_cast<unsigned>(m_live.armed)) + 1);
    }
}

void SimPanel::setZoneViolated(int zone, bool violated)
{
    if (zone >= 1 && zone <= zoneCount())
        m_live.violated[static_cast<std::size_t>(zone - 1)] = violated;
}

void SimPanel::clearAlarms()
{
    m_live.violated.reset();
}

void SimPanel::setBypassed(int zone, bool bypassed)
{
    if (zone >= 1 && zone <= zoneCount())
        m_live.bypassed[static_cast<std::size_t>(zone - 1)] = bypassed;
}

void SimPanel::setArmed(std::uint8_t partitions, bool armed)
{
    const auto mask = static_cast<std::uint8_t>(partitions & ((1u << partitionCount()) - 1));
    if (armed)
        m_live.armed |= mask;
    else
        m_live.armed &= static_cast<std::uint8_t>(~mask);
}

void SimPanel::setTrouble(int bit, bool on)
{
    if (bit < 0 || bit >= troubleBitCount())
        return;
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    if (on)
        m_live.troubles[bit / 8] |= mask;
    else
        m_live.troubles[bit / 8] &= static_cast<std::uint8_t>(~mask);
}

void SimPanel::logEvent(std::uint8_t code, int zoneOrUser, int partition)
{
    m_memory.appendEvent(code, zoneOrUser, partition, m_live.clock, m_options.firmware);
}

} // namespace qel::sim
