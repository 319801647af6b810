#pragma once

#include <QList>
#include <QStringList>

class QDialog;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qel {

// A read-only list grid: whole rows, one at a time, no row numbers, the last
// column stretched. `headers` are already translated.
QTableWidget *newListGrid(const QStringList &headers, QWidget *parent);

// A list window's layout: `top` (may be null) over the grid, over the
// `buttons` and, at the right, `close` (may be null), which rejects.
void layOutListWindow(QDialog *dialog, QWidget *top, QTableWidget *grid, const QList<QPushButton *> &buttons,
                      QPushButton *close);

} // namespace qel
