/*
 * Client editor dialog that gathers identification text fields, phones, connection settings and
 * password into a ClienteEdit, and stores it through qel::SalvaEdicao. Identification edits are
 * created from clientTextFields and kept with their labels in m_texts. Loading and edicao() walk
 * that list to copy values between the form and the record by member pointer. Phones and receivers
 * are edited in child dialogs run through m_runDialog. The model combo decides through
 * aplicaModelo which connection fields are enabled. m_filling marks changes the code makes to the
 * model and receiver combos so that their change handlers do not react. LimpaTela prepares a new
 * client and CarregaItem an existing one.
 */
#include "clients/ui/TFormEdCliente.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "widgets/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {
namespace {

// Receiver list entries before the receivers themselves.
constexpr int kNoReceiver = 0;
// Both fixed entries carry 0 as data, so a real receiver is recognised by its index, never by its
// data alone.
constexpr int kNewReceiver = 1;
// The width of the identification fields, in average characters.
constexpr int kIdentityFieldChars = 40;

// Password edits hide their text and are capped at the stored length.
QLineEdit *maskedPassword(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(client_length::Senha);
    return edit;
}

} // namespace

TFormEdCliente::TFormEdCliente(QSqlDatabase db, HistoryAuthor author, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_author(author), m_prompter(Prompter::boxes()), m_runDialog(execDialog()),
      m_foneWindow(new TFormEdFone(this)), m_receiverWindow(new TFormEdRecIP(m_db, this))
{
    setWindowTitle(TranslateCaption("Edição de cliente"));

    // Identification.
    auto *identity = new QGroupBox(TranslateCaption(" Identificação "), this);
    auto *identityForm = new QFormLayout(identity);
    for (const ClientTextField &f : clientTextFields()) {
        const QString label = QString::fromUtf8(f.label);
        // These fields have their own widgets in the connection and password groups, so no
        // identification edit is made for them.
        if (f.field == &ClienteEdit::fone || f.field == &ClienteEdit::host || f.field == &ClienteEdit::conta ||
            f.field == &ClienteEdit::codigoEmpresa || f.field == &ClienteEdit::mac ||
            f.field == &ClienteEdit::novaSenha || f.field == &ClienteEdit::senhaAtual ||
            f.field == &ClienteEdit::confirmacao)
            continue;
        auto *edit = new QLineEdit(identity);
        edit->setMaxLength(f.length);
        // Room for a usual name or address without scrolling it.
        edit->setMinimumWidth(kIdentityFieldChars * edit->fontMetrics().averageCharWidth());
        // A postal code is digits, with the usual dash.
        if (f.field == &ClienteEdit::cep)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), edit));
        // This label is the key that field(), CarregaItem and edicao() use to match the edit with
        // its ClienteEdit member.
        m_texts << std::pair{f.label, edit};
        const bool required = f.field == &ClienteEdit::descricao || f.field == &ClienteEdit::cliente;
        identityForm->addRow(TranslateCaption(label) + (required ? QStringLiteral(" *") : QString()), edit);
        // UF goes directly after the locality row, and it is a combo, not a text field.
        if (f.field == &ClienteEdit::localidade) {
            m_uf = new QComboBox(identity);
            m_uf->addItems(UfList());
            identityForm->addRow(TranslateCaption("UF"), m_uf);
        }
    }
    m_model = new QComboBox(identity);
    identityForm->addRow(TranslateCaption("Modelo da central de alarme"), m_model);

    // Phones.
    auto *phones = new QGroupBox(TranslateCaption(" Telefones "), this);
    m_fones = new QTableWidget(0, 2, phones);
    m_fones->setHorizontalHeaderLabels({TranslateCaption("Número"), TranslateCaption("Tipo")});
    m_fones->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fones->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fones->verticalHeader()->hide();
    m_fones->horizontalHeader()->setStretchLastSection(true);
    auto *phoneButtons = new QHBoxLayout;
    auto *newPhone = new QPushButton(TranslateCaption("&Novo"), phones);
    auto *deletePhone = new QPushButton(TranslateCaption("&Apagar"), phones);
    auto *editPhone = new QPushButton(TranslateCaption("&Editar"), phones);
    for (QPushButton *b : {newPhone, deletePhone, editPhone}) {
        b->setAutoDefault(false);
        phoneButtons->addWidget(b);
    }
    auto *phoneLayout = new QVBoxLayout(phones);
    phoneLayout->addWidget(m_fones);
    phoneLayout->addLayout(phoneButtons);
    connect(newPhone, &QPushButton::clicked, this, &TFormEdCliente::novoFone);
    connect(editPhone, &QPushButton::clicked, this, &TFormEdCliente::editarFone);
    connect(deletePhone, &QPushButton::clicked, this, &TFormEdCliente::apagarFone);

    // Connection.
    auto *connection = new QGroupBox(TranslateCaption(" Conexão "), this);
    auto *connectionForm = new QFormLayout(connection);
    m_fone = new QLineEdit(connection);
    m_fone->setMaxLength(client_length::Fone);
    // A comma in the number stands for a pause, as the tooltip tells the operator.
    m_fone->setToolTip(Translate("Digite o caracter \",\" vírgula para representar espaço (pausa)"));
    m_host = new QLineEdit(connection);
    m_host->setMaxLength(client_length::Host);
    m_port = new QLineEdit(connection);
    // The port is shown but never edited here; aplicaModelo keeps it disabled.
    m_port->setEnabled(false);
    m_receiver = new QComboBox(connection);
    // The panels write the digit 0 as the nibble A, so the letter is refused.
    m_conta = new QLineEdit(connection);
    m_conta->setMaxLength(client_length::Conta);
    m_conta->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9B-Fb-f]{0,4}")), m_conta));
    m_usaEmpresa = new QCheckBox(TranslateCaption("Código da Empresa de Monitoramento"), connection);
    m_empresa = new QLineEdit(connection);
    m_empresa->setMaxLength(client_length::CodigoEmpresa);
    m_empresa->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_empresa));
    m_autoBaixar = new QCheckBox(TranslateCaption("Baixar programação automaticamente ao conectar"), connection);
    m_mac = new QLineEdit(connection);
    // '>' upper-cases the input, each 'h' takes one hex digit and '_' marks blanks, so six hex
    // pairs separated by colons are entered.
    m_mac->setInputMask(QStringLiteral(">hh:hh:hh:hh:hh:hh;_"));
    connectionForm->addRow(TranslateCaption("Número do telefone da central para conexão via modem"), m_fone);
    connectionForm->addRow(TranslateCaption("Endereço IP para conexão através de ethernet"), m_host);
    connectionForm->addRow(TranslateCaption("Número da porta para conexão através de ethernet"), m_port);
    connectionForm->addRow(TranslateCaption("Receptor IP para conexão através de conta"), m_receiver);
    connectionForm->addRow(TranslateCaption("Número da conta para conexão através de conta"), m_conta);
    connectionForm->addRow(m_usaEmpresa, m_empresa);
    connectionForm->addRow(m_autoBaixar);
    connectionForm->addRow(TranslateCaption("MAC da central"), m_mac);
    // Keeps the company code edit usable only while its box is ticked.
    connect(m_usaEmpresa, &QCheckBox::toggled, m_empresa, &QWidget::setEnabled);
    // Changes made while the model list is being filled do not reach aplicaModelo, so they cannot
    // clear fields.
    connect(m_model, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            aplicaModelo();
    });
    connect(m_receiver, &QComboBox::currentIndexChanged, this, &TFormEdCliente::receiverChosen);

    // Password.
    auto *password = new QGroupBox(TranslateCaption(" Senha * "), this);
    auto *passwordForm = new QFormLayout(password);
    m_senhaAtual = maskedPassword(password);
    m_novaSenha = maskedPassword(password);
    m_confirmacao = maskedPassword(password);
    passwordForm->addRow(TranslateCaption("Senha atual"), m_senhaAtual);
    passwordForm->addRow(TranslateCaption("Nova senha"), m_novaSenha);
    passwordForm->addRow(TranslateCaption("Nova senha (confirmação)"), m_confirmacao);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(identity);
    left->addWidget(phones);
    auto *right = new QVBoxLayout;
    right->addWidget(connection);
    right->addWidget(password);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    QPushButton *ok = layOutFormWithOkCancel(this, columns);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SalvaEdicao())
            accept();
    });
    LimpaTela();
}

