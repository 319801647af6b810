#pragma once

#include "history/HistoryWriter.h"
#include "widgets/CellFinder.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QPushButton;
class QTableWidget;

namespace qel {

class TFormEdUsuario;

// The operator list: "Cod", "Usuário", "Login", "Perfil"; "&Novo", "&Editar",
// "&Apagar", "&Buscar", "&Fechar"; Insert, Enter and Delete in the grid.
class TFormUsuarios : public QDialog {
    Q_OBJECT
public:
    // Shows the edit window modally; true when it was closed with a save.
    using EditRunner = std::function<bool(TFormEdUsuario &editor)>;

    TFormUsuarios(QSqlDatabase db, HistoryAuthor author, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter);
    void setEditRunner(EditRunner runner) { m_runEditor = std::move(runner); }

    // Reloads the grid and selects the operator `codigo` (the first row when
    // it is not there).
    void CarregaItens(int codigo = 0);
    void novo();
    void editar();
    void apagar();
    void findNext(const QString &text, const FindOptions &options);

    int selectedCode() const;
    QTableWidget *grid() const { return m_grid; }
    TFormEdUsuario &editor() { return *m_editor; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    QSqlDatabase m_db;
    HistoryAuthor m_author;
    Prompter m_prompter;
    EditRunner m_runEditor;
    CellFinder m_finder;
    TFormEdUsuario *m_editor;
    QTableWidget *m_grid;
    QPushButton *m_edit;
    QPushButton *m_delete;
};

} // namespace qel
