#include "shell/session/EditorPort.h"

namespace qel::session {

CoreEditor::CoreEditor(editor::EditorHost host) : m_core(std::move(host)) {}

void attachClient(editor::ProgramacaoCore &core, const EditorClient &client)
{
    core.model = client.model;
    core.firmware = client.firmware;
    core.clientCode = client.clientCode;
    core.operatorLevel = client.operatorLevel;
    core.record = client.record;
    core.reference = client.record;
    core.image = client.image;
}

Status CoreEditor::openClient(const EditorClient &client)
{
    attachClient(m_core, client);
    m_core.compare = false;
    const Status read = m_core.LerConfiguracoes(0);
    m_core.changed = false;
    m_core.commentsChanged = false;
    return read;
}

void CoreEditor::closeClient()
{
    m_core.clientCode = 0;
    m_core.changed = false;
    m_core.commentsChanged = false;
}

void CoreEditor::prepareReception(int page)
{
    m_core.PreparaImagemParaRecepcao(page);
}

bool CoreEditor::received(int)
{
    m_core.ImagemParaRegistro();
    m_core.changed = true;
    return save();
}

bool CoreEditor::takePages()
{
    m_core.RegistroParaImagem();
    return true;
}

bool CoreEditor::save()
{
    if (!hasChanges())
        return true;
    return m_core.SalvarConfiguracoes().ok();
}

} // namespace qel::session
