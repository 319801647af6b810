/*
 * Builds the frame the panel-user dialogs share: start and end fields, a form that subclasses
 * extend, and Ok and Cancelar. Ok runs the subclass's check() and keeps the validated range before
 * closing with ResultOk. When the check fails, it shows the error message through the prompter and
 * leaves the dialog open. Cancelar and closing the window both end the dialog with ResultCancelar.
 */
#include "online/ui/PanelUserDialog.h"

#include "base/Language.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

PanelUserDialog::PanelUserDialog(const QString &title, QWidget *parent) : QDialog(parent), m_prompter(Prompter::boxes())
{
    setWindowTitle(title);
    m_start = new QLineEdit(this);
    m_start->setMaxLength(4);
    m_end = new QLineEdit(this);
    m_end->setMaxLength(4);
    m_form = new QFormLayout;
    m_form->addRow(TranslateCaption("Usuário inicial"), m_start);
    m_form->addRow(TranslateCaption("Usuário final"), m_end);
    m_ok = new QPushButton(Translate("&Ok"), this);
    m_ok->setDefault(true);
    m_cancelar = new QPushButton(Translate("&Cancelar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &PanelUserDialog::BtnOkClick);
    connect(m_cancelar, &QPushButton::clicked, this, &PanelUserDialog::reject);
}

bool PanelUserDialog::BtnOkClick()
{
    const auto checked = check();
    if (!checked) {
        m_prompter.show(this, captionAviso(), checked.errorMessage());
        return false;
    }
    // The range is stored before done(), so a caller that reads range() after result 1 finds it
    // set.
    m_range = *checked;
    done(ResultOk);
    return true;
}

void PanelUserDialog::reject()
{
    done(ResultCancelar);
}

} // namespace qel
