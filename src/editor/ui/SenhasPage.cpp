/*
 * Shows a model's access codes in one table and moves them between that table and the record.
 * IniciaPaginaSenhas builds the table from the layout passwordGrid gives for the model: one
 * delegate per editable column kind, and one item per cell, with "N/A" on grey where a cell does
 * not apply. Every other method indexes m_layout and the items it creates, so it must run first.
 * CarregaPaginaSenhas fills the cells through loadPasswordRow, SalvaPaginaSenhas writes each row
 * back through savePasswordRow, and CarregaCoresPaginaSenhas colours each cell by whether its
 * record bytes or bit differ. m_filling is held while the page writes cells itself, so cellChanged
 * marks the frame only for the operator's edits.
 */
#include "editor/ui/SenhasPage.h"

#include "base/Language.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qel::editor {
namespace {

using Kind = PasswordColumnKind;

// "Senha com 6 dígitos" (Geral 1).
constexpr int kOpcoes = 503;
constexpr int kSeisDigitosBit = 4;
// The only characters the code and expiry cell editors accept.
const QString kDigits = QStringLiteral("0123456789");

} // namespace

SenhasPage::SenhasPage(TFrameProgramacao &frame, PageId id) : ProgramacaoPage(frame, id)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QString::fromLatin1(id == PageId::Senhas4P ? "GridSenhas4P" : "GridSenhas"));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid);
    // Every item change reaches cellChanged, including those the page makes while filling;
    // cellChanged tells them apart by m_filling.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { cellChanged(); });
}

bool SenhasPage::sixDigits() const
{
    // Once found, the checkbox gives the operator's unsaved switch. Without it the option comes
    // from the record, where >> binds tighter than &: a byte 0x10 gives (0x10 >> 4) & 1 = 1, six
    // digits.
    if (m_seisDigitos)
        return m_seisDigitos->isChecked();
    return (record()[kOpcoes] >> kSeisDigitosBit & 1) != 0;
}

QString SenhasPage::rowLabel(const PasswordRow &row) const
{
    switch (row.kind) {
    case PasswordRowKind::Special:
        return translated(row.label);
    case PasswordRowKind::Pgm:
        return translated("PGM") + u' ' + QString::number(row.number);
    case PasswordRowKind::User:
        break;
    }
    // User rows count from 1 starting at password::FirstUser and are zero-padded to two digits, so
    // the row numbered FirstUser + 4 reads "05".
    QString label = QStringLiteral("%1").arg(row.number - password::FirstUser + 1, 2, 10, QLatin1Char('0'));
    if (row.pgmAlias != 0)
        label += QStringLiteral(" / ") + translated("PGM") + u' ' + QString::number(row.pgmAlias);
    return label;
}

