/*
 * Picks serial or IP framing for a command block by the connection kind, passing errors through.
 */
#include "link/codec/PanelFrame.h"

#include "link/codec/IpFrame.h"
#include "link/codec/SerialFrame.h"

namespace qel::link {

Result<QByteArray> encodePanelFrame(const QByteArray &block, ConnectionKind kind)
{
    return usesSerialFraming(kind) ? encodeSerialFrame(block) : encodeIpFrame(block);
}

} // namespace qel::link
