/*
 * Declares the "Geral 1" page, whose layout is a map of numbered group boxes that the shared flag
 * and byte controls fill through group(), next to one auto-arming time editor that the page
 * handles itself.
 */
#pragma once

#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QPointer>

#include <map>
#include <memory>

class QGroupBox;
class QLabel;
class QTimeEdit;

namespace qel::editor {

// "Geral 1": arming, keypad keys, lock-outs, troubles, sensors, auto-arming
// and the timers.
class Geral1Page : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit Geral1Page(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaGeral1(); }
    void carrega() override { CarregaPaginaGeral1(); }
    void salva() override { SalvaPaginaGeral1(); }
    void carregaCores() override { CarregaCoresPaginaGeral1(); }
    void desabilitaEdicao() override;

    void IniciaPaginaGeral1();
    void CarregaPaginaGeral1();
    void SalvaPaginaGeral1();
    void CarregaCoresPaginaGeral1();

private:
    QWidget *group(int number);

    // Keyed by the group number from kGroups; the boxes are Qt children of the page, which owns
    // them.
    std::map<int, QGroupBox *> m_groups;
    QLabel *m_labelModelo = nullptr;
    QLabel *m_labelAutoAtivacao = nullptr;
    QTimeEdit *m_dtHoraAutoAtiv = nullptr;
    // Owned by the page, built once in the constructor and used by every load, save and colour
    // pass.
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
};

} // namespace qel::editor
