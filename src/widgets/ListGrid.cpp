#include "clients/ui/ListGrid.h"

#include "history/ui/FindDialog.h"
#include "shell/Language.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {

QTableWidget *newListGrid(const QStringList &headers, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setColumnWidth(0, 50);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void layOutListWindow(QDialog *dialog, QWidget *top, QTableWidget *grid, const QList<QPushButton *> &buttons,
                      QPushButton *close)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    if (close) {
        close->setAutoDefault(false);
        row->addWidget(close);
        QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    auto *layout = new QVBoxLayout(dialog);
    if (top)
        layout->addWidget(top);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
}

bool findInGrid(CellFinder &finder, QTableWidget *grid, const QString &text, const FindOptions &options)
{
    const auto found =
        finder.findNext(text, options, grid->rowCount(), grid->columnCount(), [grid](int row, int column) {
            const QTableWidgetItem *item = grid->item(row, column);
            return item && !grid->isRowHidden(row) ? item->text() : QString();
        });
    if (!found)
        return false;
    grid->setCurrentCell(found->row, found->column);
    return true;
}

QPushButton *newFindButton(QDialog *dialog, QTableWidget *grid, CellFinder &finder,
                           const std::function<void(const QString &message)> &notFound)
{
    auto *button = new QPushButton(TranslateCaption("&Buscar"), dialog);
    auto findDialog = std::make_shared<QPointer<FindDialog>>();
    QObject::connect(button, &QPushButton::clicked, dialog, [=, &finder] {
        if (!*findDialog) {
            *findDialog = new FindDialog(
                [=, &finder](const QString &text, const FindOptions &options) {
                    if (!findInGrid(finder, grid, text, options))
                        notFound(Translate("Nenhuma ocorrência encontrada"));
                },
                dialog);
            (*findDialog)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*findDialog)->show();
        (*findDialog)->raise();
    });
    return button;
}

} // namespace qel
