#pragma once

#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableWidget;
class QTimer;

namespace qel {

// "Centrais em edição": the in-use marks of every desk, refreshed 100 ms
// after the window is shown and then every 10 s, with "&Liberar" to remove
// the mark of the selected row.
class TFormSupervisao : public QDialog {
    Q_OBJECT
public:
    // `autoDb` (the timer connection) for the refresh, `db` for the release.
    TFormSupervisao(QSqlDatabase db, QSqlDatabase autoDb, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    // The timer's work.
    void Atualiza();
    // "&Liberar" on the selected row.
    void Liberar();

    QTableWidget *grid() const { return m_grid; }
    QPushButton *releaseButton() const { return m_release; }
    QTimer *refreshTimer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QSqlDatabase m_db;
    QSqlDatabase m_autoDb;
    Prompter m_prompter;
    QTableWidget *m_grid;
    QPushButton *m_release;
    QTimer *m_timer;
};

} // namespace qel
