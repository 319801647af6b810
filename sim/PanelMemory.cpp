#include "sim/PanelMemory.h"
#include "sim/SplitMix.h"

#include "base/ModelCatalogue.h"
#include "base/PanelCodings.h"
#include "link/codec/MemoryMap.h"
#include "sim/NortakUsers.h"

#include <QFile>
#include <QTimeZone>

#include <algorithm>

namespace qel::sim {
namespace {

// Where each model keeps its texts and records, written here apart from the
// program's catalogue and memory map on purpose: the simulated panel is a
// second opinion of the link, so that a wrong row in the program's tables
// fails the tests instead of being copied into the panel that checks them.
struct TextAreas {
    int zoneNames;
    int userNames;
    int userCount;
    int panelName;
};

TextAreas textAreas(std::uint8_t model)
{
    switch (model) {
    case model::QELNortak:
        return {48384, 52480, 4096, 118400};
    case model::QELMezvin:
    case model::QELDrumel:
        return {22528, 23552, 64, 24848};
    case model::QELFosken:
        return {2048, 3072, 64, 4400};
    default:
        return {2048, 3072, 64, 4368};
    }
}

// Models whose event records carry the month and year in the long form.
bool longDateForm(std::uint8_t model, std::uint8_t firmware)
{
    switch (model) {
    case 32:
    case model::QELNortak:
    case model::QELJovrak:
    case model::QELMezvin:
    case model::QELDrumel:
    case model::QELFosken:
        return true;
    default:
        return firmware >= 0x12;
    }
}

bool newRecordLayout(std::uint8_t model)
{
    return model == model::QELNortak || model == model::QELMezvin || model == model::QELDrumel ||
           model == model::QELFosken;
}

constexpr int kSeededEvents = 40;
constexpr int kSeededDeviceBytes = 160;

} // namespace

PanelAreas panelAreas(std::uint8_t code)
{
    switch (code) {
    case model::QELNortak:
        // Model 37 keeps its event pointer where the common family does.
        return {6144, 1021, 48384, 134847, 134849, 232086};
    case model::QELMezvin:
    case model::QELDrumel:
        return {16384, 28446, 22528, 26207, 20480, 21760};
    case model::QELJovrak:
    case model::QELLupard:
    case model::QELFosken:
        return {6144, 1021, 2048, 5343, 5344, 5886};
    case model::QELKelmor:
        return {6144, 1021, 2048, 5343, 5376, 5886};
    case model::QELGalvir:
        return {-1, -1, -1, -1, -1, -1};
    default:
        return {6144, 1021, 2048, 5134, 5376, 5886};
    }
}

int panelMemorySize(std::uint8_t model)
{
    // At least the configuration image; more where a model keeps records past
    // it (the wireless devices of QEL Mezvin and QEL Drumel end at 29511).
    std::int64_t size = modelInfo(model).configImageSize;
    for (auto area : {link::MemoryArea::Configuration, link::MemoryArea::Devices, link::MemoryArea::Events,
                      link::MemoryArea::Messages}) {
        for (const link::AddressRange &range : link::memoryRanges(area, model, 0xFF))
            size = std::max<std::int64_t>(size, std::int64_t(range.last) + 1 + range.readExtra);
    }
    return static_cast<int>(size);
}

QByteArray PanelMemory::pattern(int size, std::uint64_t seed)
{
    QByteArray bytes(size, '\0');
    SplitMix rng(seed);
    for (int i = 0; i < size; i += 8) {
        std::uint64_t word = rng.next();
        for (int k = 0; k < 8 && i + k < size; ++k)
            bytes[i + k] = static_cast<char>((word >> (8 * k)) & 0xFF);
    }
    return bytes;
}

PanelMemory PanelMemory::fromPattern(std::uint8_t model, std::uint8_t firmware, std::uint64_t seed)
{
    PanelMemory memory(model, pattern(panelMemorySize(model), seed));
    memory.seedRecords(firmware, seed);
    memory.seedSettings();
    return memory;
}

Result<PanelMemory> PanelMemory::fromFile(std::uint8_t model, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("cannot read the memory file %1: %2").arg(path, file.errorString()));
    const int size = panelMemorySize(model);
    if (file.size() > size)
        return makeError(QStringLiteral("the memory file %1 holds %2 bytes; model %3 has %4")
                             .arg(path)
                             .arg(file.size())
                             .arg(model)
                             .arg(size));
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return makeError(QStringLiteral("cannot read the memory file %1: %2").arg(path, file.errorString()));
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return PanelMemory(model, std::move(bytes));
}

