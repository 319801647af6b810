#pragma once

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QTableWidget;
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

} // namespace qel::editor
