#include "tools/ui/TFormSupervisao.h"

#include "base/Language.h"
#include "clients/ClientsInUse.h"
#include "tools/Supervision.h"
#include "widgets/ListGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qel {
namespace {

constexpr int kFirstRefreshMs = 100;
constexpr int kRefreshMs = 10000;
// The mark's key rides on the "Cod" cell, which shows only the client code.
constexpr int kChaveRole = Qt::UserRole;

} // namespace

TFormSupervisao::TFormSupervisao(QSqlDatabase db, QSqlDatabase autoDb, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_autoDb(std::move(autoDb)), m_prompter(Prompter::boxes()),
      m_timer(new QTimer(this))
{
    setWindowTitle(TranslateCaption("Centrais em edição"));
    resize(560, 360);
    m_grid = newListGrid(
        {TranslateCaption("Cod"), TranslateCaption("Cliente"), TranslateCaption("Início"), TranslateCaption("Usuário")},
        this);
    m_grid->setRowCount(1);
    // Client and operator names are what the supervisor goes by, so they are
    // never cut; the last column takes what width is left.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *close = new QPushButton(TranslateCaption("&Fechar"), this);
    m_release = new QPushButton(TranslateCaption("&Liberar"), this);
    layOutListWindow(this, nullptr, m_grid, {m_release}, close);
    connect(m_release, &QPushButton::clicked, this, &TFormSupervisao::Liberar);
    connect(m_timer, &QTimer::timeout, this, &TFormSupervisao::Atualiza);
}

void TFormSupervisao::Atualiza()
{
    m_timer->stop();
    m_timer->setInterval(kRefreshMs);
    m_grid->clearContents();
    m_grid->setRowCount(1);
    // A failed read leaves the list as far as it was filled; the next tick
    // tries again.
    if (auto rows = linhasSupervisao(m_autoDb)) {
        m_grid->setRowCount(std::max<qsizetype>(1, rows->size()));
        for (int row = 0; row < rows->size(); ++row) {
            const SupervisaoLinha &l = (*rows)[row];
            const QStringList cells{l.codigo, l.cliente, l.inicio, l.usuario};
            for (int column = 0; column < cells.size(); ++column)
                m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
            m_grid->item(row, 0)->setData(kChaveRole, l.chave);
        }
    }
    m_release->setEnabled(true);
    m_timer->start();
}

void TFormSupervisao::Liberar()
{
    const int row = m_grid->currentRow();
    const QTableWidgetItem *cell = row >= 0 ? m_grid->item(row, 0) : nullptr;
    // Taken by value before asking: the answer may come after a refresh has
    // replaced every cell, and what is released must be the mark the
    // supervisor was asked about, or nothing.
    const QString chave = cell ? cell->data(kChaveRole).toString() : QString();
    if (chave.isEmpty())
        return;
    // The list stays as it was asked about while the question is open.
    const bool refreshing = m_timer->isActive();
    m_timer->stop();
    if (m_prompter.ask(this, captionConfirmacao(), liberaPergunta())) {
        if (const Status released = liberaMarca(m_db, chave); !released)
            m_prompter.show(this, captionErro(), released.errorMessage());
        else
            m_timer->setInterval(kFirstRefreshMs); // the list shows the release at once
    }
    if (refreshing && isVisible())
        m_timer->start();
}

void TFormSupervisao::showEvent(QShowEvent *event)
{
    m_timer->start(kFirstRefreshMs);
    QDialog::showEvent(event);
}

void TFormSupervisao::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QDialog::hideEvent(event);
}

} // namespace qel
