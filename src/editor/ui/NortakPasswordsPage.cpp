/*
 * Builds the Senhas page: a QTableView over NortakPasswordModel, which reads each cell straight
 * from the page's NortakUserTable and sends every edit through that table's setters. Novo and
 * Apagar buttons run the askInsert and askRemove hooks. The page keeps its own copy of the
 * reference record and hands the model a pointer to that copy, so colouring does not depend on the
 * caller's record staying alive. Inserting or removing users resets the model, reselects a row,
 * refreshes the buttons and emits changed and usersChanged. A cell edit emits changed only when a
 * row really changed. The Insert and Delete keys on the grid run the same two actions.
 */
#include "editor/ui/NortakPasswordsPage.h"

#include "base/Language.h"
#include "editor/NortakUsers.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/NortakTableModel.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace qel::editor {
namespace {

// Characters the code and expiry cell editors accept.
const QString kDigits = QStringLiteral("0123456789");
// An expiry cell takes four digits; the table clamps to MaxExpiry.
constexpr int kExpiryDigits = 4;

// One header row: the partition columns carry their letter in the caption.
constexpr std::array<const char *, NortakPasswordsPage::ColumnCount> kHeaders = {
    QEL_TEXT("Usuário"),           QEL_TEXT("Senha"),      QEL_TEXT("Expira horas"), QEL_TEXT("Permite Ativar"),
    QEL_TEXT("Permite Desativar"), QEL_TEXT("Bypass"),     QEL_TEXT("Stay"),         QEL_TEXT("Ronda"),
    QEL_TEXT("Partição A"),        QEL_TEXT("Partição B"), QEL_TEXT("Partição C"),   QEL_TEXT("Partição D"),
    QEL_TEXT("Partição E"),        QEL_TEXT("Partição F"), QEL_TEXT("Partição G"),   QEL_TEXT("Partição H"),
    QEL_TEXT("Permanente"),
};

// Starting pixel widths, one per column in kHeaders order; the operator may still resize them.
constexpr std::array<int, NortakPasswordsPage::ColumnCount> kWidths = {85, 60, 100, 95, 110, 60, 50, 50, 75,
                                                                       75, 75, 75,  75, 75,  75, 75, 80};

// Also true for an empty string, so a cleared expiry cell parses as 0 hours.
bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// The table as a grid: cells are read from the rows when drawn, and edits go
// through the table's own checks.
class NortakPasswordModel : public NortakTableModel {
public:
    using Page = NortakPasswordsPage;

    NortakPasswordModel(NortakUserTable &table, QObject *parent) : NortakTableModel(table, parent) {}

    // Repaints a whole column after a change the model cannot report cell by cell, such as the
    // code length switching. With no rows there is no valid index range to report.
    void refreshColumn(int column)
    {
        if (rowCount() > 0)
            emit dataChanged(index(0, column), index(rowCount() - 1, column));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: only the invisible root has children, one per table row.
        return parent.isValid() ? 0 : static_cast<int>(m_table.rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Page::ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only column captions exist; the page hides the vertical header.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Page::ColumnCount)
            return {};
        return Translate(QString::fromUtf8(kHeaders[static_cast<std::size_t>(section)]));
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_readOnly)
            return flags;
        const int column = index.column();
        // Any row may have its code edited. Only user rows also take an expiry and right check
        // boxes. In read-only mode, cells stay selectable but take neither.
        if (column == Page::ColumnSenha || (isUser(index.row()) && column == Page::ColumnExpira))
            flags |= Qt::ItemIsEditable;
        else if (isUser(index.row()) && column >= Page::ColumnFirstRight)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        const int column = index.column();
        // The row is read from the table on every call, so nothing is cached per cell.
        const NortakUserRow &r = m_table.rows()[static_cast<std::size_t>(row)];
        const bool user = isUser(row);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == Page::ColumnUsuario)
                return m_table.rowCaption(row);
            if (column == Page::ColumnSenha)
                return r.code;
            if (column == Page::ColumnExpira && user)
                return QString::number(r.expiryHours);
            return {};
        case Qt::CheckStateRole:
            // Columns before the rights have no check box.
            if (column < Page::ColumnFirstRight)
                return {};
            // The special codes hold every right.
            return !user || r.rights[static_cast<std::size_t>(column - Page::ColumnFirstRight)] ? Qt::Checked
                                                                                                : Qt::Unchecked;
        case Qt::BackgroundRole:
            // Special rows have no expiry or rights of their own, so those cells are greyed.
            if (!user && column >= Page::ColumnExpira)
                return m_grey;
            return {};
        case Qt::ForegroundRole:
            // Text colour is the only difference marker: red when the cell's value differs from
            // what the reference record holds for that slot.
            return sameAsReference(row, column) ? kIgual : kDiferente;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Checking flags here makes a read-only model, or a cell without an editor, reject
        // programmatic writes too, not just clicks.
        if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return false;
        const int row = index.row();
        const int column = index.column();
        // A copy of the row taken before the edit lets the model tell a real change from one the
        // table accepted without altering anything.
        const NortakUserRow before = m_table.rows()[static_cast<std::size_t>(row)];
        bool accepted = false;
        if (column == Page::ColumnSenha && role == Qt::EditRole) {
            // The table decides whether the code is acceptable; a false result leaves the cell as
            // it was.
            accepted = m_table.setCode(row, value.toString());
        } else if (column == Page::ColumnExpira && role == Qt::EditRole) {
            const QString text = value.toString().trimmed();
            if (allDigits(text)) {
                // Past nine digits the number would not fit; it is above the
                // limit anyway.
                const int hours = text.size() > 9 ? NortakUserTable::MaxExpiry : text.toInt();
                // For example, "0012" reaches setExpiry as 12; text with any non-digit, such as
                // "12h", is refused before the table sees it.
                accepted = m_table.setExpiry(row, hours);
            }
        } else if (column >= Page::ColumnFirstRight && role == Qt::CheckStateRole) {
            // Any value other than Qt::Checked clears the right.
            const bool on = value.toInt() == Qt::Checked;
            accepted = m_table.setRight(row, column - Page::ColumnFirstRight, on);
        }
        if (!accepted)
            return false;
        // Only an actual change repaints and notifies, so retyping the same code does not mark the
        // record changed.
        if (!(m_table.rows()[static_cast<std::size_t>(row)] == before)) {
            emit dataChanged(index, index);
            if (onEdited)
                onEdited();
        }
        return true;
    }

