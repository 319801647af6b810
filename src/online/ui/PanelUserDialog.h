#pragma once

#include "online/PanelUserChecks.h"
#include "widgets/Prompter.h"

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace qel {

// What the panel-user insertion and removal dialogs share: the start and end
// user fields (4 characters), the list of users the table already has, and an
// "&Ok" that closes with result 1 only when the entry passes the dialog's check;
// otherwise the message is shown in a box titled "Aviso" and the dialog stays.
class PanelUserDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancelar = 2;

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // Decimal texts of the users that exist.
    void setExistingUsers(const QStringList &users) { m_existing = users; }
    const QStringList &existingUsers() const { return m_existing; }

    // After result 1: the validated start and end users (end 0 for one user).
    PanelUserRange range() const { return m_range; }

    QLineEdit *startEdit() const { return m_start; }
    QLineEdit *endEdit() const { return m_end; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelarButton() const { return m_cancelar; }

    // The "&Ok" press; true when the dialog closed with result 1.
    bool BtnOkClick();
    void reject() override;

protected:
    PanelUserDialog(const QString &title, QWidget *parent);
    // The form the subclass adds its rows to, below start and end.
    QFormLayout *form() const { return m_form; }
    // May adjust fields before checking them (a range drops its password).
    virtual Result<PanelUserRange> check() = 0;

private:
    Prompter m_prompter;
    QStringList m_existing;
    PanelUserRange m_range;
    QFormLayout *m_form;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QPushButton *m_ok;
    QPushButton *m_cancelar;
};

} // namespace qel
