#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace qel {

// One byte per zone, zone n at index n - 1, set from the panel's bypass-status
// answer. Program-wide: the online frames write it and the bypass dialog reads it.
constexpr int kBypassedFlagCount = 250;
using BypassedFlags = std::array<std::uint8_t, kBypassedFlagCount>;

// Window and grid sizes of the bypass dialog for a model.
struct BypassLayout {
    int windowHeight;
    int windowWidth;
    int gridWidth;
    int gridHeight;
    int columns;
    int rows;
};
BypassLayout bypassLayout(std::uint8_t modelCode);

// How a grid cell is painted.
enum class BypassCellLook {
    Plain,    // default colours (also every cell without a zone)
    Bypassed, // yellow background, black text: the panel reports it bypassed
    Selected, // navy background, white text: chosen by the operator
};

// The zone grid of the bypass dialog and the operator's choice in it. The
// texts of the cells are zone numbers ("01".."250") copied from an online
// frame; a cell without text has no zone and cannot be chosen.
class BypassSelection {
public:
    explicit BypassSelection(BypassedFlags &flags) : m_flags(flags) {}

    // What an online frame does before showing the dialog: model, firmware and
    // the zone texts; "&Ok" starts disabled and "&Limpar" enabled.
    void setModel(std::uint8_t modelCode) { m_model = modelCode; }
    std::uint8_t model() const { return m_model; }
    BypassLayout layout() const { return bypassLayout(m_model); }
    void setFirmware(std::uint8_t firmware) { m_firmware = firmware; }
    std::uint8_t firmware() const { return m_firmware; }
    void clearCells() { m_cells.clear(); }
    void setCellText(int column, int row, const QString &text);
    QString cellText(int column, int row) const;
    // Fills the layout's cells row by row with "01".."zoneCount", the way the
    // online frames number their zone grids.
    void fillNumbered(int zoneCount);
    void prepareForShow();

    // A click on a cell: a zone is added to the selection, or taken out when
    // it is there. False for a cell without a zone (nothing changes).
    bool toggle(int column, int row);
    bool isSelected(const QString &zone) const { return m_selection.contains(zone); }
    const QStringList &selection() const { return m_selection; }
    void clearSelection();

    // The panel's bypass-status report arrived while the dialog is open: the
    // flags take the report, the selection becomes the zones it names and
    // "&Ok" is enabled.
    void applyBypassReport(const BypassedFlags &report);
    const BypassedFlags &flags() const { return m_flags; }

    // The look of a cell; painting a bypassed zone enables "&Limpar".
    BypassCellLook look(int column, int row);

    bool okEnabled() const { return m_okEnabled; }
    bool limparEnabled() const { return m_limparEnabled; }

private:
    BypassedFlags &m_flags;
    std::map<std::pair<int, int>, QString> m_cells; // (row, column) -> zone text
    QStringList m_selection;
    std::uint8_t m_model = 0;
    std::uint8_t m_firmware = 0;
    bool m_okEnabled = false;
    bool m_limparEnabled = true;
};

// "01".."99", then "100".."250".
QString bypassZoneText(int zone);

} // namespace qel
