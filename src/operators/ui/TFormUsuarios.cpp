/*
 * Lists the operators in a grid and drives adding, editing, deleting and searching them. novo and
 * editar prepare the single TFormEdUsuario kept in m_editor and run it through m_runEditor, which
 * by default shows it modally; after a save the grid is reloaded with CarregaItens and the stored
 * operator reselected. apagar checks with podeApagarUsuario, asks for confirmation, then removes
 * through ApagaUsuario and reloads. The first grid column holds the operator code, which
 * selectedCode reads back for each action.
 */
#include "operators/ui/TFormUsuarios.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "operators/OperatorRegister.h"
#include "operators/ui/TFormEdUsuario.h"
#include "widgets/ListGrid.h"

#include <QPushButton>
#include <QTableWidget>

namespace qel {

TFormUsuarios::TFormUsuarios(QSqlDatabase db, HistoryAuthor author, QWidget *parent)
    : QDialog(parent), m_db(db), m_author(author), m_prompter(Prompter::boxes()),
      m_runEditor([](TFormEdUsuario &editor) { return editor.exec() == QDialog::Accepted; }),
      m_editor(new TFormEdUsuario(db, author, this))
{
    setWindowTitle(TranslateCaption("Configuração de usuários"));
    resize(560, 380);
    m_grid = newListGrid(
        {TranslateCaption("Cod"), TranslateCaption("Usuário"), TranslateCaption("Login"), TranslateCaption("Perfil")},
        this);
    m_grid->setColumnWidth(1, 200);
    m_grid->setColumnWidth(2, 130);

    auto *close = new QPushButton(TranslateCaption("&Fechar"), this);
    auto *add = new QPushButton(TranslateCaption("&Novo"), this);
    m_delete = new QPushButton(TranslateCaption("&Apagar"), this);
    m_edit = new QPushButton(TranslateCaption("&Editar"), this);
    auto *find =
        newFindButton(this, [this](const QString &text, const FindOptions &options) { findNext(text, options); });
    layOutListWindow(this, nullptr, m_grid, {add, m_edit, m_delete, find}, close);
    connectListKeys(m_grid, add, m_edit, m_delete);

    connect(add, &QPushButton::clicked, this, &TFormUsuarios::novo);
    connect(m_edit, &QPushButton::clicked, this, &TFormUsuarios::editar);
    connect(m_delete, &QPushButton::clicked, this, &TFormUsuarios::apagar);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFormUsuarios::editar);
    // The register opens on its operators, the first one selected.
    CarregaItens();
}

void TFormUsuarios::setPrompter(Prompter prompter)
{
    // A copy stays with this window and the original moves into the editor, so both show messages
    // the same way.
    m_prompter = prompter;
    m_editor->setPrompter(std::move(prompter));
}

void TFormUsuarios::CarregaItens(int codigo)
{
    auto operators = listOperators(m_db);
    // After a failed read the message is shown and the grid is emptied, which disables Edit and
    // Delete.
    if (!operators)
        m_prompter.show(this, captionErro(), operators.errorMessage());
    const QList<OperatorRow> rows = operators.valueOr({});
    // Setting zero rows first drops every old item before the new rows are filled.
    m_grid->setRowCount(0);
    m_grid->setRowCount(rows.size());
    // Stays 0 when codigo is 0 or not listed, so the first row is selected then.
    int selected = 0;
    for (int row = 0; row < rows.size(); ++row) {
        const OperatorRow &op = rows[row];
        const QStringList cells{QString::number(op.codigo), op.nome, op.login, OperatorLevelName(op.perfil)};
        for (int column = 0; column < cells.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        if (op.codigo == codigo)
            selected = row;
    }
    if (!rows.isEmpty())
        m_grid->selectRow(selected);
    m_edit->setEnabled(!rows.isEmpty());
    m_delete->setEnabled(!rows.isEmpty());
}

int TFormUsuarios::selectedCode() const
{
    const int row = m_grid->currentRow();
    // No current row, or a row without a code cell, gives 0, which every caller treats as nothing
    // selected.
    if (row < 0 || !m_grid->item(row, 0))
        return 0;
    return m_grid->item(row, 0)->text().toInt();
}

void TFormUsuarios::novo()
{
    m_editor->LimpaTela();
    if (m_runEditor(*m_editor))
        CarregaItens(m_editor->savedCode());
}

void TFormUsuarios::editar()
{
    const int codigo = selectedCode();
    // When the record cannot be read, CarregaItem has already shown its message and the editor is
    // not opened.
    if (codigo == 0 || !m_editor->CarregaItem(codigo))
        return;
    if (m_runEditor(*m_editor))
        CarregaItens(codigo);
}

void TFormUsuarios::apagar()
{
    const int codigo = selectedCode();
    if (codigo == 0)
        return;
    auto name = podeApagarUsuario(m_db, codigo);
    if (!name) {
        // The last-administrator refusal is shown as information and any other failure as an
        // error; the same rule applies again after the deletion, whose own check can still refuse.
        const bool refusal = name.error().code == FaultUltimoAdministrador;
        m_prompter.show(this, refusal ? captionInformacao() : captionErro(), name.errorMessage());
        return;
    }
    if (!m_prompter.ask(this, captionConfirmacao(), confirmaExclusaoText(*name)))
        return;
    if (const Status removed = ApagaUsuario(m_db, m_author, codigo); !removed) {
        const bool refusal = removed.error().code == FaultUltimoAdministrador;
        m_prompter.show(this, refusal ? captionInformacao() : captionErro(), removed.errorMessage());
        return;
    }
    // Reloads with no code, so the first row is selected after a deletion.
    CarregaItens();
}

void TFormUsuarios::findNext(const QString &text, const FindOptions &options)
{
    // m_finder is a member handed to every call, so whatever it records carries over from one
    // search to the next.
    if (!findInGrid(m_finder, m_grid, text, options))
        m_prompter.show(this, captionInformacao(), Translate("Nenhuma ocorrência encontrada"));
}

} // namespace qel