void TFormEdCliente::setPrompter(Prompter prompter)
{
    m_prompter = prompter;
    m_foneWindow->setPrompter(prompter);
    m_receiverWindow->setPrompter(std::move(prompter));
}

QLineEdit *TFormEdCliente::field(const char *label) const
{
    for (const auto &[name, edit] : m_texts) {
        // Compares the text rather than the pointer. Returns null for an unknown label or for a
        // field that has its own widget.
        if (qstrcmp(name, label) == 0)
            return edit;
    }
    return nullptr;
}

void TFormEdCliente::carregaModelos(std::optional<int> modelo)
{
    m_filling = true;
    m_model->clear();
    for (std::uint8_t code : modelosOferecidos(languageCodeInUse(), modelo))
        m_model->addItem(ModelName(code), int(code));
    // A model that is not offered gives findData -1, which max turns into the first entry; with no
    // model, the first entry is chosen too.
    m_model->setCurrentIndex(modelo ? std::max(0, m_model->findData(*modelo)) : 0);
    m_filling = false;
}

void TFormEdCliente::LimpaTela()
{
    // Code 0 marks the form as a new client.
    m_codigo = 0;
    m_senhaGuardada.clear();
    for (const auto &[name, edit] : m_texts)
        edit->clear();
    m_uf->setCurrentIndex(0);
    carregaModelos(std::nullopt);
    CarregaFones({});
    // 0 selects the empty receiver entry and disables the account edit.
    AtualizaOpcoesConexao(0);
    m_fone->clear();
    m_host->clear();
    m_port->setText(QString::number(kDefaultDirectPort));
    m_conta->setText(QStringLiteral("0"));
    m_autoBaixar->setChecked(true);
    m_usaEmpresa->setChecked(false);
    m_empresa->clear();
    m_empresa->setEnabled(false);
    m_mac->clear();
    m_senhaAtual->clear();
    m_novaSenha->clear();
    m_confirmacao->clear();
    // A new client has no stored password, so only the new password and its confirmation can be
    // typed.
    m_senhaAtual->setEnabled(false);
    // Applied last so that the model's rules override the defaults just set, for example by
    // clearing or disabling the phone.
    aplicaModelo();
}

