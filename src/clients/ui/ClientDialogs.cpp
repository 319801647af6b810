/*
 * Two small modal editors built on QDialog: one for a phone entry and one for an IP receiver. Each
 * lays out its fields with layOutFormWithOkCancel and accepts only when its SalvaEdicao passes.
 * The phone editor only validates its fields, while the receiver editor stores through
 * salvaReceptor and keeps the stored result for the caller in saved(). Messages go through the
 * Prompter, which setPrompter can replace. execDialog supplies the default runner used to show
 * these dialogs.
 */
#include "clients/ui/ClientDialogs.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "widgets/Forms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace qel {

DialogRunner execDialog()
{
    // True only for Accepted, so Cancel, Escape and closing the window all read as false.
    return [](QDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
}

TFormEdFone::TFormEdFone(QWidget *parent) : QDialog(parent), m_prompter(Prompter::boxes())
{
    setWindowTitle(TranslateCaption("Edição de telefone"));
    m_number = new QLineEdit(this);
    m_number->setMaxLength(client_length::Fone);
    m_kind = new QComboBox(this);
    for (int kind = phone_kind::Residencial; kind <= phone_kind::Celular; ++kind)
        m_kind->addItem(PhoneKindName(kind));
    auto *form = new QFormLayout;
    form->addRow(TranslateCaption("Telefone"), m_number);
    form->addRow(TranslateCaption("Tipo"), m_kind);
    QPushButton *ok = layOutFormWithOkCancel(this, form);
    // Ok is wired by hand so that a refused edit leaves the dialog open with the message shown.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SalvaEdicao())
            accept();
    });
    LimpaTela();
}

void TFormEdFone::LimpaTela()
{
    m_number->clear();
    m_kind->setCurrentIndex(phone_kind::Residencial);
}

void TFormEdFone::CarregaItem(const FoneEntry &fone)
{
    m_number->setText(fone.numero);
    // Kinds outside 0..2 are pulled to the nearest end so that a bad stored value still shows an
    // item; for example, 7 selects index 2.
    m_kind->setCurrentIndex(std::clamp(fone.tipo, 0, 2));
}

bool TFormEdFone::SalvaEdicao()
{
    if (m_number->text().trimmed().isEmpty()) {
        m_prompter.show(this, captionErro(), Translate("Informe o número do telefone"));
        m_number->setFocus();
        return false;
    }
    return true;
}

FoneEntry TFormEdFone::fone() const
{
    // The combo index is the kind, matching the order in which items were added, from Residencial
    // to Celular.
    return FoneEntry{m_number->text().trimmed(), m_kind->currentIndex()};
}

TFormEdRecIP::TFormEdRecIP(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_prompter(Prompter::boxes())
{
    setWindowTitle(TranslateCaption("Edição de receptor IP"));
    m_description = new QLineEdit(this);
    m_description->setMaxLength(kReceiverDescriptionLength);
    m_address = new QLineEdit(this);
    m_address->setMaxLength(kReceiverAddressLength);
    m_port = new QLineEdit(this);
    m_port->setMaxLength(kReceiverPortDigits);
    // Digits only, up to five. Values above 65535, such as 99999, pass here and are refused later
    // by salvaReceptor.
    m_port->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kReceiverPortDigits)), m_port));
    auto *form = new QFormLayout;
    form->addRow(TranslateCaption("Descrição"), m_description);
    form->addRow(TranslateCaption("Endereço"), m_address);
    form->addRow(TranslateCaption("Porta"), m_port);
    QPushButton *ok = layOutFormWithOkCancel(this, form);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SalvaEdicao())
            accept();
    });
    LimpaTela(false);
}

void TFormEdRecIP::LimpaTela(bool withDefaults)
{
    const ReceptorIp fresh = receptorPadrao(withDefaults);
    // Clearing the code makes the next save insert a new receiver.
    m_codigo = 0;
    m_description->setText(fresh.descricao);
    m_address->setText(fresh.endereco);
    m_port->setText(QString::number(fresh.porta));
}

bool TFormEdRecIP::CarregaItem(int codigo)
{
    auto loaded = carregaReceptor(m_db, codigo);
    if (!loaded) {
        m_prompter.show(this, captionErro(), loaded.errorMessage());
        return false;
    }
    m_codigo = codigo;
    m_description->setText(loaded->descricao);
    m_address->setText(loaded->endereco);
    m_port->setText(QString::number(loaded->porta));
    return true;
}

bool TFormEdRecIP::SalvaEdicao()
{
    // An empty port converts to 0, which salvaReceptor rejects as out of range.
    const ReceptorIp edit{m_codigo, m_description->text(), m_address->text(), m_port->text().trimmed().toInt()};
    auto saved = salvaReceptor(m_db, edit);
    if (!saved) {
        m_prompter.show(this, captionErro(), saved.errorMessage());
        return false;
    }
    // saved() gets the trimmed text and the stored code, for example the generated key of a new
    // receiver, which the caller then adds to its list.
    m_saved = edit;
    m_saved.codigo = *saved;
    m_saved.descricao = m_saved.descricao.trimmed();
    m_saved.endereco = m_saved.endereco.trimmed();
    return true;
}

} // namespace qel
