#pragma once

#include "base/Clock.h"
#include "editor/EditorRecord.h"
#include "editor/PageFields.h"
#include "history/HistoryWriter.h"
#include "link/service/LinkService.h"
#include "online/OnlineCore.h"
#include "records/EventsCore.h"
#include "shell/session/EditorPort.h"
#include "shell/session/MainControls.h"
#include "shell/session/OpenClient.h"
#include "shell/session/WorkSession.h"

#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

namespace qel::session {

// The boxes the work session shows the operator; the window shows real ones,
// tests record them and answer.
struct OperatorPrompter {
    // A message under its caption ("Erro", "Aviso", "Informação").
    std::function<void(const QString &caption, const QString &text)> show;
    // A Yes/No question under "Confirmação"; true for Yes.
    std::function<bool(const QString &text)> ask;
};

// Where the work session keeps its data: the main connection and the one for
// the in-use marks; `afterError` reopens a lost connection.
struct SessionDatabase {
    std::function<QSqlDatabase()> main;
    std::function<QSqlDatabase()> timer;
    std::function<void()> afterError;
    std::function<bool()> isOpen;
};

// The work session of the main window, without widgets: who is logged in,
// the open client and its buffers, the link and what runs on it.
//
// One state machine (WorkState) decides what may start: a connect or a
// transfer shows the connection window (connectionWindowRequested) and goes
// on when the window reports its end (connectionWindowFinished); a session
// that ends on its own goes on from the link's signal. Nothing here waits in
// a loop. A transfer counts only when the session itself reported that very
// operation complete: a failed, cancelled, superseded or abandoned transfer
// stores nothing and writes no history. A command line handed over by a
// second start waits until nothing is under way, then hangs the connected
// panel up before it closes the client.
class WorkSessionController : public QObject {
    Q_OBJECT
public:
    // How long closing a client or the program waits for the panel to hang
    // up before the link is cut.
    static constexpr qint64 kHangUpWaitMs = 2000;
    // The delay before a command line handed over is acted on.
    static constexpr qint64 kCommandLineMs = 10;
    // Modem status for "Desabilitado" (the link's own codes are 0 to 4).
    static constexpr int kModemDisabled = -1;

    WorkSessionController(Clock &clock, SessionDatabase database, QObject *parent = nullptr);
    ~WorkSessionController() override;

    void setPrompter(OperatorPrompter prompter) { m_prompter = std::move(prompter); }
    // The editor the session drives for the models of `kind`; without one a
    // core editor over the session's own database is used. Not owned; must
    // outlive the session's use of it.
    void setEditor(EditorFrameKind kind, EditorPort *editor);
    // How an online session is ended ("Desconectar", closing a client): the
    // online page ends its polling and asks the panel to hang up. Without
    // one the panel is asked directly.
    void setOnlineEnder(std::function<void()> ender) { m_endOnline = std::move(ender); }

    WorkState state() const { return m_state; }
    const WorkSession &values() const { return m_session; }
    MainRights rights() const { return rightsFor(m_session.operador.perfil); }
    link::LinkService &link() { return *m_link; }
    // The polling of the connected panel, shown by the "Online" page.
    online::OnlineCore &online() { return *m_online; }
    const editor::EditorRecord &record() const { return m_record; }
    const editor::ConfigImage &image() const { return m_image; }
    // The editor of this client is shown (rights and model).
    bool editorShown() const;

    // --- start and operator -------------------------------------------------
    // The joined command line of this start or of a later one.
    void receiveCommandLine(const QString &joinedCommandLine);
    const QString &pendingCommandLine() const { return m_session.pendingCommandLine; }
    void setClearInUseRequest(bool request) { m_session.clearInUseRequest = request; }
    // The database is open: a clear-in-use request is served.
    void databaseOpened();
    // TimerAuxiliarLogin's first half: the login the command line gives.
    enum class CommandLineLogin { NotGiven, LoggedIn, Refused };
    CommandLineLogin loginFromCommandLine();
    // The operator is in: history 1, then the modem, then the client of the
    // command line.
    void loggedIn(const OperadorLogado &operador);
    // A modal window of the operator is open (or closed again): a command
    // line handed over meanwhile waits for it.
    void setOperatorBusy(bool busy);
    // The modem settings changed (the settings window).
    void restartModem();

    // --- clients ------------------------------------------------------------
    // "Selecionar cliente" with the chosen client: the open one is closed
    // first. False when nothing could be opened now.
    bool openClient(int clientCode);
    // "Fechar edição": a connected client is hung up first, so the client
    // closes when the session has ended.
    void closeClient();
    // CarregaClienteReceptorIP: the client of the pending command line.
    void CarregaClienteReceptorIP();
    // The client register changed the open client's row.
    void reloadClientLink();