bool TFormEdCliente::CarregaItem(int codigo)
{
    auto loaded = CarregaCliente(m_db, codigo);
    if (!loaded) {
        m_prompter.show(this, captionErro(), loaded.errorMessage());
        return false;
    }
    const ClienteEdit &c = *loaded;
    m_codigo = codigo;
    for (const auto &[name, edit] : m_texts) {
        for (const ClientTextField &f : clientTextFields()) {
            // Each edit is matched to its field by the label stored in m_texts.
            if (f.label == name)
                edit->setText(c.*f.field);
        }
    }
    // A UF that is not in the list falls back to the first entry.
    m_uf->setCurrentIndex(std::max(0, m_uf->findText(c.uf)));
    carregaModelos(c.modelo);
    m_fone->setText(c.fone);
    m_host->setText(c.host);
    m_port->setText(QString::number(c.porta));
    m_conta->setText(c.conta);
    m_usaEmpresa->setChecked(c.usaCodigoEmpresa);
    m_empresa->setText(c.codigoEmpresa);
    m_empresa->setEnabled(c.usaCodigoEmpresa);
    m_autoBaixar->setChecked(c.autoBaixar);
    m_mac->setText(c.mac);
    // The stored password stays enciphered and out of every field.
    m_senhaGuardada = c.senhaGuardada;
    m_senhaAtual->clear();
    m_novaSenha->clear();
    m_confirmacao->clear();
    // An existing client has a stored password, so the current one can be typed.
    m_senhaAtual->setEnabled(true);
    CarregaFones(c.fones);
    // Rebuilds the receiver list so that receivers added elsewhere are offered, then selects the
    // client's receiver.
    AtualizaOpcoesConexao(c.receptor);
    // Runs after the model and connection fields are set, so its rules apply to the loaded values.
    aplicaModelo();
    return true;
}

