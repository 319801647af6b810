#pragma once

#include "editor/NortakRecord.h"
#include "editor/NortakUserTable.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QPushButton;
class QTableView;

namespace qel::editor {

class NortakPasswordModel;

// What "Inserir usuário(s)" gives back: the user numbers start..end (end 0
// or not above start: start alone), each with the same code, expiry and
// rights (the slot of `settings` is not used).
struct NortakInsertRequest {
    int start = 0;
    int end = 0;
    NortakUserRow settings;
};

// What "Remover usuário(s)" gives back: the user numbered start (end 0 or
// below start), or every listed user numbered start..end.
struct NortakRemoveRequest {
    int start = 0;
    int end = 0;
};

// QEL Nortak's "Senhas" page (GridSenhas): the four special codes, then one
// row per panel user, with the user's code, expiry and rights. The rows live
// in a NortakUserTable; the grid is a view over it, so thousands of users
// load without building a cell object each.
class NortakPasswordsPage : public QWidget {
    Q_OBJECT
public:
    // Grid columns: the number, the code, the expiry, then one check-box
    // column per NortakRight in its order.
    static constexpr int ColumnUsuario = 0;
    static constexpr int ColumnSenha = 1;
    static constexpr int ColumnExpira = 2;
    static constexpr int ColumnFirstRight = 3;
    static constexpr int ColumnCount = ColumnFirstRight + static_cast<int>(NortakRightCount);
    static constexpr int rightColumn(NortakRight right) { return ColumnFirstRight + static_cast<int>(right); }

    explicit NortakPasswordsPage(QWidget *parent = nullptr);
    ~NortakPasswordsPage() override;

    // The modal user dialogs, run by "&Novo" and "&Apagar". Nothing (the
    // operator cancelled) changes nothing. `codeDigits` is the length of a
    // user's code in the current mode; `preselected` the number of the
    // selected user.
    std::function<std::optional<NortakInsertRequest>(const QList<int> &existingNumbers, int codeDigits)> askInsert;
    std::function<std::optional<NortakRemoveRequest>(int preselected, const QList<int> &existingNumbers)> askRemove;

    // CarregaPaginaSenhas. `reference`, when given, is copied: cells that
    // differ from it are drawn in red while compare is on.
    void load(const NortakRecord &record, const NortakRecord *reference);
    // SalvaPaginaSenhas.
    void save(NortakRecord &record) const;
    // VerificaPaginaSenhas; the caller shows the message and selects the row.
    std::optional<NortakUserTable::Problem> verify() const;
    // Makes `row` the current row and scrolls to it.
    void selectRow(int row);

    // "Senha com 6 dígitos" switched on Geral 1: codes are padded or cut.
    void setSixDigits(bool on);
    // Read-only: no cell takes an edit or a check, both buttons are off.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // The record the cells are coloured against, copied (null: none).
    void setReference(const NortakRecord *reference);
    // Whether cells are coloured against the reference record.
    void setCompare(bool on);

    // BtnInserirClick and BtnApagarClick; each does nothing while its button
    // is disabled.
    void insertUsers();
    void removeUsers();

    QTableView *view() const { return m_view; }
    QAbstractItemModel *model() const;
    QPushButton *newButton() const { return m_new; }
    QPushButton *removeButton() const { return m_remove; }
    const NortakUserTable &table() const { return m_table; }
    // The table the "PGM de usuário" page shares.
    NortakUserTable &table() { return m_table; }

signals:
    // The operator changed something the record keeps.
    void changed();
    // Users were inserted or removed.
    void usersChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();
    int selectedRow() const;
    // The listed user numbers, as the dialogs take them.
    QList<int> existingNumbers() const;

    NortakUserTable m_table;
    std::unique_ptr<NortakRecord> m_reference;
    NortakPasswordModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_remove = nullptr;
    bool m_readOnly = false;
};

} // namespace qel::editor
