#pragma once

#include "clients/ui/ClientDialogs.h"
#include "tools/CommSettings.h"
#include "widgets/Prompter.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace qel {

// "Configuração da comunicação": the modem, the direct serial link, the
// longest session and the IP receivers. Ok closes it only when stored.
class TFormConfig : public QDialog {
    Q_OBJECT
public:
    TFormConfig(QSqlDatabase db, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter);
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // Fills both port lists with `ports` (the computer's, by default).
    void LePortasSeriais(const QStringList &ports = qel::LePortasSeriais());
    // Shows the stored settings; false (message shown) when they cannot be read.
    bool CarregaConfig();
    void CarregaItens(int codigo = 0);
    bool SalvaEdicao();
    // What the controls hold.
    MdmConfigEdit edicao() const;

    void novoReceptor();
    void editarReceptor();
    void apagarReceptor();

    QSpinBox *durationBox() const { return m_duracao; }
    QCheckBox *serialBox() const { return m_habSerial; }
    QComboBox *serialPortBox() const { return m_portaSerial; }
    QCheckBox *modemBox() const { return m_habModem; }
    QComboBox *modemPortBox() const { return m_portaModem; }
    QComboBox *makerBox() const { return m_fabrica; }
    QLineEdit *initEdit() const { return m_init; }
    QTableWidget *receiverGrid() const { return m_receivers; }
    TFormEdRecIP &receiverWindow() { return *m_receiverWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enableControls();
    int selectedReceiver() const;

    QSqlDatabase m_db;
    Prompter m_prompter;
    DialogRunner m_runDialog;
    QSpinBox *m_duracao;
    QCheckBox *m_habSerial;
    QComboBox *m_portaSerial;
    QCheckBox *m_habModem;
    QComboBox *m_portaModem;
    QComboBox *m_fabrica;
    QLineEdit *m_init;
    QTableWidget *m_receivers;
    QPushButton *m_edit;
    QPushButton *m_delete;
    TFormEdRecIP *m_receiverWindow;
};

} // namespace qel
