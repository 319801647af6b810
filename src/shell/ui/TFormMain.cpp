#include "shell/ui/TFormMain.h"

#include "clients/ui/TFormBuscaCliente.h"
#include "clients/ui/TFormClientes.h"
#include "clients/ClientRegister.h"
#include "db/DatabaseNames.h"
#include "db/TMDados.h"
#include "db/ui/TFormConfigBD.h"
#include "db/ui/TFormSysAcc.h"
#include "editor/ui/ProgramacaoPage.h"
#include "editor/ui/TFrameProgramacao.h"
#include "history/HistoryWriter.h"
#include "history/ui/TFormHistorico.h"
#include "link/service/LinkService.h"
#include "link/ui/TFormConexao.h"
#include "operators/ui/TFormAcesso.h"
#include "operators/ui/TFormUsuarios.h"
#include "shell/Language.h"
#include "shell/ModelCatalogue.h"
#include "shell/NameTables.h"
#include "shell/PanelCodings.h"
#include "shell/Settings.h"
#include "shell/TerminationSignals.h"
#include "shell/session/CommandLine.h"
#include "shell/session/OpenClient.h"
#include "shell/session/ReceiverClient.h"
#include "shell/ui/HostedFrames.h"
#include "shell/ui/TFormSobre.h"
#include "tools/CommSettings.h"
#include "tools/ui/TFormConfig.h"
#include "tools/ui/TFormSupervisao.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