    // --- the link -----------------------------------------------------------
    // "Conectar" / "Desconectar".
    void BtnConectarClick();
    // "Baixar configurações" (page 0: all).
    void BaixarConfiguracoes(int page);
    // "Enviar configurações" (page 0: all).
    void EnviaConfiguracoes(int page);
    // "Baixar novos eventos": the panel's event ring.
    void BaixarEventos();
    // "Baixar mensagens" / "Enviar mensagens" (the image the page built).
    void BaixarMensagens();
    void EnviaMensagens(const QByteArray &image);
    // "Baixar dispositivos sem fio" / "Enviar dispositivos sem fio" (the
    // client's stored copy).
    void BaixarDispositivos();
    void EnviaDispositivos(const QByteArray &image);
    // What the "Eventos" page needs of the session: the database, the
    // operator and the history.
    records::EventsHost eventsHost();
    // The connection window closed; `accepted` as the window reports it.
    void connectionWindowFinished(bool accepted);
    // EncerramentoOnline: the connected state ends (the link is cut first
    // when `cancel`).
    void EncerramentoOnline(bool cancel);
    // "Salvar edição", the editor's part.
    void salvarEdicao();

    // Closing the program: the in-use mark, the hang-up (at most
    // kHangUpWaitMs), the link and modem, history 2; then programClosed().
    void closeProgram();
    bool closing() const { return m_closingProgram; }
    bool closed() const { return m_closed; }

signals:
    void stateChanged(qel::session::WorkState state);
    // A client was opened or closed (the window's name field, the pages).
    void clientChanged();
    // Shows the connection window for `op` (it is already prepared).
    void connectionWindowRequested(qel::link::LinkOperation op);
    // The window must close now (the program is closing).
    void connectionWindowCloseRequested();
    // The connected state began: the online page starts.
    void onlineStarted();
    // The connected state ended ("Desconectado").
    void onlineEnded();
    // A configuration arrived or left: the online page's partition view.
    void partitionsChanged();
    void pageActivationRequested(qel::session::MainPage page);
    // AtualizaStatusModem's codes, and kModemDisabled.
    void modemStatus(int status);
    // A transfer the session reported complete was taken (stored, recorded).
    void transferCompleted(qel::link::LinkOperation op);
    // The event ring arrived in `image` (the memory image the link filled);
    // `firmware` is the panel's version byte.
    void eventsReceived(const QByteArray &image, std::uint8_t firmware);
    // The messages area arrived in `image`; an upload of it completed.
    void messagesReceived(const QByteArray &image);
    void messagesSent();
    // The wireless-device area arrived in `image`.
    void devicesReceived(const QByteArray &image);
    // "Salvar edição" stored the edits.
    void editionSaved();
    // Everything of closeProgram() is done.
    void programClosed();

private:
    void setState(WorkState state);
    void CarregaCliente(const OpenClient &client);
    void finishCloseClient();
    void RegistroUsoCliente(int clientCode, bool open);
    void gravaHistorico(int action, int item = 0, const QString &changes = {});
    // A check box of the configuration pages as the open client's record holds it.
    bool recordFlag(std::span<const editor::FlagField> table, const char *control) const;
    std::span<std::uint8_t> configurationRecord();
    void message(const QString &caption, const QString &text);
    bool confirm(const QString &text);

    void showConnection(link::LinkOperation op, int page, int automatic = 0);
    void connectFinished(bool accepted);
    void transferFinished(bool accepted);
    bool checkUploadAccount();
    AccountPlace accountPlace() const;
    void imageToLink();
    bool recordsAllowed() const;
    void linkToImage();

    // Asks the panel to hang up and goes on with `then` once the session has
    // ended or kHangUpWaitMs have passed.
    void endSession(std::function<void()> then);
    void sessionEnded(int endState);
    void endingDone();

    void scheduleHandOver();
    bool handOverAllowed() const;
    void runHandOver();

    Clock &m_clock;
    SessionDatabase m_db;
    std::unique_ptr<link::LinkService> m_link;
    std::unique_ptr<online::OnlineCore> m_online;
    std::unique_ptr<CoreEditor> m_coreEditor;
    std::unique_ptr<CoreNortakEditor> m_coreNortakEditor;
    EditorPort *m_commonEditor = nullptr;
    EditorPort *m_nortakEditor = nullptr;
    // The open client's editor, one of the two above.
    EditorPort *m_editor = nullptr;
    std::function<void()> m_endOnline;
    OperatorPrompter m_prompter;
    WorkSession m_session;
    WorkState m_state = WorkState::NoOperator;

    // the open client's configuration, kept for every client
    editor::ConfigImage m_image = editor::emptyImage();
    editor::EditorRecord m_record{};
    // QEL Nortak's editor gathers the image into a record of its own.
    editor::NortakRecord m_nortakRecord{};

    // the operation shown in the connection window
    link::LinkOperation m_windowOperation = link::LinkOperation::Connect;
    int m_windowPage = 0;
    bool m_windowShown = false;
    bool m_operationOpen = false;      // shown, and its end not yet taken
    bool m_operationSucceeded = false; // the session reported m_windowOperation complete
    int m_automatic = 0;

    ClockTimer m_endingTimer;
    std::function<void()> m_afterEnding;
    ClockTimer m_commandLineTimer;
    ClockTimer m_callBackTimer;
    bool m_handOverPending = false;
    bool m_operatorBusy = false;
    int m_promptDepth = 0; // a box of the session is open
    bool m_closingProgram = false;
    bool m_closed = false;
};

} // namespace qel::session
