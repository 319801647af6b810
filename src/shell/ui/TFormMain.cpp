/*
 * Builds the main window's toolbar, operation buttons, tabbed pages and status bar, and wires them
 * to a WorkSessionController that holds the session's state, link and online core. Start-up runs
 * in steps through a single-shot auxiliary timer: database connection, termination handlers, then
 * login from the command line or from a dialog. Every change ends in applyControls, which feeds
 * rights, state, model and open-page flags to session::mainControls and applies the result to the
 * actions, buttons and tabs. Two editor frames share one stack, and nortakClient() decides which
 * frame each editor call, backup view and history comparison uses.
 */
#include "shell/ui/TFormMain.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/Settings.h"
#include "clients/ClientRegister.h"
#include "clients/ui/TFormBuscaCliente.h"
#include "clients/ui/TFormClientes.h"
#include "db/DatabaseNames.h"
#include "db/TMDados.h"
#include "db/ui/TFormConfigBD.h"
#include "db/ui/TFormSysAcc.h"
#include "editor/ConfigStore.h"
#include "editor/ui/ConfigurationFields.h"
#include "editor/ui/ProgramacaoPage.h"
#include "editor/ui/TFrameProgramacao.h"
#include "editor/ui/TFrameProgramacaoQELNortak.h"
#include "history/HistoryWriter.h"
#include "history/ui/TFormHistorico.h"
#include "link/setup/LocalSubnets.h"
#include "link/ui/TFormBuscaIP.h"
#include "online/ui/TFormAnulaZonas.h"
#include "online/ui/TFrameOnline.h"
#include "operators/ui/TFormAcesso.h"
#include "operators/ui/TFormUsuarios.h"
#include "records/ui/TFormBuscaBackup.h"
#include "records/ui/TFrameDispRF.h"
#include "records/ui/TFrameEventos.h"
#include "records/ui/TFrameMensagens.h"
#include "shell/TerminationSignals.h"
#include "shell/session/CommandLine.h"
#include "shell/ui/BackupViews.h"
#include "shell/ui/FrameEditor.h"
#include "shell/ui/NortakUserDialogs.h"
#include "shell/ui/TFormSobre.h"
#include "tools/CommSettings.h"
#include "tools/ui/TFormConfig.h"
#include "tools/ui/TFormSupervisao.h"
#include "widgets/HostedFrames.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

namespace {

using session::WorkState;

// Delay, in milliseconds, before a queued auxiliary step runs, so the current event handling
// finishes first.
constexpr int kAuxiliaryMs = 50;
// Refresh period of the connection-time display while online.
constexpr int kConnectionTickMs = 1000;
// Period at which applyControls runs again while a client is open, so the controls follow unsaved
// edits between session signals.
constexpr int kEditWatchMs = 500;

// Tab captions indexed by Page. Tabs are added at index p and addressed by Page value, so this
// order must match the enumeration.
const char *const kPageCaptions[TFormMain::PageCount] = {
    QEL_TEXT("Edição"),  QEL_TEXT("Mensagens"),          QEL_TEXT("Dispositivos sem fio"), QEL_TEXT("Online"),
    QEL_TEXT("Eventos"), QEL_TEXT("Backup programação"), QEL_TEXT("Backup mensagens"),
};

// Status panel text: the translated name, ": ", then the value, which is empty by default.
QString panelText(const char *name, const QString &value = {})
{
    return Translate(name) + QStringLiteral(": ") + value;
}

// Applies both the enabled and the visible flag of a computed control state.
void applyControl(QWidget *w, const session::Control &c)
{
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
}

void applyControl(QAction *a, const session::Control &c)
{
    a->setEnabled(c.enabled);
    a->setVisible(c.visible);
}

} // namespace

// Owns a system clock when none is given; the delegated constructor points m_clock at it.
TFormMain::TFormMain(QWidget *parent) : TFormMain(std::make_unique<SystemClock>(), nullptr, parent) {}

// Uses a clock from outside, which must outlive the window; no clock is owned.
TFormMain::TFormMain(Clock &clock, QWidget *parent) : TFormMain(nullptr, &clock, parent) {}

// Of the two public constructors, each passes either an owned clock or a clock pointer, and
// m_clock takes whichever one is given.
TFormMain::TFormMain(std::unique_ptr<SystemClock> ownClock, Clock *clock, QWidget *parent)
    : QMainWindow(parent), m_dados(std::make_unique<TMDados>()), m_ownClock(std::move(ownClock)),
      m_clock(clock ? clock : m_ownClock.get())
{
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(QStringLiteral("Norvastel Qeltrix"));
    installAdministratorPrompt(*m_dados, this);

    // The session reaches the database only through these callbacks, so each call reads m_dados as
    // it is at that moment.
    session::SessionDatabase database;
    database.main = [this] { return m_dados->database(); };
    database.timer = [this] { return m_dados->autoDatabase(); };
    database.afterError = [this] { (void)m_dados->recoverAfterError(); };
    database.isOpen = [this] { return m_dados->isConnected(); };
    // The controller gets the same clock that m_clock points to.
    m_controller = std::make_unique<session::WorkSessionController>(clock ? *clock : *m_ownClock, std::move(database));
    m_controller->link().setPortDevice(deviceForPortNumber);
    m_controller->setPrompter(
        session::OperatorPrompter{[this](const QString &caption, const QString &text) { message(caption, text); },
                                  [this](const QString &text) { return confirm(text); }});

    // The dialog runner, quit, URL opener, login prompt and client chooser are std::function
    // members; these defaults run real modal dialogs and the real application quit.
    m_prompter = Prompter::boxes();
    m_runDialog = [](QDialog &dialog) { return dialog.exec(); };
    m_quit = [] { QCoreApplication::quit(); };
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // No operator when the dialog is cancelled; an operator that is returned may still not be
    // logged in, which TimerAuxiliarLogin checks.
    m_loginPrompt = [this](QWidget *parent) -> std::optional<OperadorLogado> {
        TFormAcesso login(m_dados->database(), parent);
        if (login.exec() != QDialog::Accepted)
            return std::nullopt;
        return login.operador();
    };
    // No client when the search is cancelled or closes with nothing chosen; otherwise the chosen
    // client's code.
    m_chooseClient = [this](QWidget *parent) -> std::optional<int> {
        TFormBuscaCliente search(m_dados->database(), m_dados->autoDatabase(), parent);
        search.CarregaItens();
        if (search.exec() != QDialog::Accepted || !search.escolhido())
            return std::nullopt;
        return search.escolhido()->codigo;
    };

    // Must come first: m_editor and m_nortakEditor, used just below, are created there.
    buildWindow();
    // An upload says what it changes against the newest stored configuration.
    const auto changesToSend = [this]() -> QString {
        if (!m_dados->isConnected())
            return {};
        // With no database connection, or no stored configuration for the client, the upload line
        // stays empty.
        const Result<qint64> newest = editor::newestConfiguration(m_dados->database(), workSession().clientCode);
        return newest ? changesOfEditor(*newest) : QString();
    };
    // Both frame adapters share one measuring lambda; changesOfEditor picks the frame by the open
    // client's model.
    m_frameEditor = std::make_unique<FrameEditorOf<editor::TFrameProgramacao>>(*m_editor);
    m_frameEditor->setChangesToSend(changesToSend);
    m_controller->setEditor(EditorFrameKind::Programacao, m_frameEditor.get());
    m_nortakFrameEditor = std::make_unique<FrameEditorOf<editor::TFrameProgramacaoQELNortak>>(*m_nortakEditor);
    m_nortakFrameEditor->setChangesToSend(changesToSend);
    m_controller->setEditor(EditorFrameKind::ProgramacaoQELNortak, m_nortakFrameEditor.get());
    // Ending online asks the online page to close its own session.
    m_controller->setOnlineEnder([this] { m_online->SolicitaEncerramento(); });
    // Queued: the box is shown once the answer that brought it is handled.
    connect(&m_controller->online(), &online::OnlineCore::warning, this, &TFormMain::message, Qt::QueuedConnection);
    // Online status texts go to the third status panel, which connection time and modem state also
    // use.
    connect(&m_controller->online(), &online::OnlineCore::statusMessage, this,
            [this](const QString &text) { m_status[2]->setText(text); });

    // The connection window is built once and reused; when it finishes, conexaoFinished reports
    // the result to the controller.
    m_conexao = new link::TFormConexao(this);
    m_conexao->attach(m_controller->link().controller());
    connect(&m_controller->link(), &link::LinkService::progressChanged, m_conexao, &link::TFormConexao::setProgress);
    connect(&m_controller->link().session(), &link::ConexaoSession::situationChanged, m_conexao,
            &link::TFormConexao::setSituation);
    connect(m_conexao, &QDialog::finished, this, &TFormMain::conexaoFinished);

    m_auxTimer = new QTimer(this);
    m_auxTimer->setSingleShot(true);
    m_auxTimer->setInterval(kAuxiliaryMs);
    // The step is moved out and cleared before it runs, so a step that calls runAuxiliary again
    // queues its follow-up instead of having it cleared afterwards.
    connect(m_auxTimer, &QTimer::timeout, this, [this] {
        auto step = std::move(m_auxStep);
        m_auxStep = nullptr;
        if (step)
            step();
    });
    m_connectionTimer = new QTimer(this);
    m_connectionTimer->setInterval(kConnectionTickMs);
    connect(m_connectionTimer, &QTimer::timeout, this, &TFormMain::connectionTick);
    m_editWatchTimer = new QTimer(this);
    m_editWatchTimer->setInterval(kEditWatchMs);
    connect(m_editWatchTimer, &QTimer::timeout, this, &TFormMain::applyControls);

    connectSession();
    // Runs once here so every control starts in the state the controller reports before anyone
    // logs in.
    applyControls();
    resize(1180, 760);
}

