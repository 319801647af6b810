#pragma once

#include "online/ui/PanelUserDialog.h"

namespace qel {

// "Remover usuário(s)": the user, or range of users, to take out of the panel's
// user table; every one named must exist.
class TFormDelUsuarioQEL : public PanelUserDialog {
    Q_OBJECT
public:
    explicit TFormDelUsuarioQEL(QWidget *parent = nullptr);
    // Prefills the start field with the user selected in the table.
    void setStartUser(int user);

protected:
    Result<PanelUserRange> check() override;
};

} // namespace qel
