#pragma once

#include "clients/ClientRegister.h"
#include "clients/ReceiverRegister.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QComboBox;
class QLineEdit;

namespace qel {

// Shows a dialog modally; true when it was closed with Ok. Windows hold one so
// that tests can answer for the operator.
using DialogRunner = std::function<bool(QDialog &dialog)>;
DialogRunner execDialog();

// The phone window: "Telefone" and "Tipo". Ok refuses an empty number.
class TFormEdFone : public QDialog {
    Q_OBJECT
public:
    explicit TFormEdFone(QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    void LimpaTela();
    void CarregaItem(const FoneEntry &fone);
    bool SalvaEdicao();
    FoneEntry fone() const;

    QLineEdit *numberEdit() const { return m_number; }
    QComboBox *kindBox() const { return m_kind; }

private:
    Prompter m_prompter;
    QLineEdit *m_number;
    QComboBox *m_kind;
};

// The IP-receiver window: "Descrição", "Endereço" and "Porta".
class TFormEdRecIP : public QDialog {
    Q_OBJECT
public:
    explicit TFormEdRecIP(QSqlDatabase db, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    void LimpaTela(bool withDefaults);
    bool CarregaItem(int codigo);
    bool SalvaEdicao();
    // The receiver as stored by the last successful save.
    const ReceptorIp &saved() const { return m_saved; }

    QLineEdit *descriptionEdit() const { return m_description; }
    QLineEdit *addressEdit() const { return m_address; }
    QLineEdit *portEdit() const { return m_port; }

private:
    QSqlDatabase m_db;
    Prompter m_prompter;
    int m_codigo = 0;
    ReceptorIp m_saved;
    QLineEdit *m_description;
    QLineEdit *m_address;
    QLineEdit *m_port;
};

} // namespace qel
