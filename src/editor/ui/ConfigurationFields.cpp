#include "editor/ui/ConfigurationFields.h"

#include "base/Language.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ProgramacaoPages.h"
#include "editor/ui/ProgramacaoPage.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace qel::editor {
namespace {

// A caption as the operator reads it: the accelerator marks taken off ("&&"
// stands for a plain '&'), blanks and line breaks folded.
QString plain(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out.simplified();
}

// A label names what follows it: "Conta Enviada:" names "Conta Enviada".
QString labelText(const QString &text)
{
    QString label = plain(text);
    while (label.endsWith(u':'))
        label.chop(1);
    return label.trimmed();
}

QString yesNo(bool on)
{
    return on ? Translate(QStringLiteral("Sim")) : Translate(QStringLiteral("Não"));
}

bool isChecked(const QVariant &state)
{
    return state.toInt() == Qt::Checked;
}

// The widgets a layout holds, in reading order: a grid or a form row by row,
// a box in its order; nested layouts in place.
void collect(QLayout *layout, std::vector<QWidget *> &out)
{
    struct Placed {
        int row;
        int column;
        int index;
    };
    std::vector<Placed> order;
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = i;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            column = role == QFormLayout::LabelRole ? 0 : 1;
        }
        order.push_back({row, column, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Placed &placed : order) {
        QLayoutItem *item = layout->itemAt(placed.index);
        if (QWidget *widget = item->widget())
            out.push_back(widget);
        else if (QLayout *inner = item->layout())
            collect(inner, out);
    }
}

// The child widgets of `w` in reading order: those its layout places, then
// any other in the order they were made.
std::vector<QWidget *> childrenInOrder(QWidget *w)
{
    std::vector<QWidget *> placed;
    if (QLayout *layout = w->layout())
        collect(layout, placed);
    std::vector<QWidget *> out;
    QSet<QWidget *> seen;
    for (QWidget *child : placed) {
        if (child->parentWidget() == w && !seen.contains(child)) {
            seen.insert(child);
            out.push_back(child);
        }
    }
    for (QObject *object : w->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !seen.contains(child)) {
            seen.insert(child);
            out.push_back(child);
        }
    }
    return out;
}

// Where a widget sits: the layouts from the outermost down to the one that
// holds it, each with the index of the item leading to it.
struct Slot {
    QLayout *layout;
    int index;
};

bool findSlot(QLayout *layout, const QWidget *w, std::vector<Slot> &chain)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w) {
            chain.push_back({layout, i});
            return true;
        }
        if (QLayout *inner = item->layout()) {
            chain.push_back({layout, i});
            if (findSlot(inner, w, chain))
                return true;
            chain.pop_back();
        }
    }
    return false;
}

// Reads the fields of one page.
class PageReader {
public:
    PageReader(QWidget *page, QString caption, bool secretPage, QList<FieldValue> &out)
        : m_page(page), m_caption(std::move(caption)), m_secretPage(secretPage), m_out(out)
    {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->buddy())
                m_buddies.insert(label->buddy(), label);
        }
    }

    void read()
    {
        for (QWidget *child : childrenInOrder(m_page))
            visit(child, {});
    }