TFormMain::~TFormMain()
{
    // The link's objects refer to the window's clock and database.
    if (m_conexao)
        m_conexao->hide();
    // The controller is destroyed explicitly while the clock and the database it was given still
    // exist.
    m_controller.reset();
}

// Replaces deviceForPortNumber, set in the constructor, as the link's mapping from port number to
// device.
void TFormMain::setPortDevice(std::function<QString(int)> fn)
{
    m_controller->link().setPortDevice(std::move(fn));
}

void TFormMain::connectSession()
{
    session::WorkSessionController *c = m_controller.get();
    connect(c, &session::WorkSessionController::stateChanged, this, &TFormMain::applyControls);
    connect(c, &session::WorkSessionController::clientChanged, this, &TFormMain::clientChanged);
    connect(c, &session::WorkSessionController::modemStatus, this, &TFormMain::AtualizaStatusModem);
    connect(c, &session::WorkSessionController::connectionWindowRequested, this, [this] {
        if (m_conexao)
            m_conexao->open();
    });
    connect(c, &session::WorkSessionController::connectionWindowCloseRequested, this, [this] {
        if (m_conexao && m_conexao->isVisible())
            m_conexao->done(QDialog::Rejected);
    });
    // On connecting, the online page gets the client, model and operator profile, and the hosted
    // frames' transfers are enabled. The connection clock also starts, and the direct
    // connectionTick call fills the panel without waiting a second.
    connect(c, &session::WorkSessionController::onlineStarted, this, [this] {
        const session::WorkSession &s = m_controller->values();
        m_online->carregaCliente({s.clientCode, s.model, s.operador.perfil});
        m_online->IniciaFrameOnline();
        setTransferButtonsEnabled(true);
        applyControls();
        m_connectionTimer->start();
        connectionTick();
    });
    // Reverses onlineStarted, then selects the first visible page in case the current one is now
    // hidden.
    connect(c, &session::WorkSessionController::onlineEnded, this, [this] {
        m_connectionTimer->stop();
        setTransferButtonsEnabled(false);
        applyControls();
        m_status[2]->setText(panelText(QEL_TEXT("Situação"), Translate("Desconectado")));
        afterPageClosed();
    });
    connect(c, &session::WorkSessionController::partitionsChanged, this,
            [this] { m_online->AtualizaParticionamento(); });
    // The controller's MainPage values are cast straight to Page, so both enumerations must number
    // the tabs alike.
    connect(c, &session::WorkSessionController::pageActivationRequested, this,
            [this](session::MainPage page) { activatePage(static_cast<Page>(page)); });
    // What was just done, and when: a greyed button alone says nothing.
    auto done = [this](const QString &what) {
        // For example, a DownloadEvents completed at 14:02:09 shows the translated "Eventos
        // recebidos às" followed by 14:02:09.
        m_lastAction->setText(what + QLatin1Char(' ') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    // The events, messages and devices operations have their own texts; any other operation is a
    // configuration transfer, named by its direction.
    connect(c, &session::WorkSessionController::transferCompleted, this, [done](link::LinkOperation op) {
        switch (op) {
        case link::LinkOperation::DownloadEvents:
            done(Translate("Eventos recebidos às"));
            break;
        case link::LinkOperation::DownloadMessages:
            done(Translate("Mensagens recebidas às"));
            break;
        case link::LinkOperation::UploadMessages:
            done(Translate("Mensagens enviadas às"));
            break;
        case link::LinkOperation::DownloadDevices:
            done(Translate("Dispositivos sem fio recebidos às"));
            break;
        case link::LinkOperation::UploadDevices:
            done(Translate("Dispositivos sem fio enviados às"));
            break;
        default:
            done(link::isDownload(op) ? Translate("Configurações recebidas às")
                                      : Translate("Configurações enviadas às"));
            break;
        }
    });
    connect(c, &session::WorkSessionController::editionSaved, this, [done] { done(Translate("Edição salva às")); });
    connect(c, &session::WorkSessionController::programClosed, this, [this] {
        if (m_inCloseEvent)
            return; // the close event accepts itself
        // When the session closes outside a close event (after waiting for the hang-up), the
        // window closes itself, and the program quits only if termination was requested.
        close();
        if (m_quitWhenClosed)
            m_quit();
    });
}

// Builds every widget once. Tabs are added in Page order and all start hidden until applyControls
// shows them.
void TFormMain::buildWindow()
{
    auto *toolbar = addToolBar(QStringLiteral("toolbar"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each tool action gets its untranslated caption as object name, which toolAction looks up.
    auto addTool = [&](const char *caption, auto slot) {
        QAction *action = toolbar->addAction(TranslateCaption(caption));
        action->setObjectName(QString::fromUtf8(caption));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_actEncerrar = addTool(QEL_TEXT("&Encerrar"), [this] { close(); });
    m_actSobre = addTool(QEL_TEXT("&Sobre"), &TFormMain::openSobre);
    m_actHistorico = addTool(QEL_TEXT("&Histórico"), &TFormMain::openHistorico);
    m_actConfiguracao = addTool(QEL_TEXT("Con&figuração"), &TFormMain::openConfiguracao);
    m_actUsuarios = addTool(QEL_TEXT("&Usuários"), &TFormMain::openUsuarios);
    m_actClientes = addTool(QEL_TEXT("&Clientes"), &TFormMain::openClientes);
    m_actSupervisao = addTool(QEL_TEXT("S&upervisão"), &TFormMain::openSupervisao);
    m_actBuscador = addTool(QEL_TEXT("&Buscador"), &TFormMain::openBuscador);
    m_actManual = addTool(QEL_TEXT("&Manual"), &TFormMain::openManual);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    m_operationPanel = new QWidget(central);
    m_operationPanel->setObjectName(QStringLiteral("operationPanel"));
    auto *ops = new QHBoxLayout(m_operationPanel);
    ops->setContentsMargins(0, 0, 0, 0);
    // Buttons likewise get their untranslated caption as object name.
    auto addButton = [&](const char *caption) {
        auto *b = new QPushButton(TranslateCaption(caption), m_operationPanel);
        b->setObjectName(QString::fromUtf8(caption));
        ops->addWidget(b);
        return b;
    };
    m_btnSelecionar = addButton(QEL_TEXT("Selecionar cliente"));
    m_btnConectar = addButton(QEL_TEXT("Conectar"));
    m_btnBaixar = addButton(QEL_TEXT("Baixar configurações"));
    m_btnEnviar = addButton(QEL_TEXT("Enviar configurações"));
    m_btnEventos = addButton(QEL_TEXT("Eventos"));
    m_btnBackup = addButton(QEL_TEXT("Backup"));
    m_btnSalvar = addButton(QEL_TEXT("Salvar edição"));
    m_btnRecuperar = addButton(QEL_TEXT("Recuperar backup"));
    m_clientName = new QLineEdit(m_operationPanel);
    m_clientName->setObjectName(QStringLiteral("clientName"));
    m_clientName->setReadOnly(true);
    m_clientName->setMinimumWidth(220);
    ops->addWidget(m_clientName, 1);
    layout->addWidget(m_operationPanel);

    // Each entry first commits the editor's focused cell.
    auto addTransfer = [this](QMenu *menu, const char *caption, void (TFormMain::*transfer)(int), bool activePage) {
        return menu->addAction(Translate(caption), this, [this, transfer, activePage] {
            // Entries for the active page send the editor's current page number, falling back to
            // the same 0 that the "todas" entries pass.
            commitEditorCell();
            (this->*transfer)(activePage ? activeEditorPageNumber(0) : 0);
        });
    };
    m_downloadMenu = new QMenu(this);
    addTransfer(m_downloadMenu, QEL_TEXT("Baixar todas as configurações"), &TFormMain::BaixarConfiguracoes, false);
    m_downloadPageAction = addTransfer(m_downloadMenu, QEL_TEXT("Baixar configurações da aba atual"),
                                       &TFormMain::BaixarConfiguracoes, true);
    m_uploadMenu = new QMenu(this);
    addTransfer(m_uploadMenu, QEL_TEXT("Enviar todas as configurações"), &TFormMain::EnviaConfiguracoes, false);
    m_uploadPageAction =
        addTransfer(m_uploadMenu, QEL_TEXT("Enviar configurações da aba atual"), &TFormMain::EnviaConfiguracoes, true);

    connect(m_btnSelecionar, &QPushButton::clicked, this, &TFormMain::selecionarCliente);
    connect(m_btnConectar, &QPushButton::clicked, this, &TFormMain::BtnConectarClick);
    connect(m_btnBaixar, &QPushButton::clicked, this, [this] { showTransferMenu(true); });
    connect(m_btnEnviar, &QPushButton::clicked, this, [this] { showTransferMenu(false); });
    connect(m_btnSalvar, &QPushButton::clicked, this, &TFormMain::BtnSalvarClick);
    // The events frame is started once per client (clientChanged clears m_eventsStarted); then the
    // tab is marked opened and shown.
    connect(m_btnEventos, &QPushButton::clicked, this, [this] {
        if (!m_eventsStarted) {
            m_events->IniciaFrame();
            m_eventsStarted = true;
        }
        m_eventsOpened = true;
        applyControls();
        activatePage(Eventos);
    });
    connect(m_btnBackup, &QPushButton::clicked, this, &TFormMain::abrirBackup);
    connect(m_btnRecuperar, &QPushButton::clicked, this, &TFormMain::recuperarBackup);

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setTabsClosable(true);
    // The online page polls only while it is shown.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int index) { m_controller->online().setPageVisible(index == Online); });
    m_editorStack = new QStackedWidget(m_pages);
    // Shared by both editors: the database, the operator code, the history writer and the error
    // recovery.
    const editor::EditorHost editorHost{
        [this] { return m_dados->database(); }, [this] { return qint64(workSession().operador.codigo); },
        [this](int action, qint64 item) {
            // A stored edit says what it changed against the row before it.
            QString changes;
            // Only configuration-change history lines get a comparison, against the row stored
            // before item; other actions and a failed lookup write no changes text.
            if (action == history_action::AlteracaoConfiguracao && m_dados->isConnected()) {
                const Result<qint64> previous =
                    editor::previousConfiguration(m_dados->database(), workSession().clientCode, item);
                if (previous)
                    changes = changesOfEditor(*previous);
            }
            gravaHistorico(action, item, changes);
        },
        [this] { (void)m_dados->recoverAfterError(); }};
    m_editor = new editor::TFrameProgramacao(m_editorStack);
    m_editor->setHost(editorHost);
    // The editor's messages (a refused save, say) are the window's own boxes.
    m_editor->setMessageSink([this](const QString &caption, const QString &text) {
        if (m_prompter.show)
            m_prompter.show(this, caption, text);
    });
    // The messages frame uses the controller's events-host database and history, with the current
    // operator's code.
    auto *messages = new TFrameMensagens({m_controller->eventsHost().database,
                                          [this] { return qint64(m_controller->values().operador.codigo); },
                                          m_controller->eventsHost().history},
                                         m_pages);
    // The page's boxes go where the window's go.
    messages->setPrompter(
        Prompter{[this](QWidget *, const QString &caption, const QString &text) {
                     if (m_prompter.show)
                         m_prompter.show(this, caption, text);
                 },
                 [this](QWidget *, const QString &caption, const QString &text) {
                     return m_prompter.ask && m_prompter.ask(this, caption, text);
                 },
                 [this](QWidget *, const QString &path, const QString &filter, const QString &suffix) {
                     return m_prompter.saveFile ? m_prompter.saveFile(this, path, filter, suffix) : QString();
                 }});
    m_messages = messages;
    // The concrete frame is kept as well, for the core access that backups and restores use.
    m_messagesFrame = messages;
    m_devices = new TFrameDispRF(
        {m_controller->eventsHost().database, [this] { return qint64(m_controller->values().operador.codigo); }},
        m_pages);
    connect(m_messages, &MessagesFrame::downloadRequested, m_controller.get(),
            &session::WorkSessionController::BaixarMensagens);
    // An empty image is not sent.
    connect(m_messages, &MessagesFrame::uploadRequested, this, [this] {
        const QByteArray image = m_messages->imagemParaEnvio();
        if (!image.isEmpty())
            m_controller->EnviaMensagens(image);
    });
    connect(m_controller.get(), &session::WorkSessionController::messagesReceived, m_messages,
            &MessagesFrame::mensagensRecebidas);
    connect(m_controller.get(), &session::WorkSessionController::messagesSent, m_messages,
            &MessagesFrame::mensagensEnviadas);
    connect(m_devices, &DevicesFrame::downloadRequested, m_controller.get(),
            &session::WorkSessionController::BaixarDispositivos);
    connect(m_devices, &DevicesFrame::uploadRequested, this, [this] {
        const QByteArray image = m_devices->imagemParaEnvio();
        if (!image.isEmpty())
            m_controller->EnviaDispositivos(image);
    });
    connect(m_controller.get(), &session::WorkSessionController::devicesReceived, m_devices,
            &DevicesFrame::dispositivosRecebidos);
    m_online = new OnlinePage(m_controller->online(), m_pages);
    m_events = new TFrameEventos(m_controller->eventsHost(), m_pages);
    connect(m_events, &EventsFrame::downloadRequested, m_controller.get(),
            &session::WorkSessionController::BaixarEventos);
    connect(m_controller.get(), &session::WorkSessionController::eventsReceived, m_events,
            &TFrameEventos::eventosRecebidos);
    m_nortakEditor = new editor::TFrameProgramacaoQELNortak(m_editorStack);
    m_nortakEditor->setObjectName(QStringLiteral("nortakEditor"));
    m_nortakEditor->setHost(editorHost);
    // Its "&Novo" and "&Apagar" ask through the panel-user dialogs.
    connectNortakUserDialogs(*m_nortakEditor->passwordsPage(), this,
                             Prompter{[this](QWidget *parent, const QString &caption, const QString &text) {
                                          if (m_prompter.show)
                                              m_prompter.show(parent, caption, text);
                                      },
                                      {},
                                      {}},
                             [this](QDialog &dialog) { return runModal(dialog); });
    m_nortakEditor->setMessageSink([this](const QString &caption, const QString &text) {
        if (m_prompter.show)
            m_prompter.show(this, caption, text);
    });
    // Both editors share the Edicao tab through the stack; clientChanged picks the current one.
    m_editorStack->addWidget(m_editor);
    m_editorStack->addWidget(m_nortakEditor);
    m_pageWidgets[Edicao] = m_editorStack;
    m_pageWidgets[Mensagens] = m_messages;
    m_pageWidgets[Dispositivos] = m_devices;
    m_pageWidgets[Online] = m_online;
    m_pageWidgets[Eventos] = m_events;
    // The backup views go in on their first opening.
    for (Page backup : {BackupProgramacao, BackupMensagens}) {
        // Placeholder pages with an empty, margin-less layout; mostraBackupConfiguracao and
        // mostraBackupMensagens add their views to it.
        m_pageWidgets[backup] = new QWidget(m_pages);
        new QVBoxLayout(m_pageWidgets[backup]);
        m_pageWidgets[backup]->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // The tab index equals the Page value because tabs are added in order.
    for (int p = 0; p < PageCount; ++p) {
        m_pageWidgets[p]->setObjectName(QString::fromUtf8(kPageCaptions[p]));
        m_pages->addTab(m_pageWidgets[p], Translate(kPageCaptions[p]));
        m_pages->setTabVisible(p, false);
    }
    connect(m_pages, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // A close mark never closes at once: the page acts a moment later,
        // out of the tab bar's own click handling.
        m_pageClosing = index;
        runAuxiliary([this] {
            // Only the latest requested index is closed, and it is cleared before closing.
            if (m_pageClosing)
                closePage(*std::exchange(m_pageClosing, std::nullopt));
        });
    });
    m_pages->hide();
    layout->addWidget(m_pages, 1);
    layout->addStretch(0);
    setCentralWidget(central);

    // Three status panels, for user, client and situation; the third gets stretch 2 because it
    // carries the modem, connection-time and online texts.
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("status%1").arg(i));
        statusBar()->addWidget(m_status[i], i == 2 ? 2 : 1);
    }
    m_lastAction = new QLabel(this);
    m_lastAction->setObjectName(QStringLiteral("lastAction"));
    statusBar()->addPermanentWidget(m_lastAction);
    m_status[0]->setText(panelText(QEL_TEXT("Usuário")));
    m_status[1]->setText(panelText(QEL_TEXT("Cliente")));
    m_status[2]->setText(panelText(QEL_TEXT("Situação")));
}

// Finds an action by its untranslated caption, the object name addTool gave it; null if there is
// none.
QAction *TFormMain::toolAction(const char *caption) const
{
    return findChild<QAction *>(QString::fromUtf8(caption));
}

// Panels outside 0 to 2 give an empty string.
QString TFormMain::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

// A tab counts as visible only while the whole tab widget is shown.
bool TFormMain::pageVisible(Page page) const
{
    return m_pages->isVisible() && m_pages->isTabVisible(page);
}

// Only one step waits at a time: a new call replaces a pending step and restarts the timer.
void TFormMain::runAuxiliary(std::function<void()> step)
{
    m_auxStep = std::move(step);
    m_auxTimer->start();
}

// --- start-up ---------------------------------------------------------------

void TFormMain::receiveCommandLine(const QString &joinedCommandLine)
{
    // The session takes the line first; the window comes to the front only once started and with
    // an operator logged in.
    m_controller->receiveCommandLine(joinedCommandLine);
    if (m_startedUp && workSession().operador.loggedIn()) {
        raise();
        activateWindow();
    }
}

// Runs once. The clear-in-use request is read from the pending command line before the database
// step, which runs after the auxiliary delay.
void TFormMain::startUp()
{
    if (m_startedUp)
        return;
    m_startedUp = true;
    m_controller->setClearInUseRequest(session::clearInUseRequested(m_controller->pendingCommandLine()));
    runAuxiliary([this] { SynchroInicializa(); });
}

// First start-up step: connect the database, install the termination handlers, report the database
// open, then log in.
void TFormMain::SynchroInicializa()
{
    m_status[2]->setText(panelText(QEL_TEXT("Base de dados"), Translate("Conectando...")));
    if (Status opened = m_dados->ConectaBaseDados(); !opened) {
        databaseFailed(opened.errorMessage());
        return;
    }
    m_status[2]->setText(panelText(QEL_TEXT("Situação")));
    // Now that the database client has installed its own handlers.
    auto *termination = new TerminationSignals(this);
    connect(termination, &TerminationSignals::requested, this, [this] {
        // The program ends once the work session has closed (it may first
        // wait for the panel to hang up).
        m_quitWhenClosed = true;
        close();
        // If the session closed at once, the program quits now; otherwise programClosed quits
        // later because m_quitWhenClosed is set.
        if (m_controller->closed())
            m_quit();
    });
    termination->install();
    m_controller->databaseOpened();
    TimerAuxiliarLogin();
}

// With a local database, or with the server window not accepted, the program ends; an accepted
// server window retries the whole database step after the auxiliary delay.
void TFormMain::databaseFailed(const QString &why)
{
    message(captionErro(), Translate("Falha ao conectar base de dados") + QLatin1Char('\n') + why);
    m_status[2]->setText(panelText(QEL_TEXT("Base de dados"), Translate("Falha ao conectar")));
    if (!settings::bdLocal()) {
        message(captionErro(), MensagemFalhaServidor());
        TFormConfigBD serverWindow(*m_dados, this);
        if (m_runDialog(serverWindow) == QDialog::Accepted) {
            runAuxiliary([this] { SynchroInicializa(); });
            return;
        }
    }
    endProgram(Translate("Base de dados não localizada. O programa será encerrado"), captionErro());
}

// Logged in from the command line: the panels are updated below. Refused: the program ends. Not
// given: the login dialog asks, and a cancel or an operator who is not logged in also ends the
// program.
void TFormMain::TimerAuxiliarLogin()
{
    using Login = session::WorkSessionController::CommandLineLogin;
    switch (m_controller->loginFromCommandLine()) {
    case Login::LoggedIn:
        break;
    case Login::Refused:
        endProgram(Translate("Parâmetros de acesso incorretos. O programa será encerrado."), captionAviso());
        return;
    case Login::NotGiven: {
        const std::optional<OperadorLogado> operador = m_loginPrompt(this);
        if (!operador || !operador->loggedIn()) {
            endProgram(Translate("Usuário não informado. O programa será encerrado."), captionAviso());
            return;
        }
        // This path sets the panels from the dialog's operator before handing it to the
        // controller, and returns without the update below.
        m_status[0]->setText(panelText(QEL_TEXT("Usuário"), operador->nome));
        AtualizaPainelOperacao();
        m_controller->loggedIn(*operador);
        return;
    }
    }
    m_status[0]->setText(panelText(QEL_TEXT("Usuário"), workSession().operador.nome));
    AtualizaPainelOperacao();
}

// m_ending is set before the close, and m_quit runs whatever closeEvent decided.
void TFormMain::endProgram(const QString &text, const QString &caption)
{
    message(caption, text);
    m_ending = true;
    close();
    m_quit();
}

// code is either the controller's kModemDisabled or a ModemLink state. A port failure names the
// port: a modemPort of 3 gives " COM3". Any other code leaves the panel as it was.
void TFormMain::AtualizaStatusModem(int code)
{
    const QString com = QStringLiteral(" COM") + QString::number(linkService().modemConfig().modemPort);
    switch (code) {
    case session::WorkSessionController::kModemDisabled:
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Desabilitado")));
        break;
    case link::ModemLink::Ready:
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Iniciado")));
        break;
    case link::ModemLink::Initialising:
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Iniciando. Aguarde...")));
        break;
    case link::ModemLink::PortFailure:
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Falha ao iniciar") + com));
        message(captionErro(), Translate("Não foi possível iniciar a porta serial") + com);
        break;
    case link::ModemLink::ModemError:
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Falha ao iniciar")));
        message(captionErro(), Translate("Falha ao iniciar modem. Verifique comando de iniciação do modem"));
        break;
    case link::ModemLink::ModemTimeout:
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Falha ao iniciar")));
        message(captionErro(), Translate("Erro ao iniciar modem, time out ao esperar resposta do modem"));
        break;
    default:
        break;
    }
}

// Refreshes whether any client exists, which mainControls uses; a failed list counts as none.
void TFormMain::AtualizaPainelOperacao()
{
    auto clients = listClients(m_dados->database());
    m_hasClients = clients && !clients->isEmpty();
    applyControls();
}

// --- the controls ---------------------------------------------------------------

void TFormMain::applyControls()
{
    const session::WorkSession &s = workSession();
    session::MainInputs in;
    in.rights = rights();
    in.state = m_controller->state();
    in.model = static_cast<std::uint8_t>(s.model);
    in.hasClients = m_hasClients;
    // Unsaved edits count only with a client open: the active editor's changes when the operator
    // may edit, or the messages frame's changes while its tab is current.
    in.unsavedEdits = s.clientOpen() && ((in.rights.editor && editorChanged()) ||
                                         (m_pages->currentIndex() == Mensagens && m_messages->temAlteracoes()));
    in.eventsOpened = m_eventsOpened;
    in.backupOpened = m_backupOpened;
    in.backupMessagesOpened = m_backupMessagesOpened;
    const session::MainControlState c = session::mainControls(in);

    applyControl(m_actEncerrar, c.encerrar);
    applyControl(m_actSobre, c.sobre);
    applyControl(m_actHistorico, c.historico);
    applyControl(m_actConfiguracao, c.configuracao);
    applyControl(m_actUsuarios, c.usuarios);
    applyControl(m_actClientes, c.clientes);
    applyControl(m_actSupervisao, c.supervisao);
    applyControl(m_actBuscador, c.buscador);
    applyControl(m_actManual, c.manual);

    m_operationPanel->setVisible(c.operationPanelVisible);
    applyControl(m_btnSelecionar, c.selecionar);
    applyControl(m_btnConectar, c.conectar);
    applyControl(m_btnBaixar, c.baixar);
    applyControl(m_btnEnviar, c.enviar);
    applyControl(m_btnEventos, c.eventos);
    applyControl(m_btnBackup, c.backup);
    applyControl(m_btnSalvar, c.salvar);
    applyControl(m_btnRecuperar, c.recuperar);
    // These two buttons double as "Fechar edição" and "Desconectar" depending on the computed
    // state.
    m_btnSelecionar->setText(TranslateCaption(c.selectReadsClose ? "Fechar edição" : "Selecionar cliente"));
    m_btnConectar->setText(TranslateCaption(c.connectReadsDisconnect ? "Desconectar" : "Conectar"));
    m_clientName->setVisible(c.clientNameVisible);
    m_downloadPageAction->setVisible(c.activePageTransfers);
    m_uploadPageAction->setVisible(c.activePageTransfers);

    // The whole tab widget is hidden when no page is visible.
    bool anyPage = false;
    for (int p = 0; p < PageCount; ++p) {
        m_pages->setTabVisible(p, c.pageVisible[p]);
        anyPage = anyPage || c.pageVisible[p];
    }
    m_pages->setVisible(anyPage);
}

// With no client, the open-page flags reset, the edit watch stops and the panels are cleared. With
// a client, the editor for its model is shown, the hosted frames get the client, the events frame
// must start again, and the Edicao page is shown.
void TFormMain::clientChanged()
{
    const session::WorkSession &s = workSession();
    AtualizaPainelOperacao();
    if (!s.clientOpen()) {
        m_eventsOpened = m_backupOpened = m_backupMessagesOpened = false;
        m_editWatchTimer->stop();
        m_clientName->clear();
        m_status[1]->setText(panelText(QEL_TEXT("Cliente")));
        m_status[2]->setText(panelText(QEL_TEXT("Situação")));
        applyControls();
        return;
    }
    m_clientName->setText(s.clientName);
    m_status[1]->setText(panelText(QEL_TEXT("Cliente"), s.clientName));
    m_editorStack->setCurrentWidget(nortakClient() ? static_cast<QWidget *>(m_nortakEditor) : m_editor);
    const HostedClient hosted{s.clientCode, s.model, s.operador.perfil};
    // Models whose catalogue entry marks a communicator don't load the messages frame.
    if (!modelInfo(static_cast<std::uint8_t>(s.model)).communicator)
        m_messages->carregaCliente(hosted);
    m_devices->carregaCliente(hosted);
    m_events->setClientName(s.clientName);
    m_events->carregaCliente(hosted);
    m_eventsStarted = false;
    m_editWatchTimer->start();
    applyControls();
    activatePage(Edicao);
}

// --- clients ------------------------------------------------------------------

void TFormMain::selecionarCliente()
{
    // The same button closes an open client.
    if (workSession().clientOpen()) {
        // "Fechar edição"
        m_controller->closeClient();
        return;
    }
    AtualizaPainelOperacao();
    // The operator is marked busy while the client chooser is open.
    m_controller->setOperatorBusy(true);
    const std::optional<int> chosen = m_chooseClient(this);
    m_controller->setOperatorBusy(false);
    if (chosen)
        m_controller->openClient(*chosen);
}

bool TFormMain::abrirCliente(int clientCode)
{
    return m_controller->openClient(clientCode);
}

void TFormMain::FechaCliente()
{
    m_controller->closeClient();
}

// --- pages ----------------------------------------------------------------------

void TFormMain::activatePage(Page page)
{
    // A hidden tab is never made current.
    if (m_pages->isTabVisible(page))
        m_pages->setCurrentIndex(page);
}

// Selects the lowest-numbered visible tab; nothing changes if none is visible.
void TFormMain::afterPageClosed()
{
    for (int p = 0; p < PageCount; ++p) {
        if (m_pages->isTabVisible(p)) {
            m_pages->setCurrentIndex(p);
            return;
        }
    }
}

void TFormMain::closePage(int index)
{
    // Closing Online disconnects only while connected. Closing any of the client's three editing
    // pages closes the client. Event and backup tabs only drop their opened flag, and
    // applyControls then hides them.
    switch (index) {
    case Online:
        if (m_controller->state() == WorkState::Connected)
            m_controller->BtnConectarClick(); // the online page ends its session
        break;
    case Edicao:
    case Mensagens:
    case Dispositivos:
        m_controller->closeClient();
        break;
    case Eventos:
        m_eventsOpened = false;
        break;
    case BackupProgramacao:
        m_backupOpened = false;
        break;
    case BackupMensagens:
        m_backupMessagesOpened = false;
        break;
    default:
        break;
    }
    applyControls();
    afterPageClosed();
}

// True only with a client open whose model's catalogue entry names the second editor frame.
bool TFormMain::nortakClient() const
{
    const session::WorkSession &s = workSession();
    return s.clientOpen() &&
           modelInfo(static_cast<std::uint8_t>(s.model)).editorFrame == EditorFrameKind::ProgramacaoQELNortak;
}

bool TFormMain::editorChanged() const
{
    return nortakClient() ? m_nortakEditor->temAlteracoes() : m_editor->temAlteracoes();
}

void TFormMain::commitEditorCell()
{
    if (nortakClient())
        m_nortakEditor->RemoveFocoEdicao();
    else
        m_editor->RemoveFocoEdicao();
}

// The editor's current page number, or `current` when there is no page or its number is 0.
int TFormMain::activeEditorPageNumber(int current) const
{
    if (nortakClient()) {
        const int number = m_nortakEditor->currentPageNumber();
        return number != 0 ? number : current;
    }
    const editor::ProgramacaoPage *page = m_editor->currentPage();
    if (!page || page->info().number == 0)
        return current;
    return page->info().number;
}

// Saves the editor through the controller, then the messages frame if it has changes.
void TFormMain::BtnSalvarClick()
{
    m_controller->salvarEdicao();
    if (m_messages->temAlteracoes())
        m_messages->SalvarMensagens();
    applyControls();
}

// --- the link ---------------------------------------------------------------------

void TFormMain::conexaoFinished(int result)
{
    // With the link up the connection time is shown; otherwise the second ": "-separated field of
    // the window's situation label, so "Situação: X" gives "X".
    if (workSession().connected && linkService().linkUp())
        connectionTick();
    else
        m_status[2]->setText(
            panelText(QEL_TEXT("Situação"), m_conexao->situationLabelText().section(QStringLiteral(": "), 1)));
    m_controller->connectionWindowFinished(result == QDialog::Accepted);
}

void TFormMain::BtnConectarClick()
{
    m_controller->BtnConectarClick();
}

void TFormMain::BaixarConfiguracoes(int page)
{
    m_controller->BaixarConfiguracoes(page);
}

void TFormMain::EnviaConfiguracoes(int page)
{
    m_controller->EnviaConfiguracoes(page);
}

void TFormMain::setTransferButtonsEnabled(bool enabled)
{
    // The messages, devices and events frames share the HostedFrame transfer switch.
    for (HostedFrame *f : {static_cast<HostedFrame *>(m_messages), static_cast<HostedFrame *>(m_devices),
                           static_cast<HostedFrame *>(m_events)})
        f->setTransfersEnabled(enabled);
}

// Elapsed time since the link's session start, as hours, minutes and seconds: 3725 s gives
// 01:02:05. An invalid start, or one in the future, shows 00:00:00.
void TFormMain::connectionTick()
{
    const QDateTime start = linkService().sessionStart();
    const qint64 seconds = start.isValid() ? std::max<qint64>(0, start.secsTo(QDateTime::currentDateTime())) : 0;
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    m_status[2]->setText(panelText(QEL_TEXT("Tempo de conexão"), text));
}

void TFormMain::showTransferMenu(bool download)
{
    // The menu opens just below the pressed button.
    QPushButton *button = download ? m_btnBaixar : m_btnEnviar;
    (download ? m_downloadMenu : m_uploadMenu)->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// --- tool buttons ---------------------------------------------------------------

bool TFormMain::requireRight(bool allowed)
{
    // Without a logged-in operator the check fails silently; a logged-in operator without the
    // right also gets an error box.
    if (!workSession().operador.loggedIn())
        return false;
    if (!allowed)
        message(captionErro(), Translate("Usuário não possui autorização de acesso à esta função"));
    return allowed;
}

int TFormMain::runModal(QDialog &dialog)
{
    // Every modal dialog marks the operator busy while it is open.
    m_controller->setOperatorBusy(true);
    const int result = m_runDialog(dialog);
    m_controller->setOperatorBusy(false);
    return result;
}

void TFormMain::openHistorico()
{
    if (!requireRight(rights().historico))
        return;
    TFormHistorico window(m_dados->database(), this);
    window.setClientChooser(TFormBuscaCliente::historyChooser(m_dados->database(), m_dados->autoDatabase()));
    // The list is read on "Aplicar filtros" only: a long history is not read
    // on every opening.
    window.CarregaFiltros(QDate::currentDate(), workSession().clientName);
    runModal(window);
}

void TFormMain::openClientes()
{
    if (!requireRight(rights().clientes))
        return;
    TFormClientes window(m_dados->database(), HistoryAuthor{workSession().operador.codigo, workSession().clientCode},
                         this);
    // After the clients window closes, the client-list flag and the controller's client link are
    // reloaded, since clients may have changed.
    window.CarregaItens();
    runModal(window);
    AtualizaPainelOperacao();
    m_controller->reloadClientLink();
}

void TFormMain::openConfiguracao()
{
    if (!requireRight(rights().configuracao))
        return;
    const QSqlDatabase db = m_dados->database();
    // The configuration is read before and after. The modem restarts only when the window was
    // accepted, both reads succeeded and modemPrecisaReiniciar finds that the modem choices call
    // for it.
    auto before = CarregaConfig(db);
    TFormConfig window(db, this);
    window.CarregaConfig();
    const bool accepted = runModal(window) == QDialog::Accepted;
    auto after = CarregaConfig(db);
    if (!accepted || !before || !after)
        return;
    if (modemPrecisaReiniciar(modemChoices(*before), modemChoices(*after)))
        m_controller->restartModem();
}

void TFormMain::openUsuarios()
{
    if (!requireRight(rights().usuarios))
        return;
    TFormUsuarios window(m_dados->database(), HistoryAuthor{workSession().operador.codigo, workSession().clientCode},
                         this);
    runModal(window);
}

void TFormMain::openSupervisao()
{
    if (!requireRight(rights().supervisao))
        return;
    TFormSupervisao window(m_dados->database(), m_dados->autoDatabase(), this);
    runModal(window);
}

void TFormMain::openBuscador()
{
    // No right is checked here; the search covers the subnets of the local adapters.
    link::TFormBuscaIP window(*m_clock, link::scanSubnets(link::localAdapters()), this);
    window.setPrompter(m_prompter);
    runModal(window);
}

void TFormMain::openSobre()
{
    TFormSobre window(this);
    runModal(window);
}

void TFormMain::openManual()
{
    const QString address = settings::manualLink();
    // If the address cannot be opened, it is shown in a box instead.
    if (!m_openUrl(QUrl(address)))
        message(captionInformacao(),
                Translate("Não foi possível abrir o manual neste computador. Abra este endereço em um navegador:") +
                    QLatin1Char('\n') + address);
}

QString TFormMain::lastActionText() const
{
    return m_lastAction->text();
}

// --- helpers ------------------------------------------------------------------------

// --- backups --------------------------------------------------------------------

void TFormMain::abrirBackup()
{
    const session::WorkSession &s = workSession();
    // Needs the backup right and an open client. The editor cell is committed first so the backup
    // list reflects it.
    if (!rights().backup || !s.clientOpen())
        return;
    commitEditorCell();
    TFormBuscaBackup window(
        {[this] { return m_dados->database(); }, [this](int action, qint64 item) { gravaHistorico(action, item); }},
        this);
    window.setPrompter(m_prompter);
    // A failed load of the client's stored backups, or a cancelled window, ends here; otherwise
    // the chosen kind picks the messages view or the configuration view.
    if (!window.CarregaConfiguracoesBackup(s.clientCode))
        return;
    if (runModal(window) != QDialog::Accepted)
        return;
    if (window.chosenKind() == static_cast<int>(records::BackupKind::Mensagens))
        mostraBackupMensagens(window.chosenCode(), window.chosenDate());
    else
        mostraBackupConfiguracao(window.chosenCode(), window.chosenDate());
}

bool TFormMain::mostraBackupConfiguracao(qint64 code, const QString &date)
{
    const session::WorkSession &s = workSession();
    const bool nortak = nortakClient();
    // Fails without an open client, or when the active editor has no record to compare against.
    if (!s.clientOpen() || !(nortak ? m_nortakEditor->core().record != nullptr : m_editor->core().record != nullptr))
        return false;
    // Backup views only read: the operator and the history writer are left empty.
    const editor::EditorHost host{
        [this] { return m_dados->database(); }, {}, {}, [this] { (void)m_dados->recoverAfterError(); }};
    QWidget *holder = m_pageWidgets[BackupProgramacao];
    // Each view is built the first time it is needed and then kept; the ConfigurationReader is
    // created lazily and is shared with changesAgainst.
    if (nortak && !m_nortakBackup) {
        m_nortakBackup = new NortakBackupPage(host, holder);
        holder->layout()->addWidget(m_nortakBackup);
    } else if (!nortak && !m_backupConfig) {
        if (!m_reader)
            m_reader = std::make_unique<editor::ConfigurationReader>();
        m_backupConfig = new BackupConfigPage(host, *m_reader, holder);
        holder->layout()->addWidget(m_backupConfig);
    }
    // The page shows the view of the open client's editor.
    if (m_backupConfig)
        m_backupConfig->setVisible(!nortak);
    if (m_nortakBackup)
        m_nortakBackup->setVisible(nortak);
    const BackupClient client = backupClient();
    const Status shown = nortak ? m_nortakBackup->mostra(client, code, *m_nortakEditor->core().record)
                                : m_backupConfig->mostra(client, code, *m_editor->core().record);
    // On a read failure the page and its flag stay as they were, and the reason is shown.
    if (!shown) {
        message(captionErro(), Translate(QStringLiteral("Não foi possível ler o backup")) + QStringLiteral("\n\n") +
                                   shown.errorMessage());
        return false;
    }
    // The tab caption carries the date text the search window gave for the chosen row.
    m_pages->setTabText(BackupProgramacao, Translate(QStringLiteral("Programação")) + QLatin1Char(' ') + date);
    m_backupOpened = true;
    applyControls();
    activatePage(BackupProgramacao);
    return true;
}

bool TFormMain::mostraBackupMensagens(qint64 code, const QString &date)
{
    const session::WorkSession &s = workSession();
    if (!s.clientOpen() || !m_messagesFrame)
        return false;
    if (!m_backupMessages) {
        // The backup messages frame gets only a database: no operator and no history.
        m_backupMessages =
            new TFrameMensagens({[this] { return m_dados->database(); }, {}, {}}, m_pageWidgets[BackupMensagens]);
        m_backupMessages->setObjectName(QStringLiteral("backupMessages"));
        m_backupMessages->setPrompter(m_prompter);
        m_pageWidgets[BackupMensagens]->layout()->addWidget(m_backupMessages);
    }
    m_backupMessages->mostraBackup(HostedClient{s.clientCode, s.model, s.operador.perfil}, code);
    // Differences are marked against the editing messages frame's core.
    m_backupMessages->marcaDiferencas(m_messagesFrame->core());
    m_pages->setTabText(BackupMensagens, Translate(QStringLiteral("Mensagens")) + QLatin1Char(' ') + date);
    m_backupMessagesOpened = true;
    applyControls();
    activatePage(BackupMensagens);
    return true;
}

namespace {

// The question before a stored configuration replaces the one in edition.
QString restoreQuestion()
{
    return Translate(QStringLiteral(
               "A configuração de backup em aberto será gravada sobre a configuração atual sobrepondo as informações em edição.")) +
           QStringLiteral("\n\n") +
           Translate(
               QStringLiteral("Não será possível recuperar as informações da configuração atualmente em edição")) +
           QStringLiteral("\n\n") + Translate(QStringLiteral("Confirma recuperação da configuração de backup")) +
           QStringLiteral(" ?");
}

} // namespace

void TFormMain::recuperarBackup()
{
    const session::WorkSession &s = workSession();
    if (!s.clientOpen() || !m_btnRecuperar->isEnabled())
        return;
    // The active backup page; with another page active, the one backup page
    // open.
    int page = m_pages->currentIndex();
    if (page != BackupProgramacao && page != BackupMensagens) {
        if (m_backupOpened == m_backupMessagesOpened)
            return;
        page = m_backupOpened ? BackupProgramacao : BackupMensagens;
    }
    if (page == BackupProgramacao && m_backupOpened && nortakClient()) {
        if (!restoreNortakBackup())
            return;
    } else if (page == BackupProgramacao && m_backupOpened && m_backupConfig && m_editor->core().record) {
        const BackupClient client = backupClient();
        // A refusal (another model, or a firmware with another layout) is shown, and nothing
        // changes.
        if (const QString refusal = backupRefusal(m_backupConfig->shape(), client); !refusal.isEmpty()) {
            message(captionAviso(), refusal);
            return;
        }
        if (!confirm(restoreQuestion()))
            return;
        editor::EditorRecord &record = *m_editor->core().record;
        // Whether the record differs is taken before it is overwritten, so restoring an identical
        // backup doesn't mark the edit as changed.
        const bool differs = record != m_backupConfig->record();
        record = m_backupConfig->record();
        // The pages reload from the record and are recoloured, the restore is logged with the
        // backup's code, and the view then compares the backup with the new current record.
        m_editor->CarregaPaginas(0);
        m_editor->CarregaCoresPaginas();
        if (differs)
            m_editor->core().changed = true;
        gravaHistorico(history_action::RecuperacaoBackup, m_backupConfig->code());
        m_backupConfig->comparaCom(record);
    } else if (page == BackupMensagens && m_backupMessagesOpened && m_backupMessages && m_messagesFrame) {
        const QString text =
            Translate(QStringLiteral(
                "As mensagens de backup em aberto serão gravadas sobre as mensagens atuais sobrepondo as informações em edição.")) +
            QStringLiteral("\n\n") +
            Translate(QStringLiteral("Não será possível recuperar as mensagens atualmente em edição")) +
            QStringLiteral("\n\n") + Translate(QStringLiteral("Confirma recuperação das mensagens de backup")) +
            QStringLiteral(" ?");
        if (!confirm(text))
            return;
        // restore fails for a backup of another model; then nothing is loaded.
        if (!m_messagesFrame->core().restore(m_backupMessages->core())) {
            message(captionAviso(),
                    Translate(QStringLiteral("Este backup foi gravado para outro modelo de central")) +
                        QStringLiteral(".\n") +
                        Translate(QStringLiteral("Não é possível recuperá-lo sobre as mensagens atuais.")));
            return;
        }
        m_messagesFrame->IniciaPaginaMensagens();
        m_messagesFrame->CarregaPaginaMensagens();
        m_backupMessages->marcaDiferencas(m_messagesFrame->core());
        // The restored names are the editing page's now, to be stored.
        activatePage(Mensagens);
    }
    applyControls();
}

// The same steps as the common restore, for the second editor; false when there is no view or
// record, or on a refusal or a declined question.
bool TFormMain::restoreNortakBackup()
{
    if (!m_nortakBackup || !m_nortakEditor->core().record)
        return false;
    if (const QString refusal = backupRefusal(m_nortakBackup->shape(), backupClient()); !refusal.isEmpty()) {
        message(captionAviso(), refusal);
        return false;
    }
    if (!confirm(restoreQuestion()))
        return false;
    editor::NortakRecord &record = *m_nortakEditor->core().record;
    const bool differs = record != m_nortakBackup->record();
    record = m_nortakBackup->record();
    m_nortakEditor->CarregaPaginas(0);
    m_nortakEditor->CarregaCoresPaginas();
    if (differs)
        m_nortakEditor->core().changed = true;
    gravaHistorico(history_action::RecuperacaoBackup, m_nortakBackup->code());
    m_nortakBackup->comparaCom(record);
    return true;
}

BackupClient TFormMain::backupClient() const
{
    // The firmware the editor maps the client's configuration with: stored
    // rows are compared and restored as the editor reads them.
    const session::WorkSession &s = workSession();
    // The firmware comes from whichever editor frame is active.
    const std::uint8_t firmware = nortakClient() ? m_nortakEditor->core().firmware : m_editor->core().firmware;
    return BackupClient{s.clientCode, static_cast<std::uint8_t>(s.model), firmware, s.operador.perfil};
}

// Empty when the active editor has no record; the common editor compares through changesAgainst
// and the shared reader.
QString TFormMain::changesOfEditor(qint64 storedCode)
{
    if (nortakClient()) {
        const editor::NortakRecord *record = m_nortakEditor->core().record;
        return record ? changesAgainstStored(m_dados->database(), storedCode, *record) : QString();
    }
    const editor::EditorRecord *record = m_editor->core().record;
    return record ? changesAgainst(storedCode, *record) : QString();
}

QString TFormMain::changesAgainst(qint64 storedCode, const editor::EditorRecord &record)
{
    if (!m_reader)
        m_reader = std::make_unique<editor::ConfigurationReader>();
    const BackupClient client = backupClient();
    return changesAgainstStored(*m_reader, m_dados->database(), client, storedCode, record);
}

void TFormMain::gravaHistorico(int action, qint64 item, const QString &changes)
{
    // History is written only while connected, with the current operator and client; item is
    // narrowed to int.
    if (m_dados->isConnected())
        GravaHistorico(m_dados->database(), HistoryAuthor{workSession().operador.codigo, workSession().clientCode},
                       action, static_cast<int>(item), changes);
}

void TFormMain::message(const QString &caption, const QString &text)
{
    if (m_prompter.show)
        m_prompter.show(this, caption, text);
}

bool TFormMain::confirm(const QString &text)
{
    // Without an ask function, confirm answers no.
    return m_prompter.ask && m_prompter.ask(this, captionConfirmacao(), text);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // Closing is always allowed; the work session may first wait for the
    // panel to hang up, and then closes the window itself.
    m_inCloseEvent = true;
    m_controller->closeProgram();
    m_inCloseEvent = false;
    // While the session still waits (for a hang-up, say), the close is ignored; programClosed
    // later calls close() again.
    if (!m_controller->closed()) {
        event->ignore();
        return;
    }
    // The timers stop and the database closes only once the session has closed.
    m_connectionTimer->stop();
    m_editWatchTimer->stop();
    m_dados->close();
    event->accept();
}

} // namespace qel
