/*
 * Cell editors and helpers shared by the editor's QTableWidget grids. ChoiceDelegate and
 * RowChoiceDelegate edit a cell through a combo box, and TextCellDelegate edits it through a line
 * edit with a validator and optional per-row limits. The grid helpers set a grid's look and edit
 * triggers, and set the flags of caption and value cells. commitFocusedCell lets a page collect a
 * cell still being typed before it reads the grid.
 */
#include "editor/ui/GridEditors.h"

#include "editor/PgmFields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>

namespace qel::editor {

void commitFocusedCell(const QWidget &container)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !container.isAncestorOf(focused))
        return;
    // Walks up from the focused widget to the container. If an item view lies on the way, the
    // focus is in a grid, so clearing it makes the open editor commit.
    for (QWidget *w = focused; w && w != &container; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w)) {
            focused->clearFocus();
            return;
        }
    }
}

ChoiceDelegate::ChoiceDelegate(QStringList choices, QObject *parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices))
{
}

QWidget *ChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(m_choices);
    return combo;
}

void ChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // createEditor always returns a QComboBox, so this cast holds.
    auto *combo = static_cast<QComboBox *>(editor);
    // Text that is none of the choices gives index -1 and an empty combo.
    combo->setCurrentIndex(combo->findText(index.data().toString()));
}

void ChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // A cell whose text is none of the choices keeps it unless one is picked.
    const auto *combo = static_cast<QComboBox *>(editor);
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentText());
}

RowChoiceDelegate::RowChoiceDelegate(std::function<QStringList(int row)> choicesOf, QObject *parent)
    : ChoiceDelegate({}, parent), m_choicesOf(std::move(choicesOf))
{
}

QWidget *RowChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // The base adds m_choices first, which is empty from this constructor unless setChoices was
    // called, and then the row's own texts are appended.
    auto *combo = static_cast<QComboBox *>(ChoiceDelegate::createEditor(parent, option, index));
    combo->addItems(m_choicesOf(index.row()));
    return combo;
}

void EventItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & (QStyle::State_Selected | QStyle::State_HasFocus))
        option->palette.setColor(QPalette::Text, Qt::white);
}

TextCellDelegate::TextCellDelegate(QString allowed, int maxLength, QObject *parent)
    : QStyledItemDelegate(parent), m_allowed(std::move(allowed)), m_maxLength(maxLength)
{
}

QWidget *TextCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    // The per-row limit comes from m_limitOf when set, and from m_maxLength otherwise.
    const int limit = maxLengthAt(index.row());
    edit->setMaxLength(limit);
    if (!m_allowed.isEmpty()) {
        // For allowed "0123456789" and a limit of 4, the pattern is [0123456789]{0,4}. Escaping
        // keeps characters such as "]" or "-" literal inside the class.
        const QString pattern = QStringLiteral("[%1]{0,%2}").arg(QRegularExpression::escape(m_allowed)).arg(limit);
        // The validator is parented to the edit and is deleted with it.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    }
    if (!m_toolTip.isEmpty())
        edit->setToolTip(m_toolTip);
    return edit;
}

void TextCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data().toString());
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString typed = static_cast<QLineEdit *>(editor)->text();
    const QString kept = m_finish ? m_finish(typed) : typed;
    // An unchanged cell is not written, so it raises no itemChanged signal.
    if (kept != index.data().toString())
        model->setData(index, kept);
}

QTableWidget *makeGrid(const char *name, QWidget *parent)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

void lockGrid(QTableWidget *grid)
{
    // New flags are no edit: the pages must not take them for the operator's.
    const QSignalBlocker quiet(grid);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (QTableWidgetItem *item = grid->item(row, c))
                item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
        }
    }
}

void setGridEditing(QTableWidget *grid, bool readOnly)
{
    grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed);
}

QTableWidgetItem *captionCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

void setCellEditable(QTableWidgetItem *item, bool editable)
{
    // The flags are replaced, not added to, so any checkable flag the item had is dropped.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

void setWeeklyCaptions(QTableWidget *grid, int days, const QString &corner,
                       const std::function<QString(const char *)> &text, int width)
{
    // Day 0 uses columns 1 (on) and 2 (off), and day 2 uses columns 5 and 6.
    const auto columnOf = [](int day, bool switchOn) { return 1 + 2 * day + (switchOn ? 0 : 1); };
    grid->setItem(0, 0, captionCell(corner));
    grid->setItem(1, 0, captionCell(QString()));
    for (int day = 0; day < days; ++day) {
        QTableWidgetItem *caption = captionCell(text(weekdayCaption(day)));
        caption->setTextAlignment(Qt::AlignCenter);
        grid->setItem(0, columnOf(day, true), caption);
        grid->setItem(0, columnOf(day, false), captionCell(QString()));
        // The day caption spans its pair of columns. The off cell under the span holds an empty
        // caption.
        grid->setSpan(0, columnOf(day, true), 1, 2);
        for (bool on : {true, false}) {
            QTableWidgetItem *sub = captionCell(text(weeklyColumnCaption(on)));
            sub->setTextAlignment(Qt::AlignCenter);
            grid->setItem(1, columnOf(day, on), sub);
            grid->setColumnWidth(columnOf(day, on), width);
        }
    }
}

} // namespace qel::editor