private:
    // What kind of neighbour may name a control.
    enum class Naming {
        LabelsOnly,      // a check box or a radio group names itself
        LabelsOrButtons, // an edit beside a check box or radio button takes its text
    };

    void visit(QWidget *w, const QStringList &groups)
    {
        if (!w->isVisibleTo(m_page))
            return;
        if (auto *box = qobject_cast<QGroupBox *>(w)) {
            QStringList inner = groups;
            if (const QString title = boxTitle(box); !title.isEmpty())
                inner << title;
            for (QWidget *child : childrenInOrder(box))
                visit(child, inner);
            return;
        }
        if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            readRadios(radio, groups);
            return;
        }
        if (auto *check = qobject_cast<QCheckBox *>(w)) {
            QStringList path = groups + labelsOf(check, Naming::LabelsOnly, false);
            if (const QString text = labelText(check->text()); !text.isEmpty())
                path << text;
            add(path, yesNo(check->isChecked()), false, check);
            return;
        }
        if (auto *table = qobject_cast<QTableView *>(w)) {
            readGrid(table, groups);
            return;
        }
        if (auto *list = qobject_cast<QListView *>(w)) {
            readList(list, groups);
            return;
        }
        // Free text (the comment memo) is no field of the configuration;
        // other buttons and labels hold none either.
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w))
            return;
        bool secret = false;
        if (const std::optional<QString> value = valueOf(w, secret)) {
            add(groups + labelsOf(w, Naming::LabelsOrButtons, true), *value, secret, w);
            return;
        }
        for (QWidget *child : childrenInOrder(w))
            visit(child, groups);
    }

    // A group box without a title that opens with a check box ("Utilizar
    // Chip 1" over the chip's APN, login and password) is the box that check
    // box switches on: it takes its name. A box of check boxes alone is a
    // list of options and stays unnamed.
    QString boxTitle(QGroupBox *box) const
    {
        if (QString title = plain(box->title()); !title.isEmpty())
            return title;
        std::vector<QWidget *> fields;
        fieldsIn(box, fields);
        auto *first = fields.empty() ? nullptr : qobject_cast<QCheckBox *>(fields.front());
        const bool opensOthers =
            std::any_of(fields.begin(), fields.end(), [](QWidget *f) { return !qobject_cast<QAbstractButton *>(f); });
        return first && opensOthers ? labelText(first->text()) : QString();
    }

    // The controls inside `w` the page shows, in reading order.
    void fieldsIn(QWidget *w, std::vector<QWidget *> &out) const
    {
        for (QWidget *child : childrenInOrder(w)) {
            if (!child->isVisibleTo(m_page) || qobject_cast<QLabel *>(child))
                continue;
            if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QAbstractSpinBox *>(child) ||
                qobject_cast<QComboBox *>(child) || qobject_cast<QLineEdit *>(child) ||
                qobject_cast<QAbstractItemView *>(child))
                out.push_back(child);
            else
                fieldsIn(child, out);
        }
    }

    // The text a value control shows; none for a container. The line edits
    // inside spin boxes, combo boxes and date edits are never reached: those
    // controls are read whole.
    static std::optional<QString> valueOf(const QWidget *w, bool &secret)
    {
        if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
            return spin->text();
        if (auto *combo = qobject_cast<const QComboBox *>(w))
            return combo->currentText();
        if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
            secret = edit->echoMode() != QLineEdit::Normal;
            return edit->text();
        }
        if (auto *check = qobject_cast<const QCheckBox *>(w))
            return yesNo(check->isChecked());
        return std::nullopt;
    }

    // One field per radio group (a QButtonGroup, or the radio buttons of one
    // parent that belong to none): the text of the button checked.
    void readRadios(QRadioButton *first, const QStringList &groups)
    {
        QButtonGroup *group = first->group();
        QObject *key = group ? static_cast<QObject *>(group) : first->parentWidget();
        if (m_radioGroups.contains(key))
            return;
        m_radioGroups.insert(key);
        QList<QAbstractButton *> buttons;
        if (group) {
            buttons = group->buttons();
        } else {
            for (QRadioButton *radio :
                 first->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
                if (!radio->group())
                    buttons << radio;
            }
        }
        QString value;
        for (QAbstractButton *button : buttons) {
            if (button->isChecked()) {
                value = plain(button->text());
                break;
            }
        }
        // Named by a label before the buttons, else by the group box they
        // are in (already the end of the path).
        add(groups + labelsOf(first, Naming::LabelsOnly, true), value, false, first);
    }

    // One field per cell. Rows are named by the row header or, without one,
    // by a first column of captions ("Zona" over "12" names the row "Zona
    // 12"); columns by the column header or, without one, by leading rows of
    // captions (a day over its "Liga" and "Desliga" columns).
    void readGrid(QTableView *grid, const QStringList &groups)
    {
        const QAbstractItemModel *model = grid->model();
        if (!model)
            return;
        const int rows = model->rowCount();
        const int columns = model->columnCount();
        const QStringList base = groups + labelsOf(grid, Naming::LabelsOnly, true);
        const bool columnHeader = !grid->horizontalHeader()->isHidden();
        const bool rowHeader = !grid->verticalHeader()->isHidden();

        // A cell the operator can neither type into nor tick.
        const bool typing = grid->editTriggers() != QAbstractItemView::NoEditTriggers;
        auto holdsNoValue = [model, typing](const QModelIndex &index) {
            const Qt::ItemFlags flags = model->flags(index);
            return !(flags & Qt::ItemIsUserCheckable) && !(typing && (flags & Qt::ItemIsEditable)) &&
                   !index.data(Qt::CheckStateRole).isValid();
        };
        // A caption row is never selected either, which tells it from a row
        // of values locked for a backup on show.
        auto captionRow = [&](int row) {
            for (int c = 0; c < columns; ++c) {
                const QModelIndex index = model->index(row, c);
                if (!grid->isColumnHidden(c) && (!holdsNoValue(index) || (model->flags(index) & Qt::ItemIsSelectable)))
                    return false;
            }
            return true;
        };
        int firstRow = 0;
        if (!columnHeader) {
            while (firstRow < rows && captionRow(firstRow))
                ++firstRow;
        }
        bool titleColumn = !rowHeader && columns > 1 && !grid->isColumnHidden(0);
        for (int row = firstRow; titleColumn && row < rows; ++row) {
            if (!grid->isRowHidden(row) && !holdsNoValue(model->index(row, 0)))
                titleColumn = false;
        }

        auto captionAt = [&](int row, int column) -> QString {
            if (QString text = plain(model->index(row, column).data().toString()); !text.isEmpty())
                return text;
            // A caption over several columns is held by the first of them.
            for (int c = column - 1; c >= 0; --c) {
                const QString text = plain(model->index(row, c).data().toString());
                if (!text.isEmpty())
                    return c + grid->columnSpan(row, c) > column ? text : QString();
            }
            return {};
        };
        auto columnCaption = [&](int column) {
            if (columnHeader)
                return labelText(model->headerData(column, Qt::Horizontal).toString());
            QStringList parts;
            for (int row = 0; row < firstRow; ++row) {
                if (const QString part = captionAt(row, column); !part.isEmpty())
                    parts << part;
            }
            return parts.join(u' ');
        };
        auto rowTitle = [&](int row) {
            QString title;
            if (rowHeader) {
                title = labelText(model->headerData(row, Qt::Vertical).toString());
            } else if (titleColumn) {
                title = plain(model->index(row, 0).data().toString());
                if (const QString head = columnCaption(0); !title.isEmpty() && title[0].isDigit() && !head.isEmpty())
                    title = head + u' ' + title;
            }
            return title.isEmpty() ? QString::number(row + 1) : title;
        };

        QStringList columnTitles;
        for (int c = 0; c < columns; ++c) {
            const QString caption = columnCaption(c);
            columnTitles << (caption.isEmpty() ? QString::number(c + 1) : caption);
        }
        for (int row = firstRow; row < rows; ++row) {
            if (grid->isRowHidden(row))
                continue;
            const QString title = rowTitle(row);
            for (int c = titleColumn ? 1 : 0; c < columns; ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const QModelIndex index = model->index(row, c);
                bool secret = false;
                QString value;
                if (QWidget *cell = grid->indexWidget(index)) {
                    value = cellWidgetValue(cell, secret);
                } else if (const QVariant state = index.data(Qt::CheckStateRole); state.isValid()) {
                    value = yesNo(isChecked(state));
                } else {
                    value = index.data().toString();
                }
                add(base + QStringList{title, columnTitles[c]}, value, secret, grid);
            }
        }
    }

    static QString cellWidgetValue(QWidget *cell, bool &secret)
    {
        if (std::optional<QString> value = valueOf(cell, secret))
            return *value;
        for (QWidget *inner : cell->findChildren<QWidget *>()) {
            if (std::optional<QString> value = valueOf(inner, secret))
                return *value;
        }
        return {};
    }

    // A list of check items (the event lists): one field per item.
    void readList(QListView *list, const QStringList &groups)
    {
        const QAbstractItemModel *model = list->model();
        if (!model)
            return;
        const QStringList base = groups + labelsOf(list, Naming::LabelsOnly, true);
        for (int row = 0; row < model->rowCount(); ++row) {
            if (list->isRowHidden(row))
                continue;
            const QModelIndex index = model->index(row, list->modelColumn());
            const QVariant state = index.data(Qt::CheckStateRole);
            if (!state.isValid())
                continue;
            QString text = plain(index.data().toString());
            if (text.isEmpty())
                text = QString::number(row + 1);
            add(base + QStringList{text}, yesNo(isChecked(state)), false, list);
        }
    }

    // The text of a neighbour that may name a control; empty when it cannot.
    QString nameFrom(const QWidget *w, Naming naming) const
    {
        if (!w || !w->isVisibleTo(m_page))
            return {};
        if (auto *label = qobject_cast<const QLabel *>(w))
            return labelText(label->text());
        if (naming == Naming::LabelsOrButtons &&
            (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)))
            return labelText(static_cast<const QAbstractButton *>(w)->text());
        return {};
    }

    // The names the layout around an item gives it: a form's label; in a
    // grid the nearest name to the left and a label heading the column; in a
    // row the nearest name before it; in a column (`above`) a label right
    // above it.
    QStringList labelsAt(QLayout *layout, int index, Naming naming, bool above) const
    {
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &row, &role);
            if (role != QFormLayout::FieldRole)
                return {};
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            const QString text = label ? nameFrom(label->widget(), Naming::LabelsOnly) : QString();
            return text.isEmpty() ? QStringList() : QStringList{text};
        }
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            QStringList names;
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem *item = grid->itemAtPosition(row, c);
                if (const QString text = item ? nameFrom(item->widget(), naming) : QString(); !text.isEmpty()) {
                    names << text;
                    break;
                }
            }
            if (row > 0) {
                if (QLayoutItem *item = grid->itemAtPosition(0, column); item && item->widget()) {
                    int headRow = 0;
                    int headColumn = 0;
                    int headRows = 0;
                    int headColumns = 0;
                    grid->getItemPosition(grid->indexOf(item->widget()), &headRow, &headColumn, &headRows,
                                          &headColumns);
                    if (headColumn == column && headColumns == 1) {
                        if (const QString text = nameFrom(item->widget(), Naming::LabelsOnly); !text.isEmpty())
                            names << text;
                    }
                }
            }
            return names;
        }
        if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            const bool row = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
            if (row) {
                for (int i = index - 1; i >= 0; --i) {
                    QLayoutItem *item = box->itemAt(i);
                    if (const QString text = nameFrom(item->widget(), naming); !text.isEmpty())
                        return {text};
                }
            } else if (above && index > 0) {
                if (const QString text = nameFrom(box->itemAt(index - 1)->widget(), Naming::LabelsOnly);
                    !text.isEmpty())
                    return {text};
            }
        }
        return {};
    }

    // A buddy label, else the names the layouts around the control give it,
    // looked for outwards up to the group box or the page.
    QStringList labelsOf(const QWidget *w, Naming naming, bool above) const
    {
        if (const QLabel *buddy = m_buddies.value(w); buddy && buddy->isVisibleTo(m_page))
            return {labelText(buddy->text())};
        const QWidget *current = w;
        while (current && current != m_page) {
            QWidget *parent = current->parentWidget();
            if (!parent)
                break;
            if (QLayout *layout = parent->layout()) {
                std::vector<Slot> chain;
                if (findSlot(layout, current, chain)) {
                    for (auto slot = chain.rbegin(); slot != chain.rend(); ++slot) {
                        if (QStringList names = labelsAt(slot->layout, slot->index, naming, above); !names.isEmpty())
                            return names;
                    }
                }
            }
            if (parent == m_page || qobject_cast<const QGroupBox *>(parent))
                break;
            current = parent;
        }
        return {};
    }

    void add(QStringList path, const QString &value, bool secret, const QWidget *named)
    {
        // A label repeating the group's title adds nothing to the path.
        path.removeAll(QString());
        for (qsizetype i = path.size() - 1; i > 0; --i) {
            if (path[i] == path[i - 1])
                path.removeAt(i);
        }
        if (path.isEmpty())
            path << (named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className())
                                                   : named->objectName());
        // Keys stay unique within the page: a repeated path is numbered.
        const int seen = ++m_paths[path.join(QChar(0x1F))];
        if (seen > 1)
            path.last() += QStringLiteral(" (%1)").arg(seen);
        m_out.append({m_caption, path, value, secret || m_secretPage});
    }

    QWidget *m_page;
    QString m_caption;
    bool m_secretPage;
    QList<FieldValue> &m_out;
    QHash<const QWidget *, const QLabel *> m_buddies;
    QSet<const QObject *> m_radioGroups;
    QHash<QString, int> m_paths;
};

} // namespace

