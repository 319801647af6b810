#pragma once

#include "shell/session/EditorPort.h"

#include <functional>

namespace qel {

// The work session's editor as the main window shows it: a programming frame
// with its pages (TFrameProgramacao, or QEL Nortak's
// TFrameProgramacaoQELNortak).
template <class Frame> class FrameEditorOf : public session::EditorPort {
public:
    explicit FrameEditorOf(Frame &frame) : m_frame(frame) {}

    Status openClient(const session::EditorClient &client) override
    {
        session::attachClient(m_frame.core(), client);
        return m_frame.abreCliente();
    }
    void closeClient() override
    {
        auto &core = m_frame.core();
        core.clientCode = 0;
        core.changed = false;
        core.commentsChanged = false;
    }
    void commitFocusedCell() override { m_frame.RemoveFocoEdicao(); }
    void prepareReception(int page) override { m_frame.core().PreparaImagemParaRecepcao(page); }
    bool received(int page) override { return m_frame.aposRecepcao(page); }
    bool takePages() override { return m_frame.preparaEnvio(); }
    QString verificaPaginaSenhas() override
    {
        m_frame.RemoveFocoEdicao();
        return m_frame.VerificaPaginas();
    }
    bool hasChanges() const override { return m_frame.temAlteracoes(); }
    bool save() override { return m_frame.salvarEdicao(); }
    void recolour() override { m_frame.CarregaCoresPaginas(); }
    void firmwareChanged(std::uint8_t version) override
    {
        auto &core = m_frame.core();
        core.AtualizaFirmware(version);
        // The common frame rebuilds its firmware-dependent pages when the
        // operator next changes page.
        if constexpr (requires { core.rebuildPending; })
            core.rebuildPending = true;
    }
    QString changesToSend() override { return m_changesToSend ? m_changesToSend() : QString(); }

    // How changesToSend() is measured (the main window compares with the
    // stored configuration).
    void setChangesToSend(std::function<QString()> measure) { m_changesToSend = std::move(measure); }

private:
    Frame &m_frame;
    std::function<QString()> m_changesToSend;
};

} // namespace qel