namespace {

constexpr int kAuxiliaryMs = 50;
constexpr int kConnectionTickMs = 1000;
constexpr int kEditWatchMs = 500;
constexpr int kCommandLineMs = 10;
constexpr int kClosePageMs = 50;
// Where the configuration keeps its first monitoring account (two bytes of
// digit-nibble coding).
constexpr int kMonitoringAccountAddress = 512;
// How long closing the program waits for a connected panel to hang up.
constexpr int kCloseWaitMs = 2000;

const char *const kPageCaptions[TFormMain::PageCount] = {
    QEL_TEXT("Edição"), QEL_TEXT("Mensagens"), QEL_TEXT("Dispositivos sem fio"), QEL_TEXT("Online"), QEL_TEXT("Eventos"), QEL_TEXT("Backup programação"), QEL_TEXT("Backup mensagens"),
};

QString panelText(const char *name, const QString &value = {})
{
    return Translate(name) + QStringLiteral(": ") + value;
}

bool isModel(int model, std::uint8_t code)
{
    return (model & 0xFF) == code;
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent), m_dados(std::make_unique<TMDados>())
{
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(QStringLiteral("Norvastel Qeltrix"));
    installAdministratorPrompt(*m_dados, this);

    m_link = std::make_unique<link::LinkService>(m_clock, [this] { return m_dados->database(); });
    m_link->setPortDevice(deviceForPortNumber);
    m_prompter = Prompter::boxes();
    m_runDialog = [](QDialog &dialog) { return dialog.exec(); };
    m_quit = [] { QCoreApplication::quit(); };
    m_loginPrompt = [this](QWidget *parent) -> std::optional<OperadorLogado> {
        TFormAcesso login(m_dados->database(), parent);
        if (login.exec() != QDialog::Accepted)
            return std::nullopt;
        return login.operador();
    };
    m_chooseClient = [this](QWidget *parent) -> std::optional<int> {
        TFormBuscaCliente search(m_dados->database(), m_dados->autoDatabase(), parent);
        search.CarregaItens();
        if (search.exec() != QDialog::Accepted || !search.escolhido())
            return std::nullopt;
        return search.escolhido()->codigo;
    };

    buildWindow();

    m_conexao = new link::TFormConexao(this);
    m_conexao->attach(m_link->controller());
    connect(m_link.get(), &link::LinkService::progressChanged, m_conexao, &link::TFormConexao::setProgress);
    connect(&m_link->session(), &link::ConexaoSession::situationChanged, m_conexao,
            &link::TFormConexao::setSituation);
    connect(m_link.get(), &link::LinkService::modemStatus, this, &TFormMain::AtualizaStatusModem);
    connect(m_link.get(), &link::LinkService::sessionEnded, this, [this](int endState) {
        // The modem link warns on its own before it re-initialises.
        if (endState == link::ConexaoSession::MaximumTime &&
            m_link->kindInUse() != link::ConnectionKind::PhoneModem)
            message(captionInformacao(),
                    Translate("A central foi desconectada pois foi alcançado o tempo máximo de uma conexão."));
        // A transfer that fails while the window is shown is handled when it closes.
        if (m_session.connected && !m_conexaoShown)
            EncerramentoOnline(false);
    });
    connect(m_link.get(), &link::LinkService::callBackRinging, this, [this] {
        // TimerAuxiliarAtende: the window is shown for the call-back.
        if (!m_conexaoShown && m_session.clientOpen() && !m_session.connected)
            runAuxiliary([this] { BtnConectarClick(); });
    });
    connect(m_link.get(), &link::LinkService::maximumTimeWarning, this, [this] {
        message(captionInformacao(),
                Translate("A central foi desconectada pois foi alcançado o tempo máximo de uma conexão."));
    });
    connect(m_link.get(), &link::LinkService::firmwareChanged, this,
            [this](std::uint8_t version) {
                m_session.firmware = version;
                // The editor rebuilds its firmware-dependent pages when the
                // operator next changes page.
                if (rights().editor && m_session.clientOpen()) {
                    m_editor->core().firmware = version;
                    editor::setRebuildFlag(true);
                }
            });

    m_auxTimer = new QTimer(this);
    m_auxTimer->setSingleShot(true);
    m_auxTimer->setInterval(kAuxiliaryMs);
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
    connect(m_editWatchTimer, &QTimer::timeout, this, &TFormMain::editWatch);
    m_commandLineTimer = new QTimer(this);
    m_commandLineTimer->setSingleShot(true);
    m_commandLineTimer->setInterval(kCommandLineMs);
    connect(m_commandLineTimer, &QTimer::timeout, this, &TFormMain::CarregaClienteReceptorIP);
}

TFormMain::~TFormMain()
{
    // The link's objects refer to the window's clock and database.
    if (m_conexao)
        m_conexao->hide();
    m_link.reset();
}

void TFormMain::setPortDevice(std::function<QString(int)> fn)
{
    m_link->setPortDevice(std::move(fn));
}

void TFormMain::buildWindow()
{
    auto *toolbar = addToolBar(QStringLiteral("toolbar"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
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
    m_actBuscador = addTool(QEL_TEXT("&Buscador"), [this] {
        message(captionInformacao(), Translate("Esta função ainda não está disponível nesta versão do programa."));
    });
    m_actManual = addTool(QEL_TEXT("&Manual"), &TFormMain::openManual);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    m_operationPanel = new QWidget(central);
    m_operationPanel->setObjectName(QStringLiteral("operationPanel"));
    auto *ops = new QHBoxLayout(m_operationPanel);
    ops->setContentsMargins(0, 0, 0, 0);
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
            m_editor->RemoveFocoEdicao();
            (this->*transfer)(activePage ? activeEditorPageNumber(0) : 0);
        });
    };
    m_downloadMenu = new QMenu(this);
    addTransfer(m_downloadMenu, QEL_TEXT("Baixar todas as configurações"), &TFormMain::BaixarConfiguracoes, false);
    m_downloadPageAction = addTransfer(m_downloadMenu, QEL_TEXT("Baixar configurações da aba atual"),
                                       &TFormMain::BaixarConfiguracoes, true);
    m_uploadMenu = new QMenu(this);
    addTransfer(m_uploadMenu, QEL_TEXT("Enviar todas as configurações"), &TFormMain::EnviaConfiguracoes, false);
    m_uploadPageAction = addTransfer(m_uploadMenu, QEL_TEXT("Enviar configurações da aba atual"),
                                     &TFormMain::EnviaConfiguracoes, true);