// Readable names, a partly filled event ring and a partly filled device table
// over the random bytes, so that the record pages show something a person
// recognises and a device download meets an all-zero block.
void PanelMemory::seedRecords(std::uint8_t firmware, std::uint64_t seed)
{
    const ModelInfo info = modelInfo(m_model);
    const PanelAreas areas = panelAreas(m_model);
    if (areas.messagesStart < 0)
        return;

    const TextAreas text = textAreas(m_model);
    for (int zone = 1; zone <= info.zoneCount; ++zone)
        write(text.zoneNames + 16 * (zone - 1),
              StringToPanelText(QStringLiteral("Zona %1").arg(zone, 2, 10, QLatin1Char('0')), 16));
    for (int user = 0; user < std::min(text.userCount, 64); ++user)
        write(text.userNames + 16 * user,
              StringToPanelText(QStringLiteral("Usuario %1").arg(user, 2, 10, QLatin1Char('0')), 16));
    write(text.panelName, StringToPanelText(ModelName(m_model), 16));

    write(areas.eventRingStart, QByteArray(kEventRecords * kEventRecordSize, '\0'));
    set(areas.eventPointer, 0);
    SplitMix rng(seed ^ 0xE7E7E7E7ull);
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    static constexpr std::uint8_t kCodes[] = {0, 128, 130, 2, 141, 13, 160, 157};
    for (int i = 0; i < kSeededEvents; ++i) {
        const std::uint64_t r = rng.next();
        appendEvent(kCodes[r % std::size(kCodes)], static_cast<int>((r >> 8) % 48) + 1, 1,
                    base.addSecs(static_cast<qint64>(i) * 3671), firmware);
    }

    const int deviceBytes = areas.devicesEnd - areas.devicesStart + 1;
    if (deviceBytes > kSeededDeviceBytes)
        write(areas.devicesStart + kSeededDeviceBytes, QByteArray(deviceBytes - kSeededDeviceBytes, '\0'));
}

// Access codes, telephone numbers, accounts and monitoring servers of the
// common panels as an installer would set them, so that the editor's
// password and communication pages show a believable configuration.
void PanelMemory::seedSettings()
{
    const ModelInfo info = modelInfo(m_model);
    if (m_model == model::QELNortak) {
        // Its codes live in a packed list, not in slots: the same codes as
        // the common panels', so a download shows a list a person can read
        // and transfers only the few entries in use.
        const std::uint32_t everyday = NortakArm | NortakDisarm | NortakPartitionA;
        QList<SimUser> users{{kNortakMaster, QStringLiteral("1234")},
                             {kNortakInstaller, QStringLiteral("4321")},
                             {kNortakRemoteConfig, QStringLiteral("135790")}};
        for (int user = 1; user <= 8; ++user)
            users.append({user, QString::number(1000 + 11 * user), 0, everyday});
        writeNortakUsers(*this, users);
        return;
    }
    if (info.communicator || !contains(0, 1200))
        return;
    // Two digits per byte, high nibble first, 0 as 0xA.
    auto digitBytes = [](const QByteArray &digits, int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < digits.size() && i < 2 * size; ++i) {
            const int d = digits[i] == '0' ? 0xA : digits[i] - '0';
            bytes[i / 2] = char(i % 2 == 0 ? d << 4 : (bytes[i / 2] & 0xF0) | d);
        }
        return bytes;
    };
    // Code slot n (1..64) at 3n - 3; a four-digit code is padded with 0xAA.
    auto code = [&](int slot, const QByteArray &digits) {
        QByteArray bytes = digitBytes(digits, 3);
        if (digits.size() == 4)
            bytes[2] = char(0xAA);
        write(3 * slot - 3, bytes);
    };
    write(0, QByteArray(192, '\0'));
    code(1, "1234");
    for (int user = 1; user <= 8; ++user)
        code(user + 1, QByteArray::number(1000 + 11 * user));
    code(62, "9090");
    code(63, "4321");
    code(64, "135790");
    // Telephone numbers 1..9 at 575 + 10n.
    auto phone = [&](int n, const QByteArray &digits) { write(575 + 10 * n, digitBytes(digits, 10)); };
    for (int n = 1; n <= 9; ++n)
        phone(n, {});
    phone(1, "01133334444");
    phone(2, "01155556666");
    phone(4, "011987654321");
    // Accounts "1234" and "0056".
    write(512, QByteArray::fromHex("1234AA56"));
    if (!info.ethernetPages)
        return;
    // Monitoring servers: 192.168.0.10:9009 named by its address, and
    // 10.0.0.20:9010 with a DNS name.
    write(1024, QByteArray::fromHex("C0A8000A2331"));
    write(1030, QByteArray(40, '\0'));
    write(1070, QByteArray::fromHex("0A0000142332"));
    QByteArray name("monitor.exemplo.com.br");
    name.append(QByteArray(40 - name.size(), '\0'));
    write(1076, name);
    // Both servers in use, the second by its name; Ethernet first, then GPRS.
    set(1164, 0x0B);
    set(1156, 2);
}

