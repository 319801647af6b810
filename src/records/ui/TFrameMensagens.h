#pragma once

#include "records/MessagesCore.h"
#include "widgets/HostedFrames.h"
#include "widgets/Prompter.h"

#include <array>
#include <functional>

class QGroupBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace qel {

// The "Mensagens" page: every text of the panel's display in an editable
// grid (panel name, keypad message, zones, users, bus devices, wireless
// panic and fire buttons), "Baixar mensagens" and "Enviar mensagens". A thin
// view of records::MessagesCore. A second instance made read-only by
// DesabilitaEdicao is the backup view.
//
// The main window:
//   - client opened: carregaCliente (reads the newest stored set);
//   - "Baixar mensagens" / "Enviar mensagens": downloadRequested /
//     uploadRequested; the upload sends imagemParaEnvio();
//   - transfer completed: mensagensRecebidas(image) / mensagensEnviadas();
//   - edit-watch timer: temAlteracoes(); "Salvar edição": SalvarMensagens().
class TFrameMensagens : public MessagesFrame {
    Q_OBJECT
public:
    explicit TFrameMensagens(records::MessagesHost host, QWidget *parent = nullptr);

    // Where boxes go (tests record them).
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    // A client opened: its newest stored names, the page built for its
    // model, the changed mark cleared (set again when the panel name shows
    // the model's name in place of a blank one). Code 0: nothing open.
    void carregaCliente(const HostedClient &client) override;
    void setTransfersEnabled(bool enabled) override;
    bool temAlteracoes() const override { return m_core.changed(); }
    // Stores the page as a new set; a failure is shown and keeps the mark.
    bool SalvarMensagens() override;
    // A completed download: shown and stored.
    void mensagensRecebidas(const QByteArray &image) override;
    // The page as the image an upload sends.
    QByteArray imagemParaEnvio() override;
    // A completed upload: stored when the page held unsaved edits.
    void mensagensEnviadas() override;

    // The backup view: a stored set of the client, read-only.
    void mostraBackup(const HostedClient &client, qint64 code);
    // The backup view's names that differ from `current` (the client's
    // names in the editing page) in red, the others in the usual colour;
    // the number of names that differ.
    int marcaDiferencas(const records::MessagesCore &current);

    // The steps the two entries above are made of.
    void IniciaPaginaMensagens();
    Status LerMensagens(qint64 code);
    void CarregaPaginaMensagens();
    void SalvaPaginaMensagens();
    void DesabilitaEdicao();
    bool somenteLeitura() const { return m_readOnly; }

    records::MessagesCore &core() { return m_core; }
    QTableWidget *grid(records::NameGrid grid) const { return m_grids[index(grid)]; }
    QGroupBox *group(records::NameGrid grid) const { return m_groups[index(grid)]; }
    QGroupBox *messagesGroup() const { return m_messagesGroup; }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *uploadButton() const { return m_upload; }
    // The name cell of a grid's row.
    QTableWidgetItem *nameCell(records::NameGrid grid, int row) const;

private:
    static constexpr std::size_t index(records::NameGrid grid) { return static_cast<std::size_t>(grid); }
    void cellEdited(records::NameGrid grid, QTableWidgetItem *item);
    // Every name cell of the page's grids, row by row.
    void forEachNameCell(const std::function<void(records::NameGrid, int, QTableWidgetItem *)> &visit) const;
    void commitEdits();
    void showFailure(const QString &what, const Status &status);

    records::MessagesCore m_core;
    Prompter m_prompter;
    HostedClient m_client;
    bool m_readOnly = false;
    bool m_loading = false;
    std::array<QTableWidget *, records::kNameGridCount> m_grids{};
    std::array<QGroupBox *, records::kNameGridCount> m_groups{};
    QGroupBox *m_messagesGroup = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_upload = nullptr;
};

} // namespace qel
