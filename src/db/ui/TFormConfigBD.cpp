/*
 * A dialog with a single field for the computer that runs the database server. The field starts
 * from the stored server setting, and Ok passes the typed text to TMDados::AplicaServidorBD, which
 * tests and stores it. The dialog closes only when that call succeeds; otherwise the error is
 * shown and the dialog stays open.
 */
#include "db/ui/TFormConfigBD.h"

#include "base/Language.h"
#include "base/Settings.h"
#include "db/DatabaseNames.h"
#include "db/TMDados.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

TFormConfigBD::TFormConfigBD(TMDados &dados, QWidget *parent) : QDialog(parent), m_dados(dados)
{
    setWindowTitle(TranslateCaption("Configuração da conexão com o servidor de base de dados"));
    auto *group = new QGroupBox(TranslateCaption(" Conexão com servidor de base de dados "), this);
    auto *label =
        new QLabel(TranslateCaption("Computador em que está instalado o gerenciador de base de dados"), group);
    // The stored setting carries leading backslashes, which AplicaServidorBD adds on save, so they
    // are stripped here and the operator sees only the computer name.
    m_server = new QLineEdit(RemoveBarrasIniciais(settings::bdServer()), group);
    label->setBuddy(m_server);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(label);
    groupLayout->addWidget(m_server);

    auto *buttons = new QDialogButtonBox(this);
    // Kept so okButton() can hand the button out.
    m_ok = buttons->addButton(Translate("&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(Translate("&Cancelar"), QDialogButtonBox::RejectRole);
    // Ok goes through this class's accept override, so the test connection runs before the dialog
    // can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormConfigBD::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // This is the default presenter, and setErrorPresenter can replace it.
    m_presentError = [this](const QString &message) { QMessageBox::critical(this, Translate("Erro"), message); };
}

void TFormConfigBD::accept()
{
    const Status applied = m_dados.AplicaServidorBD(m_server->text());
    // On failure the dialog stays open with the typed name, so the operator can correct it and
    // press Ok again.
    if (!applied) {
        m_presentError(applied.errorMessage());
        return;
    }
    QDialog::accept();
}

} // namespace qel
