#pragma once

#include "base/Clock.h"
#include "link/session/ConexaoSession.h"
#include "link/setup/ConnectionChoices.h"
#include "link/setup/LinkConnector.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace qel::link {

class ModemLink;

// The connection window's behaviour without its widgets: the choices offered,
// "&Conectar" in its three meanings (connect, disconnect or hang up, start
// over), the automatic connection and the state of the buttons. It starts the
// link through LinkConnector or ModemLink and reports, so the window stays a
// view and never blocks.
class ConexaoController : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kConectar = "&Conectar";
    static constexpr const char *kDesconecta = "&Desconecta";
    static constexpr const char *kDesliga = "&Desliga";
    static constexpr int kAutomaticDelayMs = 10;

    // The boxes the window shows over itself, while it is visible, when a
    // session ends for a reason the operator must act on.
    // UpdateReminder: the GPRS communicator reminds the operator to look
    // for firmware updates at every connect that was not started from the
    // command line.
    enum class Notice { CallBack, WrongPassword, NeedsNewerVersion, ModelMismatch, UpdateReminder };
    static constexpr const char *kFirmwareUpdatePage = "https://www.norvastel.com/suporte/atualizacoes";

    using TransportFactory = std::function<std::unique_ptr<Transport>(ConnectionKind)>;

    ConexaoController(Clock &clock, ConexaoSession &session, LinkConnector &connector, ModemLink *modem = nullptr,
                      QObject *parent = nullptr);
    ~ConexaoController() override;

    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }
    // The session's inputs (kind excepted) and the set-up dialogues' inputs.
    void setSetup(const SessionSetup &setup, const ConnectionPlan &plan);
    void setPhone(const QString &number) { m_phone = number; }

    // The window shown for a connection: the choices for this client, and
    // with `automatic` 1 Ethernet preselected, with 2 the receiver account
    // connected at once.
    // With a modem link its own availability counts, not the inputs'. While
    // an expected call is being answered or is up, the window opens on it;
    // on an established session the transfer of setSetup() starts at once.
    void begin(const ConnectionInputs &inputs, int automatic = 0);
    // The window shown again on an established session for a transfer: the
    // transfer is handed to the session at once, and "&Conectar" after it
    // failed gives it up rather than starting a new connection.
    void beginTransfer(const ConnectionInputs &inputs, LinkOperation op, int page);
    // "&Conectar" pressed with `chosen` checked.
    void pressConnect(std::optional<ConnectionKind> chosen);

    const ConnectionChoices &choices() const { return m_choices; }
    QString connectText() const { return QString::fromUtf8(m_connectText); }
    bool groupEnabled() const { return m_groupEnabled; }
    bool closeEnabled() const { return m_closeEnabled; }
    // The operator gave up a transfer with "&Conectar" after a failed attempt.
    bool cancelledTransfer() const { return m_cancelledTransfer; }
    // The attempt in progress, or the last one, is a phone call.
    bool phoneCall() const { return m_kind == ConnectionKind::PhoneModem; }

signals:
    void changed();
    // A new connection: situation "Situação" and an empty progress bar.
    void cleared();
    void progressChanged(qint64 value, qint64 maximum);
    // Before the attempt starts: the window stores it as QEL_LASTCONN.
    void lastKindChosen(qel::link::ConnectionKind kind);
    // "Modem não está disponível. Verifique as configurações do modem".
    void modemUnavailable();
    void situationChanged(const QString &text);
    // The window closes: with success after the model check or a transfer,
    // with cancel when a transfer was given up.
    void closeRequested(bool success);
    void noticeRequested(qel::link::ConexaoController::Notice notice);

private:
    void IniciaConexao(ConnectionKind kind);
    void onEnded();
    void onModemStatus(int status);
    void onCallAnswering();
    // The phone line is offered while the modem is usable and the client has
    // a number.
    bool phoneOffered() const;
    void set(const char *connectText, bool groupEnabled, bool closeEnabled);

    ConexaoSession &m_session;
    LinkConnector &m_connector;
    QPointer<ModemLink> m_modem;
    ClockTimer m_automaticTimer;
    TransportFactory m_factory;
    SessionSetup m_setup;
    ConnectionPlan m_plan;
    QString m_phone;
    ConnectionInputs m_inputs;
    ConnectionChoices m_choices;
    std::unique_ptr<Transport> m_transport;
    std::optional<ConnectionKind> m_kind;
    const char *m_connectText = kConectar;
    bool m_groupEnabled = true;
    bool m_closeEnabled = true;
    bool m_cancelledTransfer = false;
    bool m_commandLineStart = false; // automatic connection 2
};

} // namespace qel::link
