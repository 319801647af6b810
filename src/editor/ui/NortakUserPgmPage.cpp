/*
 * Shows a Nortak record's per-user output permissions as two checkbox grids, one for wired and one
 * for wireless outputs, each on its own tab. Both grids are NortakUserPgmModel instances over the
 * single NortakUserTable the page is given. A PermissionGrid constant supplies each grid's names,
 * output count, first column number and the table's getter and setter, so the model code is
 * shared. load copies the reference record, has the table read the permissions and then resets
 * both models. save asks the table to write the permissions back. Operator checks reach the table
 * through setData and come out as the page's changed signal.
 */
#include "editor/ui/NortakUserPgmPage.h"

#include "base/Language.h"
#include "editor/NortakUsers.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/NortakTableModel.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace qel::editor {
namespace {

// What sets the two grids apart.
struct PermissionGrid {
    // objectName names the grid view and captionName the label above it; tab and caption are the
    // source texts translated for the tab title and that label.
    const char *objectName;
    const char *captionName;
    const char *tab;
    const char *caption;
    int outputs;
    // The number the first output's column shows: the wireless outputs carry
    // on after the wired ones.
    int firstNumber;
    // Maps an output number to the array that outputPermission reads from the reference record
    // when a cell is coloured.
    int (*array)(int output);
    // Member pointers into the table: cell reads a row's bit for an output, and setCell writes it
    // and returns false when the table does not accept the change.
    bool (NortakUserTable::*cell)(int row, int output) const;
    bool (NortakUserTable::*setCell)(int row, int output, bool on);
};

// Wired grid: columns 1..WiredOutputs, numbered from 01.
constexpr PermissionGrid kWired = {
    "GridPGMUsuario",
    "lbPGMs",
    QEL_TEXT("PGM"),
    QEL_TEXT("PGMs"),
    NortakUserTable::WiredOutputs,
    1,
    &nortak::wiredOutput,
    &NortakUserTable::wired,
    &NortakUserTable::setWired,
};
// Wireless grid: numbering continues from WiredOutputs + 1, so with 17 wired outputs its first
// column reads 18.
constexpr PermissionGrid kWireless = {
    "GridPGMSemFioUsuario",           "lbPGMsSemFio",
    QEL_TEXT("PGM sem fio"),          QEL_TEXT("PGMs sem fio"),
    NortakUserTable::WirelessOutputs, NortakUserTable::WiredOutputs + 1,
    &nortak::wirelessOutput,          &NortakUserTable::wireless,
    &NortakUserTable::setWireless,
};

// Starting pixel widths of the user column and of each output column, applied once when a sub-page
// is built.
constexpr int kUserWidth = 70;
constexpr int kOutputWidth = 36;

} // namespace

// One permission grid over the table: cells are read from it when drawn and
// checks go through its setters, which refuse "Master".
class NortakUserPgmModel : public NortakTableModel {
public:
    using Page = NortakUserPgmPage;

    NortakUserPgmModel(NortakUserTable &table, const PermissionGrid &grid, QObject *parent)
        : NortakTableModel(table, parent), m_grid(grid)
    {
    }

    // A cell of this grid in the table. The table is named through a local
    // reference: GCC's vptr check takes the member pointer for the object
    // when a base's reference member is used with .* directly.
    bool cell(int row, int output) const
    {
        const NortakUserTable &table = m_table;
        return (table.*m_grid.cell)(row, output);
    }
    bool setCell(int row, int output, bool on)
    {
        NortakUserTable &table = m_table;
        return (table.*m_grid.setCell)(row, output, on);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The grid is flat, so child indexes have no rows; the row count is the table's permission
        // row count, Master included.
        return parent.isValid() ? 0 : m_table.permissionRowCount();
    }
    // Column 0 holds the user caption and output j sits in column j, so the grid has 1 + outputs
    // columns.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1 + m_grid.outputs; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal display texts are supplied; the vertical header is hidden by addSubPage.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
            return {};
        if (section == Page::ColumnUsuario)
            return Translate(QStringLiteral("Usuário"));
        // Output columns show firstNumber + section - 1 padded to two digits: wired column 1 gives
        // "01", and wireless column 3 gives 18 + 3 - 1 = 20.
        return QStringLiteral("%1").arg(m_grid.firstNumber + section - 1, 2, 10, QLatin1Char('0'));
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Row 0 (Master), the user column and every cell in read-only mode get no checkbox the
        // operator can toggle; setData checks this flag to refuse such edits.
        if (!m_readOnly && isUser(index.row()) && index.column() != Page::ColumnUsuario)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // Grid row 0 maps to the table's MasterRow and grid row r to FirstUserRow + r - 1, so
            // the first user comes directly after Master.
            if (column == Page::ColumnUsuario)
                return m_table.rowCaption(row == 0 ? NortakUserTable::MasterRow
                                                   : NortakUserTable::FirstUserRow + row - 1);
            return {};
        case Qt::CheckStateRole:
            if (column == Page::ColumnUsuario)
                return {};
            // Every output cell reports its state, Master's included, so a check is drawn even
            // where it cannot be toggled.
            return cell(row, column) ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            // Master's output cells get the grey the page sets; the user column keeps the default
            // background.
            if (!isUser(row) && column != Page::ColumnUsuario)
                return m_grey;
            return {};
        case Qt::ForegroundRole:
            return sameAsReference(row, column) ? kIgual : kDiferente;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid() || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        const int row = index.row();
        const int output = index.column();
        // The old state is read first, so a click that leaves the bit as it was returns true
        // without signalling an edit.
        const bool before = cell(row, output);
        const bool on = value.toInt() == Qt::Checked;
        // A false return from the table's setter means the change was refused: the view is told
        // nothing and the cell keeps its old check.
        if (!setCell(row, output, on))
            return false;
        if (on != before) {
            emit dataChanged(index, index);
            if (onEdited)
                onEdited();
        }
        return true;
    }

