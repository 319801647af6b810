#pragma once

#include "clients/ClientRegister.h"
#include "clients/ui/ClientDialogs.h"
#include "history/HistoryWriter.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qel {

// The client edit window: groups " Identificação ", " Telefones ",
// " Conexão " and " Senha * ". Ok closes it only when the client was stored.
// The rules live in the client register; the window holds the fields.
class TFormEdCliente : public QDialog {
    Q_OBJECT
public:
    TFormEdCliente(QSqlDatabase db, HistoryAuthor author, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter);
    // How the phone and receiver windows are shown (tests answer for them).
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // A new client.
    void LimpaTela();
    // A stored client; false, with the message shown, when it cannot be read:
    // the edit must not go on (saving would write what was never loaded).
    bool CarregaItem(int codigo);
    bool SalvaEdicao();
    int savedCode() const { return m_savedCode; }

    // What the fields hold, as the register stores it.
    ClienteEdit edicao() const;

    void CarregaFones(const QList<FoneEntry> &fones);
    // Refills the receiver list and selects the receiver `codigo`.
    void AtualizaOpcoesConexao(int codigo);
    void novoFone();
    void editarFone();
    void apagarFone();
    // The model list for a client of model `modelo` (0: a new client).
    void carregaModelos(std::optional<int> modelo);

    QLineEdit *field(const char *label) const;
    QComboBox *stateBox() const { return m_uf; }
    QComboBox *modelBox() const { return m_model; }
    QComboBox *receiverBox() const { return m_receiver; }
    QLineEdit *phoneEdit() const { return m_fone; }
    QLineEdit *hostEdit() const { return m_host; }
    QLineEdit *portEdit() const { return m_port; }
    QLineEdit *accountEdit() const { return m_conta; }
    QLineEdit *macEdit() const { return m_mac; }
    QCheckBox *companyBox() const { return m_usaEmpresa; }
    QLineEdit *companyEdit() const { return m_empresa; }
    QCheckBox *autoDownloadBox() const { return m_autoBaixar; }
    QLineEdit *currentPasswordEdit() const { return m_senhaAtual; }
    QLineEdit *newPasswordEdit() const { return m_novaSenha; }
    QLineEdit *confirmationEdit() const { return m_confirmacao; }
    QTableWidget *phoneGrid() const { return m_fones; }
    TFormEdFone &phoneWindow() { return *m_foneWindow; }
    TFormEdRecIP &receiverWindow() { return *m_receiverWindow; }

private:
    void aplicaModelo();
    void receiverChosen(int index);
    void setPhoneRow(int row, const FoneEntry &fone);

    QSqlDatabase m_db;
    HistoryAuthor m_author;
    Prompter m_prompter;
    DialogRunner m_runDialog;
    int m_codigo = 0;
    int m_savedCode = 0;
    QString m_senhaGuardada;
    bool m_filling = false;
    QList<std::pair<const char *, QLineEdit *>> m_texts;
    QComboBox *m_uf;
    QComboBox *m_model;
    QLineEdit *m_fone;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QComboBox *m_receiver;
    QLineEdit *m_conta;
    QCheckBox *m_usaEmpresa;
    QLineEdit *m_empresa;
    QCheckBox *m_autoBaixar;
    QLineEdit *m_mac;
    QLineEdit *m_senhaAtual;
    QLineEdit *m_novaSenha;
    QLineEdit *m_confirmacao;
    QTableWidget *m_fones;
    TFormEdFone *m_foneWindow;
    TFormEdRecIP *m_receiverWindow;
};

} // namespace qel
