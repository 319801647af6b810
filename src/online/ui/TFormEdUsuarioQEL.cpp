/*
 * Insertion dialog: it extends the shared form with a password, an expiry and a grid of permission
 * and partition boxes, and newUsers() gathers them once the dialog closes with result 1. A
 * non-empty end field, as panelUserEndGiven judges it, turns the entry into a range, which clears
 * and disables the password. check() applies that rule again before validating, so newUsers()
 * reports an empty password for a range.
 */
#include "online/ui/TFormEdUsuarioQEL.h"

#include "base/Language.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>

namespace qel {

TFormEdUsuarioQEL::TFormEdUsuarioQEL(QWidget *parent) : PanelUserDialog(TranslateCaption("Inserir usuário(s)"), parent)
{
    m_senha = new QLineEdit(this);
    m_senha->setEchoMode(QLineEdit::Password);
    m_expira = new QLineEdit(this);
    m_expira->setMaxLength(4);
    m_expira->setText(QStringLiteral("0   "));
    form()->addRow(TranslateCaption("Senha"), m_senha);
    form()->addRow(TranslateCaption("Expira (horas)"), m_expira);

    m_permiteAtivar = new QCheckBox(TranslateCaption("Permite Ativar"), this);
    m_permiteDesativar = new QCheckBox(TranslateCaption("Permite Desativar"), this);
    m_bypass = new QCheckBox(TranslateCaption("Bypass"), this);
    m_stay = new QCheckBox(TranslateCaption("Stay"), this);
    m_ronda = new QCheckBox(TranslateCaption("Ronda"), this);
    m_permanente = new QCheckBox(TranslateCaption("Permanente"), this);
    static constexpr const char *kParticoes[] = {QEL_TEXT("Partição A"), QEL_TEXT("Partição B"), QEL_TEXT("Partição C"),
                                                 QEL_TEXT("Partição D"), QEL_TEXT("Partição E"), QEL_TEXT("Partição F"),
                                                 QEL_TEXT("Partição G"), QEL_TEXT("Partição H")};
    auto *boxes = new QGridLayout;
    boxes->addWidget(m_permiteAtivar, 0, 0);
    boxes->addWidget(m_permiteDesativar, 1, 0);
    boxes->addWidget(m_bypass, 2, 0);
    boxes->addWidget(m_stay, 3, 0);
    boxes->addWidget(m_ronda, 4, 0);
    boxes->addWidget(m_permanente, 5, 0);
    // Partitions A to D fill column 1 and E to H fill column 2, four rows each. For example, index
    // 5 (Partição F) goes to row 1 of column 2.
    for (int index = 0; index < 8; ++index) {
        m_particoes[index] = new QCheckBox(TranslateCaption(QString::fromUtf8(kParticoes[index])), this);
        boxes->addWidget(m_particoes[index], index % 4, 1 + index / 4);
    }
    form()->addRow(boxes);

    // Leaving the end field with a user in it makes a range; emptying it
    // makes a single user again, who may have a password.
    connect(endEdit(), &QLineEdit::editingFinished, this, &TFormEdUsuarioQEL::endChanged);
    // textChanged only ever re-enables the password. Clearing and disabling it wait for
    // editingFinished, so while the end field is being typed in, the password stays as it was.
    connect(endEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!panelUserEndGiven(text))
            m_senha->setEnabled(true);
    });
}

void TFormEdUsuarioQEL::setSenhaMask(const QString &mask)
{
    m_senha->setInputMask(mask);
}

void TFormEdUsuarioQEL::endChanged()
{
    const bool range = panelUserEndGiven(endEdit()->text());
    if (range)
        m_senha->clear();
    m_senha->setEnabled(!range);
}

Result<PanelUserRange> TFormEdUsuarioQEL::check()
{
    // Applied again before validating, so the password field's state matches the end field
    // whatever order the edits came in.
    endChanged();
    return checkPanelUserInsertion(startEdit()->text(), endEdit()->text(), existingUsers());
}

NewPanelUsers TFormEdUsuarioQEL::newUsers() const
{
    NewPanelUsers users;
    users.range = range();
    // A disabled password field means a range, so its text is not read. A single user's password
    // is trimmed of spaces.
    users.senha = m_senha->isEnabled() ? m_senha->text().trimmed() : QString();
    users.expira = m_expira->text();
    users.permiteAtivar = m_permiteAtivar->isChecked();
    users.permiteDesativar = m_permiteDesativar->isChecked();
    users.bypass = m_bypass->isChecked();
    users.stay = m_stay->isChecked();
    users.ronda = m_ronda->isChecked();
    for (int index = 0; index < 8; ++index)
        users.particoes[index] = m_particoes[index]->isChecked();
    users.permanente = m_permanente->isChecked();
    return users;
}

} // namespace qel
