// What the pages of QEL Mezvin / QEL Drumel, QEL Nortak and the GPRS
// communicator do beyond the common online machinery: their poll cycles,
// answers and commands.

#include "online/OnlineCore.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/TextHelpers.h"
#include "link/codec/Commands.h"
#include "link/session/ConexaoSession.h"

#include <algorithm>

namespace qel::online {
namespace {

constexpr std::uint8_t kSirenOffFunction = 0x40;
constexpr std::uint8_t kPanelPgmFunction = 0x60;

// QEL Mezvin's status-page requests, poll steps 4..9.
constexpr std::uint8_t kWirelessZones = 53;
constexpr std::uint8_t kWirelessSensors = 54;
constexpr std::uint8_t kEthernet = 49;
constexpr std::uint8_t kCellular = 50;
constexpr std::uint8_t kBusDevices = 35;
constexpr std::uint8_t kConnections = 48;
constexpr std::uint8_t kStatusPageRequests[] = {kWirelessZones, kWirelessSensors, kEthernet,
                                                kCellular,      kBusDevices,      kConnections};
constexpr int kFirstStatusPageStep = 4;
constexpr int kLastStep = 9;

constexpr std::uint8_t kTroublesMezvin = 52;
constexpr std::uint8_t kGprsStatus = 31;

} // namespace

bool OnlineCore::hasAnswerTimeout() const
{
    return m_variant == OnlineVariant::Mezvin || m_variant == OnlineVariant::Nortak;
}

bool OnlineCore::hasBusPage() const
{
    return m_variant == OnlineVariant::Novo || m_variant == OnlineVariant::Nortak;
}

bool OnlineCore::onFirmwarePage() const
{
    return hasAnswerTimeout() && m_framePage == FramePage::Firmware;
}

QString OnlineCore::busPageVersion() const
{
    return m_variant == OnlineVariant::Nortak ? QStringLiteral("1.8") : QStringLiteral("3.8");
}

bool OnlineCore::levelAllows() const
{
    return !m_host.operatorLevel || m_host.operatorLevel() <= 2;
}

bool OnlineCore::wirelessPageShown() const
{
    return m_variant == OnlineVariant::Mezvin && m_firmware > 0x18;
}

bool OnlineCore::resetPageShown() const
{
    return m_variant == OnlineVariant::Mezvin && m_firmware >= 0x30;
}

bool OnlineCore::busSearchShown() const
{
    return m_variant == OnlineVariant::Mezvin && m_firmware > 0x32;
}

// The selection as TFrameOnline counts it (QEL Mezvin's choice mapped onto
// it), or the mask of the ticked boxes: for the caption and the history.
std::uint8_t OnlineCore::historySelection() const
{
    if (m_variant == OnlineVariant::Mezvin)
        return mezvinCommonSelection(m_view.choice);
    return m_view.selection;
}

// The byte the arm/disarm command carries.
std::uint8_t OnlineCore::armSelectionByte() const
{
    switch (m_variant) {
    case OnlineVariant::Mezvin:
        return mezvinSelectionByte(m_view.choice);
    case OnlineVariant::Nortak:
        // Without partitions the whole panel is partition A; with them only
        // the ticked partitions that have zones.
        if (!m_view.partitioned)
            return 0x01;
        {
            std::uint8_t mask = 0;
            for (int p = 0; p < 8; ++p) {
                if ((m_view.selection & (1u << p)) && m_view.partitionHasZones[static_cast<std::size_t>(p)])
                    mask |= static_cast<std::uint8_t>(1u << p);
            }
            return mask;
        }
    default:
        return m_view.selection;
    }
}

// The partition choices of the page, from the configuration.
void OnlineCore::atualizaEscolhas()
{
    const std::span<const std::uint8_t> record = m_host.record ? m_host.record() : std::span<const std::uint8_t>();
    if (m_variant == OnlineVariant::Mezvin) {
        m_view.choices = mezvinChoices(m_client.model, m_view.partitioned, record);
        m_view.choice = m_view.choices.selected;
        // QEL Drumel is never partitioned, whatever its flag says.
        m_view.partitioned = m_view.choices.partitioned;
    } else if (m_variant == OnlineVariant::Nortak) {
        for (int p = 0; p < 8; ++p)
            m_view.partitionHasZones[static_cast<std::size_t>(p)] = nortakPartitionHasZones(record, p);
    }
}

void OnlineCore::setChoice(MezvinChoice choice)
{
    const auto index = static_cast<std::size_t>(choice);
    if (m_variant != OnlineVariant::Mezvin || !m_view.choices.visible[index] || !m_view.choices.enabled[index])
        return;
    m_view.choice = choice;
    updateArmState();
    emit changed();
}

void OnlineCore::setFramePage(FramePage page)
{
    if (m_framePage == page)
        return;
    m_framePage = page;
    pump();
}

void OnlineCore::onAnswerTimeout()
{
    if (!m_running || m_awaited == 0)
        return;
    // Polling goes on; a command of the operator is reported unanswered.
    if (m_awaited == ArmDisarm || m_awaited == SetClock || m_awaited == ClearAlarms || m_awaited == BypassZones ||
        m_awaited == ClearBypass || m_awaited >= SirenOff || m_awaited == ResetProgramming ||
        m_awaited == FirmwareStart || m_awaited == FirmwareStartVariant) {
        m_view.outcome = Translate("Sem resposta da central");
    }
    if (m_awaited == ReadBypass || m_awaited == BypassZones || m_awaited == ClearBypass)
        m_bypassBusy = false;
    progressGivenUp();
    m_awaited = 0;
    pump();
    emit changed();
}

// QEL Mezvin's cycle: partition reads or the function status, troubles,
// general status, then the status-page items (wireless zones and, above
// firmware 0x17, the wireless sensors at the end of every cycle; Ethernet,
// cellular, bus devices and connections while the "Status" page is shown,
// which then keeps cycling through them).
void OnlineCore::solicitaDadosMezvin()
{
    bool sent = false;
    switch (m_pollStep) {
    case 1:
        sent = sendFirstStep();
        break;
    case 2:
        sent = sendRequest(link::TXComandoReadStatusProblemas(m_client.model), kTroublesMezvin);
        break;
    case 3:
        sent = sendRequest(link::TXComandoReadStatus(), 23);
        break;
    default:
        if (m_pollStep >= kFirstStatusPageStep && m_pollStep <= kLastStep) {
            const std::uint8_t code = kStatusPageRequests[m_pollStep - kFirstStatusPageStep];
            Result<QByteArray> block = link::TXComandoPedeAbaStatusQELMezvin(code);
            sent = block && sendRequest(*block, code);
        }
        break;
    }
    if (!sent)
        return;
    const int lastRegular = m_firmware > 0x17 ? 5 : 4;
    if (m_pollStep >= lastRegular) {
        if (m_framePage == FramePage::Status) {
            m_pollStep = m_pollStep >= kLastStep ? 5 : m_pollStep + 1;
        } else {
            m_pollStep = 0;
            startPause();
        }
    } else if (!m_needPartitionInfo) {
        ++m_pollStep;
    }
}

// The communicator's status, once at start and then every 15 s.
void OnlineCore::solicitaDadosGprs()
{
    if (m_pollStep != 1 || !sendRequest(link::TXComandoStatusOnlineGPRS(), kGprsStatus))
        return;
    m_pollStep = 0;
    startPause();
}

// While a firmware download runs, its progress once a second.
bool OnlineCore::pollProgress()
{
    if (!m_view.downloadRunning || !m_progressDue)
        return false;
    if (!sendRequest(link::TXComandoDownloadPercentual(), FirmwarePercent))
        return false;
    m_progressDue = false;
    return true;
}

bool OnlineCore::startFirmwareDownload(std::uint8_t variant)
{
    // "Iniciar download BETA": QEL Mezvin from firmware 0x18, with DownloadDEV.
    if (!firmwareDownloadEnabled() || variant > 1 ||
        (variant == 1 && (!m_client.downloadDev || m_variant != OnlineVariant::Mezvin || m_firmware < 0x18)))
        return false;
    m_downloadVariant = variant;
    // QEL Mezvin below 0x18 and QEL Nortak know one download only.
    const bool variants = m_variant == OnlineVariant::Mezvin && m_firmware >= 0x18;
    return setPending(variants ? FirmwareStartVariant : FirmwareStart);
}

bool OnlineCore::sendReset(std::uint8_t option)
{
    if (!resetEnabled() || option == 0)
        return false;
    const std::span<const ResetOption> options = resetOptions();
    if (std::none_of(options.begin(), options.end(), [option](const ResetOption &o) { return o.code == option; }))
        return false;
    if (option == kResetProgramming && !levelAllows())
        return false;
    m_resetOption = option;
    return setPending(ResetProgramming);
}

bool OnlineCore::gprsSwitchPgm()
{
    return gprsPgmEnabled() && setPending(GprsPgm);
}

bool OnlineCore::gprsSwitchLine()
{
    return gprsLineEnabled() && setPending(GprsLineSwitch);
}

bool OnlineCore::firmwareDownloadEnabled() const
{
    return m_running && (m_variant == OnlineVariant::Mezvin || m_variant == OnlineVariant::Nortak) &&
           m_pending == NoCommand && !m_view.downloadRunning && m_awaited != FirmwareStart &&
           m_awaited != FirmwareStartVariant && !m_view.modelText.isEmpty() && levelAllows();
}

bool OnlineCore::resetEnabled() const
{
    return m_running && resetPageShown() && m_pending == NoCommand && m_awaited != ResetProgramming;
}

bool OnlineCore::gprsPgmEnabled() const
{
    return m_running && m_variant == OnlineVariant::Gprs && m_view.gprsKnown && m_pending == NoCommand &&
           m_awaited != GprsPgm;
}

bool OnlineCore::gprsLineEnabled() const
{
    return m_running && m_variant == OnlineVariant::Gprs && m_view.gprsKnown && m_pending == NoCommand &&
           m_awaited != GprsLineSwitch;
}

// The commands only these frames send; empty for the shared ones.
QByteArray OnlineCore::familyCommand(std::uint8_t code)
{
    switch (m_variant) {
    case OnlineVariant::Gprs:
        // The output and the line take the inverse of what their LEDs show.
        if (code == GprsPgm)
            return link::TXComandoAtivaPGM(m_client.model, m_view.gprs.pgmLed ? 0 : 1, 0);
        if (code == GprsLineSwitch)
            return link::TXComandoComutaLinha(m_view.gprs.lineSwitchLed ? 0 : 1);
        return {};
    case OnlineVariant::Mezvin:
    case OnlineVariant::Nortak:
        break;
    default:
        return {};
    }
    switch (code) {
    case FirmwareStart:
    case FirmwareStartVariant:
        return link::TXComandoDownloadFirmware(code, m_downloadVariant);
    case ResetProgramming:
        return link::TXComandoResetProgramacao(m_resetOption);
    default:
        break;
    }
    if (m_variant == OnlineVariant::Nortak && code >= SirenOff && code <= 58 + kNortakOutputs) {
        // The siren and the panel's own output through the function status,
        // the expander and wireless outputs by their number.
        if (code == SirenOff)
            return link::TXComandoStatusFuncao(kSirenOffFunction);
        if (code == Pgm1)
            return link::TXComandoStatusFuncao(kPanelPgmFunction);
        const int tag = code - 58;
        return link::TXComandoAtivaPGM(m_client.model, static_cast<std::uint8_t>(tag - 1), 0);
    }
    return {};
}

// The answers only these frames have, or read differently; false leaves the
// answer to the shared handling.
bool OnlineCore::trataDadosFamilia(std::uint8_t type, std::span<const std::uint8_t> data,
                                   std::span<const std::uint8_t> echoAndData)
{
    switch (m_variant) {
    case OnlineVariant::Gprs:
        if (type == kGprsStatus) {
            atualizaStatusGprs(data);
        } else if (type == GprsPgm || type == GprsLineSwitch) {
            // The new state shows at once: the status is asked for again.
            if (m_pollStep == 0) {
                m_pauseTimer.stop();
                m_pollStep = 1;
            }
        }
        return true; // the communicator has no other answers
    case OnlineVariant::Mezvin:
        switch (type) {
        case kTroublesMezvin:
            m_view.troubles = mezvinTroubleTexts(data.first(19), m_client.troubleBytes);
            return true;
        case kWirelessZones:
            m_view.wirelessZones = decodeWirelessZones(data);
            m_view.wirelessZonesKnown = true;
            return true;
        case kWirelessSensors:
            m_view.sensors = decodeWirelessSensors(data);
            m_view.sensorsKnown = true;
            return true;
        case kEthernet:
            m_view.network = decodeNetworkCard(data);
            m_view.networkKnown = true;
            return true;
        case kCellular:
            m_view.cellular = decodeCellular(data);
            m_view.cellularKnown = true;
            return true;
        case kBusDevices:
            m_view.mezvinBus = decodeMezvinBusDevices(data);
            m_view.mezvinBusKnown = true;
            return true;
        case kConnections:
            m_view.connections = decodeConnections(data);
            m_view.connectionsKnown = true;
            return true;
        case ResetProgramming:
            // The panel resets: the link ends.
            m_view.outcome = Translate("Reset") + QStringLiteral(": ") + Translate("comando aceito pela central");
            m_disconnectRequested = true;
            return true;
        default:
            break;
        }
        break;
    case OnlineVariant::Nortak:
        switch (type) {
        case 20:
            m_view.troubles = nortakTroubleTexts(data.first(68));
            return true;
        case 23:
            atualizaStatusNortak(data, echoAndData);
            return true;
        case 25:
            m_view.pgmGroupVisible = true;
            m_view.siren = data[0] & 0x04;
            m_view.pgm[0] = data[0] & 0x40; // the panel's own output
            m_view.functionsKnown = true;
            return true;
        case kBusDevices:
            log(QStringLiteral("Tratando barramento"), echoAndData.first(5));
            m_view.nortakBus = decodeNortakBusDevices(data);
            m_view.busDevicesKnown = true;
            return true;
        default:
            break;
        }
        break;
    default:
        return false;
    }
    // QEL Mezvin and QEL Nortak: the firmware download.
    switch (type) {
    case FirmwareStart:
    case FirmwareStartVariant:
        m_view.downloadRunning = true;
        m_view.downloadPercent = 0;
        m_progressDue = true;
        return true;
    case FirmwarePercent:
        atualizaDownload(data[0]);
        return true;
    default:
        return false;
    }
}

// A progress question left unanswered: the next one follows on time.
void OnlineCore::progressGivenUp()
{
    if (m_awaited == FirmwarePercent && m_view.downloadRunning)
        m_progressTimer.start(kProgressPollMs, [this] {
            m_progressDue = true;
            pump();
        });
}

void OnlineCore::atualizaDownload(std::uint8_t percent)
{
    const DownloadProgress progress = downloadProgress(percent);
    m_view.downloadPercent = progress.percent;
    if (!progress.over) {
        m_progressTimer.start(kProgressPollMs, [this] {
            m_progressDue = true;
            pump();
        });
        return;
    }
    // The panel restarts with its new firmware (or gave up): the online
    // session ends either way.
    m_view.downloadRunning = false;
    m_disconnectRequested = true;
    const auto [caption, text] = downloadEndBox(progress.failed);
    if (progress.failed)
        emit warning(caption, text);
    else
        emit information(caption, text);
}

void OnlineCore::atualizaStatusNortak(std::span<const std::uint8_t> data, std::span<const std::uint8_t> echoAndData)
{
    log(QStringLiteral("Tratando status"), echoAndData.first(std::min<std::size_t>(84, echoAndData.size())));
    const NortakStatus status = decodeNortakStatus(data);
    m_view.panelTime =
        QStringLiteral("%1:%2").arg(status.hour, 2, 10, QLatin1Char('0')).arg(status.minute, 2, 10, QLatin1Char('0'));
    PanelStatus asCommon;
    asCommon.day = status.day;
    asCommon.month = status.month;
    asCommon.year = status.year;
    m_view.panelDate = panelDateText(asCommon);
    m_view.supply = voltageText(status.supplyRaw, status.model);
    m_view.battery = voltageText(status.batteryRaw, status.model);
    m_view.supplyVolts = voltage(status.supplyRaw, status.model);
    m_view.batteryVolts = voltage(status.batteryRaw, status.model);
    m_view.modelText = nortakModelText(status.model);
    if (status.firmware != m_firmware)
        atualizaVersaoFirmware(status.firmware);
    m_firmware = status.firmware;
    m_view.firmwareText = FirmwareVersionText(m_firmware);
    m_view.armedBits = status.armedBits;
    updateArmState();
    for (int z = 0; z < m_view.zoneCount; ++z) {
        const auto i = static_cast<std::size_t>(z);
        m_view.open[i] = status.open[i];
        m_view.violated[i] = status.violated[i];
    }
    log(QStringLiteral("Status PGM"));
    for (int tag = 2; tag <= 17; ++tag)
        m_view.pgm[static_cast<std::size_t>(tag - 1)] = status.expanderPgm[static_cast<std::size_t>(tag - 2)];
    if (!m_view.busPageVisible && m_view.firmwareText.compare(busPageVersion()) >= 0) {
        m_view.busPageVisible = true;
        m_readBusDevices = true;
    }
    log(QStringLiteral("Fim tratando status"));
}

void OnlineCore::atualizaStatusGprs(std::span<const std::uint8_t> data)
{
    const GprsStatus status = decodeGprsStatus(data);
    if (status.firmware != m_firmware)
        atualizaVersaoFirmware(status.firmware);
    m_firmware = status.firmware;
    m_view.gprs = status;
    m_view.gprsKnown = true;
    m_view.modelText = gprsModelText(status.model);
    m_view.firmwareText = status.firmwareText;
}

} // namespace qel::online
