#pragma once

#include <QList>
#include <QStringList>

#include "widgets/CellFinder.h"
#include "widgets/FindDialog.h"

#include <functional>

class QDialog;
class QString;
class QPushButton;
class QAbstractItemView;
class QTableWidget;
class QWidget;

namespace qel {

// A read-only list grid: whole rows, one at a time, no row numbers, the last
// column stretched. `headers` are already translated.
QTableWidget *newListGrid(const QStringList &headers, QWidget *parent);

// A list window's layout: `top` (may be null) over the list, over the
// `buttons` and, at the right, `close` (may be null), which rejects.
void layOutListWindow(QDialog *dialog, QWidget *top, QAbstractItemView *list, const QList<QPushButton *> &buttons,
                      QPushButton *close);

// The find dialog's next match in the grid's cells, made current; false when
// there is none.
bool findInGrid(CellFinder &finder, QTableWidget *grid, const QString &text, const FindOptions &options);

// "&Buscar": opens (once) the find dialog, whose "Localizar próxima" calls
// `findNext`.
QPushButton *newFindButton(QDialog *dialog, FindDialog::FindNext findNext);
// The same over `grid`; a search without a match hands "Nenhuma ocorrência
// encontrada" to `notFound`.
QPushButton *newFindButton(QDialog *dialog, QTableWidget *grid, CellFinder &finder,
                           const std::function<void(const QString &message)> &notFound);

// The keys of a list grid: Insert clicks `add`, Enter `edit` and Delete
// `remove`, each only while enabled (a null button: the key does nothing).
void connectListKeys(QTableWidget *grid, QPushButton *add, QPushButton *edit, QPushButton *remove);

} // namespace qel
