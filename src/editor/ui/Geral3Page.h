#pragma once

#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <map>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QTableWidget;

namespace qel::editor {

// "Geral 3": keypad beeps, the "Entrada Liga" zone and its partitions, bus
// devices, line profile, language, duress digit and keypad partitions.
class Geral3Page : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit Geral3Page(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaGeral3(); }
    void carrega() override { CarregaPaginaGeral3(); }
    void salva() override { SalvaPaginaGeral3(); }
    void carregaCores() override { CarregaCoresPaginaGeral3(); }
    void desabilitaEdicao() override;

    void IniciaPaginaGeral3();
    void CarregaPaginaGeral3();
    void SalvaPaginaGeral3();
    void CarregaCoresPaginaGeral3();

private:
    bool hasEntradaLiga() const;
    bool hasPerfilLinha() const;
    bool hasIdioma() const;
    bool hasTrelvo() const;
    bool hasTecladoParticoes() const;
    bool forcesTecladoParticoes() const;

    std::map<int, QGroupBox *> m_groups;
    std::unique_ptr<FlagControls> m_flags;
    QComboBox *m_cbElZona = nullptr;
    std::vector<int> m_elZonas; // zone of each item; 0 = "Desabilitado"
    QRadioButton *m_rbPerfilLinha1 = nullptr;
    QRadioButton *m_rbPerfilLinha2 = nullptr;
    QButtonGroup *m_idioma = nullptr; // button ids are the record values
    QRadioButton *m_rbIdiomaPT = nullptr;
    QRadioButton *m_rbIdiomaES = nullptr;
    QComboBox *m_cbDigitaoCoacao = nullptr;
    QTableWidget *m_gridParticoesTeclados = nullptr;
};

} // namespace qel::editor