QByteArray PanelMemory::read(int address, int count) const
{
    if (address < 0 || address >= size() || count <= 0)
        return {};
    return m_bytes.mid(address, std::min(count, size() - address));
}

bool PanelMemory::write(int address, const QByteArray &data)
{
    if (!contains(address, static_cast<int>(data.size())))
        return false;
    std::copy(data.begin(), data.end(), m_bytes.begin() + address);
    return true;
}

int PanelMemory::eventPointer() const
{
    const PanelAreas areas = panelAreas(m_model);
    return areas.eventPointer < 0 ? 0 : at(areas.eventPointer);
}

QByteArray PanelMemory::eventRecord(int index) const
{
    const PanelAreas areas = panelAreas(m_model);
    if (areas.eventRingStart < 0 || index < 0 || index >= kEventRecords)
        return {};
    return read(areas.eventRingStart + kEventRecordSize * index, kEventRecordSize);
}

void PanelMemory::appendEvent(std::uint8_t code, int zoneOrUser, int partition, const QDateTime &when,
                              std::uint8_t firmware)
{
    const PanelAreas areas = panelAreas(m_model);
    if (areas.eventRingStart < 0)
        return;
    const int index = eventPointer();
    write(areas.eventRingStart + kEventRecordSize * index,
          encodeEventRecord(m_model, firmware, code, zoneOrUser, partition, when));
    set(areas.eventPointer, static_cast<std::uint8_t>((index + 1) % kEventRecords));
}

QByteArray encodeEventRecord(std::uint8_t model, std::uint8_t firmware, std::uint8_t code, int zoneOrUser,
                             int partition, const QDateTime &when)
{
    const bool newLayout = newRecordLayout(model);
    const int zoneBase = model == model::QELNortak ? 256 : 100;
    const int zone = std::clamp(zoneOrUser, 0, 15 * zoneBase + zoneBase - 1);
    const QDate date = when.date();
    const QTime time = when.time();
    const int year = std::clamp(date.year() - 2000, 0, 63);
    const bool longForm = longDateForm(model, firmware);

    std::uint32_t stamp = static_cast<std::uint32_t>(time.second()) | static_cast<std::uint32_t>(time.minute()) << 6 |
                          static_cast<std::uint32_t>(time.hour()) << 12 | static_cast<std::uint32_t>(date.day()) << 17;
    if (longForm)
        stamp |= static_cast<std::uint32_t>(year) << 24;
    else
        stamp |= static_cast<std::uint32_t>(date.month()) << 22 | static_cast<std::uint32_t>(year) << 26;

    QByteArray record(kEventRecordSize, '\0');
    const int partitionMask = newLayout ? 0x3F : 0x0F;
    record[0] = static_cast<char>(0x80 | (partition & partitionMask));
    record[1] = static_cast<char>(code);
    record[2] = static_cast<char>(zone % zoneBase);
    record[3] = static_cast<char>((zone / zoneBase) | (longForm ? date.month() << 4 : 0));
    for (int k = 0; k < 4; ++k)
        record[4 + k] = static_cast<char>((stamp >> (8 * k)) & 0xFF);
    return record;
}

} // namespace qel::sim
