/*
 * Derives the enabled and visible state of the main window's controls and the visibility of its
 * pages from the work state, the operator's rights, the client's model and a few flags. It is a
 * pure function of MainInputs. Each control pair reads as enabled, then visible, as recuperar
 * shows.
 */
#include "shell/session/MainControls.h"

#include "base/ModelCatalogue.h"

namespace qel::session {

const char *workStateName(WorkState state)
{
    switch (state) {
    case WorkState::NoOperator:
        return "NoOperator";
    case WorkState::LoggedIn:
        return "LoggedIn";
    case WorkState::ClientOpen:
        return "ClientOpen";
    case WorkState::Connecting:
        return "Connecting";
    case WorkState::Connected:
        return "Connected";
    case WorkState::Transferring:
        return "Transferring";
    case WorkState::Ending:
        return "Ending";
    }
    // Reached only for values outside the enumeration.
    return "?";
}

bool editorAvailable(std::uint8_t model)
{
    // Any other editor frame kind gets no editor.
    switch (modelInfo(model).editorFrame) {
    case EditorFrameKind::Programacao:
    case EditorFrameKind::ProgramacaoQELNortak:
        return true;
    }
    return false;
}

MainControlState mainControls(const MainInputs &in)
{
    MainControlState c;
    const MainRights &r = in.rights;
    const bool loggedIn = in.state != WorkState::NoOperator;
    // True from ClientOpen through Ending.
    const bool clientOpen = loggedIn && in.state != WorkState::LoggedIn;
    // Connected, or a transfer or the hang-up on the session under way.
    const bool online =
        in.state == WorkState::Connected || in.state == WorkState::Transferring || in.state == WorkState::Ending;
    // Nothing else may start while the link is being set up, moves a
    // transfer or hangs up.
    const bool settled =
        in.state != WorkState::Connecting && in.state != WorkState::Transferring && in.state != WorkState::Ending;
    const ModelInfo model = modelInfo(in.model);
    const bool editor = clientOpen && r.editor && editorAvailable(in.model);
    // Communicator models get no events, messages or devices pages.
    const bool records = !model.communicator;

    c.encerrar = {true, true};
    c.sobre = {true, true};
    c.buscador = {true, true};
    c.manual = {true, true};
    c.historico = {loggedIn && r.historico, true};
    c.configuracao = {loggedIn && r.configuracao, true};
    c.usuarios = {loggedIn && r.usuarios, true};
    // Locked from Connecting through Ending.
    c.clientes = {loggedIn && r.clientes && !online && in.state != WorkState::Connecting, true};
    c.supervisao = {loggedIn && r.supervisao, true};

    c.operationPanelVisible = loggedIn && in.hasClients;
    c.selecionar = {loggedIn && settled, true};
    c.selectReadsClose = clientOpen;
    // Enabled in ClientOpen, to connect, and in Connected, to disconnect; disabled while
    // connecting, transferring or hanging up.
    c.conectar = {clientOpen && (in.state == WorkState::ClientOpen || in.state == WorkState::Connected), true};
    c.connectReadsDisconnect = online;
    // Requires exactly Connected, the transfer right and an available editor.
    const bool transfers = in.state == WorkState::Connected && r.transfers && editor;
    c.baixar = {transfers, true};
    c.enviar = {transfers, true};
    // With no client open, the button is shown but disabled; with a communicator client open, it
    // is hidden and disabled.
    c.eventos = {clientOpen && records, !clientOpen || records};
    c.backup = {editor, true};
    // Saving needs unsaved edits and a settled link.
    c.salvar = {editor && settled && in.unsavedEdits, true};
    // Shown while a backup page is open; a restore waits for the link to
    // settle (a transfer reads and writes the editor's configuration).
    const bool backupShown = editor && (in.backupOpened || in.backupMessagesOpened);
    c.recuperar = {backupShown && settled, backupShown};
    c.clientNameVisible = clientOpen;
    c.activePageTransfers = !model.communicator;

    auto &p = c.pageVisible;
    p[static_cast<int>(MainPage::Edicao)] = editor;
    p[static_cast<int>(MainPage::Mensagens)] = editor && records;
    p[static_cast<int>(MainPage::Dispositivos)] = editor && records;
    p[static_cast<int>(MainPage::Online)] = online;
    // The events page also has to have been opened by the operator.
    p[static_cast<int>(MainPage::Eventos)] = clientOpen && records && in.eventsOpened;
    p[static_cast<int>(MainPage::BackupProgramacao)] = editor && in.backupOpened;
    p[static_cast<int>(MainPage::BackupMensagens)] = editor && in.backupMessagesOpened;
    return c;
}

} // namespace qel::session
