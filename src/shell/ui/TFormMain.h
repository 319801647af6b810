#pragma once

#include "base/Clock.h"
#include "editor/EditorRecord.h"
#include "link/service/LinkService.h"
#include "link/ui/TFormConexao.h"
#include "operators/OperatorSession.h"
#include "shell/session/WorkSessionController.h"
#include "widgets/Prompter.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QUrl;
class QToolButton;
class QWidget;

namespace qel {

class TMDados;
template <class Frame> class FrameEditorOf;
class HostedFrame;
class OnlineFrame;
class MessagesFrame;
class DevicesFrame;
class TFrameEventos;
class TFrameMensagens;
class BackupConfigPage;
class NortakBackupPage;
struct BackupClient;
namespace editor {
class TFrameProgramacao;
class TFrameProgramacaoQELNortak;
class ConfigurationReader;
} // namespace editor

// The main window ("Norvastel Qeltrix"): the view of the work session. The
// session itself (the operator, the open client, the link and what runs on
// it) is WorkSessionController's; the window shows its state through
// mainControls(), hands it the operator's clicks, hosts the connection
// window it asks for and the pages, and runs the start-up's windows (the
// database settings, the login).
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // The pages of the paged area, in their order.
    enum Page { Edicao, Mensagens, Dispositivos, Online, Eventos, BackupProgramacao, BackupMensagens, PageCount };

    explicit TFormMain(QWidget *parent = nullptr);
    // With the clock the work session and its link take their time from
    // (tests pass a ManualClock); it must outlive the window.
    explicit TFormMain(Clock &clock, QWidget *parent = nullptr);
    ~TFormMain() override;