ClienteEdit TFormEdCliente::edicao() const
{
    ClienteEdit e;
    e.codigo = m_codigo;
    for (const auto &[name, edit] : m_texts) {
        for (const ClientTextField &f : clientTextFields()) {
            if (f.label == name)
                e.*f.field = edit->text();
        }
    }
    e.uf = m_uf->currentText();
    e.modelo = m_model->currentData().toInt();
    e.fone = m_fone->text();
    e.host = m_host->text();
    bool isNumber = false;
    // Text that is not a number, including an empty field, is stored as port 0.
    e.porta = m_port->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        e.porta = 0;
    // Index 0 (none) and index 1 (create new) both store 0; only a real receiver gives its code.
    e.receptor = m_receiver->currentIndex() > kNewReceiver ? m_receiver->currentData().toInt() : 0;
    e.conta = m_conta->text();
    e.usaCodigoEmpresa = m_usaEmpresa->isChecked();
    e.codigoEmpresa = m_empresa->text();
    e.autoBaixar = m_autoBaixar->isChecked();
    e.mac = m_mac->text();
    for (int row = 0; row < m_fones->rowCount(); ++row) {
        const QTableWidgetItem *number = m_fones->item(row, 0);
        // Rows without a number item are skipped. The kind is read from UserRole, not from the
        // shown name.
        if (number)
            e.fones << FoneEntry{number->text(), number->data(Qt::UserRole).toInt()};
    }
    // The enciphered password is passed back unchanged, alongside the three typed fields.
    e.senhaGuardada = m_senhaGuardada;
    e.senhaAtual = m_senhaAtual->text();
    e.novaSenha = m_novaSenha->text();
    e.confirmacao = m_confirmacao->text();
    return e;
}

bool TFormEdCliente::SalvaEdicao()
{
    auto saved = qel::SalvaEdicao(m_db, m_author, edicao());
    if (!saved) {
        m_prompter.show(this, captionErro(), saved.errorMessage());
        return false;
    }
    // m_codigo follows the stored code, so the next edicao() carries it.
    m_savedCode = *saved;
    m_codigo = *saved;
    return true;
}

void TFormEdCliente::setPhoneRow(int row, const FoneEntry &fone)
{
    auto *number = new QTableWidgetItem(fone.numero);
    // The kind is kept in UserRole so that edicao() and editarFone read a number rather than the
    // translated name.
    number->setData(Qt::UserRole, fone.tipo);
    m_fones->setItem(row, 0, number);
    m_fones->setItem(row, 1, new QTableWidgetItem(PhoneKindName(fone.tipo)));
}

void TFormEdCliente::CarregaFones(const QList<FoneEntry> &fones)
{
    // Setting the count to 0 first drops the old items.
    m_fones->setRowCount(0);
    m_fones->setRowCount(fones.size());
    for (int row = 0; row < fones.size(); ++row)
        setPhoneRow(row, fones[row]);
}

void TFormEdCliente::novoFone()
{
    m_foneWindow->LimpaTela();
    // A cancelled phone dialog adds nothing.
    if (!m_runDialog(*m_foneWindow))
        return;
    const int row = m_fones->rowCount();
    m_fones->setRowCount(row + 1);
    setPhoneRow(row, m_foneWindow->fone());
    // The new row is selected so that Edit or Delete act on it right away.
    m_fones->selectRow(row);
}

