/*
 * Builds the read-only table and the button row that the list windows share.
 */
#include "clients/ui/ListGrid.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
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
    // Rows are sized to the font plus a small margin instead of the style's default height.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Column 0 holds the code, so it starts with a narrow fixed width.
    grid->setColumnWidth(0, 50);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void layOutListWindow(QDialog *dialog, QWidget *top, QTableWidget *grid, const QList<QPushButton *> &buttons,
                      QPushButton *close)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons) {
        // With autoDefault left on, Enter in the grid could press a button instead of reaching the
        // window's key handling.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    if (close) {
        close->setAutoDefault(false);
        row->addWidget(close);
        // Close rejects, so the window's exec returns Rejected.
        QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    auto *layout = new QVBoxLayout(dialog);
    if (top)
        layout->addWidget(top);
    // Stretch factor 1 gives the grid all the spare height.
    layout->addWidget(grid, 1);
    layout->addLayout(row);
}

} // namespace qel