private:
    // Rows below FirstUserRow are the special codes.
    bool isUser(int row) const { return row >= NortakUserTable::FirstUserRow && row < rowCount(); }

    // GetFontColor and BitGetFontColor: what the cell holds against what the
    // reference record stores for it.
    bool sameAsReference(int row, int column) const
    {
        // With compare off, no reference, or the caption column, a cell always shows as equal.
        if (!m_compare || !m_reference || column == Page::ColumnUsuario)
            return true;
        const NortakUserRow &r = m_table.rows()[static_cast<std::size_t>(row)];
        if (column == Page::ColumnSenha)
            return slotCode(*m_reference, r.slot, m_table.codeDigits(row)) == r.code;
        if (!isUser(row))
            return true;
        if (column == Page::ColumnExpira)
            return userExpiry(*m_reference, r.slot) == r.expiryHours;
        const int right = column - Page::ColumnFirstRight;
        // The column's right index selects the record's array for that right, read at the user's
        // slot.
        return passwordRight(*m_reference, nortakRightArray(right), r.slot) ==
               r.rights[static_cast<std::size_t>(right)];
    }
};

NortakPasswordsPage::NortakPasswordsPage(QWidget *parent) : QWidget(parent)
{
    // The model holds a reference to m_table, which lives as long as the page.
    m_model = new NortakPasswordModel(m_table, this);
    // Greyed special-row cells use the palette's inactive mid colour, taken once here.
    m_model->setGrey(palette().color(QPalette::Inactive, QPalette::Mid));
    // Edits made through the model surface as the page's changed signal.
    m_model->onEdited = [this] { emit changed(); };

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("GridSenhas"));
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    // Fixed row heights: the view never measures thousands of rows.
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < ColumnCount; ++c)
        m_view->setColumnWidth(c, kWidths[static_cast<std::size_t>(c)]);
    // The page filters the view's key presses so that Insert and Delete run the button actions.
    m_view->installEventFilter(this);

    // The code's length follows the row and the six-digit mode when the cell
    // editor opens.
    auto *codes = new TextCellDelegate(kDigits, 6, m_view);
    // The limit is asked for each time an editor opens, so every row and the current digit mode
    // get their own code length.
    codes->setLimitOf([this](int row) { return m_table.codeDigits(row); });
    m_view->setItemDelegateForColumn(ColumnSenha, codes);
    // Expiry editor: digits only, at most kExpiryDigits, so 9999 is the longest text it types.
    m_view->setItemDelegateForColumn(ColumnExpira, new TextCellDelegate(kDigits, kExpiryDigits, m_view));

    m_new = new QPushButton(Translate(QStringLiteral("&Novo")), this);
    m_new->setObjectName(QStringLiteral("BtnInserir"));
    m_remove = new QPushButton(Translate(QStringLiteral("&Apagar")), this);
    m_remove->setObjectName(QStringLiteral("BtnApagar"));
    connect(m_new, &QPushButton::clicked, this, [this] { insertUsers(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeUsers(); });
    // Remove depends on the current row being a user row, so the buttons are refreshed whenever
    // the current cell moves or the rows are rebuilt.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateButtons(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    // Sets the enabled state before any load.
    updateButtons();
}

NortakPasswordsPage::~NortakPasswordsPage() = default;

QAbstractItemModel *NortakPasswordsPage::model() const
{
    return m_model;
}

