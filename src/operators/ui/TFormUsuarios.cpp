#include "operators/ui/TFormUsuarios.h"

#include "history/ui/FindDialog.h"
#include "operators/OperatorRegister.h"
#include "operators/ui/TFormEdUsuario.h"
#include "shell/Language.h"
#include "shell/NameTables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {

TFormUsuarios::TFormUsuarios(QSqlDatabase db, HistoryAuthor author, QWidget *parent)
    : QDialog(parent), m_db(db), m_author(author), m_prompter(Prompter::boxes()),
      m_runEditor([](TFormEdUsuario &editor) { return editor.exec() == QDialog::Accepted; }),
      m_editor(new TFormEdUsuario(db, author, this))
{
    setWindowTitle(TranslateCaption("Configuração de usuários"));
    resize(560, 380);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels(
        {TranslateCaption("Cod"), TranslateCaption("Usuário"), TranslateCaption("Login"), TranslateCaption("Perfil")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 200);
    m_grid->setColumnWidth(2, 130);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);

    auto *close = new QPushButton(TranslateCaption("&Fechar"), this);
    auto *add = new QPushButton(TranslateCaption("&Novo"), this);
    m_delete = new QPushButton(TranslateCaption("&Apagar"), this);
    m_edit = new QPushButton(TranslateCaption("&Editar"), this);
    auto *find = new QPushButton(TranslateCaption("&Buscar"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, m_edit, m_delete, find}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    close->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFormUsuarios::novo);
    connect(m_edit, &QPushButton::clicked, this, &TFormUsuarios::editar);
    connect(m_delete, &QPushButton::clicked, this, &TFormUsuarios::apagar);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFormUsuarios::editar);
    connect(find, &QPushButton::clicked, this, [this] {
        if (!m_findDialog) {
            m_findDialog = new FindDialog(
                [this](const QString &text, const FindOptions &options) { findNext(text, options); }, this);
            m_findDialog->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_findDialog->show();
        m_findDialog->raise();
    });
}

void TFormUsuarios::setPrompter(Prompter prompter)
{
    m_prompter = prompter;
    m_editor->setPrompter(std::move(prompter));
}

void TFormUsuarios::CarregaItens(int codigo)
{
    auto operators = listOperators(m_db);
    if (!operators)
        m_prompter.show(this, captionErro(), operators.errorMessage());
    const QList<OperatorRow> rows = operators.valueOr({});
    m_grid->setRowCount(0);
    m_grid->setRowCount(rows.size());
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
    CarregaItens();
}

void TFormUsuarios::findNext(const QString &text, const FindOptions &options)
{
    const auto found =
        m_finder.findNext(text, options, m_grid->rowCount(), m_grid->columnCount(), [this](int row, int column) {
            const QTableWidgetItem *item = m_grid->item(row, column);
            return item ? item->text() : QString();
        });
    if (!found) {
        m_prompter.show(this, captionInformacao(), Translate("Nenhuma ocorrência encontrada"));
        return;
    }
    m_grid->setCurrentCell(found->row, found->column);
}

bool TFormUsuarios::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert:
            novo();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_edit->isEnabled())
                editar();
            return true;
        case Qt::Key_Delete:
            if (m_delete->isEnabled())
                apagar();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qel
