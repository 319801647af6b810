/*
 * Turns the connection window's choices and its one button into connection attempts, and reports
 * back through signals so the window only displays state. The constructor wires the session, the
 * connector and the optional modem. Ends reported by the connector, or by the modem during a phone
 * attempt, lead to onEnded(), which offers the button again. begin() opens the window in one of
 * three states: on a call being answered, on an established session that takes the transfer at
 * once, or on the choices with the automatic timer armed. pressConnect() reads the button text to
 * decide whether to connect, end the link or give a transfer up. set() is the only place the
 * button text and enabled flags change, and it always emits changed().
 */
#include "link/setup/ConexaoController.h"

#include "base/ModelCatalogue.h"
#include "link/modem/ModemLink.h"
#include "link/session/SessionTexts.h"

namespace qel::link {

ConexaoController::ConexaoController(Clock &clock, ConexaoSession &session, LinkConnector &connector, ModemLink *modem,
                                     QObject *parent)
    : QObject(parent), m_session(session), m_connector(connector), m_modem(modem), m_automaticTimer(clock)
{
    connect(&m_connector, &LinkConnector::ended, this, &ConexaoController::onEnded);
    connect(&m_connector, &LinkConnector::situationChanged, this, &ConexaoController::situationChanged);
    connect(&m_session, &ConexaoSession::succeeded, this, [this](LinkOperation op) {
        // The update reminder needs all three conditions: a Connect operation, a model whose
        // catalogue entry asks for it, and a start not made from the command line (automatic 2).
        // Every successful operation closes the window with success.
        if (op == LinkOperation::Connect && modelInfo(m_setup.model).updateReminder && !m_commandLineStart)
            emit noticeRequested(Notice::UpdateReminder);
        emit closeRequested(true);
    });
    connect(&m_session, &ConexaoSession::progressChanged, this, &ConexaoController::progressChanged);
    connect(&m_session, &ConexaoSession::modelMismatch, this, [this] { emit noticeRequested(Notice::ModelMismatch); });
    connect(&m_session, &ConexaoSession::sessionEnded, this, [this](int endState) {
        switch (endState) {
        case ConexaoSession::CallBack:
            emit noticeRequested(Notice::CallBack);
            break;
        case ConexaoSession::WrongPassword:
            emit noticeRequested(Notice::WrongPassword);
            break;
        case ConexaoSession::NeedsNewerVersion:
            emit noticeRequested(Notice::NeedsNewerVersion);
            break;
        default:
            break;
        }
    });
    // Without a modem none of its signals are wired; m_modem is a QPointer, so later null checks
    // also cover a modem deleted meanwhile.
    if (m_modem) {
        // The modem also ends when its port is closed for new settings; that
        // ends nothing of a connection made another way.
        connect(m_modem, &ModemLink::ended, this, [this] {
            if (m_kind == ConnectionKind::PhoneModem)
                onEnded();
        });
        connect(m_modem, &ModemLink::situationChanged, this, &ConexaoController::situationChanged);
        connect(m_modem, &ModemLink::statusChanged, this, &ConexaoController::onModemStatus);
        connect(m_modem, &ModemLink::answering, this, &ConexaoController::onCallAnswering);
        // A connected call turns the button into disconnect, with the choices and close both off,
        // the same state as a TCP attempt in progress.
        connect(m_modem, &ModemLink::callConnected, this, [this] { set(kDesconecta, false, false); });
    }
}

ConexaoController::~ConexaoController() = default;

void ConexaoController::setSetup(const SessionSetup &setup, const ConnectionPlan &plan)
{
    m_setup = setup;
    m_plan = plan;
}

void ConexaoController::begin(const ConnectionInputs &inputs, int automatic)
{
    m_inputs = inputs;
    // The modem's own report replaces whatever availability the caller passed in.
    if (m_modem)
        m_inputs.modemAvailable = m_modem->available();
    m_choices = connectionChoices(m_inputs);
    m_cancelledTransfer = false;
    // Remembered so that the update reminder is suppressed for a command-line start.
    m_commandLineStart = automatic == 2;
    emit cleared();
    // The call check comes before the established-session check and requires that no session is
    // up, so an answered call-back takes precedence only before its session starts.
    if (m_modem && m_modem->inCall() && !m_session.linkUp()) {
        // Shown for a call-back already being answered: the call is the
        // connection.
        m_kind = ConnectionKind::PhoneModem;
        set(m_modem->lineUp() ? kDesconecta : kDesliga, false, false);
        return;
    }
    if (m_session.linkUp()) {
        // Shown again on an established session: the transfer runs on it,
        // without a new connection.
        set(kDesconecta, false, false);
        // Only downloads and uploads are handed to the session; any other operation leaves the
        // window showing disconnect with nothing started.
        if (isDownload(m_setup.operation) || isUpload(m_setup.operation)) {
            // A refused request enables close so the window can be dismissed, while the button
            // keeps its disconnect meaning.
            if (Status ok = m_session.requestOperation(m_setup.operation, m_setup.page); !ok) {
                emit situationChanged(ok.errorMessage());
                set(kDesconecta, false, true);
            }
        }
        return;
    }
    set(kConectar, true, true);
    // Automatic 1 only preselects Ethernet after kAutomaticDelayMs (10 ms); the operator still
    // presses the button.
    if (automatic == 1) {
        m_automaticTimer.start(kAutomaticDelayMs, [this] {
            m_choices.ethernet.checked = true;
            m_choices.receiver.checked = m_choices.phone.checked = m_choices.serial.checked = m_choices.cloud.checked =
                false;
            emit changed();
        });
    } else if (automatic == 2) {
        // Automatic 2 resets the page, checks the receiver account and presses the button itself.
        // Because begin() has just enabled the choices, pressConnect() takes its connect branch.
        m_automaticTimer.start(kAutomaticDelayMs, [this] {
            m_setup.page = 0;
            m_choices.receiver.checked = true;
            m_choices.ethernet.checked = m_choices.phone.checked = m_choices.serial.checked = m_choices.cloud.checked =
                false;
            emit changed();
            pressConnect(ConnectionKind::ReceiverAccount);
        });
    }
}

// Operation and page are stored before begin() runs, so begin()'s established-session branch sees
// them and hands the transfer to the session.
void ConexaoController::beginTransfer(const ConnectionInputs &inputs, LinkOperation op, int page)
{
    m_setup.operation = op;
    m_setup.page = page;
    begin(inputs, 0);
}

void ConexaoController::pressConnect(std::optional<ConnectionKind> chosen)
{
    // The comparison is between pointers, not text. It works because every call of set() passes
    // one of the k constants.
    if (m_connectText != kConectar) {
        // A connection is up or being made: end it.
        if (m_session.linkUp()) {
            m_session.CancelaConexao();
        } else {
            // A phone attempt whose session is not up yet is cancelled on the modem; any other
            // kind is cancelled on the connector.
            if (m_kind == ConnectionKind::PhoneModem && m_modem)
                m_modem->CancelaConexao();
            else
                m_connector.CancelaConexao();
            emit situationChanged(QString::fromUtf8(situation::Desconectado));
        }
        return;
    }
    // An enabled group means the operator is choosing; pressing with nothing checked does nothing.
    if (m_groupEnabled) {
        if (!chosen)
            return;
        // The modem is checked again at press time, so IniciaConexao() can rely on m_modem for a
        // phone attempt.
        if (*chosen == ConnectionKind::PhoneModem && (!m_modem || !m_modem->available())) {
            emit modemUnavailable();
            return;
        }
        IniciaConexao(*chosen);
        return;
    }
    // After an attempt ended: choose again, or give the transfer up.
    set(kConectar, true, m_closeEnabled);
    // This is the state onEnded() leaves after a failed transfer (button Conectar, group off).
    // Pressing marks the transfer as given up and closes the window with cancel.
    if (isDownload(m_setup.operation) || isUpload(m_setup.operation)) {
        m_cancelledTransfer = true;
        emit closeRequested(false);
    }
}

void ConexaoController::IniciaConexao(ConnectionKind kind)
{
    // m_kind is set first so the modem's ended filter and phoneCall() already see the new attempt.
    m_kind = kind;
    // The way chosen stays chosen: a retry after a failure is one click.
    for (auto [choiceKind, choice] :
         {std::pair{ConnectionKind::PhoneModem, &m_choices.phone},
          std::pair{ConnectionKind::Ethernet, &m_choices.ethernet},
          std::pair{ConnectionKind::ReceiverAccount, &m_choices.receiver},
          std::pair{ConnectionKind::SerialPort, &m_choices.serial}, std::pair{ConnectionKind::Cloud, &m_choices.cloud}})
        choice->checked = choiceKind == kind;
    set(kind == ConnectionKind::PhoneModem ? kDesliga : kDesconecta, false, false);
    // Emitted before configure(), so the choice is stored even when configuring fails.
    emit lastKindChosen(kind);
    // The kind goes only into a copy; m_setup keeps the caller's inputs for the next attempt.
    SessionSetup setup = m_setup;
    setup.kind = kind;
    // A configuration failure goes through onEnded() like any other end, so the button returns to
    // Conectar.
    if (Status ok = m_session.configure(setup); !ok) {
        emit situationChanged(ok.errorMessage());
        onEnded();
        return;
    }
    if (kind == ConnectionKind::PhoneModem) {
        m_modem->IniciaDiscagem(m_phone);
        return;
    }
    // Assigning replaces and destroys the previous attempt's transport. A missing factory, or a
    // null result, fails the attempt at once.
    m_transport = m_factory ? m_factory(kind) : nullptr;
    if (!m_transport) {
        emit situationChanged(QString::fromUtf8(situation::FalhaAoConectar));
        onEnded();
        return;
    }
    // The modem is told to release its port before a serial connection is made.
    if (kind == ConnectionKind::SerialPort && m_modem)
        m_modem->releasePortForSerial();
    // The connector requires the transport to outlive the attempt; m_transport owns it until the
    // next attempt or until the controller is destroyed.
    m_connector.IniciaConexao(*m_transport, m_plan);
}

void ConexaoController::onEnded()
{
    // The modem is unavailable until it has been initialised again.
    if (m_modem && !m_modem->available())
        m_choices.phone.enabled = false;
    // After a failed connect the choices are offered again at once, the last
    // one still chosen, so "&Conectar" retries. After a failed transfer
    // "&Conectar" gives the transfer up instead, so the group stays off.
    const bool transfer = isDownload(m_setup.operation) || isUpload(m_setup.operation);
    set(kConectar, !transfer, true);
}

void ConexaoController::onModemStatus(int status)
{
    // Only the Ready status matters here; other statuses leave the phone choice as it is.
    if (status != ModemLink::Ready)
        return;
    m_inputs.modemAvailable = true;
    // Even with the modem ready, the phone choice also needs the modem setting and a number.
    m_choices.phone.enabled = phoneOffered();
    emit changed();
}

void ConexaoController::onCallAnswering()
{
    m_kind = ConnectionKind::PhoneModem;
    set(kDesliga, false, false);
}

bool ConexaoController::phoneOffered() const
{
    // The whole choice set is recomputed from the current inputs, and only the phone's enabled
    // flag is kept.
    return connectionChoices(m_inputs).phone.enabled;
}

void ConexaoController::set(const char *connectText, bool groupEnabled, bool closeEnabled)
{
    m_connectText = connectText;
    m_groupEnabled = groupEnabled;
    m_closeEnabled = closeEnabled;
    emit changed();
}

} // namespace qel::link