void SenhasPage::IniciaPaginaSenhas()
{
    // The checkbox is looked up once among the frame's children. The QPointer turns null if it is
    // destroyed, and the lookup then runs again on the next build.
    if (!m_seisDigitos) {
        m_seisDigitos = m_frame.findChild<QAbstractButton *>(QStringLiteral("chkSenhaSeisDigitos"));
        // clicked: the operator's switch only, never a load.
        if (m_seisDigitos)
            connect(m_seisDigitos, &QAbstractButton::clicked, this, [this] { chkSenhaSeisDigitosClick(); });
    }

    m_layout = passwordGrid(model());
    // Each old delegate is detached from its column before it is deleted, so the view never keeps
    // a pointer to a deleted delegate.
    m_filling = true;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        QAbstractItemDelegate *old = m_grid->itemDelegateForColumn(c);
        m_grid->setItemDelegateForColumn(c, nullptr);
        delete old;
    }
    m_grid->clear();
    m_grid->setColumnCount(int(m_layout.columns.size()));
    m_grid->setRowCount(int(m_layout.rows.size()));
    m_grid->setEditTriggers(readOnly() ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                             QAbstractItemView::EditKeyPressed);

    QStringList headers;
    for (size_t c = 0; c < m_layout.columns.size(); ++c) {
        const PasswordColumn &column = m_layout.columns[c];
        headers << translated(column.header);
        // Wide enough for the longest text the column shows, in the
        // operator's language and font.
        int width = column.width;
        for (const char *text : {column.set, column.clear}) {
            if (text)
                width = std::max(width, m_grid->fontMetrics().horizontalAdvance(translated(text)) + 16);
        }
        m_grid->setColumnWidth(int(c), width);
        QAbstractItemDelegate *delegate = nullptr;
        switch (column.kind) {
        case Kind::Senha:
        case Kind::SenhaTemp: {
            // The length follows the option when the cell editor opens.
            auto *codes = new TextCellDelegate(kDigits, 6, m_grid);
            // The lambda reads m_layout and sixDigits() when it is called, so a switch of the
            // checkbox takes effect without the delegates being rebuilt.
            codes->setLimitOf([this](int row) { return rowDigits(m_layout, row, sixDigits()); });
            delegate = codes;
            break;
        }
        case Kind::Expira: {
            auto *hours = new TextCellDelegate(kDigits, 4, m_grid);
            // expiryText is applied to the entered text when editing finishes.
            hours->setFinish(expiryText);
            delegate = hours;
            break;
        }
        case Kind::Choice:
            // The clear text stands for false and the set text for true. rowValues reads a cell
            // back by comparing it with the translated set text.
            delegate = new ChoiceDelegate({translated(column.clear), translated(column.set)}, m_grid);
            break;
        case Kind::Usuario:
        case Kind::Check:
            break;
        }
        if (delegate)
            m_grid->setItemDelegateForColumn(int(c), delegate);
    }
    m_grid->setHorizontalHeaderLabels(headers);

    const QString notApplicable = translated("N/A");
    const QColor grey = palette().color(QPalette::Inactive, QPalette::Mid);
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const Kind kind = m_layout.columns[size_t(c)].kind;
            auto *item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (kind == Kind::Usuario) {
                item->setText(rowLabel(m_layout.rows[size_t(row)]));
            } else if (!cellApplies(m_layout, row, c)) {
                item->setText(notApplicable);
                item->setBackground(grey);
            } else if (cellEditable(m_layout, row, c, readOnly())) {
                // Check cells get a user checkbox and the other kinds an editor. Cells that are
                // not editable stay enabled and selectable only.
                flags |= kind == Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
            }
            if (kind == Kind::Check && cellApplies(m_layout, row, c))
                item->setCheckState(Qt::Checked);
            item->setFlags(flags);
            m_grid->setItem(row, c, item);
        }
    }
    m_filling = false;
}

void SenhasPage::showRow(int row, const PasswordRowValues &values)
{
    for (size_t c = 0; c < m_layout.columns.size(); ++c) {
        // Cells that do not apply keep "N/A" and are neither shown nor read.
        if (!cellApplies(m_layout, row, int(c)))
            continue;
        const PasswordColumn &column = m_layout.columns[c];
        QTableWidgetItem *item = m_grid->item(row, int(c));
        switch (column.kind) {
        case Kind::Senha:
            item->setText(values.code);
            break;
        case Kind::SenhaTemp:
            item->setText(values.temporary);
            break;
        case Kind::Expira:
            item->setText(values.expiry);
            break;
        case Kind::Choice:
            // values.rights is indexed by grid column, so it lines up with m_layout.columns.
            item->setText(translated(values.rights[c] ? column.set : column.clear));
            break;
        case Kind::Check:
            item->setCheckState(values.rights[c] ? Qt::Checked : Qt::Unchecked);
            break;
        case Kind::Usuario:
            break;
        }
    }
}

PasswordRowValues SenhasPage::rowValues(int row) const
{
    PasswordRowValues values;
    // Sized to the column count so any column index is valid. Columns that do not apply, and
    // columns that hold no right, stay false.
    values.rights.assign(m_layout.columns.size(), false);
    for (size_t c = 0; c < m_layout.columns.size(); ++c) {
        if (!cellApplies(m_layout, row, int(c)))
            continue;
        const PasswordColumn &column = m_layout.columns[c];
        const QTableWidgetItem *item = m_grid->item(row, int(c));
        switch (column.kind) {
        case Kind::Senha:
            values.code = item->text();
            break;
        case Kind::SenhaTemp:
            values.temporary = item->text();
            break;
        case Kind::Expira:
            values.expiry = item->text();
            break;
        case Kind::Choice:
            values.rights[c] = item->text() == translated(column.set);
            break;
        case Kind::Check:
            values.rights[c] = item->checkState() == Qt::Checked;
            break;
        case Kind::Usuario:
            break;
        }
    }
    return values;
}

