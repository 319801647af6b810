#pragma once

#include "editor/ZoneRules.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <memory>
#include <vector>

class QGroupBox;
class QTableWidget;

namespace qel::editor {

// "Zonas": one grid row per zone (GridZonas, or GridZonasExt on the models
// with stay, wireless tamper and door-open zones) and the zone controls.
class ZonasPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit ZonasPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaZonas(); }
    void carrega() override { CarregaPaginaZonas(); }
    void salva() override { SalvaPaginaZonas(); }
    void carregaCores() override { CarregaCoresPaginaZonas(); }
    void desabilitaEdicao() override;

    void IniciaPaginaZonas();
    void CarregaPaginaZonas();
    void SalvaPaginaZonas();
    void CarregaCoresPaginaZonas();

    // The grid in use for the model.
    QTableWidget *grid() const;

private:
    int columnOf(ZoneColumn column) const;
    void showRow(int row, const ZoneRow &zone);
    ZoneRow rowOf(int row) const;
    void cellChanged();

    QTableWidget *m_gridZonas = nullptr;
    QTableWidget *m_gridZonasExt = nullptr;
    QGroupBox *m_gbControles = nullptr;
    std::vector<ZoneColumnInfo> m_columns;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
    bool m_filling = false;
};

} // namespace qel::editor
