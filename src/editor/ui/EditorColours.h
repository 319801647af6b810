#pragma once

#include <QColor>

namespace qel::editor {

// The editors' text colours: dark blue (red 0x08, green 0x37, blue 0x72) for a
// value equal to the reference, red for a difference.
inline const QColor kIgual(0x08, 0x37, 0x72);
inline const QColor kDiferente(0xFF, 0x00, 0x00);

} // namespace qel::editor