void SenhasPage::CarregaPaginaSenhas()
{
    // Codes are cut or padded by the option the record holds.
    const bool six = (record()[kOpcoes] >> kSeisDigitosBit & 1) != 0;
    m_filling = true;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        showRow(row, loadPasswordRow(record(), m_layout, row, six));
    m_filling = false;
}

void SenhasPage::SalvaPaginaSenhas()
{
    for (int row = 0; row < m_grid->rowCount(); ++row)
        savePasswordRow(record(), m_layout, row, rowValues(row));
}

void SenhasPage::CarregaCoresPaginaSenhas()
{
    m_filling = true;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const PasswordRow &r = m_layout.rows[size_t(row)];
        for (size_t c = 0; c < m_layout.columns.size(); ++c) {
            bool equal = true;
            if (cellApplies(m_layout, row, int(c))) {
                const PasswordColumn &column = m_layout.columns[c];
                // For Choice and Check columns, user u's bit sits at byte column.base + u / 8, bit
                // u % 8. User 11, for example, is base + 1, bit 3.
                const int user = r.number - password::FirstUser;
                switch (column.kind) {
                case Kind::Senha:
                    equal =
                        !core().differs(r.kind == PasswordRowKind::Pgm ? pgmCodeOffset(r.number) : slotOffset(r.number),
                                        password::kSlotSize);
                    break;
                case Kind::SenhaTemp:
                    equal = !core().differs(temporaryOffset(r.number), password::kSlotSize);
                    break;
                case Kind::Expira:
                    equal = !core().differs(expiryOffset(r.number), 2);
                    break;
                case Kind::Choice:
                case Kind::Check:
                    equal = !core().bitDiffers(column.base + user / 8, user % 8);
                    break;
                case Kind::Usuario:
                    break;
                }
            }
            // Every cell is coloured, the label and "N/A" cells included; those keep equal set to
            // true.
            m_grid->item(row, int(c))->setForeground(m_frame.GetFontColor(equal));
        }
    }
    m_filling = false;
}

QString SenhasPage::valida() const
{
    // Before the page is built there is no grid to check, so it reports no error.
    if (!built())
        return {};
    const bool six = sixDigits();
    const int codeColumn = m_layout.columnOf(Kind::Senha);
    // The temporary column is guarded by >= 0, so it may be missing from the layout. The code
    // column is used without that guard.
    const int temporaryColumn = m_layout.columnOf(Kind::SenhaTemp);
    std::vector<PasswordRowCodes> codes;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        PasswordRowCodes rowCodes;
        rowCodes.code = m_grid->item(row, codeColumn)->text();
        if (temporaryColumn >= 0 && cellApplies(m_layout, row, temporaryColumn))
            rowCodes.temporary = m_grid->item(row, temporaryColumn)->text();
        rowCodes.digits = rowDigits(m_layout, row, six);
        codes.push_back(rowCodes);
    }
    // On a failure, the failing row's code cell becomes current so the operator sees it. The
    // message is returned as VerificaPaginaSenhas gives it.
    const PasswordCheck check = VerificaPaginaSenhas(codes, [](const QString &text) { return Translate(text); });
    if (!check.ok())
        m_grid->setCurrentCell(check.row, codeColumn);
    return check.message;
}

void SenhasPage::chkSenhaSeisDigitosClick()
{
    // Only the old grid follows the option at once; "Senhas 4P" cuts or pads
    // its codes when it is next loaded.
    if (id() != PageId::Senhas || !built() || readOnly())
        return;
    // The loop below writes without setting m_filling, so each setText also reaches cellChanged
    // and marks the page again.
    marcaAlterado();
    const bool six = sixDigits();
    const int codeColumn = m_layout.columnOf(Kind::Senha);
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const PasswordRow &r = m_layout.rows[size_t(row)];
        // The ConfigRemota code keeps its length whatever the option says.
        if (r.kind == PasswordRowKind::Special && r.number == password::ConfigRemota)
            continue;
        QTableWidgetItem *item = m_grid->item(row, codeColumn);
        const QString code = item->text().trimmed();
        if (!code.isEmpty())
            item->setText(six ? code.leftJustified(6, u'0') : code.left(4));
    }
}

void SenhasPage::cellChanged()
{
    if (!m_filling)
        marcaAlterado();
}

void SenhasPage::desabilitaEdicao()
{
    // The check and edit flags are cleared on every item; selection still works.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (QTableWidgetItem *item = m_grid->item(row, c))
                item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
        }
    }
}

} // namespace qel::editor
