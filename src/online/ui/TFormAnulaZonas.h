#pragma once

#include "online/BypassSelection.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace qel {

// "Anulação de zonas": the operator picks the zones to bypass. An online frame
// copies its zone grid in, sets model and firmware, calls prepareForShow and
// shows it modally; while it is open the frame hands over the panel's bypass
// report. Results: ResultOk, ResultLimpar (bypass nothing), ResultCancelar
// (also when the window is closed).
class TFormAnulaZonas : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancelar = 2;
    static constexpr int ResultLimpar = 6;

    // The flags are the program-wide bypassed-zone flags; they outlive the dialog.
    explicit TFormAnulaZonas(BypassedFlags &flags, QWidget *parent = nullptr);

    void setModel(std::uint8_t modelCode);
    void setFirmware(std::uint8_t firmware);
    void setCellText(int column, int row, const QString &text);
    // Copies the frame's zone grid cell by cell (as far as this grid reaches).
    void copyZoneGrid(const QTableWidget &zoneGrid);
    // Disables "&Ok" and enables "&Limpar" for a new choice.
    void prepareForShow();
    void applyBypassReport(const BypassedFlags &report);

    // The zone texts chosen ("01".."NN").
    const QStringList &selection() const { return m_core.selection(); }
    const BypassSelection &core() const { return m_core; }

    QTableWidget *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *limparButton() const { return m_limpar; }
    QPushButton *cancelarButton() const { return m_cancelar; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyLayout();
    void refreshGrid();
    void cellClicked(int row, int column);

    BypassSelection m_core;
    QTableWidget *m_grid;
    QPushButton *m_ok;
    QPushButton *m_limpar;
    QPushButton *m_cancelar;
};

} // namespace qel
