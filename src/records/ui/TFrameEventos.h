#pragma once

#include "records/EventsCore.h"
#include "widgets/HostedFrames.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qel {

// The "Eventos" page: the client's stored event downloads ("Registro"), the
// 256 lines of the one chosen, "Baixar novos eventos" and the exports. A
// thin view of records::EventsCore.
class TFrameEventos : public EventsFrame {
    Q_OBJECT
public:
    TFrameEventos(records::EventsHost host, QWidget *parent = nullptr);

    void carregaCliente(const HostedClient &client) override;
    void IniciaFrame() override;
    void setTransfersEnabled(bool enabled) override;
    void eventosRecebidos(const QByteArray &image, std::uint8_t firmware) override;

    // The client's name names the export files.
    void setClientName(const QString &name) { m_clientName = name; }

    records::EventsCore &core() { return m_core; }
    QComboBox *registerCombo() const { return m_combo; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *storeAgainButton() const { return m_storeAgain; }
    QLabel *messageLabel() const { return m_message; }

    // The exports, without their save dialogs.
    Status exportCsv(const QString &path) const;
    Status exportHtml(const QString &path) const;

private:
    void ListaRegistroEventos();
    void cbEventosChange(int index);
    void CarregaPaginaEventos();
    void clearGrid();
    void showError(const QString &what, const Status &status);
    void exportTo(bool html);
    void storeAgain();
    void writeDump();

    records::EventsCore m_core;
    HostedClient m_client;
    QString m_clientName;
    bool m_transfers = false;
    QComboBox *m_combo = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_storeAgain = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace qel
