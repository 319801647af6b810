#pragma once

#include "shell/session/WorkSession.h"

#include <array>
#include <cstdint>

// Which buttons, menu entries and pages of the main window are enabled and
// visible: one pure function of the operator's rights, the work session's
// state, the open client's model and the pages the operator opened. The
// window applies it after every change and decides nothing itself.
namespace qel::session {

// The work session's states, in the order a session passes through them.
enum class WorkState {
    NoOperator,   // before the login
    LoggedIn,     // no client open
    ClientOpen,   // a client open, no link
    Connecting,   // the connection window shown for a connect
    Connected,    // the session is up, nothing moving
    Transferring, // the connection window shown for a transfer on the session
    Ending,       // the panel was asked to hang up; waiting for the end
};
const char *workStateName(WorkState state);

// The pages of the paged area, in their order.
enum class MainPage { Edicao, Mensagens, Dispositivos, Online, Eventos, BackupProgramacao, BackupMensagens };
inline constexpr int kMainPageCount = 7;

struct MainInputs {
    MainRights rights;
    WorkState state = WorkState::NoOperator;
    std::uint8_t model = 0;    // 0 without a client
    bool hasClients = false;   // the client register is not empty
    bool unsavedEdits = false; // the editor or the message page holds changes
    // Pages the operator opened with their buttons (closed with their marks).
    bool eventsOpened = false;
    bool backupOpened = false;
    bool backupMessagesOpened = false;
};

struct Control {
    bool enabled = false;
    bool visible = true;
    bool operator==(const Control &) const = default;
};

struct MainControlState {
    // toolbar
    Control encerrar, sobre, historico, configuracao, usuarios, clientes, supervisao, buscador, manual;
    // operation panel
    bool operationPanelVisible = false;
    Control selecionar, conectar, baixar, enviar, eventos, backup, salvar, recuperar;
    bool selectReadsClose = false;       // "Fechar edição" instead of "Selecionar cliente"
    bool connectReadsDisconnect = false; // "Desconectar" instead of "Conectar"
    bool clientNameVisible = false;
    // the entries "... da aba atual" of the transfer menus
    bool activePageTransfers = false;
    std::array<bool, kMainPageCount> pageVisible{};

    bool page(MainPage p) const { return pageVisible[static_cast<int>(p)]; }
};

MainControlState mainControls(const MainInputs &in);

// The model's configuration can be edited: with the common editor, or QEL
// Nortak's editor of its own.
bool editorAvailable(std::uint8_t model);

} // namespace qel::session