    connect(m_btnSelecionar, &QPushButton::clicked, this, &TFormMain::selecionarCliente);
    connect(m_btnConectar, &QPushButton::clicked, this, &TFormMain::BtnConectarClick);
    connect(m_btnBaixar, &QPushButton::clicked, this, [this] { showTransferMenu(true); });
    connect(m_btnEnviar, &QPushButton::clicked, this, [this] { showTransferMenu(false); });
    connect(m_btnSalvar, &QPushButton::clicked, this, &TFormMain::BtnSalvarClick);
    connect(m_btnEventos, &QPushButton::clicked, this, [this] {
        if (!m_eventsStarted) {
            m_events->IniciaFrame();
            m_eventsStarted = true;
        }
        showPage(Eventos, true);
        activatePage(Eventos);
    });
    connect(m_btnBackup, &QPushButton::clicked, this, [this] {
        if (!rights().backup)
            return;
        showPage(BackupProgramacao, true);
        activatePage(BackupProgramacao);
    });
    connect(m_btnRecuperar, &QPushButton::clicked, this, [this] {
        showPage(BackupMensagens, true);
        activatePage(BackupMensagens);
    });

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setTabsClosable(true);
    m_editor = new editor::TFrameProgramacao(m_pages);
    m_editor->setHost(editor::EditorHost{
        [this] { return m_dados->database(); }, [this] { return qint64(m_session.operador.codigo); },
        [this](int action, qint64 item) { gravaHistorico(action, static_cast<int>(item)); },
        [this] { (void)m_dados->recoverAfterError(); }});
    m_messages = new UnavailableFrame<MessagesFrame>(m_pages);
    m_devices = new UnavailableFrame<HostedFrame>(m_pages);
    m_online = new UnavailableOnlineFrame([this] { m_link->SolicitaDesconexao(); }, m_pages);
    m_events = new UnavailableFrame<EventsFrame>(m_pages);
    m_pageWidgets[Edicao] = m_editor;
    m_pageWidgets[Mensagens] = m_messages;
    m_pageWidgets[Dispositivos] = m_devices;
    m_pageWidgets[Online] = m_online;
    m_pageWidgets[Eventos] = m_events;
    m_pageWidgets[BackupProgramacao] = new UnavailableFrame<HostedFrame>(m_pages);
    m_pageWidgets[BackupMensagens] = new UnavailableFrame<HostedFrame>(m_pages);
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
            if (m_pageClosing)
                closePage(*std::exchange(m_pageClosing, std::nullopt));
        });
    });
    m_pages->hide();
    layout->addWidget(m_pages, 1);
    layout->addStretch(0);
    setCentralWidget(central);

    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("status%1").arg(i));
        statusBar()->addWidget(m_status[i], i == 2 ? 2 : 1);
    }
    m_status[0]->setText(panelText(QEL_TEXT("Usuário")));
    m_status[1]->setText(panelText(QEL_TEXT("Cliente")));
    m_status[2]->setText(panelText(QEL_TEXT("Situação")));

    // Nobody is logged in yet.
    for (QAction *a : {m_actHistorico, m_actConfiguracao, m_actUsuarios, m_actClientes, m_actSupervisao})
        a->setEnabled(false);
    m_operationPanel->hide();
    m_clientName->hide();
    for (QPushButton *b : {m_btnConectar, m_btnBaixar, m_btnEnviar, m_btnEventos, m_btnBackup, m_btnSalvar})
        b->setEnabled(false);
    m_btnRecuperar->hide();
    resize(1180, 760);
}

QAction *TFormMain::toolAction(const char *caption) const
{
    return findChild<QAction *>(QString::fromUtf8(caption));
}

QString TFormMain::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

bool TFormMain::pageVisible(Page page) const
{
    return m_pages->isVisible() && m_pages->isTabVisible(page);
}

void TFormMain::runAuxiliary(std::function<void()> step)
{
    m_auxStep = std::move(step);
    m_auxTimer->start();
}

// --- start-up ---------------------------------------------------------------

void TFormMain::receiveCommandLine(const QString &joinedCommandLine)
{
    m_session.pendingCommandLine = joinedCommandLine;
    if (!m_startedUp || !m_session.operador.loggedIn())
        return; // read by the start-up
    // A transfer in the connection window is never cut short: the line waits.
    if (m_conexaoShown) {
        m_handOverWaiting = true;
        return;
    }
    raise();
    activateWindow();
    m_commandLineTimer->start();
}

void TFormMain::startUp()
{
    if (m_startedUp)
        return;
    m_startedUp = true;
    m_session.clearInUseRequest = session::clearInUseRequested(m_session.pendingCommandLine);
    runAuxiliary([this] { SynchroInicializa(); });
}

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
        close();
        m_quit();
    });
    termination->install();
    if (m_session.clearInUseRequest)
        RegistroUsoCliente(0, false);
    TimerAuxiliarLogin();
}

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

