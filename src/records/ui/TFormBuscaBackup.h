#pragma once

#include "records/BackupList.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QAction;
class QPushButton;
class QTableWidget;

namespace qel {

// What the backup list needs of the main window.
struct BackupWindowHost {
    std::function<QSqlDatabase()> database;
    // Writes a history entry; may be empty.
    std::function<void(int action, qint64 item)> history;
};

// The backup list: the open client's stored configurations and message sets
// other than the current ones, to choose one to open beside the current data
// or to remove one. The rows come from records::listBackups; the window only
// shows, sorts and filters them.
class TFormBuscaBackup : public QDialog {
    Q_OBJECT
public:
    enum Column { ColCod, ColData, ColResponsavel, ColConteudo, ColumnCount };

    explicit TFormBuscaBackup(BackupWindowHost host, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    // Fills the grid with the client's backups under the filter chosen so
    // far and selects the first row; "&Ok" is enabled only while a row is
    // shown. False, after showing the error, when the database fails (the
    // grid is then empty).
    bool CarregaConfiguracoesBackup(qint64 clientCode);

    // The row chosen by "&Ok": its code, its date as the grid shows it and
    // its kind (1 configuration, 2 messages). 0 / empty before a choice.
    qint64 chosenCode() const { return m_chosen ? m_chosen->code : 0; }
    QString chosenDate() const { return m_chosen ? records::backupDateText(*m_chosen) : QString(); }
    int chosenKind() const { return m_chosen ? static_cast<int>(m_chosen->kind) : 0; }

    // "Excluir registro" on the current row: asks, removes, writes the
    // history and fills the list again.
    void excluirRegistro();

    // The drop-down of the "Conteúdo do backup" header: "[Todos]",
    // "Configurações", "Mensagens".
    QStringList kindFilterChoices() const;
    void applyKindFilter(const QString &choice);
    void showKindFilterMenu();
    // A click on the header of another column: sorts by it, ascending first,
    // the other way on the next click.
    void sortByColumn(int column);

    // The backup of the grid's current row; null when no row is shown.
    const records::BackupRow *currentBackup() const;

    QTableWidget *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QAction *removeAction() const { return m_remove; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void applyFilter();
    void updateButtons();
    void headerClicked(int column);
    void choose();
    QSqlDatabase database() const;

    BackupWindowHost m_host;
    Prompter m_prompter;
    qint64 m_clientCode = 0;
    QList<records::BackupRow> m_rows;
    std::optional<records::BackupKind> m_kindFilter;
    int m_sortColumn = -1; // -1: the list's own order
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::optional<records::BackupRow> m_chosen;
    QTableWidget *m_grid;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QAction *m_remove;
};

} // namespace qel