QList<FieldValue> fieldsOf(const TFrameProgramacao &frame)
{
    QList<FieldValue> fields;
    const QTabWidget *pager = frame.pager();
    for (int i = 0; i < pager->count(); ++i) {
        ProgramacaoPage *page = frame.pageAt(i);
        if (!page || page->id() == PageId::Comentarios)
            continue;
        // Every field of the password pages is a code or a right of a code.
        const bool secret = page->id() == PageId::Senhas || page->id() == PageId::Senhas4P;
        PageReader(page, plain(pager->tabText(i)), secret, fields).read();
    }
    return fields;
}

// --- ConfigurationReader --------------------------------------------------------------

namespace {

// How many readings the check of the unshown bytes may take when the first
// guess does not hold (a reading of the largest model takes some 100 ms in a
// debug build).
constexpr int kCheckReadings = 16;

} // namespace

struct ConfigurationReader::State {
    std::unique_ptr<TFrameProgramacao> frame;
    EditorRecord record{};
    EditorRecord reference{};
    bool built = false;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    int operatorLevel = 0;

    void prepare(std::uint8_t forModel, std::uint8_t forFirmware, int level)
    {
        if (!frame) {
            frame = std::make_unique<TFrameProgramacao>();
            frame->setObjectName(QStringLiteral("configurationReader"));
            frame->setMessageSink([](const QString &, const QString &) {});
            frame->core().record = &record;
            frame->core().reference = &reference;
        }
        if (built && model == forModel && firmware == forFirmware && operatorLevel == level)
            return;
        ProgramacaoCore &core = frame->core();
        core.model = model = forModel;
        core.firmware = firmware = forFirmware;
        core.operatorLevel = operatorLevel = level;
        frame->IniciaFrame();
        built = true;
    }

