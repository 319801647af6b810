#pragma once

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// Cell editors of the editor's grids.
namespace qel::editor {

// A grid cell of `container` still being typed in commits what it holds (a
// cell editor commits when it loses the focus).
void commitFocusedCell(const QWidget &container);

// A drop-down of fixed texts (translated by the page): the cell holds the
// text chosen.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList choices, QObject *parent);
    void setChoices(QStringList choices) { m_choices = std::move(choices); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_choices;
};

// A drop-down whose texts depend on the row (and on what the row holds).
class RowChoiceDelegate : public ChoiceDelegate {
public:
    RowChoiceDelegate(std::function<QStringList(int row)> choicesOf, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<QStringList(int)> m_choicesOf;
};

// Items of an event list draw themselves: a selected or focused item in
// white, any other in its own colour (the difference colour of its bit).
class EventItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A line edit that takes at most `maxLength` characters, each one of
// `allowed` (any character when empty); other keys are refused. `finish`,
// when set, turns the typed text into what the cell keeps (a value capped at
// its maximum, say). `limitOf`, when set, gives the length limit per row.
class TextCellDelegate : public QStyledItemDelegate {
public:
    TextCellDelegate(QString allowed, int maxLength, QObject *parent);

    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    void setLimitOf(std::function<int(int row)> limitOf) { m_limitOf = std::move(limitOf); }
    void setFinish(std::function<QString(const QString &)> finish) { m_finish = std::move(finish); }
    void setToolTip(QString tip) { m_toolTip = std::move(tip); }
    int maxLengthAt(int row) const { return m_limitOf ? m_limitOf(row) : m_maxLength; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QString m_allowed;
    int m_maxLength;
    std::function<int(int)> m_limitOf;
    std::function<QString(const QString &)> m_finish;
    QString m_toolTip;
};

// A grid of the editor: no row header, rows 20 pixels high, one cell
// selected at a time.
QTableWidget *makeGrid(const char *name, QWidget *parent);
// Read-only: no cell takes a click or an edit.
void lockGrid(QTableWidget *grid);
// Cells are edited on a double click, a click on the selected cell or F2;
// a read-only grid edits none.
void setGridEditing(QTableWidget *grid, bool readOnly);
// A caption cell: shown, never selected or edited.
QTableWidgetItem *captionCell(const QString &text);
// A value cell: enabled and selectable, and edited when `editable`.
void setCellEditable(QTableWidgetItem *item, bool editable);
// The two caption rows of a weekly output grid: `corner` in row 0 of
// column 0, then per day 0..days-1 its caption across columns 1 + 2 day and
// 2 + 2 day, over the switch-on and switch-off captions, `width` pixels each.
// `text` translates a caption.
void setWeeklyCaptions(QTableWidget *grid, int days, const QString &corner,
                       const std::function<QString(const char *)> &text, int width);

} // namespace qel::editor
