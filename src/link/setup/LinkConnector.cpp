/*
 * Runs one connection attempt that needs no modem, from opening the link to the end of its
 * session. Links other than the receiver account and the cloud go straight to the session. For
 * those two, IniciaConexao() opens the transport, onOpened() starts the matching dialogue, and
 * onDialogueFinished() either fails the attempt through failSetUp() or starts the session through
 * startSession(). For a cloud link with AES, the session runs on a SecureCloudTransport wrapper.
 * m_inSetUp separates the two phases: a session end is forwarded as ended() only outside set-up,
 * while a set-up failure is reported by failSetUp() itself.
 */
#include "link/setup/LinkConnector.h"

#include "link/session/SessionTexts.h"

namespace qel::link {

LinkConnector::LinkConnector(Clock &clock, ConexaoSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_conta(clock), m_cloud(clock)
{
    // The set-up frames go to the same trace file as the session's.
    m_conta.setTrace(&m_session.trace());
    m_cloud.setTrace(&m_session.trace());
    connect(&m_conta, &VerificaConta::situationChanged, this, &LinkConnector::situationChanged);
    connect(&m_cloud, &VerificaCloud::situationChanged, this, &LinkConnector::situationChanged);
    connect(&m_conta, &VerificaConta::finished, this, &LinkConnector::onDialogueFinished);
    connect(&m_cloud, &VerificaCloud::finished, this, &LinkConnector::onDialogueFinished);
    connect(&m_session, &ConexaoSession::situationChanged, this, &LinkConnector::situationChanged);
    // During set-up, session ends are swallowed, because failSetUp() reports the failure with its
    // own ended().
    connect(&m_session, &ConexaoSession::sessionEnded, this, [this](int endState) {
        if (!m_inSetUp)
            emit ended(endState);
    });
}

LinkConnector::~LinkConnector()
{
    detach();
}

void LinkConnector::IniciaConexao(Transport &transport, const ConnectionPlan &plan)
{
    // Drops the previous attempt's dialogues and signal connections before anything new is wired.
    detach();
    m_plan = plan;
    m_variant = VerificaConta::kFirstVariant;
    m_setUpFailure.clear();
    // The previous attempt's encrypting wrapper is destroyed here.
    m_secure.reset();
    // The kind is read from the session, so configure() must have been called before this.
    const ConnectionKind kind = m_session.setup().kind;
    if (kind != ConnectionKind::ReceiverAccount && kind != ConnectionKind::Cloud) {
        m_inSetUp = false;
        m_session.IniciaConexao(transport);
        return;
    }
    // A cloud link without a MAC fails before the transport is even opened.
    if (kind == ConnectionKind::Cloud && !plan.mac) {
        failSetUp(0, QString::fromUtf8(situation::FalhaAoConectar));
        return;
    }
    // The answer queue starts over with every connection, as on the direct links.
    m_session.answerQueue().restart();
    m_inSetUp = true;
    m_transport = &transport;
    // These connections are removed by disconnect(this) in startSession(), failSetUp() and
    // detach().
    connect(&transport, &Transport::opened, this, &LinkConnector::onOpened);
    connect(&transport, &Transport::failed, this,
            [this](const QString &) { failSetUp(0, QString::fromUtf8(situation::FalhaAoConectar)); });
    emit situationChanged(QString::fromUtf8(situation::Conectando));
    transport.open();
}

void LinkConnector::CancelaConexao()
{
    // During set-up, both dialogues stop and the attempt fails with Desconectado; afterwards,
    // cancelling is the session's job.
    if (m_inSetUp) {
        m_conta.abort();
        m_cloud.abort();
        failSetUp(0, QString::fromUtf8(situation::Desconectado));
        return;
    }
    m_session.CancelaConexao();
}

QString LinkConnector::failureText() const
{
    // A set-up failure takes precedence over the session's own failure text.
    return m_setUpFailure.isEmpty() ? m_session.failureText() : m_setUpFailure;
}

void LinkConnector::onOpened()
{
    // Ignores a late open after a cancel or failure has already cleared the attempt.
    if (!m_transport || !m_inSetUp)
        return;
    emit situationChanged(QString::fromUtf8(situation::PortaConectada));
    if (m_session.setup().kind == ConnectionKind::ReceiverAccount) {
        m_conta.start(*m_transport, m_plan.account);
        return;
    }
    // The key is passed empty when AES does not apply to this model and link.
    const bool secure = secureCloudApplies(m_plan.aes, m_session.setup().model, ConnectionKind::Cloud);
    m_cloud.start(*m_transport, *m_plan.mac, secure ? m_plan.aesKey : QByteArray());
}

void LinkConnector::onDialogueFinished(bool done)
{
    if (!m_transport || !m_inSetUp)
        return;
    const ConnectionKind kind = m_session.setup().kind;
    // Only the receiver-account dialogue supplies an end state; a cloud failure always ends with
    // 0.
    if (!done) {
        if (kind == ConnectionKind::ReceiverAccount)
            failSetUp(m_conta.endState(), m_conta.reasonText());
        else
            failSetUp(0, m_cloud.failureText());
        return;
    }
    Transport &transport = *m_transport;
    if (kind == ConnectionKind::ReceiverAccount) {
        // The variant the receiver accepted decides the panel's answer time-outs.
        m_variant = m_conta.linkVariant();
        SessionSetup setup = m_session.setup();
        setup.linkVariant = m_variant;
        // The session is configured again so the accepted variant takes effect before it starts.
        if (Status ok = m_session.configure(setup); !ok) {
            failSetUp(0, ok.errorMessage());
            return;
        }
        startSession(transport);
        return;
    }
    if (secureCloudApplies(m_plan.aes, m_session.setup().model, ConnectionKind::Cloud)) {
        // m_secure owns the wrapper until the next IniciaConexao() or the connector's destruction.
        m_secure = std::make_unique<SecureCloudTransport>(transport, m_plan.aesKey);
        startSession(*m_secure);
        return;
    }
    startSession(transport);
}

void LinkConnector::startSession(Transport &transport)
{
    // Stops the transport's opened and failed signals from reaching the connector once the session
    // owns the link.
    if (m_transport)
        m_transport->disconnect(this);
    m_inSetUp = false;
    m_session.start(transport);
}

void LinkConnector::failSetUp(int endState, const QString &text)
{
    m_inSetUp = false;
    // An empty reason is replaced by FalhaAoConectar, so failureText() is never empty after a
    // set-up failure.
    m_setUpFailure = text.isEmpty() ? QString::fromUtf8(situation::FalhaAoConectar) : text;
    if (m_transport) {
        m_transport->disconnect(this);
        m_transport->close();
    }
    m_transport = nullptr;
    emit ended(endState);
}

void LinkConnector::detach()
{
    // Both dialogues are aborted whichever one ran, so the destructor and a new attempt leave none
    // running.
    m_conta.abort();
    m_cloud.abort();
    if (m_transport)
        m_transport->disconnect(this);
    m_transport = nullptr;
    m_inSetUp = false;
}

} // namespace qel::link