void TFormEdCliente::editarFone()
{
    const int row = m_fones->currentRow();
    if (row < 0 || !m_fones->item(row, 0))
        return;
    m_foneWindow->CarregaItem(
        FoneEntry{m_fones->item(row, 0)->text(), m_fones->item(row, 0)->data(Qt::UserRole).toInt()});
    if (m_runDialog(*m_foneWindow))
        setPhoneRow(row, m_foneWindow->fone());
}

void TFormEdCliente::apagarFone()
{
    const int row = m_fones->currentRow();
    if (row < 0 || !m_fones->item(row, 0))
        return;
    if (!m_prompter.ask(this, captionConfirmacao(), confirmaExclusaoText(m_fones->item(row, 0)->text())))
        return;
    // The last entry is emptied rather than removed; empty entries are not stored.
    if (m_fones->rowCount() == 1)
        setPhoneRow(0, FoneEntry{});
    else
        m_fones->removeRow(row);
}

void TFormEdCliente::AtualizaOpcoesConexao(int codigo)
{
    // m_filling stops receiverChosen from opening the new-receiver dialog while the list is
    // rebuilt.
    m_filling = true;
    m_receiver->clear();
    m_receiver->addItem(QString(), 0);
    m_receiver->addItem(Translate("Criar novo receptor IP"), 0);
    // A failed read leaves only the two fixed entries and shows no message.
    auto receivers = listReceivers(m_db);
    for (const ReceptorIp &r : receivers.valueOr({}))
        m_receiver->addItem(r.descricao, r.codigo);
    // Code 0 would match the fixed entries' data, so the lookup is skipped for it. A code not in
    // the list gives -1, and both cases fall back to the empty entry. For example, code 7 found at
    // index 4 stays selected, while a deleted code 9 does not.
    const int index = codigo != 0 ? m_receiver->findData(codigo) : -1;
    m_receiver->setCurrentIndex(index > kNewReceiver ? index : kNoReceiver);
    m_filling = false;
    // An account can only be typed while a real receiver is chosen.
    m_conta->setEnabled(m_receiver->currentIndex() > kNewReceiver);
}

void TFormEdCliente::receiverChosen(int index)
{
    // Index changes made by the code itself are ignored here.
    if (m_filling)
        return;
    if (index == kNewReceiver) {
        m_receiverWindow->LimpaTela(false);
        if (m_runDialog(*m_receiverWindow)) {
            const ReceptorIp &added = m_receiverWindow->saved();
            m_filling = true;
            // Adds the new receiver at the end and selects it, under m_filling so that this change
            // does not reopen the dialog.
            m_receiver->addItem(added.descricao, added.codigo);
            m_receiver->setCurrentIndex(m_receiver->count() - 1);
            m_filling = false;
        } else {
            m_filling = true;
            // Cancelling goes back to no receiver, so "Criar novo receptor IP" does not stay
            // selected.
            m_receiver->setCurrentIndex(kNoReceiver);
            m_filling = false;
        }
    }
    m_conta->setEnabled(m_receiver->currentIndex() > kNewReceiver);
    aplicaModelo();
}

void TFormEdCliente::aplicaModelo()
{
    const int modelo = m_model->currentData().toInt();
    const ModelFieldRules rules = modelFieldRules(modelo);
    // The rules decide separately whether each field is cleared and whether it is enabled.
    if (rules.clearFone)
        m_fone->clear();
    if (rules.clearHost)
        m_host->clear();
    m_fone->setEnabled(rules.foneEnabled);
    m_host->setEnabled(rules.hostEnabled);
    if (rules.defaultPort)
        m_port->setText(QString::number(kDefaultDirectPort));
    m_receiver->setEnabled(true);
    // Whatever the model, the receiver stays selectable and the port stays read-only.
    m_port->setEnabled(false);
}

} // namespace qel