void TFormMain::TimerAuxiliarLogin()
{
    if (const auto given = session::loginFromCommandLine(m_session.pendingCommandLine)) {
        auto checked = ConfirmaLoginSenha(m_dados->database(), given->login, given->password);
        if (!checked || !checked->has_value()) {
            endProgram(Translate("Parâmetros de acesso incorretos. O programa será encerrado."), captionAviso());
            return;
        }
        loggedIn(**checked);
        return;
    }
    const std::optional<OperadorLogado> operador = m_loginPrompt(this);
    if (!operador || !operador->loggedIn()) {
        endProgram(Translate("Usuário não informado. O programa será encerrado."), captionAviso());
        return;
    }
    loggedIn(*operador);
}

void TFormMain::loggedIn(const OperadorLogado &operador)
{
    m_session.operador = operador;
    gravaHistorico(history_action::Login);
    applyToolRights();
    m_status[0]->setText(panelText(QEL_TEXT("Usuário"), operador.nome));
    AtualizaPainelOperacao();
    initialiseModem();
    CarregaClienteReceptorIP();
}

void TFormMain::endProgram(const QString &text, const QString &caption)
{
    message(caption, text);
    m_ending = true;
    close();
    m_quit();
}

void TFormMain::initialiseModem()
{
    m_link->CarregaConfiguracaoModem();
    if (m_link->modemConfig().modemEnabled) {
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Iniciando. Aguarde...")));
        m_link->InicializaModem();
    } else {
        m_status[2]->setText(panelText(QEL_TEXT("Modem"), Translate("Desabilitado")));
    }
}