private:
    // Rows 1 .. rowCount() - 1 are users; row 0 is Master.
    bool isUser(int row) const { return row >= 1 && row < rowCount(); }

    // BitGetFontColor: the cell against the bit the reference record keeps
    // for the row's user ("Master" too: a record without its bit differs
    // from what a save writes).
    bool sameAsReference(int row, int column) const
    {
        if (!m_compare || !m_reference || column == Page::ColumnUsuario)
            return true;
        // The grid row is converted to the user number the record uses, and the column to the
        // reference's array, before the two bits are compared.
        const int user = m_table.permissionUser(row);
        return outputPermission(*m_reference, m_grid.array(column), user) == cell(row, column);
    }

    const PermissionGrid &m_grid;
};

namespace {

// A sub-page: the caption over the outputs, then the grid.
QTableView *addSubPage(QTabWidget *tabs, const PermissionGrid &grid, NortakUserPgmModel *model)
{
    auto *page = new QWidget(tabs);
    auto *caption = new QLabel(Translate(QString::fromUtf8(grid.caption)), page);
    caption->setObjectName(QString::fromLatin1(grid.captionName));
    caption->setAlignment(Qt::AlignHCenter);

    auto *view = new QTableView(page);
    view->setObjectName(QString::fromLatin1(grid.objectName));
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers: a cell only changes through the view's checkbox handling, which calls
    // setData with CheckStateRole.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights: the view never measures thousands of rows.
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    // Header sections can still be dragged; the widths below are only where they start.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setColumnWidth(NortakUserPgmPage::ColumnUsuario, kUserWidth);
    for (int c = 1; c <= grid.outputs; ++c)
        view->setColumnWidth(c, kOutputWidth);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(caption);
    layout->addWidget(view, 1);
    tabs->addTab(page, Translate(QString::fromUtf8(grid.tab)));
    return view;
}

} // namespace

NortakUserPgmPage::NortakUserPgmPage(NortakUserTable &table, QWidget *parent) : QWidget(parent), m_table(table)
{
    // The grey for Master's cells is read from this widget's palette once, at construction.
    const QColor grey = palette().color(QPalette::Inactive, QPalette::Mid);
    m_wiredModel = new NortakUserPgmModel(m_table, kWired, this);
    m_wirelessModel = new NortakUserPgmModel(m_table, kWireless, this);
    for (NortakUserPgmModel *model : {m_wiredModel, m_wirelessModel}) {
        model->setGrey(grey);
        // An edit in either grid becomes the page's changed signal.
        model->onEdited = [this] { emit changed(); };
    }

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControlPGMUsuario"));
    m_wiredView = addSubPage(m_tabs, kWired, m_wiredModel);
    m_wirelessView = addSubPage(m_tabs, kWireless, m_wirelessModel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
}

NortakUserPgmPage::~NortakUserPgmPage() = default;

QAbstractItemModel *NortakUserPgmPage::wiredModel() const
{
    return m_wiredModel;
}

QAbstractItemModel *NortakUserPgmPage::wirelessModel() const
{
    return m_wirelessModel;
}

void NortakUserPgmPage::load(const NortakRecord &record, const NortakRecord *reference)
{
    // The reference is copied into the page and the models get only a pointer to that copy, which
    // stays valid until the next load or setReference replaces it.
    m_reference = reference ? std::make_unique<NortakRecord>(*reference) : nullptr;
    // The table reads the permission bits from the record; the models keep no cells of their own,
    // so resetting them afterwards redraws both grids.
    m_table.loadPermissions(record);
    for (NortakUserPgmModel *model : {m_wiredModel, m_wirelessModel}) {
        model->setReference(m_reference.get());
        model->reset();
    }
}

void NortakUserPgmPage::save(NortakRecord &record) const
{
    // The cells live in the table, so the table writes them; the models hold nothing to save.
    m_table.savePermissions(record);
}

void NortakUserPgmPage::usersChanged()
{
    // The cells moved with their users in the table; only the rows are new.
    m_wiredModel->reset();
    m_wirelessModel->reset();
}

void NortakUserPgmPage::setReadOnly(bool on)
{
    // Kept for isReadOnly; each model gets the flag too, because its flags() decides whether a
    // cell is checkable.
    m_readOnly = on;
    m_wiredModel->setReadOnly(on);
    m_wirelessModel->setReadOnly(on);
}

void NortakUserPgmPage::setReference(const NortakRecord *reference)
{
    // Uses the same copy-and-pointer scheme as load, without reloading the cells.
    m_reference = reference ? std::make_unique<NortakRecord>(*reference) : nullptr;
    m_wiredModel->setReference(m_reference.get());
    m_wirelessModel->setReference(m_reference.get());
}

void NortakUserPgmPage::setCompare(bool on)
{
    // The compare flag is kept only in the models.
    m_wiredModel->setCompare(on);
    m_wirelessModel->setCompare(on);
}

} // namespace qel::editor
