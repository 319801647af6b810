#pragma once

#include "clients/ui/ClientDialogs.h"
#include "history/HistoryWriter.h"
#include "widgets/CellFinder.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableWidget;

namespace qel {

class TFormEdCliente;

// The client list: "Cod", "Descrição", "Cliente"; "&Fechar", "&Novo",
// "&Apagar", "&Editar", "&Buscar"; Insert, Enter and Delete in the grid.
class TFormClientes : public QDialog {
    Q_OBJECT
public:
    // `author.openClientCode` is the client open in the main window, which
    // cannot be removed.
    TFormClientes(QSqlDatabase db, HistoryAuthor author, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter);
    void setDialogRunner(DialogRunner runner);

    void CarregaItens(int codigo = 0);
    void BtnNovoClick();
    void BtnEditarClick();
    void BtnApagarClick();
    void findNext(const QString &text, const FindOptions &options);

    int selectedCode() const;
    QTableWidget *grid() const { return m_grid; }
    TFormEdCliente &editor() { return *m_editor; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlDatabase m_db;
    HistoryAuthor m_author;
    Prompter m_prompter;
    DialogRunner m_runDialog;
    CellFinder m_finder;
    TFormEdCliente *m_editor;
    QTableWidget *m_grid;
    QPushButton *m_edit;
    QPushButton *m_delete;
};

} // namespace qel
