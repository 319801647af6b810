/*
 * Client list window. The grid is rebuilt from listClients each time CarregaItens runs. New and
 * edited clients go through one TFormEdCliente owned by the window, shown through the replaceable
 * DialogRunner. Removal first asks podeRemoverCliente, then confirms with the operator, then calls
 * RemoveItem, and reloads the list only after a successful removal. setPrompter and
 * setDialogRunner pass their argument on to the editor, so tests drive both windows the same way,
 * and keys pressed in the grid map onto the same button handlers.
 */
#include "clients/ui/TFormClientes.h"

#include "base/Language.h"
#include "clients/ClientRegister.h"
#include "clients/ui/TFormEdCliente.h"
#include "widgets/ListGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {

TFormClientes::TFormClientes(QSqlDatabase db, HistoryAuthor author, QWidget *parent)
    : QDialog(parent), m_db(db), m_author(author), m_prompter(Prompter::boxes()), m_runDialog(execDialog()),
      m_editor(new TFormEdCliente(db, author, this))
{
    setWindowTitle(TranslateCaption("Configuração de clientes"));
    resize(600, 400);
    m_grid = newListGrid({TranslateCaption("Cod"), TranslateCaption("Descrição"), TranslateCaption("Cliente")}, this);
    m_grid->setColumnWidth(1, 260);
    m_grid->installEventFilter(this);

    auto *close = new QPushButton(TranslateCaption("&Fechar"), this);
    auto *add = new QPushButton(TranslateCaption("&Novo"), this);
    m_delete = new QPushButton(TranslateCaption("&Apagar"), this);
    m_edit = new QPushButton(TranslateCaption("&Editar"), this);
    auto *find = newFindButton(this, m_grid, m_finder,
                               [this](const QString &message) { m_prompter.show(this, captionInformacao(), message); });
    layOutListWindow(this, nullptr, m_grid, {add, m_edit, m_delete, find}, close);

    connect(add, &QPushButton::clicked, this, &TFormClientes::BtnNovoClick);
    connect(m_edit, &QPushButton::clicked, this, &TFormClientes::BtnEditarClick);
    connect(m_delete, &QPushButton::clicked, this, &TFormClientes::BtnApagarClick);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFormClientes::BtnEditarClick);
}

void TFormClientes::setPrompter(Prompter prompter)
{
    m_prompter = prompter;
    m_editor->setPrompter(std::move(prompter));
}

void TFormClientes::setDialogRunner(DialogRunner runner)
{
    m_runDialog = runner;
    m_editor->setDialogRunner(std::move(runner));
}

void TFormClientes::CarregaItens(int codigo)
{
    auto clients = listClients(m_db);
    if (!clients)
        m_prompter.show(this, captionErro(), clients.errorMessage());
    const QList<ClienteRow> rows = clients.valueOr({});
    m_grid->setRowCount(0);
    m_grid->setRowCount(rows.size());
    // Falls back to the first row when no row has the code, for example the default 0 or a code
    // that was just removed.
    int selected = 0;
    for (int row = 0; row < rows.size(); ++row) {
        const ClienteRow &c = rows[row];
        const QStringList cells{QString::number(c.codigo), c.descricao, c.cliente};
        for (int column = 0; column < cells.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        if (c.codigo == codigo)
            selected = row;
    }
    if (!rows.isEmpty())
        m_grid->selectRow(selected);
    // Edit and delete can be used only while there are rows to act on.
    m_edit->setEnabled(!rows.isEmpty());
    m_delete->setEnabled(!rows.isEmpty());
}

int TFormClientes::selectedCode() const
{
    const int row = m_grid->currentRow();
    // 0 stands for no selection, and every handler below stops on it.
    if (row < 0 || !m_grid->item(row, 0))
        return 0;
    return m_grid->item(row, 0)->text().toInt();
}

void TFormClientes::BtnNovoClick()
{
    m_editor->LimpaTela();
    if (m_runDialog(*m_editor))
        CarregaItens(m_editor->savedCode());
}

void TFormClientes::BtnEditarClick()
{
    const int codigo = selectedCode();
    // A load failure has already been shown by the editor, so nothing more is done here.
    if (codigo == 0 || !m_editor->CarregaItem(codigo))
        return;
    if (m_runDialog(*m_editor))
        CarregaItens(codigo);
}

void TFormClientes::BtnApagarClick()
{
    const int codigo = selectedCode();
    if (codigo == 0)
        return;
    auto descricao = podeRemoverCliente(m_db, m_author, codigo);
    if (!descricao) {
        // A client open at some desk is an expected refusal and is shown as information; any other
        // failure is shown as an error.
        const bool refusal = descricao.error().code == FaultClienteEmEdicao;
        m_prompter.show(this, refusal ? captionInformacao() : captionErro(), descricao.errorMessage());
        return;
    }
    if (!m_prompter.ask(this, captionConfirmacao(), confirmaExclusaoText(*descricao)))
        return;
    // RemoveItem can still refuse with FaultClienteEmEdicao after the confirmation, so its failure
    // is sorted the same way.
    if (const Status removed = RemoveItem(m_db, m_author, codigo); !removed) {
        const bool refusal = removed.error().code == FaultClienteEmEdicao;
        m_prompter.show(this, refusal ? captionInformacao() : captionErro(), removed.errorMessage());
        return;
    }
    // Reloads with the default code, which selects the first row.
    CarregaItens();
}

void TFormClientes::findNext(const QString &text, const FindOptions &options)
{
    if (!findInGrid(m_finder, m_grid, text, options))
        m_prompter.show(this, captionInformacao(), Translate("Nenhuma ocorrência encontrada"));
}

bool TFormClientes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert:
            BtnNovoClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter and Delete are consumed even while their buttons are disabled, so they never
            // fall through to the dialog.
            if (m_edit->isEnabled())
                BtnEditarClick();
            return true;
        case Qt::Key_Delete:
            if (m_delete->isEnabled())
                BtnApagarClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qel
