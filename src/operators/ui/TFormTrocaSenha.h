#pragma once

#include "widgets/Prompter.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace qel {

// The change-password window: "Nova senha" and "Confirmação senha". Ok is
// taken only when both are equal (otherwise nothing happens) and the new
// password has at least 4 characters.
class TFormTrocaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrocaSenha(QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    static std::optional<QString> ask(QWidget *parent);

    QString novaSenha() const;
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    // The Ok button's check.
    void confirmar();

private:
    Prompter m_prompter;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

} // namespace qel
