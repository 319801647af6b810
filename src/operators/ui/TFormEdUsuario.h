#pragma once

#include "history/HistoryWriter.h"
#include "operators/OperatorRegister.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;

namespace qel {

// The operator edit window: "Usuário", "Login", "Senha" (masked) and
// "Perfil". Ok closes it only when SalvaEdicao stored the operator.
class TFormEdUsuario : public QDialog {
    Q_OBJECT
public:
    TFormEdUsuario(QSqlDatabase db, HistoryAuthor author, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    // A new operator: empty fields, level "Operador".
    void LimpaTela();
    // An existing one; false (with the message shown) when it cannot be read.
    bool CarregaItem(int codigo);
    // Validates and stores; on failure shows the message and focuses the field.
    bool SalvaEdicao();
    // The code of the operator stored by the last successful save.
    int savedCode() const { return m_savedCode; }

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *loginEdit() const { return m_login; }
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *levelBox() const { return m_level; }

private:
    QSqlDatabase m_db;
    HistoryAuthor m_author;
    Prompter m_prompter;
    int m_codigo = 0;
    int m_savedCode = 0;
    QLineEdit *m_name;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QComboBox *m_level;
};

} // namespace qel