    QList<FieldValue> read(const EditorRecord &shown)
    {
        // The frame works on its own copy: loading may bring a value into
        // shape (an hour past 23 reads as 00:00) in the record it shows.
        record = shown;
        reference = shown;
        frame->CarregaPaginas(0);
        frame->core().changed = false;
        frame->core().commentsChanged = false;
        return fieldsOf(*frame);
    }

    // The shown pages, as last read, saved over `base`: what they write is
    // what they show.
    EditorRecord saveShownOver(const EditorRecord &base)
    {
        record = base;
        for (int i = 0; i < frame->pager()->count(); ++i) {
            ProgramacaoPage *page = frame->pageAt(i);
            if (page && page->id() != PageId::Comentarios)
                page->salva();
        }
        return record;
    }

    // How many of `bytes` can be taken from `after` into `before` together
    // and leave every field as `shown` (the fields of `before`); a set that
    // moves a field is halved until the bytes that do are found.
    int unshown(const EditorRecord &before, const EditorRecord &after, const QList<FieldValue> &shown,
                std::span<const int> bytes, int &readings)
    {
        if (bytes.empty() || readings <= 0)
            return 0;
        --readings;
        EditorRecord mixed = before;
        for (int i : bytes)
            mixed[std::size_t(i)] = after[std::size_t(i)];
        if (diffFields(shown, read(mixed)).isEmpty())
            return int(bytes.size());
        if (bytes.size() == 1)
            return 0;
        const std::size_t half = bytes.size() / 2;
        return unshown(before, after, shown, bytes.first(half), readings) +
               unshown(before, after, shown, bytes.subspan(half), readings);
    }
};

