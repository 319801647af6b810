#include "tools/ui/TFormSupervisao.h"

#include "clients/ClientsInUse.h"
#include "widgets/ListGrid.h"
#include "shell/Language.h"
#include "tools/Supervision.h"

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
            const QStringList cells{l.chave, l.cliente, l.inicio, l.usuario};
            for (int column = 0; column < cells.size(); ++column)
                m_grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    m_release->setEnabled(true);
    m_timer->start();
}

void TFormSupervisao::Liberar()
{
    const int row = m_grid->currentRow();
    const QTableWidgetItem *key = row >= 0 ? m_grid->item(row, 0) : nullptr;
    if (!key || key->text().isEmpty())
        return;
    if (!m_prompter.ask(this, captionConfirmacao(), liberaPergunta()))
        return;
    if (const Status released = liberaMarca(m_db, key->text()); !released) {
        m_prompter.show(this, captionErro(), released.errorMessage());
        return;
    }
    // The list shows the release at once.
    m_timer->start(kFirstRefreshMs);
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
