#pragma once

#include "base/Result.h"
#include "link/codec/ConnectionKind.h"

#include <QByteArray>

namespace qel::link {

// The frame a command block travels in on a link: the serial framing on the
// modem and the serial cable, the IP framing on the others. The secure cloud
// layer (CloudCipher.h) wraps the IP frame afterwards, so that the plain
// frame can be traced first.
Result<QByteArray> encodePanelFrame(const QByteArray &block, ConnectionKind kind);

} // namespace qel::link
