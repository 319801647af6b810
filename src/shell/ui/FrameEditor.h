#pragma once

#include "shell/session/EditorPort.h"

#include <functional>

namespace qel {

namespace editor {
class TFrameProgramacao;
}

// The work session's editor as the main window shows it: the programming
// frame with its pages.
class FrameEditor : public session::EditorPort {
public:
    explicit FrameEditor(editor::TFrameProgramacao &frame) : m_frame(frame) {}

    Status openClient(const session::EditorClient &client) override;
    void closeClient() override;
    void commitFocusedCell() override;
    void prepareReception(int page) override;
    bool received(int page) override;
    bool takePages() override;
    QString verificaPaginaSenhas() override;
    bool hasChanges() const override;
    bool save() override;
    void recolour() override;
    void firmwareChanged(std::uint8_t version) override;
    QString changesToSend() override { return m_changesToSend ? m_changesToSend() : QString(); }

    // How changesToSend() is measured (the main window compares with the
    // stored configuration).
    void setChangesToSend(std::function<QString()> measure) { m_changesToSend = std::move(measure); }

private:
    editor::TFrameProgramacao &m_frame;
    std::function<QString()> m_changesToSend;
};

} // namespace qel
