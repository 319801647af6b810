/*
 * Drives the work session as a state machine over WorkState: the login, opening and closing a
 * client, the connection window for connects and transfers, the hang-up and the program's close.
 * It owns the link service, the online core and the two core editors, and turns the link's signals
 * into state changes. Every link operation goes through showConnection, which records the
 * operation and emits connectionWindowRequested. The window's close comes back through
 * connectionWindowFinished, which defers to connectFinished or transferFinished once queued
 * signals are in. A command line that arrives while busy is handed over by a timer that retries
 * after each state change, prompt or busy change.
 */
#include "shell/session/WorkSessionController.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/PanelCodings.h"
#include "base/Settings.h"
#include "link/store/ClientLinkStore.h"
#include "operators/OperatorSession.h"
#include "shell/session/CommandLine.h"
#include "shell/session/ReceiverClient.h"

#include <QMetaObject>

#include <algorithm>

namespace qel::session {

namespace {

using link::LinkOperation;

// The TimerAuxiliarAtende delay: the window opens for an expected call-back
// a moment after the ring, outside the modem's own event.
constexpr qint64 kCallBackMs = 50;

} // namespace

WorkSessionController::WorkSessionController(Clock &clock, SessionDatabase database, QObject *parent)
    : QObject(parent), m_clock(clock), m_db(std::move(database)), m_endingTimer(clock), m_commandLineTimer(clock),
      m_callBackTimer(clock)
{
    // The link is built first, because the online core below is constructed on the link's session.
    m_link = std::make_unique<link::LinkService>(clock, m_db.main);
    // The online pages' partition reads land in the open client's record.
    m_link->session().setConfigurationRecord([this] { return configurationRecord(); });
    m_online = std::make_unique<online::OnlineCore>(clock, m_link->session());
    online::OnlineHost host;
    host.history = [this](int action) { gravaHistorico(action); };
    host.storeFirmware = [this](std::uint8_t version) {
        m_session.firmware = version;
        return link::AtualizaVersaoFirmwareBD(m_db.main(), m_session.clientCode, version);
    };
    host.editorFirmware = [this](std::uint8_t version) {
        if (editorShown())
            m_editor->firmwareChanged(version);
    };
    host.partitioned = [this] { return recordFlag(editor::geral1Flags(), "chkPartitioning"); };
    host.record = [this] { return std::span<const std::uint8_t>(configurationRecord()); };
    host.operatorLevel = [this] { return m_session.operador.perfil; };
    m_online->setHost(std::move(host));
    // Both core editors share this host, so they write to the same database and history with the
    // same operator.
    const editor::EditorHost editorHost{
        m_db.main, [this] { return qint64(m_session.operador.codigo); },
        [this](int action, qint64 item) { gravaHistorico(action, static_cast<int>(item)); }, m_db.afterError};
    m_coreEditor = std::make_unique<CoreEditor>(editorHost);
    m_coreNortakEditor = std::make_unique<CoreNortakEditor>(editorHost);
    m_commonEditor = m_coreEditor.get();
    m_nortakEditor = m_coreNortakEditor.get();
    // Starts on the common editor; CarregaCliente switches per model when a client opens.
    m_editor = m_commonEditor;

    connect(m_link.get(), &link::LinkService::modemStatus, this, &WorkSessionController::modemStatus);
    connect(&m_link->session(), &link::ConexaoSession::succeeded, this, [this](LinkOperation op) {
        // Only the operation the window was shown for counts, until its end
        // has been taken; a call-back answered while connecting is that
        // connect.
        if (!m_operationOpen)
            return;
        if (op == m_windowOperation ||
            (m_windowOperation == LinkOperation::Connect && op == LinkOperation::AnswerCallBack))
            m_operationSucceeded = true;
    });
    connect(m_link.get(), &link::LinkService::sessionEnded, this, &WorkSessionController::sessionEnded);
    connect(m_link.get(), &link::LinkService::callBackRinging, this, [this] {
        // The call-back is answered only with a client open and no window showing. The timer then
        // acts like a press of the connect button.
        if (m_state == WorkState::ClientOpen && !m_windowShown)
            m_callBackTimer.start(kCallBackMs, [this] { BtnConectarClick(); });
    });
    connect(m_link.get(), &link::LinkService::maximumTimeWarning, this, [this] {
        message(Translate("Informação"),
                Translate("A central foi desconectada pois foi alcançado o tempo máximo de uma conexão."));
    });
    connect(m_link.get(), &link::LinkService::firmwareChanged, this, [this](std::uint8_t version) {
        m_session.firmware = version;
        if (editorShown())
            m_editor->firmwareChanged(version);
    });
}

WorkSessionController::~WorkSessionController()
{
    // The online core goes before the link, since it was built on the link's session.
    m_online.reset();
    m_link.reset();
}

void WorkSessionController::setEditor(EditorFrameKind kind, EditorPort *editor)
{
    // current is true when the frame kind being replaced is the one m_editor uses now; only then
    // does m_editor follow the replacement. A null editor restores the core editor of that kind.
    const bool current = m_editor == m_commonEditor ? kind == EditorFrameKind::Programacao
                                                    : kind == EditorFrameKind::ProgramacaoQELNortak;
    switch (kind) {
    case EditorFrameKind::Programacao:
        m_commonEditor = editor ? editor : m_coreEditor.get();
        if (current)
            m_editor = m_commonEditor;
        break;
    case EditorFrameKind::ProgramacaoQELNortak:
        m_nortakEditor = editor ? editor : m_coreNortakEditor.get();
        if (current)
            m_editor = m_nortakEditor;
        break;
    }
}

bool WorkSessionController::editorShown() const
{
    // The editor needs an open client, the editor right and a model that has an editor.
    return m_session.clientOpen() && rights().editor && editorAvailable(static_cast<std::uint8_t>(m_session.model));
}

void WorkSessionController::setState(WorkState state)
{
    m_state = state;
    emit stateChanged(state);
    // Every state change retries a pending command-line hand-over.
    scheduleHandOver();
}

// --- start and operator -----------------------------------------------------------

void WorkSessionController::receiveCommandLine(const QString &joinedCommandLine)
{
    m_session.pendingCommandLine = joinedCommandLine;
    // Before the login, or while closing, the command line is only stored for later.
    if (m_state == WorkState::NoOperator || m_closingProgram)
        return; // the start-up reads it
    m_handOverPending = true;
    scheduleHandOver();
}

void WorkSessionController::databaseOpened()
{
    // Passes client code 0, so the session function serves the clear request and marks nothing.
    if (m_session.clearInUseRequest)
        RegistroUsoCliente(0, false);
}

WorkSessionController::CommandLineLogin WorkSessionController::loginFromCommandLine()
{
    const auto given = session::loginFromCommandLine(m_session.pendingCommandLine);
    if (!given)
        return CommandLineLogin::NotGiven;
    auto checked = ConfirmaLoginSenha(m_db.main(), given->login, given->password);
    // A database error and an unknown login or password both count as Refused.
    if (!checked || !checked->has_value())
        return CommandLineLogin::Refused;
    loggedIn(**checked);
    return CommandLineLogin::LoggedIn;
}

void WorkSessionController::loggedIn(const OperadorLogado &operador)
{
    m_session.operador = operador;
    gravaHistorico(history_action::Login);
    setState(WorkState::LoggedIn);
    // After the login the modem restarts, then any receiver client named on the pending command
    // line is opened.
    restartModem();
    CarregaClienteReceptorIP();
}

void WorkSessionController::setOperatorBusy(bool busy)
{
    m_operatorBusy = busy;
    scheduleHandOver();
}

void WorkSessionController::restartModem()
{
    m_link->FinalizaSerialModem();
    m_link->CarregaConfiguracaoModem();
    if (!m_link->modemConfig().modemEnabled) {
        // With the modem disabled, kModemDisabled is reported instead of a link status and the
        // modem is not initialised.
        emit modemStatus(kModemDisabled);
        return;
    }
    emit modemStatus(link::ModemLink::Initialising);
    m_link->InicializaModem();
}

// --- clients ----------------------------------------------------------------------

bool WorkSessionController::openClient(int clientCode)
{
    // Only allowed without link activity. A client already open is closed first, with no hang-up,
    // because the state rules out a connection.
    if (m_state != WorkState::LoggedIn && m_state != WorkState::ClientOpen)
        return false;
    if (m_session.clientOpen())
        finishCloseClient();
    auto client = readOpenClient(m_db.main(), clientCode);
    if (!client) {
        message(Translate("Erro"), Translate("Não foi possível carregar informações da central"));
        return false;
    }
    m_session.clientCode = clientCode;
    m_session.lastSelectedClient = clientCode;
    m_session.clientName = client->name;
    CarregaCliente(*client);
    RegistroUsoCliente(clientCode, true);
    setState(WorkState::ClientOpen);
    emit clientChanged();
    return true;
}

void WorkSessionController::CarregaCliente(const OpenClient &client)
{
    const int level = m_session.operador.perfil;
    m_link->setClient(client.link);
    m_session.model = client.model;
    m_session.firmware = client.firmware;
    m_session.companyCode = client.companyCode;
    m_session.sendCompanyCode = client.sendCompanyCode;
    // Recomputed from the stored flag for this operator's level, so the same client may
    // auto-download for one operator and not another.
    m_session.autoDownload = automaticDownload(client.autoDownloadFlag, level);
    const EditorFrameKind kind = modelInfo(static_cast<std::uint8_t>(client.model & 0xFF)).editorFrame;
    // The editor is chosen from the model's low byte even when it won't be shown, so a later
    // closeClient reaches the same editor.
    m_editor = kind == EditorFrameKind::ProgramacaoQELNortak ? m_nortakEditor : m_commonEditor;
    if (!editorShown())
        return;
    EditorClient opened;
    opened.clientCode = m_session.clientCode;
    opened.model = static_cast<std::uint8_t>(client.model & 0xFF);
    opened.firmware = static_cast<std::uint8_t>(client.firmware & 0xFF);
    opened.operatorLevel = level;
    // The editor gets pointers to the controller's record, image and Nortak record and fills them;
    // later transfers and the online pages read the same buffers.
    opened.record = &m_record;
    opened.image = &m_image;
    opened.nortakRecord = &m_nortakRecord;
    if (Status read = m_editor->openClient(opened); !read)
        message(Translate("Erro"), read.errorMessage());
}

// QEL Nortak keeps its partition-enable flag and partitions in a record of
// its own; every other model in the common editor's.
std::span<std::uint8_t> WorkSessionController::configurationRecord()
{
    // For example, a model whose editorFrame is ProgramacaoQELNortak returns m_nortakRecord, and
    // every other model returns m_record.
    if (modelInfo(static_cast<std::uint8_t>(m_session.model)).editorFrame == EditorFrameKind::ProgramacaoQELNortak)
        return m_nortakRecord;
    return m_record;
}

void WorkSessionController::closeClient()
{
    if (!m_session.clientOpen())
        return;
    // A connected client is hung up first, and closed in endSession's continuation.
    if (m_state == WorkState::Connected) {
        endSession([this] { finishCloseClient(); });
        return;
    }
    if (m_state != WorkState::ClientOpen)
        return; // a connect, a transfer or the hang-up is under way
    finishCloseClient();
}

void WorkSessionController::finishCloseClient()
{
    if (!m_session.clientOpen())
        return;
    // If still connected, the link attempt is cancelled and the disconnection is recorded before
    // the in-use mark goes.
    if (m_session.connected)
        EncerramentoOnline(true);
    RegistroUsoCliente(m_session.clientCode, false);
    m_editor->closeClient();
    m_session.clientCode = 0;
    m_session.model = 0;
    m_session.clientName.clear();
    m_session.autoDownload = false;
    setState(WorkState::LoggedIn);
    emit clientChanged();
}

void WorkSessionController::CarregaClienteReceptorIP()
{
    if (m_session.connected) {
        // While connected, the session is hung up first, and this method runs again once the
        // session has ended.
        endSession([this] { CarregaClienteReceptorIP(); });
        return;
    }
    if (m_state != WorkState::LoggedIn && m_state != WorkState::ClientOpen)
        return;
    // Any open client is closed before the receiver's client is opened in its place.
    finishCloseClient();
    const ReceiverClientRequest request = receiverClientRequest(m_session.pendingCommandLine);
    if (!request.actionable())
        return;
    const HistoryAuthor author{m_session.operador.codigo, 0};
    auto client = findOrCreateReceiverClient(m_db.main(), author, request, settings::modelosContaEPorta());
    if (!client) {
        if (m_db.afterError)
            m_db.afterError();
        message(Translate("Erro"), client.errorMessage());
        return;
    }
    if (!openClient(client->code))
        return;
    // A command-line password replaces the decrypted one in the link for this session only; the
    // database copy is not changed.
    if (request.password) {
        link::ClientLink l = m_link->client();
        l.password = *request.password;
        m_link->setClient(l);
    }
    m_session.autoDownload = automaticDownload(request.autoDownload, m_session.operador.perfil);
    // m_automatic is set only around this BtnConectarClick call: 2 with a command-line password, 1
    // without. It is reset to 0 right after, so manual connects pass 0.
    m_automatic = request.password ? 2 : 1;
    BtnConectarClick();
    m_automatic = 0;
}

void WorkSessionController::reloadClientLink()
{
    if (!m_session.clientOpen() || m_state != WorkState::ClientOpen)
        return;
    if (auto client = readOpenClient(m_db.main(), m_session.clientCode))
        m_link->setClient(client->link);
}

void WorkSessionController::RegistroUsoCliente(int clientCode, bool open)
{
    // A database without an isOpen check counts as open.
    if (!m_db.isOpen || m_db.isOpen())
        session::RegistroUsoCliente(m_db.timer(), m_session, clientCode, open);
}

// --- the link ------------------------------------------------------------------------

void WorkSessionController::BtnConectarClick()
{
    // The same button connects from ClientOpen and disconnects from Connected; in other states it
    // does nothing.
    if (m_state == WorkState::Connected) {
        // "Desconectar": the online page ends its session.
        endSession({});
        return;
    }
    if (m_state != WorkState::ClientOpen)
        return;
    showConnection(LinkOperation::Connect, 0, m_automatic);
}

void WorkSessionController::showConnection(LinkOperation op, int page, int automatic)
{
    m_windowOperation = op;
    m_windowPage = page;
    // Reset here, because the succeeded slot sets it only while m_operationOpen is true.
    m_operationSucceeded = false;
    m_operationOpen = true;
    m_windowShown = true;
    setState(op == LinkOperation::Connect ? WorkState::Connecting : WorkState::Transferring);
    m_link->prepare(op, page, automatic);
    emit connectionWindowRequested(op);
}

void WorkSessionController::connectionWindowFinished(bool accepted)
{
    if (!m_windowShown)
        return;
    m_windowShown = false;
    // Acted on once the signals that closed the window have all been
    // delivered: the session's own report of the operation comes with them.
    QMetaObject::invokeMethod(
        this,
        [this, accepted, op = m_windowOperation] {
            // Cleared only in the queued call, so succeeded signals still queued when the window
            // closed are still counted.
            m_operationOpen = false;
            m_link->finish(accepted);
            // While the program closes, the link is still finished, but no state follows.
            if (m_closingProgram)
                return;
            if (op == LinkOperation::Connect)
                connectFinished(accepted);
            else
                transferFinished(accepted);
        },
        Qt::QueuedConnection);
}

void WorkSessionController::connectFinished(bool)
{
    // Up needs a reported success, a live link, and a panel model equal to the open client's low
    // byte. For example, a client model 0x1A3 matches a panel reporting 0xA3.
    const bool up =
        m_operationSucceeded && m_link->linkUp() && m_link->session().connectedModel() == (m_session.model & 0xFF);
    if (!up) {
        // Nothing of an attempt the window no longer shows may go on: a
        // session left behind would hold the panel or the receiver account.
        if (m_link->attempting())
            m_link->CancelaConexao();
        setState(WorkState::ClientOpen);
        return;
    }
    const ModelInfo info = modelInfo(static_cast<std::uint8_t>(m_session.model));
    m_session.connected = true;
    gravaHistorico(history_action::ConexaoCliente);
    setState(WorkState::Connected);
    {
        const link::SessionSetup &setup = m_link->session().setup();
        online::OnlineClient client{m_session.clientCode, setup.model,
                                    setup.firmware,       m_session.clientName,
                                    setup.options.trace,  recordFlag(editor::geral3Flags(), "cbVarreduraManual")};
        client.troubleBytes = settings::bytesTrouble();
        client.downloadDev = settings::downloadDEV();
        m_online->prepare(client);
        m_online->start();
    }
    emit onlineStarted();
    // Communicator models open on the Edicao page, and all others on the Online page.
    emit pageActivationRequested(info.communicator ? MainPage::Edicao : MainPage::Online);
    // The automatic download fetches every page (page 0); otherwise the model may ask for one page
    // on connect, where 0 means none.
    if (m_session.autoDownload)
        BaixarConfiguracoes(0);
    else if (info.connectDownloadPage != 0)
        BaixarConfiguracoes(info.connectDownloadPage);
}

void WorkSessionController::BaixarConfiguracoes(int page)
{
    if (m_state != WorkState::Connected || !rights().transfers || !editorShown())
        return;
    emit pageActivationRequested(MainPage::Edicao);
    // A page download changes only that page's bytes of the current image.
    m_editor->prepareReception(page);
    // The current image is copied to the link before the window opens, so a one-page download
    // keeps the other pages' bytes.
    imageToLink();
    showConnection(LinkOperation::DownloadConfiguration, page);
}

// The panel's records (events, texts, wireless devices) move while connected,
// for operators with transfer rights; the communicator keeps none.
bool WorkSessionController::recordsAllowed() const
{
    return m_state == WorkState::Connected && rights().transfers &&
           !modelInfo(static_cast<std::uint8_t>(m_session.model)).communicator;
}

void WorkSessionController::BaixarEventos()
{
    if (recordsAllowed())
        showConnection(LinkOperation::DownloadEvents, 0);
}

void WorkSessionController::BaixarMensagens()
{
    if (recordsAllowed())
        showConnection(LinkOperation::DownloadMessages, 0);
}

void WorkSessionController::EnviaMensagens(const QByteArray &image)
{
    QByteArray &linkImage = m_link->images().messages;
    // Both the given image and the link buffer must be non-empty; the link buffer's size sets how
    // much is sent.
    if (!recordsAllowed() || image.isEmpty() || linkImage.isEmpty())
        return;
    linkImage.fill('\0');
    // For example, 100 bytes into a 128-byte buffer leave bytes 100 to 127 at zero, while 200
    // bytes given send only the first 128.
    std::copy_n(image.begin(), std::min(image.size(), linkImage.size()), linkImage.begin());
    showConnection(LinkOperation::UploadMessages, 0);
}

void WorkSessionController::BaixarDispositivos()
{
    if (recordsAllowed())
        showConnection(LinkOperation::DownloadDevices, 0);
}

void WorkSessionController::EnviaDispositivos(const QByteArray &image)
{
    QByteArray &linkImage = m_link->images().devices;
    if (!recordsAllowed() || image.isEmpty() || linkImage.isEmpty())
        return;
    linkImage.fill('\0');
    std::copy_n(image.begin(), std::min(image.size(), linkImage.size()), linkImage.begin());
    showConnection(LinkOperation::UploadDevices, 0);
}

records::EventsHost WorkSessionController::eventsHost()
{
    records::EventsHost host;
    host.database = m_db.main;
    host.operatorCode = [this] { return qint64(m_session.operador.codigo); };
    host.operatorName = [this] { return m_session.operador.nome; };
    host.history = [this](int action, qint64 item) { gravaHistorico(action, static_cast<int>(item)); };
    return host;
}

void WorkSessionController::EnviaConfiguracoes(int page)
{
    if (m_state != WorkState::Connected || !rights().transfers || !editorShown())
        return;
    m_editor->commitFocusedCell();
    if (const QString refused = m_editor->verificaPaginaSenhas(); !refused.isEmpty()) {
        message(Translate("Aviso"), refused);
        return;
    }
    const QString question =
        page == 0 ? Translate("Confirma envio de todas as configurações") + QStringLiteral(" ?")
                  : Translate("Confirma o envio das configurações da aba em edição") + QStringLiteral(" ?\n") +
                        Translate("Recomendamos que todas as configurações sejam baixadas antes do envio desta aba.");
    // The confirmation is modal and the link may drop meanwhile, so the state is checked again
    // afterwards.
    if (!confirm(question) || m_state != WorkState::Connected)
        return;
    // If the editor refuses to take the pages, nothing is sent and no message is shown here.
    if (!m_editor->takePages())
        return;
    // The monitoring account must read the same in the record and in the
    // image made from it: anything else means the conversion went wrong, and
    // the panel must not receive that image.
    if (!accountConverted(configurationRecord(), m_image, accountPlace())) {
        message(Translate("Aviso"),
                Translate("Ocorreu uma falha interna, necessário encerrar a edição e recarregar esta central."));
        closeClient();
        return;
    }
    // checkUploadAccount can prompt as well, so the state is checked again after it.
    if (!checkUploadAccount() || m_state != WorkState::Connected)
        return;
    imageToLink();
    showConnection(LinkOperation::UploadConfiguration, page);
}

// The link moves the configuration in its own buffer, sized for the model;
// the session's image goes there before a transfer and comes back only after
// one the session reported complete.
void WorkSessionController::imageToLink()
{
    QByteArray &linkImage = m_link->images().configuration;
    std::copy_n(m_image.begin(), std::min<qsizetype>(qsizetype(m_image.size()), linkImage.size()), linkImage.begin());
}

void WorkSessionController::linkToImage()
{
    const QByteArray &linkImage = m_link->images().configuration;
    std::copy_n(linkImage.begin(), std::min<qsizetype>(qsizetype(m_image.size()), linkImage.size()), m_image.begin());
}

AccountPlace WorkSessionController::accountPlace() const
{
    return monitoringAccountPlace(modelInfo(static_cast<std::uint8_t>(m_session.model)).editorFrame);
}

bool WorkSessionController::checkUploadAccount()
{
    // Through a receiver, a configuration for another account would leave
    // the panel unreachable the way it was just reached.
    if (m_link->kindInUse() != link::ConnectionKind::ReceiverAccount)
        return true;
    const QString configured = configuredAccount(m_image, accountPlace());
    // The link's account is upper-cased before the comparison; when the two match, no question is
    // asked.
    if (configured == m_link->client().account.toUpper())
        return true;
    return confirm(Translate("A conta configurada é diferente da conta utilizada para conexão.") + QLatin1Char('\n') +
                   Translate("Confirma envio das configurações") + QStringLiteral(" ?"));
}

void WorkSessionController::transferFinished(bool)
{
    // This is the flag the succeeded slot set while the window was open.
    const bool ok = m_operationSucceeded;
    // Read before CancelaConexao below, which may change the link's outcome.
    const bool cancelledTransfer = m_link->outcome().cancelledTransfer;
    if (!ok && m_link->session().transferPending() && m_link->linkUp()) {
        // The window went while the transfer still moved: it is given up
        // with its session rather than left to end unseen.
        m_link->CancelaConexao();
    }
    if (ok && m_windowOperation == LinkOperation::DownloadConfiguration) {
        gravaHistorico(history_action::RecepcaoConfiguracoes);
        linkToImage();
        m_editor->received(m_windowPage);
        m_online->AtualizaParticionamento();
        emit partitionsChanged();
    } else if (ok && m_windowOperation == LinkOperation::DownloadEvents) {
        // Stored (and recorded in the history) by the events page.
        emit eventsReceived(m_link->images().configuration, static_cast<std::uint8_t>(m_session.firmware));
    } else if (ok && m_windowOperation == LinkOperation::DownloadMessages) {
        // Stored and recorded in the history by the messages page.
        emit messagesReceived(m_link->images().messages);
    } else if (ok && m_windowOperation == LinkOperation::UploadMessages) {
        emit messagesSent();
    } else if (ok && m_windowOperation == LinkOperation::DownloadDevices) {
        gravaHistorico(history_action::RecepcaoDispositivosRF);
        emit devicesReceived(m_link->images().devices);
    } else if (ok && m_windowOperation == LinkOperation::UploadDevices) {
        gravaHistorico(history_action::EnvioDispositivosRF);
    } else if (ok && m_windowOperation == LinkOperation::UploadConfiguration) {
        // Measured before the edits are stored: against the configuration
        // stored until now.
        gravaHistorico(history_action::EnvioConfiguracoes, 0, m_editor->changesToSend());
        // Saved only after the history entry has measured the changes, and only when there are
        // changes.
        if (m_editor->hasChanges())
            m_editor->save();
        // A communicator on the serial port ends its session right after an upload instead of
        // reconfiguring. transferCompleted is emitted here, because the return skips the emit
        // further down.
        if (modelInfo(static_cast<std::uint8_t>(m_session.model)).communicator &&
            m_link->kindInUse() == link::ConnectionKind::SerialPort) {
            emit transferCompleted(m_windowOperation);
            EncerramentoOnline(true);
            return;
        }
        m_online->requestReconfigure();
        emit partitionsChanged();
        m_editor->recolour();
    }
    if (ok)
        emit transferCompleted(m_windowOperation);
    // The state is rebuilt from the link: connected with the link down ends the online session,
    // connected with the link up returns to Connected, and otherwise the state becomes ClientOpen
    // or LoggedIn.
    if (m_session.connected && !m_link->linkUp())
        EncerramentoOnline(false);
    else if (m_session.connected)
        setState(WorkState::Connected);
    else
        setState(m_session.clientOpen() ? WorkState::ClientOpen : WorkState::LoggedIn);
    // BtnConectarClick acts on the state just set: from ClientOpen it opens a new connect window,
    // and from Connected it ends the session.
    if (!ok && cancelledTransfer)
        BtnConectarClick(); // "&Conectar" after the failed attempt: a new connection
}

bool WorkSessionController::recordFlag(std::span<const editor::FlagField> table, const char *control) const
{
    const editor::FlagField *field = editor::flagFor(table, control, static_cast<std::uint8_t>(m_session.model),
                                                     static_cast<std::uint8_t>(m_session.firmware));
    // A control with no field for this model and firmware reads as false. The flag is read from
    // m_record whatever the model.
    return field != nullptr && editor::loadFlag(m_record, *field);
}

void WorkSessionController::EncerramentoOnline(bool cancel)
{
    // The cancel runs even when not connected, to stop an attempt still in progress.
    if (cancel)
        m_link->CancelaConexao();
    if (!m_session.connected)
        return;
    m_session.connected = false;
    gravaHistorico(history_action::DesconexaoCliente);
    emit onlineEnded();
    if (editorShown()) {
        m_editor->recolour();
        emit pageActivationRequested(MainPage::Edicao);
    }
    // During Ending the state is left as it is, because endingDone sets it.
    if (m_state != WorkState::Ending)
        setState(m_session.clientOpen() ? WorkState::ClientOpen : WorkState::LoggedIn);
}

void WorkSessionController::salvarEdicao()
{
    // Nothing is saved while the connection window is open for a connect or a transfer.
    if (m_state == WorkState::Transferring || m_state == WorkState::Connecting || !editorShown())
        return;
    m_editor->commitFocusedCell();
    // editionSaved is emitted only when there were changes and save reported success.
    if (m_editor->hasChanges() && m_editor->save())
        emit editionSaved();
}

// --- ending -------------------------------------------------------------------------------

void WorkSessionController::endSession(std::function<void()> then)
{
    // A new continuation replaces any earlier one that has not run yet.
    m_afterEnding = std::move(then);
    setState(WorkState::Ending);
    // The timer bounds the wait for the hang-up; when it expires, endingDone cuts the link.
    m_endingTimer.start(kHangUpWaitMs, [this] { endingDone(); });
    // Order of preference: the online page's own hook, then the running online core, and only then
    // a plain link request.
    if (m_endOnline)
        m_endOnline();
    else if (m_online->running())
        m_online->requestDisconnect();
    else
        m_link->SolicitaDesconexao();
    // With no attempt left, no end signal will come, so the ending finishes right away.
    if (m_state == WorkState::Ending && !m_link->attempting())
        endingDone();
}

void WorkSessionController::sessionEnded(int endState)
{
    // The modem link warns on its own before it re-initialises.
    if (endState == link::ConexaoSession::MaximumTime && m_link->kindInUse() != link::ConnectionKind::PhoneModem)
        message(Translate("Informação"),
                Translate("A central foi desconectada pois foi alcançado o tempo máximo de uma conexão."));
    // During Ending, the session's end completes the hang-up and runs the continuation.
    if (m_state == WorkState::Ending) {
        endingDone();
        return;
    }
    // A session that fails while the window shows it is handled when the
    // window closes.
    if (m_windowShown)
        return;
    // A connected session that drops with no window showing ends the online part without a cancel.
    if (m_session.connected)
        EncerramentoOnline(false);
}

void WorkSessionController::endingDone()
{
    // Both the timer and sessionEnded can arrive, so only the first one proceeds.
    if (m_state != WorkState::Ending)
        return;
    m_endingTimer.stop();
    // The continuation is taken out first, so an endSession called from inside it installs its
    // own.
    std::function<void()> then = std::exchange(m_afterEnding, nullptr);
    // The panel did not hang up in time: the link is cut.
    m_state = m_session.clientOpen() ? WorkState::ClientOpen : WorkState::LoggedIn;
    if (m_link->attempting())
        m_link->CancelaConexao();
    // m_state has already left Ending, so EncerramentoOnline sets and announces the final state;
    // when not connected, setState announces it here.
    if (m_session.connected)
        EncerramentoOnline(false);
    else
        setState(m_state);
    if (then)
        then();
}

void WorkSessionController::closeProgram()
{
    // Runs once; later calls return at once.
    if (m_closingProgram)
        return;
    m_closingProgram = true;
    m_handOverPending = false;
    m_commandLineTimer.stop();
    m_callBackTimer.stop();
    // The in-use mark is released before anything else can fail or wait.
    if (m_session.clientOpen())
        RegistroUsoCliente(m_session.clientCode, false);
    if (m_windowShown) {
        // A transfer the program ends stores nothing.
        m_windowShown = false;
        m_operationOpen = false;
        emit connectionWindowCloseRequested();
    }
    auto finish = [this] {
        m_link->CancelaConexao();
        m_link->FinalizaSerialModem();
        if (m_session.operador.loggedIn())
            gravaHistorico(history_action::Logout);
        m_closed = true;
        emit programClosed();
    };
    // Only a live link gets an orderly hang-up, with finish as its continuation; otherwise the
    // session ends at once and finish runs directly.
    if (m_session.connected && m_link->linkUp()) {
        endSession(finish);
        return;
    }
    if (m_session.connected)
        EncerramentoOnline(false);
    finish();
}

// --- hand-over ----------------------------------------------------------------------------

void WorkSessionController::scheduleHandOver()
{
    // Only one timer runs at a time; a call while it is active does not restart it.
    if (m_handOverPending && !m_commandLineTimer.isActive())
        m_commandLineTimer.start(kCommandLineMs, [this] { runHandOver(); });
}

bool WorkSessionController::handOverAllowed() const
{
    // No hand-over while closing, while the operator is busy, during a prompt or while the window
    // shows.
    if (m_closingProgram || m_operatorBusy || m_promptDepth > 0 || m_windowShown)
        return false;
    return m_state == WorkState::LoggedIn || m_state == WorkState::ClientOpen || m_state == WorkState::Connected;
}

void WorkSessionController::runHandOver()
{
    // Not now: the next change of state tries again.
    if (!m_handOverPending || !handOverAllowed())
        return;
    // The flag is cleared only when the hand-over runs; a refused attempt leaves it pending for
    // the next state change.
    m_handOverPending = false;
    CarregaClienteReceptorIP();
}

// --- helpers ------------------------------------------------------------------------------

void WorkSessionController::gravaHistorico(int action, int item, const QString &changes)
{
    // No history entry is written when the database reports closed or no operator is logged in.
    if ((m_db.isOpen && !m_db.isOpen()) || !m_session.operador.loggedIn())
        return;
    GravaHistorico(m_db.main(), HistoryAuthor{m_session.operador.codigo, m_session.clientCode}, action, item, changes);
}

void WorkSessionController::message(const QString &caption, const QString &text)
{
    if (!m_prompter.show)
        return;
    // The depth count keeps the hand-over off during the modal prompt; the scheduling that follows
    // retries it afterwards.
    ++m_promptDepth;
    m_prompter.show(caption, text);
    --m_promptDepth;
    scheduleHandOver();
}

bool WorkSessionController::confirm(const QString &text)
{
    // Without a prompter, every confirmation counts as refused.
    if (!m_prompter.ask)
        return false;
    ++m_promptDepth;
    const bool yes = m_prompter.ask(text);
    --m_promptDepth;
    scheduleHandOver();
    return yes;
}

} // namespace qel::session