void NortakPasswordsPage::load(const NortakRecord &record, const NortakRecord *reference)
{
    // The reference is copied before the table loads and the model resets, so the first repaint
    // already compares with the new reference.
    m_reference = reference ? std::make_unique<NortakRecord>(*reference) : nullptr;
    m_model->setReference(m_reference.get());
    m_table.load(record);
    // A full reset, because the row count may change with the record's users.
    m_model->reset();
}

void NortakPasswordsPage::save(NortakRecord &record) const
{
    m_table.save(record);
}

std::optional<NortakUserTable::Problem> NortakPasswordsPage::verify() const
{
    return m_table.verify();
}

void NortakPasswordsPage::selectRow(int row)
{
    // Out-of-range rows, including the -1 that selectedRow gives for no selection, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, ColumnSenha);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void NortakPasswordsPage::setSixDigits(bool on)
{
    // No-op when the mode is unchanged, so no changed signal is sent.
    if (m_table.sixDigits() == on)
        return;
    m_table.setSixDigits(on);
    // The table pads or cuts the codes, so the whole code column is repainted and the record
    // counts as changed.
    m_model->refreshColumn(ColumnSenha);
    emit changed();
}

void NortakPasswordsPage::setReadOnly(bool on)
{
    m_readOnly = on;
    // Both edit triggers and model flags switch: the triggers stop editors opening, the flags stop
    // check-box clicks and setData.
    m_view->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                     QAbstractItemView::EditKeyPressed);
    m_model->setReadOnly(on);
    updateButtons();
}

void NortakPasswordsPage::setReference(const NortakRecord *reference)
{
    // Copied as in load, so the caller's record may change or go away afterwards.
    m_reference = reference ? std::make_unique<NortakRecord>(*reference) : nullptr;
    m_model->setReference(m_reference.get());
}

void NortakPasswordsPage::setCompare(bool on)
{
    m_model->setCompare(on);
}

int NortakPasswordsPage::selectedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    // -1 when the view has no current cell.
    return current.isValid() ? current.row() : -1;
}

QList<int> NortakPasswordsPage::existingNumbers() const
{
    const std::vector<int> numbers = m_table.userNumbers();
    return QList<int>(numbers.begin(), numbers.end());
}

void NortakPasswordsPage::updateButtons()
{
    // The table decides whether there is room to insert or anything to remove; read-only overrides
    // both.
    m_new->setEnabled(!m_readOnly && m_table.canInsert());
    m_remove->setEnabled(!m_readOnly && m_table.canRemove() && selectedRow() >= NortakUserTable::FirstUserRow);
}

void NortakPasswordsPage::insertUsers()
{
    // The enabled check also stops the Insert key in read-only mode or when the table cannot take
    // more. Without a dialog hook, nothing happens.
    if (!m_new->isEnabled() || !askInsert)
        return;
    const QList<int> before = existingNumbers();
    // The dialog may outlive the page.
    const QPointer<NortakPasswordsPage> self(this);
    // The dialog gets the code length of the current mode: 6 in six-digit mode, else 4.
    const std::optional<NortakInsertRequest> request = askInsert(before, m_table.sixDigits() ? 6 : 4);
    if (!self || !request)
        return;
    // If nothing was inserted, the view, buttons and signals are left untouched.
    if (m_table.insertUsers(request->start, request->end, request->settings) == 0)
        return;
    m_model->reset();
    // The last one added: the highest number of the range that was not
    // listed before.
    const int last = std::max(request->start, request->end);
    // Example: with users 1, 2 and 5 listed and a request for 1..6, the loop starts at 6, which is
    // new, and selects it. A request of 5..0 gives last 5, which was already listed, so nothing is
    // selected.
    for (int user = last; user >= request->start; --user) {
        if (!before.contains(user) && m_table.rowOf(user) >= 0) {
            selectRow(m_table.rowOf(user));
            break;
        }
    }
    updateButtons();
    emit changed();
    emit usersChanged();
}

void NortakPasswordsPage::removeUsers()
{
    const int row = selectedRow();
    // Needs an enabled button, a dialog hook and a user row; special rows cannot be removed.
    if (!m_remove->isEnabled() || !askRemove || row < NortakUserTable::FirstUserRow)
        return;
    const QPointer<NortakPasswordsPage> self(this);
    const std::optional<NortakRemoveRequest> request =
        askRemove(m_table.rows()[static_cast<std::size_t>(row)].slot, existingNumbers());
    if (!self || !request)
        return;
    if (m_table.removeUsers(request->start, request->end) == 0)
        return;
    m_model->reset();
    // The row that took the removed row's place, else the last user.
    if (m_table.userCount() > 0)
        selectRow(std::min(row, m_model->rowCount() - 1));
    updateButtons();
    emit changed();
    emit usersChanged();
}

bool NortakPasswordsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the view are taken; every other event goes on to QWidget.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            insertUsers();
            // Returning true consumes the key, so the view does not also handle it.
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeUsers();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qel::editor
