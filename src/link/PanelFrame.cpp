/*
 * Picks the framing for a panel block: serial framing where usesSerialFraming holds for the
 * connection kind, IP framing otherwise.
 */
#include "link/PanelFrame.h"

#include "link/IpFrame.h"
#include "link/SerialFrame.h"

namespace qel::link {

Result<QByteArray> encodePanelFrame(const QByteArray &block, ConnectionKind kind)
{
    return usesSerialFraming(kind) ? encodeSerialFrame(block) : encodeIpFrame(block);
}

} // namespace qel::link