void TFormMain::AtualizaStatusModem(int code)
{
    const QString com = QStringLiteral(" COM") + QString::number(m_link->modemConfig().modemPort);
    switch (code) {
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

void TFormMain::applyToolRights()
{
    const session::MainRights allowed = rights();
    m_actConfiguracao->setEnabled(allowed.configuracao);
    m_actClientes->setEnabled(allowed.clientes && !m_session.connected);
    m_actHistorico->setEnabled(allowed.historico);
    m_actSupervisao->setEnabled(allowed.supervisao);
    m_actUsuarios->setEnabled(allowed.usuarios);
}

void TFormMain::AtualizaPainelOperacao()
{
    auto clients = listClients(m_dados->database());
    m_operationPanel->setVisible(m_session.operador.loggedIn() && clients && !clients->isEmpty());
}

// --- clients ------------------------------------------------------------------

void TFormMain::selecionarCliente()
{
    if (m_session.clientOpen()) {
        // "Fechar edição"
        FechaCliente();
        m_pages->hide();
        m_clientName->hide();
        return;
    }
    AtualizaPainelOperacao();
    if (const std::optional<int> chosen = m_chooseClient(this))
        abrirCliente(*chosen);
}

bool TFormMain::abrirCliente(int clientCode)
{
    if (m_session.clientOpen())
        FechaCliente();
    auto client = session::readOpenClient(m_dados->database(), clientCode);
    if (!client) {
        message(captionErro(), Translate("Não foi possível carregar informações da central"));
        return false;
    }
    m_session.clientCode = clientCode;
    m_session.lastSelectedClient = clientCode;
    m_session.clientName = client->name;
    m_btnSelecionar->setText(TranslateCaption("Fechar edição"));
    m_clientName->setText(client->name);
    m_clientName->show();
    m_status[1]->setText(panelText(QEL_TEXT("Cliente"), client->name));
    CarregaCliente(*client);
    RegistroUsoCliente(clientCode, true);
    return true;
}

void TFormMain::CarregaCliente(const session::OpenClient &client)
{
    const int level = m_session.operador.perfil;
    const session::MainRights allowed = session::rightsFor(level);
    m_link->setClient(client.link);
    m_session.model = client.model;
    m_session.firmware = client.firmware;
    m_session.companyCode = client.companyCode;
    m_session.sendCompanyCode = client.sendCompanyCode;
    m_session.autoDownload = session::automaticDownload(client.autoDownloadFlag, level);

    const bool galvir = isModel(client.model, model::QELGalvir);
    if (allowed.editor) {
        editor::ProgramacaoCore &core = m_editor->core();
        core.model = static_cast<std::uint8_t>(client.model & 0xFF);
        core.firmware = static_cast<std::uint8_t>(client.firmware & 0xFF);
        core.clientCode = m_session.clientCode;
        core.operatorLevel = level;
        core.record = &m_editorRecord;
        core.reference = &m_editorRecord;
        core.image = &m_editorImage;
        if (Status read = m_editor->abreCliente(); !read)
            message(captionErro(), read.errorMessage());
    }
    const HostedClient hosted{m_session.clientCode, client.model, level};
    if (!galvir)
        m_messages->carregaCliente(hosted);
    m_devices->carregaCliente(hosted);
    m_events->carregaCliente(hosted);
    m_eventsStarted = false;

    m_btnEventos->setVisible(!galvir);
    if (!allowed.editor) {
        m_pages->hide();
        for (Page p : {Edicao, Mensagens, Dispositivos})
            showPage(p, false);
        m_btnBackup->setEnabled(false);
    } else {
        showPage(Edicao, true);
        showPage(Mensagens, !galvir);
        showPage(Dispositivos, !galvir);
        m_btnBackup->setEnabled(true);
        activatePage(Edicao);
    }
    m_btnEventos->setEnabled(!galvir);
    m_btnConectar->setEnabled(true);
    m_btnSalvar->setEnabled(false);
    m_downloadPageAction->setVisible(!galvir);
    m_uploadPageAction->setVisible(!galvir);
    m_editWatchTimer->start();
}

void TFormMain::FechaCliente()
{
    if (m_session.connected)
        EncerramentoOnline(true);
    for (int p = 0; p < PageCount; ++p) {
        if (p != Online)
            showPage(static_cast<Page>(p), false);
    }
    RegistroUsoCliente(m_session.clientCode, false);
    m_session.clientCode = 0;
    m_session.model = 0;
    m_session.clientName.clear();
    for (QPushButton *b : {m_btnConectar, m_btnBackup, m_btnEventos, m_btnSalvar, m_btnBaixar, m_btnEnviar})
        b->setEnabled(false);
    m_btnRecuperar->hide();
    m_editWatchTimer->stop();
    m_btnSelecionar->setText(TranslateCaption("Selecionar cliente"));
    m_btnConectar->setText(TranslateCaption("Conectar"));
    m_status[1]->setText(panelText(QEL_TEXT("Cliente")));
    m_status[2]->setText(panelText(QEL_TEXT("Situação")));
}

void TFormMain::RegistroUsoCliente(int clientCode, bool open)
{
    if (m_dados->isConnected())
        session::RegistroUsoCliente(m_dados->autoDatabase(), m_session, clientCode, open);
}

void TFormMain::CarregaClienteReceptorIP()
{
    if (m_session.clientOpen()) {
        FechaCliente();
        m_pages->hide();
        m_clientName->hide();
    }
    AtualizaPainelOperacao();
    const session::ReceiverClientRequest request = session::receiverClientRequest(m_session.pendingCommandLine);
    if (!request.actionable())
        return;
    const HistoryAuthor author{m_session.operador.codigo, 0};
    auto client = session::findOrCreateReceiverClient(m_dados->database(), author, request,
                                                      settings::modelosContaEPorta());
    if (!client) {
        (void)m_dados->recoverAfterError();
        message(captionErro(), client.errorMessage());
        return;
    }
    AtualizaPainelOperacao();
    if (!abrirCliente(client->code))
        return;
    if (request.password) {
        link::ClientLink l = m_link->client();
        l.password = *request.password;
        m_link->setClient(l);
    }
    m_session.autoDownload = session::automaticDownload(request.autoDownload, m_session.operador.perfil);
    m_automatic = request.password ? 2 : 1;
    BtnConectarClick();
    m_automatic = 0;
}

// --- pages ----------------------------------------------------------------------

void TFormMain::showPage(Page page, bool visible)
{
    m_pages->setTabVisible(page, visible);
    if (visible)
        m_pages->show();
}

void TFormMain::activatePage(Page page)
{
    if (m_pages->isTabVisible(page))
        m_pages->setCurrentIndex(page);
}

void TFormMain::afterPageClosed()
{
    for (int p = 0; p < PageCount; ++p) {
        if (m_pages->isTabVisible(p)) {
            m_pages->setCurrentIndex(p);
            return;
        }
    }
    m_pages->hide();
}

void TFormMain::closePage(int index)
{
    switch (index) {
    case Online:
        if (m_session.connected)
            m_online->SolicitaEncerramento();
        else
            showPage(Online, false);
        break;
    case Edicao:
    case Mensagens:
    case Dispositivos:
        FechaCliente();
        m_clientName->hide();
        break;
    case BackupProgramacao:
        showPage(BackupProgramacao, false);
        break;
    case BackupMensagens:
        showPage(BackupMensagens, false);
        m_btnRecuperar->setVisible(m_pages->isTabVisible(BackupProgramacao));
        break;
    default:
        showPage(static_cast<Page>(index), false);
        break;
    }
    afterPageClosed();
}

int TFormMain::activeEditorPageNumber(int current) const
{
    auto *page = qobject_cast<editor::ProgramacaoPage *>(m_editor->pager()->currentWidget());
    if (!page || page->info().number == 0)
        return current;
    return page->info().number;
}

void TFormMain::editWatch()
{
    const bool editorChanged = rights().editor && m_editor->temAlteracoes();
    const bool messagesChanged = m_pages->currentIndex() == Mensagens && m_messages->temAlteracoes();
    m_btnSalvar->setEnabled(m_session.clientOpen() && (editorChanged || messagesChanged));
}

void TFormMain::BtnSalvarClick()
{
    m_editor->RemoveFocoEdicao();
    if (rights().editor && m_editor->temAlteracoes())
        m_editor->salvarEdicao();
    if (m_messages->temAlteracoes())
        m_messages->SalvarMensagens();
    editWatch();
}

// --- the link ---------------------------------------------------------------------

bool TFormMain::runConexao(link::LinkOperation op, int page, int automatic)
{
    if (op == link::LinkOperation::Connect)
        m_conexao->setInputs(m_link->connectionInputs());
    else
        m_conexao->setProgress(0, 1);
    m_link->prepare(op, page, automatic);
    m_conexaoShown = true;
    m_conexao->open();
    m_link->start();
    if (m_conexao->isVisible()) {
        QEventLoop loop;
        connect(m_conexao, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_conexaoShown = false;
    const bool accepted = m_conexao->result() == QDialog::Accepted;
    m_link->finish(accepted);
    if (m_session.connected && m_link->linkUp())
        connectionTick();
    else
        m_status[2]->setText(
            panelText(QEL_TEXT("Situação"), m_conexao->situationLabelText().section(QStringLiteral(": "), 1)));
    if (m_session.connected && !m_link->linkUp())
        EncerramentoOnline(false);
    if (std::exchange(m_handOverWaiting, false))
        m_commandLineTimer->start();
    return accepted;
}

void TFormMain::BtnConectarClick()
{
    if (m_session.connected) {
        // "Desconectar": the online page ends its session and reports back.
        m_online->SolicitaEncerramento();
        return;
    }
    if (!m_session.clientOpen())
        return;
    const bool ok = runConexao(link::LinkOperation::Connect, 0, m_automatic);
    const link::LinkOutcome &outcome = m_link->outcome();
    if (!ok)
        return;
    if (outcome.reportedModel != (m_session.model & 0xFF)) {
        m_link->CancelaConexao();
        return;
    }
    const session::MainRights allowed = rights();
    const bool galvir = isModel(m_session.model, model::QELGalvir);
    m_session.connected = true;
    gravaHistorico(history_action::ConexaoCliente);
    m_btnConectar->setText(TranslateCaption("Desconectar"));
    showPage(Online, true);
    m_online->carregaCliente({m_session.clientCode, m_session.model, m_session.operador.perfil});
    m_online->IniciaFrameOnline();
    setTransferButtonsEnabled(true);
    m_btnBaixar->setEnabled(allowed.transfers);
    m_btnEnviar->setEnabled(allowed.transfers);
    m_actClientes->setEnabled(false);
    activatePage(galvir ? Edicao : Online);
    m_connectionTimer->start();
    connectionTick();
    if (m_session.autoDownload)
        BaixarConfiguracoes(0);
    else if (allowed.transfers &&
             (isModel(m_session.model, model::QELMezvin) || isModel(m_session.model, model::QELDrumel)))
        BaixarConfiguracoes(16);
}

void TFormMain::setTransferButtonsEnabled(bool enabled)
{
    for (HostedFrame *f : {static_cast<HostedFrame *>(m_messages), m_devices, static_cast<HostedFrame *>(m_events)})
        f->setTransfersEnabled(enabled);
}

void TFormMain::EncerramentoOnline(bool cancel)
{
    if (cancel)
        m_link->CancelaConexao();
    if (!m_session.connected)
        return;
    m_session.connected = false;
    gravaHistorico(history_action::DesconexaoCliente);
    m_connectionTimer->stop();
    m_btnConectar->setText(TranslateCaption("Conectar"));
    showPage(Online, false);
    m_btnBaixar->setEnabled(false);
    m_btnEnviar->setEnabled(false);
    setTransferButtonsEnabled(false);
    applyToolRights();
    if (rights().editor && m_session.clientOpen()) {
        m_editor->CarregaCoresPaginas();
        activatePage(Edicao);
    }
    m_status[2]->setText(panelText(QEL_TEXT("Situação"), Translate("Desconectado")));
    afterPageClosed();
}

void TFormMain::connectionTick()
{
    const QDateTime start = m_link->sessionStart();
    const qint64 seconds = start.isValid() ? std::max<qint64>(0, start.secsTo(QDateTime::currentDateTime())) : 0;
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    m_status[2]->setText(panelText(QEL_TEXT("Tempo de conexão"), text));
}

void TFormMain::showTransferMenu(bool download)
{
    QPushButton *button = download ? m_btnBaixar : m_btnEnviar;
    (download ? m_downloadMenu : m_uploadMenu)->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TFormMain::BaixarConfiguracoes(int page)
{
    if (m_transferRunning || !m_session.connected)
        return;
    m_transferRunning = true;
    const bool editorShown = rights().editor;
    activatePage(Edicao);
    if (editorShown) {
        // A page download changes only that page's bytes of the current image.
        m_editor->core().PreparaImagemParaRecepcao(page);
        editorImageToLink();
    }
    const bool ok = runConexao(link::LinkOperation::DownloadConfiguration, page);
    if (ok) {
        gravaHistorico(history_action::RecepcaoConfiguracoes);
        if (editorShown) {
            linkImageToEditor();
            m_editor->aposRecepcao(page);
        }
        m_online->AtualizaParticionamento();
    }
    m_transferRunning = false;
    if (!ok)
        afterFailedTransfer();
}

void TFormMain::EnviaConfiguracoes(int page)
{
    if (m_transferRunning || !m_session.connected || !rights().transfers)
        return;
    const QString question =
        page == 0 ? Translate("Confirma envio de todas as configurações") + QStringLiteral(" ?")
                  : Translate("Confirma o envio das configurações da aba em edição") + QStringLiteral(" ?\n") +
                        Translate("Recomendamos que todas as configurações sejam baixadas antes do envio desta aba.");
    if (!confirm(question))
        return;
    if (!m_editor->preparaEnvio())
        return;
    // Through a receiver, a configuration for another account would leave
    // the panel unreachable the way it was just reached.
    if (m_link->kindInUse() == link::ConnectionKind::ReceiverAccount) {
        const QString configured = QStringLiteral("%1%2")
                                       .arg(DecodePanelDigits(m_editorImage[kMonitoringAccountAddress]), 2, 16,
                                            QLatin1Char('0'))
                                       .arg(DecodePanelDigits(m_editorImage[kMonitoringAccountAddress + 1]), 2, 16,
                                            QLatin1Char('0'))
                                       .toUpper();
        if (configured != m_link->client().account.toUpper() &&
            !confirm(Translate("A conta configurada é diferente da conta utilizada para conexão.") +
                     QLatin1Char('\n') + Translate("Confirma envio das configurações") + QStringLiteral(" ?")))
            return;
    }
    m_transferRunning = true;
    editorImageToLink();
    const bool ok = runConexao(link::LinkOperation::UploadConfiguration, page);
    m_transferRunning = false;
    if (!ok) {
        afterFailedTransfer();
        return;
    }
    gravaHistorico(history_action::EnvioConfiguracoes);
    if (m_editor->temAlteracoes())
        m_editor->salvarEdicao();
    if (isModel(m_session.model, model::QELGalvir) && m_link->kindInUse() == link::ConnectionKind::SerialPort) {
        EncerramentoOnline(true);
        return;
    }
    m_online->AtualizaParticionamento();
    m_editor->CarregaCoresPaginas();
}

void TFormMain::editorImageToLink()
{
    QByteArray &image = m_link->images().configuration;
    std::copy_n(m_editorImage.begin(), std::min<std::size_t>(m_editorImage.size(), image.size()), image.begin());
}

void TFormMain::linkImageToEditor()
{
    const QByteArray &image = m_link->images().configuration;
    std::copy_n(image.begin(), std::min<std::size_t>(m_editorImage.size(), image.size()), m_editorImage.begin());
}

void TFormMain::afterFailedTransfer()
{
    if (m_link->outcome().cancelledTransfer)
        BtnConectarClick();
}

// --- tool buttons ---------------------------------------------------------------

session::MainRights TFormMain::rights() const
{
    return session::rightsFor(m_session.operador.perfil);
}

bool TFormMain::requireRight(bool allowed)
{
    if (!m_session.operador.loggedIn())
        return false;
    if (!allowed)
        message(captionErro(), Translate("Usuário não possui autorização de acesso à esta função"));
    return allowed;
}

void TFormMain::openHistorico()
{
    if (!requireRight(rights().historico))
        return;
    TFormHistorico window(m_dados->database(), this);
    window.setClientChooser(TFormBuscaCliente::historyChooser(m_dados->database(), m_dados->autoDatabase()));
    window.CarregaFiltros(QDate::currentDate(), m_session.clientName);
    window.CarregaItens();
    m_runDialog(window);
}

void TFormMain::openClientes()
{
    if (!requireRight(rights().clientes))
        return;
    TFormClientes window(m_dados->database(), HistoryAuthor{m_session.operador.codigo, m_session.clientCode}, this);
    window.CarregaItens();
    m_runDialog(window);
    AtualizaPainelOperacao();
    if (m_session.clientOpen() && !m_session.connected) {
        if (auto client = session::readOpenClient(m_dados->database(), m_session.clientCode))
            m_link->setClient(client->link);
    }
}

void TFormMain::openConfiguracao()
{
    if (!requireRight(rights().configuracao))
        return;
    const QSqlDatabase db = m_dados->database();
    auto before = CarregaConfig(db);
    TFormConfig window(db, this);
    window.CarregaConfig();
    const bool accepted = m_runDialog(window) == QDialog::Accepted;
    auto after = CarregaConfig(db);
    if (!accepted || !before || !after)
        return;
    if (modemPrecisaReiniciar(modemChoices(*before), modemChoices(*after))) {
        m_link->FinalizaSerialModem();
        initialiseModem();
    }
}

void TFormMain::openUsuarios()
{
    if (!requireRight(rights().usuarios))
        return;
    TFormUsuarios window(m_dados->database(), HistoryAuthor{m_session.operador.codigo, m_session.clientCode}, this);
    m_runDialog(window);
}

void TFormMain::openSupervisao()
{
    if (!requireRight(rights().supervisao))
        return;
    TFormSupervisao window(m_dados->database(), m_dados->autoDatabase(), this);
    m_runDialog(window);
}

void TFormMain::openSobre()
{
    TFormSobre window(this);
    m_runDialog(window);
}

void TFormMain::openManual()
{
    QDesktopServices::openUrl(QUrl(settings::manualLink()));
}

// --- helpers ------------------------------------------------------------------------

void TFormMain::gravaHistorico(int action, int item)
{
    if (!m_dados->isConnected() || !m_session.operador.loggedIn())
        return;
    GravaHistorico(m_dados->database(), HistoryAuthor{m_session.operador.codigo, m_session.clientCode}, action,
                   item);
}

void TFormMain::message(const QString &caption, const QString &text)
{
    if (m_prompter.show)
        m_prompter.show(this, caption, text);
}

bool TFormMain::confirm(const QString &text)
{
    return m_prompter.ask && m_prompter.ask(this, captionConfirmacao(), text);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    if (m_session.clientOpen())
        RegistroUsoCliente(m_session.clientCode, false);
    if (m_session.connected) {
        m_online->SolicitaEncerramento();
        QElapsedTimer waited;
        waited.start();
        while (m_link->busy() && waited.elapsed() < kCloseWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    m_link->CancelaConexao();
    m_link->FinalizaSerialModem();
    m_connectionTimer->stop();
    m_editWatchTimer->stop();
    if (m_session.operador.loggedIn())
        gravaHistorico(history_action::Logout);
    m_dados->close();
    event->accept();
}

} // namespace qel