ConfigurationReader::ConfigurationReader() : m_state(std::make_unique<State>()) {}

ConfigurationReader::~ConfigurationReader() = default;

QList<FieldValue> ConfigurationReader::fields(std::uint8_t model, std::uint8_t firmware, int operatorLevel,
                                              const EditorRecord &record)
{
    m_state->prepare(model, firmware, operatorLevel);
    return m_state->read(record);
}

ConfigurationReader::Comparison ConfigurationReader::compare(std::uint8_t model, std::uint8_t firmware,
                                                             int operatorLevel, const EditorRecord &before,
                                                             const EditorRecord &after)
{
    Comparison result;
    if (before == after)
        return result;
    State &s = *m_state;
    s.prepare(model, firmware, operatorLevel);
    const QList<FieldValue> fieldsBefore = s.read(before);
    const EditorRecord reverse = s.saveShownOver(after);
    const QList<FieldValue> fieldsAfter = s.read(after);
    const EditorRecord forward = s.saveShownOver(before);
    result.changes = diffFields(fieldsBefore, fieldsAfter);

    // A differing bit that the shown pages of one record, saved over the
    // other, do not carry across is held by no control. A bit carried one
    // way only may be a value the controls bring into shape (shown alike on
    // both sides) or a change they show: those bytes are checked apart.
    std::vector<int> neither;
    std::vector<int> oneWay;
    int differing = 0;
    for (int i = 0; i < kEditorRecordSize; ++i) {
        const auto at = std::size_t(i);
        const int diff = before[at] ^ after[at];
        if (diff == 0)
            continue;
        ++differing;
        const bool notForward = (diff & (forward[at] ^ after[at])) != 0;
        const bool notBack = (diff & (reverse[at] ^ before[at])) != 0;
        if (notForward && notBack)
            neither.push_back(i);
        else if (notForward || notBack)
            oneWay.push_back(i);
    }
    if (result.changes.isEmpty()) {
        // Every field reads the same: no difference is shown.
        result.unshownBytes = differing;
        return result;
    }
    // Mostly the guess holds and one reading settles it.
    std::vector<int> candidates = neither;
    candidates.insert(candidates.end(), oneWay.begin(), oneWay.end());
    int readings = 1;
    result.unshownBytes = s.unshown(before, after, fieldsBefore, candidates, readings);
    if (result.unshownBytes == int(candidates.size()))
        return result;
    // Else the two kinds apart (or the halves of the one there is), each
    // halved again where a field moves.
    readings = kCheckReadings;
    std::span<const int> first(neither);
    std::span<const int> second(oneWay);
    if (first.empty() || second.empty()) {
        const std::span<const int> all(candidates);
        first = all.first(all.size() / 2);
        second = all.subspan(all.size() / 2);
    }
    result.unshownBytes = s.unshown(before, after, fieldsBefore, first, readings) +
                          s.unshown(before, after, fieldsBefore, second, readings);
    return result;
}

} // namespace qel::editor
