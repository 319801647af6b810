/*
 * Declares the comments page: one memo that ProgramacaoPage's hooks fill, save and lock, with
 * existsFor answering true for every model and firmware.
 */
#pragma once

#include "editor/ui/ProgramacaoPage.h"

class QPlainTextEdit;

namespace qel::editor {

// "Comentários": the operator's comment on the configuration shown.
class ComentariosPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit ComentariosPage(TFrameProgramacao &frame);

    void inicia() override;
    void carrega() override;
    void salva() override;
    void desabilitaEdicao() override;
    bool existsFor(std::uint8_t, std::uint8_t) const override { return true; }

private:
    QPlainTextEdit *m_memoComentarios = nullptr;
};

} // namespace qel::editor
