#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

// The pages the main window hosts for other parts of the program: the online
// view, messages, wireless devices, events and the backup views. The main
// window talks to each through one of these small interfaces, so a frame is
// added by implementing its interface, without touching the window.
namespace qel {

// The work session a page belongs to.
struct HostedClient {
    int clientCode = 0;
    int model = 0;
    int operatorLevel = 0;
};

class HostedFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // A client was opened (code 0: closed).
    virtual void carregaCliente(const HostedClient &client) { (void)client; }
    // The page's own download and upload buttons follow the connection.
    virtual void setTransfersEnabled(bool enabled) { (void)enabled; }
};

// The "Online" page: shows the connected panel and owns the session's
// polling; it ends the session when asked and then reports through the main
// window's EncerramentoOnline.
class OnlineFrame : public HostedFrame {
    Q_OBJECT
public:
    using HostedFrame::HostedFrame;
    virtual void IniciaFrameOnline() = 0;
    virtual void SolicitaEncerramento() = 0;
    virtual void AtualizaParticionamento() {}
};

// The "Mensagens" page: the panel's texts, edited and stored per client.
class MessagesFrame : public HostedFrame {
    Q_OBJECT
public:
    using HostedFrame::HostedFrame;
    virtual bool temAlteracoes() const { return false; }
    virtual bool SalvarMensagens() { return true; }
    // The messages area a completed download filled (the link's messages
    // image, indexed by panel address - the model's base).
    virtual void mensagensRecebidas(const QByteArray &image) { (void)image; }
    // The image an upload sends, built from what the page holds; empty when
    // there is nothing to send (the page told the operator why).
    virtual QByteArray imagemParaEnvio() { return {}; }
    // An upload the link reported complete.
    virtual void mensagensEnviadas() {}

signals:
    // "Baixar mensagens" and "Enviar mensagens".
    void downloadRequested();
    void uploadRequested();
};

// The "Dispositivos sem fio" page: the panel's wireless-device table kept
// byte for byte per client.
class DevicesFrame : public HostedFrame {
    Q_OBJECT
public:
    using HostedFrame::HostedFrame;
    // The device area a completed download filled: stored as the client's copy.
    virtual void dispositivosRecebidos(const QByteArray &image) { (void)image; }
    // The client's stored copy to upload; empty when there is none (the page
    // told the operator).
    virtual QByteArray imagemParaEnvio() { return {}; }

signals:
    // "Baixar dispositivos sem fio" and "Enviar dispositivos sem fio".
    void downloadRequested();
    void uploadRequested();
};

// The "Eventos" page: started on first use.
class EventsFrame : public HostedFrame {
    Q_OBJECT
public:
    using HostedFrame::HostedFrame;
    virtual void IniciaFrame() {}
    // The event ring of a download the link completed, in the memory image
    // it filled; `firmware` is the panel's version byte.
    virtual void eventosRecebidos(const QByteArray &image, std::uint8_t firmware)
    {
        (void)image;
        (void)firmware;
    }

signals:
    // "Baixar novos eventos".
    void downloadRequested();
};

// A page whose frame is not part of this version: an honest notice instead of
// made-up contents.
template <typename Base> class UnavailableFrame : public Base {
public:
    explicit UnavailableFrame(QWidget *parent = nullptr);
};

QLabel *unavailableNotice(QWidget *page);

template <typename Base> UnavailableFrame<Base>::UnavailableFrame(QWidget *parent) : Base(parent)
{
    unavailableNotice(this);
}

// The online page until its frame exists: the session stays up (the link
// keeps it alive) and "Desconectar" ends it through `endSession`.
class UnavailableOnlineFrame : public OnlineFrame {
    Q_OBJECT
public:
    explicit UnavailableOnlineFrame(std::function<void()> endSession, QWidget *parent = nullptr);
    void IniciaFrameOnline() override {}
    void SolicitaEncerramento() override;

private:
    std::function<void()> m_endSession;
};

} // namespace qel
