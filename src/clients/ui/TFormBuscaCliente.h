#pragma once

#include "clients/ClientRegister.h"
#include "widgets/CellFinder.h"
#include "widgets/ClientChooser.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSet>
#include <QSqlDatabase>

#include <optional>

class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace qel {

// The client search window: "Cod", "Descrição", "Cliente", "Em uso", with a
// filter on the beginning of the description or client name. A client that
// some desk has open ("Em uso") cannot be chosen to be opened; the marks are
// read again 100 ms after the window is shown and then every 5 s while it
// stays open.
class TFormBuscaCliente : public QDialog {
    Q_OBJECT
public:
    // What the chosen client is for: opening it, or only naming it (the
    // history's client filter), which a desk holding it does not prevent.
    enum class Purpose { Open, Name };

    // `autoDb`: the timer connection, so the refresh never touches the main
    // connection's transaction.
    TFormBuscaCliente(QSqlDatabase db, QSqlDatabase autoDb, QWidget *parent = nullptr, Purpose purpose = Purpose::Open);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    // Fills the grid with every client.
    void CarregaItens();
    void setClients(const QList<ClienteRow> &clients);
    // The timer's work: reads the marks and sets "Em uso" on every row.
    void AtualizaEmUso();
    // Applies the filter typed so far.
    void aplicaFiltro();
    // Chooses the current row; false (with the refusal shown) for a client
    // in use when it is to be opened, or when no row is current.
    bool selecionar();
    // The client chosen by the last successful selecionar().
    const std::optional<ClienteRow> &escolhido() const { return m_chosen; }

    // The chooser the history window's client field opens.
    static ClientChooser historyChooser(QSqlDatabase db, QSqlDatabase autoDb);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *filterEdit() const { return m_filter; }
    QRadioButton *byClientButton() const { return m_byClient; }
    QTimer *refreshTimer() const { return m_timer; }
    bool emUso(int row) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    QSqlDatabase m_autoDb;
    Purpose m_purpose;
    Prompter m_prompter;
    QList<ClienteRow> m_clients;
    CellFinder m_finder;
    QSet<int> m_inUse;
    std::optional<ClienteRow> m_chosen;
    QTableWidget *m_grid;
    QLineEdit *m_filter;
    QRadioButton *m_byDescription;
    QRadioButton *m_byClient;
    QTimer *m_timer;
};

} // namespace qel
