/*
 * Builds the wireless-device page, which has two buttons and a message label; the buttons only
 * emit download and upload requests and do no transfer themselves. carregaCliente records the
 * client, and each later database call uses that client through the host's database and
 * operator-code functions. dispositivosRecebidos stores a received image as that client's copy and
 * reports the outcome in the label. imagemParaEnvio reads the copy back at the size for the
 * client's model. An empty array from it means there is nothing to send, and an error box has
 * already been opened.
 */
#include "records/ui/TFrameDispRF.h"

#include "base/Language.h"
#include "link/codec/MemoryMap.h"
#include "records/DeviceStore.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

TFrameDispRF::TFrameDispRF(Host host, QWidget *parent) : DevicesFrame(parent), m_host(std::move(host))
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(Translate("Dispositivos sem fio"), this);
    auto *row = new QHBoxLayout(group);
    m_download = new QPushButton(Translate("Baixar dispositivos sem fio"), group);
    m_download->setObjectName(QStringLiteral("BtnBaixarDispositivos"));
    m_upload = new QPushButton(Translate("Enviar dispositivos sem fio"), group);
    m_upload->setObjectName(QStringLiteral("BtnEnviarDispositivos"));
    // Both buttons start disabled, and only setTransfersEnabled turns them on.
    m_download->setEnabled(false);
    m_upload->setEnabled(false);
    row->addWidget(m_download);
    row->addWidget(m_upload);
    row->addStretch(1);
    layout->addWidget(group);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    layout->addStretch(1);
    connect(m_download, &QPushButton::clicked, this, [this] { emit downloadRequested(); });
    connect(m_upload, &QPushButton::clicked, this, [this] { emit uploadRequested(); });
}

void TFrameDispRF::carregaCliente(const HostedClient &client)
{
    m_client = client;
    // Clears any message left from the previous client.
    m_message->clear();
}

void TFrameDispRF::setTransfersEnabled(bool enabled)
{
    m_download->setEnabled(enabled);
    m_upload->setEnabled(enabled);
}

void TFrameDispRF::showMessage(const QString &text, bool error)
{
    // An empty style sheet restores the label's default colour, so a success message after an
    // error is not drawn red.
    m_message->setStyleSheet(error ? QStringLiteral("color: #b00000") : QString());
    m_message->setText(text);
}

// SalvaDispositivos: the whole image replaces the client's copy.
void TFrameDispRF::dispositivosRecebidos(const QByteArray &image)
{
    const Status stored = records::storeDevices(m_host.database(), m_client.clientCode, m_host.operatorCode(), image);
    // On failure, the status's error text follows the translated lead-in and the success message
    // is skipped.
    if (!stored) {
        showMessage(Translate("Os dispositivos sem fio recebidos não foram gravados") + QStringLiteral(": ") +
                        stored.errorMessage(),
                    true);
        return;
    }
    showMessage(Translate("Dispositivos sem fio gravados"), false);
}

// LeDispositivos: the stored copy at the model's image size, or nothing.
QByteArray TFrameDispRF::imagemParaEnvio()
{
    // The model code is narrowed to a byte for link::devicesImageSize, and the resulting size
    // tells readDevices how large a copy to return.
    const int size = link::devicesImageSize(static_cast<std::uint8_t>(m_client.model));
    const Result<std::optional<QByteArray>> stored = records::readDevices(m_host.database(), m_client.clientCode, size);
    // A read failure and a missing copy both fall through to the same error box, and the caller
    // gets an empty array in either case.
    if (stored && stored->has_value())
        return **stored;
    auto *box = new QMessageBox(QMessageBox::Critical, Translate("Erro"),
                                Translate("Não há dispositivos sem fio a serem enviados."), QMessageBox::Ok, this);
    // open() shows the box without blocking, and WA_DeleteOnClose frees it when it is dismissed,
    // so the empty array is returned at once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return {};
}

} // namespace qel
