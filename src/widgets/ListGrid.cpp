/*
 * Helpers that give the list windows one shape: a read-only grid, a layout of list, buttons and
 * close, a find button wired to a CellFinder, and Insert, Enter and Delete bound to the list's
 * buttons. findInGrid feeds the finder each cell's text and makes the match current, and
 * newFindButton keeps one find dialog per button alive across clicks.
 */
#include "widgets/ListGrid.h"

#include "base/Language.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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
    // Rows are 6 pixels taller than the font's line height.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // The first column starts at 50 pixels wide; later resize settings can override this.
    grid->setColumnWidth(0, 50);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void layOutListWindow(QDialog *dialog, QWidget *top, QAbstractItemView *list, const QList<QPushButton *> &buttons,
                      QPushButton *close)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : buttons) {
        // Without auto-default, Enter in the list does not fall through to one of these buttons.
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
    // The stretch factor of 1 gives the list all the height the layout has left over.
    layout->addWidget(list, 1);
    layout->addLayout(row);
}

bool findInGrid(CellFinder &finder, QTableWidget *grid, const QString &text, const FindOptions &options)
{
    const auto found =
        finder.findNext(text, options, grid->rowCount(), grid->columnCount(), [grid](int row, int column) {
            const QTableWidgetItem *item = grid->item(row, column);
            // Empty cells and rows hidden by a filter read as an empty string, which never holds a
            // non-empty search text, so they are skipped.
            return item && !grid->isRowHidden(row) ? item->text() : QString();
        });
    if (!found)
        return false;
    // Because the grid selects whole rows, making the cell current also selects its row.
    grid->setCurrentCell(found->row, found->column);
    return true;
}

QPushButton *newFindButton(QDialog *dialog, FindDialog::FindNext findNext)
{
    auto *button = new QPushButton(TranslateCaption("&Buscar"), dialog);
    // The QPointer is shared by every copy of the lambda and goes null when the dialog deletes
    // itself on close, so the next click builds a new one instead of showing a deleted dialog.
    auto findDialog = std::make_shared<QPointer<FindDialog>>();
    QObject::connect(button, &QPushButton::clicked, dialog, [=] {
        if (!*findDialog) {
            *findDialog = new FindDialog(findNext, dialog);
            (*findDialog)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*findDialog)->show();
        (*findDialog)->raise();
    });
    return button;
}

QPushButton *newFindButton(QDialog *dialog, QTableWidget *grid, CellFinder &finder,
                           const std::function<void(const QString &message)> &notFound)
{
    // The finder is captured by reference, so it must outlive the button's connection; the grid
    // and the callback are copied into the lambda.
    return newFindButton(dialog, [=, &finder](const QString &text, const FindOptions &options) {
        if (!findInGrid(finder, grid, text, options))
            notFound(Translate("Nenhuma ocorrência encontrada"));
    });
}

namespace {

class ListKeys : public QObject {
public:
    // Parented to the grid, the filter is deleted together with the grid.
    ListKeys(QTableWidget *grid, QPushButton *add, QPushButton *edit, QPushButton *remove)
        : QObject(grid), m_add(add), m_edit(edit), m_remove(remove)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // Each button is held as a QPointer, so a deleted button reads as null and its key does
        // nothing.
        QPointer<QPushButton> button;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert:
            button = m_add;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button = m_edit;
            break;
        case Qt::Key_Delete:
            button = m_remove;
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        // The key is the grid's either way: Enter must not reach the dialog's
        // default button.
        if (button && button->isEnabled())
            button->click();
        // The three keys are consumed even when their button is null or disabled.
        return true;
    }

private:
    QPointer<QPushButton> m_add;
    QPointer<QPushButton> m_edit;
    QPointer<QPushButton> m_remove;
};

} // namespace

void connectListKeys(QTableWidget *grid, QPushButton *add, QPushButton *edit, QPushButton *remove)
{
    grid->installEventFilter(new ListKeys(grid, add, edit, remove));
}

} // namespace qel
