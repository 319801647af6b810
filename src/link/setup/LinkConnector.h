#pragma once

#include "base/Clock.h"
#include "link/session/ConexaoSession.h"
#include "link/setup/SecureCloudTransport.h"
#include "link/setup/VerificaCloud.h"
#include "link/setup/VerificaConta.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace qel::link {

// What the set-up dialogues need besides the session's inputs.
struct ConnectionPlan {
    AccountSetup account;          // receiver account
    std::optional<MacAddress> mac; // cloud
    bool aes = false;              // the setting AES of section Cloud
    QByteArray aesKey;             // its key
};

// IniciaConexao for every link that needs no modem: opens the transport, runs
// the receiver-account or cloud dialogue when the link has one, and starts the
// session on the same transport. ended() comes once per attempt, whether the
// set-up failed or the session that followed it ended.
class LinkConnector : public QObject {
    Q_OBJECT
public:
    LinkConnector(Clock &clock, ConexaoSession &session, QObject *parent = nullptr);
    ~LinkConnector() override;

    // The session must be configured; the transport must outlive the attempt.
    void IniciaConexao(Transport &transport, const ConnectionPlan &plan);
    // Ends the attempt: the dialogue stops, the session ends, the transport
    // closes.
    void CancelaConexao();
    // A receiver-account or cloud dialogue is under way.
    bool inSetUp() const { return m_inSetUp; }

    // The link variant the receiver accepted (69 on other links).
    int linkVariant() const { return m_variant; }
    // Why the attempt failed, untranslated; empty after a success.
    QString failureText() const;
    const VerificaConta &accountDialogue() const { return m_conta; }
    const VerificaCloud &cloudDialogue() const { return m_cloud; }

signals:
    void situationChanged(const QString &text);
    void ended(int endState);

private:
    void onOpened();
    void onDialogueFinished(bool done);
    void startSession(Transport &transport);
    void failSetUp(int endState, const QString &text);
    void detach();

    ConexaoSession &m_session;
    VerificaConta m_conta;
    VerificaCloud m_cloud;
    QPointer<Transport> m_transport;
    std::unique_ptr<SecureCloudTransport> m_secure;
    ConnectionPlan m_plan;
    int m_variant = VerificaConta::kFirstVariant;
    bool m_inSetUp = false;
    QString m_setUpFailure;
};

} // namespace qel::link
