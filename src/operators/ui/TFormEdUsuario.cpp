/*
 * Edits one operator record in a dialog: LimpaTela prepares a new operator with m_codigo 0,
 * CarregaItem fills the fields from an existing one, and Ok runs SalvaEdicao. SalvaEdicao hands
 * the fields and m_author to qel::SalvaEdicao and the dialog accepts only when that succeeds. The
 * combo box holds levels 1 to 4 at indexes 0 to 3, so every conversion between them adds or
 * subtracts one. Errors go through m_prompter, and a failed save moves the focus to the field its
 * fault code names.
 */
#include "operators/ui/TFormEdUsuario.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "widgets/Forms.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

TFormEdUsuario::TFormEdUsuario(QSqlDatabase db, HistoryAuthor author, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_author(author), m_prompter(Prompter::boxes())
{
    setWindowTitle(TranslateCaption("Edição de usuário"));
    m_name = new QLineEdit(this);
    m_name->setMaxLength(kOperatorNameLength);
    m_login = newCredentialEdit(kOperatorLoginLength, false, this);
    m_password = newCredentialEdit(kOperatorPasswordLength, true, this);
    m_level = new QComboBox(this);
    for (int level = 1; level <= 4; ++level)
        m_level->addItem(OperatorLevelName(level));
    auto *form = new QFormLayout;
    form->addRow(TranslateCaption("Usuário"), m_name);
    form->addRow(TranslateCaption("Login"), m_login);
    form->addRow(TranslateCaption("Senha"), m_password);
    form->addRow(TranslateCaption("Perfil"), m_level);
    QPushButton *ok = layOutFormWithOkCancel(this, form);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SalvaEdicao())
            accept();
    });
    LimpaTela();
}

void TFormEdUsuario::LimpaTela()
{
    // Code 0 goes into the OperatorEdit built by SalvaEdicao for a record started here.
    m_codigo = 0;
    m_name->clear();
    m_login->clear();
    m_password->clear();
    // Index is level minus one, so the default level operator_level::Operador is selected.
    m_level->setCurrentIndex(operator_level::Operador - 1);
    m_name->setFocus();
}

bool TFormEdUsuario::CarregaItem(int codigo)
{
    // On a failed read m_codigo and the fields keep whatever they held before.
    auto loaded = qel::CarregaItem(m_db, codigo);
    if (!loaded) {
        m_prompter.show(this, captionErro(), loaded.errorMessage());
        return false;
    }
    m_codigo = codigo;
    m_name->setText(loaded->nome);
    m_login->setText(loaded->login);
    m_password->setText(loaded->senha);
    // A stored level outside 1..4 is clamped before it becomes an index: 0 shows level 1 (index
    // 0), 7 shows level 4 (index 3).
    m_level->setCurrentIndex(std::clamp(loaded->perfil, 1, 4) - 1);
    m_name->setFocus();
    return true;
}

bool TFormEdUsuario::SalvaEdicao()
{
    const OperatorEdit edit{m_codigo, m_name->text(), m_login->text(), m_password->text(), m_level->currentIndex() + 1};
    auto saved = qel::SalvaEdicao(m_db, m_author, edit);
    if (saved) {
        // Kept for savedCode(), which the operator list reads to reselect the stored row.
        m_savedCode = *saved;
        return true;
    }
    m_prompter.show(this, captionErro(), saved.errorMessage());
    QWidget *field = nullptr;
    switch (saved.error().code) {
    case FaultNome:
        field = m_name;
        break;
    case FaultLogin:
    case FaultLoginEmUso:
        field = m_login;
        break;
    case FaultSenha:
        field = m_password;
        break;
    case FaultUltimoAdministrador:
        field = m_level;
        break;
    // Any other fault only shows the message and leaves the focus where it was.
    default:
        break;
    }
    if (field)
        field->setFocus();
    return false;
}

} // namespace qel