    // How boxes and modal windows are shown; tests replace them so that no
    // box waits for a click.
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    using LoginPrompt = std::function<std::optional<OperadorLogado>(QWidget *parent)>;
    void setLoginPrompt(LoginPrompt prompt) { m_loginPrompt = std::move(prompt); }
    // The search window: the chosen client's code, or nothing.
    using ClientChooser = std::function<std::optional<int>(QWidget *parent)>;
    void setClientChooser(ClientChooser chooser) { m_chooseClient = std::move(chooser); }
    // Runs a modal window of the tool buttons (tests close it at once).
    using DialogRunner = std::function<int(QDialog &dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    // COM port number -> serial device (set before the start-up).
    void setPortDevice(std::function<QString(int)> fn);
    // What ends the program (QApplication::quit unless replaced).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // Opens an address with the system (QDesktopServices unless replaced);
    // false when nothing could open it.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    // The joined command line of this start or of a later one (the hand-over
    // of the single-instance check).
    void receiveCommandLine(const QString &joinedCommandLine);
    const QString &joinedCommandLine() const { return m_controller->pendingCommandLine(); }

    // The start-up after the window is shown: the database, the login, the
    // modem, the command-line client. Runs on the event loop.
    void startUp();

    // The operator's steps; each hands over to the work session.
    void selecionarCliente();
    bool abrirCliente(int clientCode);
    void FechaCliente();
    void BtnConectarClick();
    void BaixarConfiguracoes(int page);
    void EnviaConfiguracoes(int page);
    void BtnSalvarClick();
    void AtualizaStatusModem(int code);
    void closePage(int index);
    // "Backup": the list of the open client's stored images; the one chosen
    // opens beside the current data.
    void abrirBackup();
    // Opens a stored configuration / message set of the open client in its
    // backup page ("Programação" / "Mensagens" and `date` as the caption).
    bool mostraBackupConfiguracao(qint64 code, const QString &date);
    bool mostraBackupMensagens(qint64 code, const QString &date);
    // "Recuperar backup": the backup of the active backup page into the
    // editing page, after the operator confirms.
    void recuperarBackup();

    session::WorkSessionController &controller() { return *m_controller; }
    const session::WorkSession &workSession() const { return m_controller->values(); }
    TMDados &dados() { return *m_dados; }
    link::LinkService &linkService() { return m_controller->link(); }
    link::TFormConexao *conexaoWindow() const { return m_conexao; }
    OnlineFrame *onlineFrame() const { return m_online; }
    editor::TFrameProgramacao *editorFrame() const { return m_editor; }
    // QEL Nortak's editor, shown in the "Edição" page for its clients.
    editor::TFrameProgramacaoQELNortak *nortakEditorFrame() const { return m_nortakEditor; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *operationPanel() const { return m_operationPanel; }
    QPushButton *selectButton() const { return m_btnSelecionar; }
    QPushButton *connectButton() const { return m_btnConectar; }
    QPushButton *downloadButton() const { return m_btnBaixar; }
    QPushButton *uploadButton() const { return m_btnEnviar; }
    QPushButton *saveButton() const { return m_btnSalvar; }
    QPushButton *eventsButton() const { return m_btnEventos; }
    QPushButton *backupButton() const { return m_btnBackup; }
    QPushButton *restoreButton() const { return m_btnRecuperar; }
    // The backup views, made on the first opening (null before).
    BackupConfigPage *backupConfigPage() const { return m_backupConfig; }
    NortakBackupPage *nortakBackupPage() const { return m_nortakBackup; }
    TFrameMensagens *backupMessagesPage() const { return m_backupMessages; }
    TFrameMensagens *messagesPage() const { return m_messagesFrame; }
    QAction *downloadPageAction() const { return m_downloadPageAction; }
    QAction *toolAction(const char *caption) const;
    QString statusText(int panel) const;
    // The last transfer or save done, with its time ("Configurações
    // recebidas às 14:05:09").
    QString lastActionText() const;
    bool pageVisible(Page page) const;
    // True while the program is ending (the login failed or was cancelled).
    bool ending() const { return m_ending; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TFormMain(std::unique_ptr<SystemClock> ownClock, Clock *clock, QWidget *parent);

    void buildWindow();
    void connectSession();
    void runAuxiliary(std::function<void()> step);

    void SynchroInicializa();
    void databaseFailed(const QString &message);
    void TimerAuxiliarLogin();
    void endProgram(const QString &text, const QString &caption);
    void AtualizaPainelOperacao();

    // Shows every control as mainControls() has it for the session now.
    void applyControls();
    void clientChanged();
    void activatePage(Page page);
    void afterPageClosed();
    void setTransferButtonsEnabled(bool enabled);
    void connectionTick();
    void conexaoFinished(int result);
    int activeEditorPageNumber(int current) const;
    // The open client is edited in QEL Nortak's editor.
    bool nortakClient() const;
    bool editorChanged() const;
    void commitEditorCell();
    void showTransferMenu(bool download);

    session::MainRights rights() const { return m_controller->rights(); }
    bool requireRight(bool allowed);
    // Runs a modal window of the operator; a command line handed over
    // meanwhile waits for it.
    int runModal(QDialog &dialog);
    void openHistorico();
    void openClientes();
    void openConfiguracao();
    void openUsuarios();
    void openSupervisao();
    void openSobre();
    void openBuscador();
    void openManual();

    void message(const QString &caption, const QString &text);
    bool confirm(const QString &text);
    void gravaHistorico(int action, qint64 item, const QString &changes = {});
    // The open client as the backup views and the history's comparisons see it.
    BackupClient backupClient() const;
    // What `record` changes against stored configuration `storedCode` of the
    // open client, for the history.
    QString changesAgainst(qint64 storedCode, const editor::EditorRecord &record);
    // The same for the open client's record in whichever editor it is.
    QString changesOfEditor(qint64 storedCode);
    bool restoreNortakBackup();

    std::unique_ptr<TMDados> m_dados;
    std::unique_ptr<SystemClock> m_ownClock; // when no clock was given
    Clock *m_clock = nullptr;                // the given clock or the own one
    std::unique_ptr<session::WorkSessionController> m_controller;
    std::unique_ptr<FrameEditorOf<editor::TFrameProgramacao>> m_frameEditor;
    std::unique_ptr<FrameEditorOf<editor::TFrameProgramacaoQELNortak>> m_nortakFrameEditor;
    QPointer<link::TFormConexao> m_conexao;
    Prompter m_prompter;
    LoginPrompt m_loginPrompt;
    ClientChooser m_chooseClient;
    DialogRunner m_runDialog;
    std::function<void()> m_quit;
    std::function<bool(const QUrl &)> m_openUrl;

    // toolbar
    QAction *m_actEncerrar = nullptr;
    QAction *m_actSobre = nullptr;
    QAction *m_actHistorico = nullptr;
    QAction *m_actConfiguracao = nullptr;
    QAction *m_actUsuarios = nullptr;
    QAction *m_actClientes = nullptr;
    QAction *m_actSupervisao = nullptr;
    QAction *m_actBuscador = nullptr;
    QAction *m_actManual = nullptr;
    // operation panel
    QWidget *m_operationPanel = nullptr;
    QPushButton *m_btnSelecionar = nullptr;
    QPushButton *m_btnConectar = nullptr;
    QPushButton *m_btnBaixar = nullptr;
    QPushButton *m_btnEnviar = nullptr;
    QPushButton *m_btnEventos = nullptr;
    QPushButton *m_btnBackup = nullptr;
    QPushButton *m_btnSalvar = nullptr;
    QPushButton *m_btnRecuperar = nullptr;
    QLineEdit *m_clientName = nullptr;
    QMenu *m_downloadMenu = nullptr;
    QMenu *m_uploadMenu = nullptr;
    QAction *m_downloadPageAction = nullptr;
    QAction *m_uploadPageAction = nullptr;
    // pages
    QTabWidget *m_pages = nullptr;
    QWidget *m_pageWidgets[PageCount] = {};
    // the "Edição" page: the common editor or QEL Nortak's
    QStackedWidget *m_editorStack = nullptr;
    editor::TFrameProgramacao *m_editor = nullptr;
    editor::TFrameProgramacaoQELNortak *m_nortakEditor = nullptr;
    MessagesFrame *m_messages = nullptr;
    DevicesFrame *m_devices = nullptr;
    OnlineFrame *m_online = nullptr;
    TFrameEventos *m_events = nullptr;
    TFrameMensagens *m_messagesFrame = nullptr;
    // the backup views and what reads configurations field by field
    std::unique_ptr<editor::ConfigurationReader> m_reader;
    BackupConfigPage *m_backupConfig = nullptr;
    NortakBackupPage *m_nortakBackup = nullptr;
    TFrameMensagens *m_backupMessages = nullptr;
    bool m_eventsStarted = false;
    // the pages the operator opened with their buttons
    bool m_eventsOpened = false;
    bool m_backupOpened = false;
    bool m_backupMessagesOpened = false;
    bool m_hasClients = false;
    // status bar
    QLabel *m_status[3] = {};
    QLabel *m_lastAction = nullptr;
    // timers
    QTimer *m_auxTimer = nullptr;
    std::function<void()> m_auxStep;
    QTimer *m_connectionTimer = nullptr;
    QTimer *m_editWatchTimer = nullptr;

    std::optional<int> m_pageClosing;
    bool m_ending = false;
    bool m_inCloseEvent = false;
    bool m_quitWhenClosed = false; // a termination signal asked for the end
    bool m_startedUp = false;
};

} // namespace qel
