/*
 * Adapts a TFrameProgramacao to the work session's editor calls, forwarding each one to the frame
 * or to its ProgramacaoCore. Opening attaches the client to the core before the frame loads it.
 * Closing only clears the client code and both change flags. A firmware change updates the core
 * and marks it for a later rebuild instead of rebuilding the pages at once.
 */
#include "shell/ui/FrameEditor.h"

#include "editor/ProgramacaoPages.h"
#include "editor/ui/TFrameProgramacao.h"

namespace qel {

Status FrameEditor::openClient(const session::EditorClient &client)
{
    session::attachClient(m_frame.core(), client);
    return m_frame.abreCliente();
}

void FrameEditor::closeClient()
{
    editor::ProgramacaoCore &core = m_frame.core();
    core.clientCode = 0;
    core.changed = false;
    core.commentsChanged = false;
}

void FrameEditor::commitFocusedCell()
{
    m_frame.RemoveFocoEdicao();
}

void FrameEditor::prepareReception(int page)
{
    m_frame.core().PreparaImagemParaRecepcao(page);
}

bool FrameEditor::received(int page)
{
    return m_frame.aposRecepcao(page);
}

bool FrameEditor::takePages()
{
    return m_frame.preparaEnvio();
}

QString FrameEditor::verificaPaginaSenhas()
{
    // Commits the cell being edited first, so the page check sees its value.
    m_frame.RemoveFocoEdicao();
    return m_frame.VerificaPaginas();
}

bool FrameEditor::hasChanges() const
{
    return m_frame.temAlteracoes();
}

bool FrameEditor::save()
{
    return m_frame.salvarEdicao();
}

void FrameEditor::recolour()
{
    m_frame.CarregaCoresPaginas();
}

void FrameEditor::firmwareChanged(std::uint8_t version)
{
    // The frame rebuilds its firmware-dependent pages when the operator next
    // changes page.
    m_frame.core().AtualizaFirmware(version);
    m_frame.core().rebuildPending = true;
}

} // namespace qel
