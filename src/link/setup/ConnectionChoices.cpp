/*
 * Decides which of the five ways to the panel are offered, and which one starts checked, from the
 * client's settings and the model's catalogue entry.
 */
#include "link/setup/ConnectionChoices.h"

#include "base/ModelCatalogue.h"
#include "link/setup/VerificaCloud.h"

namespace qel::link {
namespace {

Choice offered(bool enabled, bool lastUsed)
{
    return Choice{enabled, enabled && lastUsed};
}

} // namespace

// If several choices are checked, the first in window order wins.
std::optional<ConnectionKind> ConnectionChoices::checkedKind() const
{
    if (phone.checked)
        return ConnectionKind::PhoneModem;
    if (ethernet.checked)
        return ConnectionKind::Ethernet;
    if (receiver.checked)
        return ConnectionKind::ReceiverAccount;
    if (serial.checked)
        return ConnectionKind::SerialPort;
    if (cloud.checked)
        return ConnectionKind::Cloud;
    return std::nullopt;
}

ConnectionChoices connectionChoices(const ConnectionInputs &in)
{
    const ModelInfo model = modelInfo(in.model);
    // The stored last kind is an int and is compared with the enum's numeric value.
    const auto last = [&](ConnectionKind kind) { return in.lastKind == static_cast<int>(kind); };
    ConnectionChoices c;
    c.phone = offered(in.modemEnabled && in.modemAvailable && !in.phone.trimmed().isEmpty(),
                      last(ConnectionKind::PhoneModem));
    c.serial = offered(model.serialLink && in.serialEnabled, last(ConnectionKind::SerialPort));
    if (model.ipLinks) {
        c.ethernet = offered(in.panelAddress != QLatin1String("0.0.0.0"), last(ConnectionKind::Ethernet));
        c.receiver = offered(in.receiverPort != 0 && !in.receiverAddress.trimmed().isEmpty(),
                             last(ConnectionKind::ReceiverAccount));
        c.cloud = offered(parseCloudMac(in.mac).has_value(), last(ConnectionKind::Cloud));
    } else if (model.receiverOnly) {
        c.receiver = Choice{true, true};
    }
    return c;
}

} // namespace qel::link
