#pragma once

#include "widgets/HostedFrames.h"

#include <QSqlDatabase>

#include <functional>

class QLabel;
class QPushButton;

namespace qel {

// The "Dispositivos sem fio" page: downloads the panel's wireless-device
// table into the client's stored copy and writes the copy back.
class TFrameDispRF : public DevicesFrame {
    Q_OBJECT
public:
    struct Host {
        std::function<QSqlDatabase()> database;
        std::function<qint64()> operatorCode;
    };
    TFrameDispRF(Host host, QWidget *parent = nullptr);

    void carregaCliente(const HostedClient &client) override;
    void setTransfersEnabled(bool enabled) override;
    void dispositivosRecebidos(const QByteArray &image) override;
    QByteArray imagemParaEnvio() override;

    QPushButton *downloadButton() const { return m_download; }
    QPushButton *uploadButton() const { return m_upload; }
    QLabel *messageLabel() const { return m_message; }

private:
    void showMessage(const QString &text, bool error);

    Host m_host;
    HostedClient m_client;
    QPushButton *m_download = nullptr;
    QPushButton *m_upload = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace qel
