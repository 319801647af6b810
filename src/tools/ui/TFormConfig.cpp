/*
 * Builds the communication settings dialog and connects it to the CommSettings functions and to a
 * child window that edits IP receivers. CarregaConfig fills the controls from the stored row,
 * using the port names already listed. Ok calls SalvaEdicao, which gathers the controls into an
 * MdmConfigEdit and lets SalvaConfig validate and store it; the dialog closes only when that
 * succeeds. The receiver grid is reloaded from the database after each add, edit or delete through
 * the child window. Messages and questions go through m_prompter, and the child window is shown
 * through m_runDialog.
 */
#include "tools/ui/TFormConfig.h"

#include "base/Language.h"
#include "clients/ReceiverRegister.h"
#include "widgets/Forms.h"
#include "widgets/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {
namespace {

// The duration field takes any short number while it is typed, so that 90 can
// be typed at all, and brings it into 10..60 when the edit ends (and before a
// save): the operator sees the value that is stored.
class DurationBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override
    {
        // Input the base spin box rejects outright, such as 90 against a maximum of 60, becomes
        // Intermediate when it is one to three digits. That lets the operator keep typing, and
        // fixup then corrects the value.
        const QValidator::State state = QSpinBox::validate(text, pos);
        static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
        return state == QValidator::Invalid && digits.match(text).hasMatch() ? QValidator::Intermediate : state;
    }
    // duracaoDigitada clamps a number into range, so "90" becomes 60 and "5" becomes 10. Text that
    // holds no number keeps the current value().
    void fixup(QString &input) const override { input = QString::number(duracaoDigitada(input, value())); }
};

} // namespace

TFormConfig::TFormConfig(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_prompter(Prompter::boxes()), m_runDialog(execDialog()),
      m_receiverWindow(new TFormEdRecIP(m_db, this))
{
    setWindowTitle(TranslateCaption("Configuração da comunicação"));
    m_duracao = new DurationBox(this);
    m_duracao->setRange(kDuracaoMinima, kDuracaoMaxima);

    auto *serial = new QGroupBox(TranslateCaption(" Comunicação serial "), this);
    m_habSerial = new QCheckBox(TranslateCaption("Habilitado"), serial);
    m_portaSerial = new QComboBox(serial);
    auto *serialForm = new QFormLayout(serial);
    serialForm->addRow(m_habSerial);
    serialForm->addRow(TranslateCaption("Porta serial"), m_portaSerial);

    auto *modem = new QGroupBox(TranslateCaption(" Modem "), this);
    m_habModem = new QCheckBox(TranslateCaption("Habilitado"), modem);
    m_portaModem = new QComboBox(modem);
    m_fabrica = new QComboBox(modem);
    // Adding the makers in table order lets the combo index serve directly as the stored position.
    for (const ModemMaker &maker : modemMakers())
        m_fabrica->addItem(Translate(QString::fromUtf8(maker.name)));
    m_init = new QLineEdit(modem);
    m_init->setMaxLength(kInitStrLength);
    auto *modemForm = new QFormLayout(modem);
    modemForm->addRow(m_habModem);
    modemForm->addRow(TranslateCaption("Porta serial"), m_portaModem);
    modemForm->addRow(TranslateCaption("Fabricante"), m_fabrica);
    modemForm->addRow(TranslateCaption("Iniciação"), m_init);

    auto *receivers = new QGroupBox(TranslateCaption(" Receptor IP "), this);
    m_receivers = newListGrid({TranslateCaption("Cod"), TranslateCaption("Identificador"), TranslateCaption("Endereço"),
                               TranslateCaption("Porta")},
                              receivers);
    // The grid's key presses go through eventFilter so that Insert, Enter and Delete act on
    // receivers.
    m_receivers->installEventFilter(this);
    // Wide enough for every column without a horizontal scroll.
    m_receivers->setColumnWidth(1, 120);
    m_receivers->setColumnWidth(2, 120);
    // The minimum width adds column 0, the two 120-pixel columns, the default width for the
    // address port column, a vertical scrollbar and both frame edges.
    m_receivers->setMinimumWidth(
        m_receivers->columnWidth(0) + 120 + 120 + m_receivers->horizontalHeader()->defaultSectionSize() +
        m_receivers->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * m_receivers->frameWidth());
    auto *add = new QPushButton(TranslateCaption("&Novo"), receivers);
    m_delete = new QPushButton(TranslateCaption("&Apagar"), receivers);
    m_edit = new QPushButton(TranslateCaption("&Editar"), receivers);
    auto *receiverButtons = new QHBoxLayout;
    for (QPushButton *b : {add, m_delete, m_edit}) {
        // With auto-default off, pressing Enter does not trigger these buttons.
        b->setAutoDefault(false);
        receiverButtons->addWidget(b);
    }
    receiverButtons->addStretch(1);
    auto *receiverLayout = new QVBoxLayout(receivers);
    receiverLayout->addWidget(m_receivers);
    receiverLayout->addLayout(receiverButtons);

    auto *fields = new QVBoxLayout;
    auto *durationForm = new QFormLayout;
    durationForm->addRow(TranslateCaption("Duração da conexão"), m_duracao);
    fields->addLayout(durationForm);
    fields->addWidget(serial);
    fields->addWidget(modem);
    fields->addWidget(receivers, 1);
    QPushButton *ok = layOutFormWithOkCancel(this, fields);
    // accept only runs after a successful save, so a failed validation leaves the dialog open with
    // the operator's edits intact.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SalvaEdicao())
            accept();
    });
    connect(m_habSerial, &QCheckBox::toggled, this, &TFormConfig::enableControls);
    connect(m_habModem, &QCheckBox::toggled, this, &TFormConfig::enableControls);
    // activated fires only on a user choice, not on setCurrentIndex, so loading the stored maker
    // does not overwrite the stored init string. Choosing position 0 keeps what was typed.
    connect(m_fabrica, &QComboBox::activated, this,
            [this](int position) { m_init->setText(initStringFor(position, m_init->text())); });
    connect(add, &QPushButton::clicked, this, &TFormConfig::novoReceptor);
    connect(m_edit, &QPushButton::clicked, this, &TFormConfig::editarReceptor);
    connect(m_delete, &QPushButton::clicked, this, &TFormConfig::apagarReceptor);
    connect(m_receivers, &QTableWidget::cellDoubleClicked, this, &TFormConfig::editarReceptor);

    // A new installation shows the standard maker until the stored row is read.
    m_fabrica->setCurrentIndex(1);
    // initStringFor(1, ...) returns the second table entry's init string, which matches the
    // selected index.
    m_init->setText(initStringFor(1, QString()));
    // The enabled state is set here because the check boxes start unchecked and emit no toggled
    // signal for that.
    enableControls();
}

void TFormConfig::setPrompter(Prompter prompter)
{
    // The receiver window receives the same prompter, so both windows report through it.
    m_prompter = prompter;
    m_receiverWindow->setPrompter(std::move(prompter));
}

void TFormConfig::LePortasSeriais(const QStringList &ports)
{
    // Index -1 leaves both lists with no selection, so an empty currentText reaches SalvaConfig
    // when the operator picks nothing.
    for (QComboBox *box : {m_portaSerial, m_portaModem}) {
        box->clear();
        box->addItems(ports);
        box->setCurrentIndex(-1);
    }
}

bool TFormConfig::CarregaConfig()
{
    // The lists are filled only when empty, so ports supplied earlier through LePortasSeriais are
    // kept.
    if (m_portaSerial->count() == 0)
        LePortasSeriais();
    auto config = qel::CarregaConfig(m_db);
    if (!config) {
        m_prompter.show(this, captionErro(), config.errorMessage());
        return false;
    }
    m_duracao->setValue(clampDuracao(config->duracao));
    m_habSerial->setChecked(config->habSerial);
    m_habModem->setChecked(config->habilitado);
    // A port the computer no longer has shows no selection.
    m_portaSerial->setCurrentIndex(m_portaSerial->findText(QStringLiteral("COM%1").arg(config->prtSerial)));
    m_portaModem->setCurrentIndex(m_portaModem->findText(QStringLiteral("COM%1").arg(config->porta)));
    // A stored maker position outside the list is clamped to its first or last entry.
    m_fabrica->setCurrentIndex(std::clamp(config->fabrica, 0, m_fabrica->count() - 1));
    m_init->setText(config->initStr);
    // setChecked emits nothing when the state does not change, so the enabled state is refreshed
    // explicitly.
    enableControls();
    CarregaItens();
    return true;
}

void TFormConfig::CarregaItens(int codigo)
{
    auto receivers = listReceivers(m_db);
    // On a read error the message is shown, and the grid is then emptied through valueOr.
    if (!receivers)
        m_prompter.show(this, captionErro(), receivers.errorMessage());
    const QList<ReceptorIp> rows = receivers.valueOr({});
    // Setting the row count to zero first discards the old items before the new rows are created.
    m_receivers->setRowCount(0);
    m_receivers->setRowCount(rows.size());
    int selected = 0;
    for (int row = 0; row < rows.size(); ++row) {
        const ReceptorIp &r = rows[row];
        const QStringList cells{QString::number(r.codigo), r.descricao, r.endereco, QString::number(r.porta)};
        for (int column = 0; column < cells.size(); ++column)
            m_receivers->setItem(row, column, new QTableWidgetItem(cells[column]));
        // When `codigo` is not found, the first row stays selected.
        if (r.codigo == codigo)
            selected = row;
    }
    if (!rows.isEmpty())
        m_receivers->selectRow(selected);
    // Edit and delete stay disabled while there are no receivers to act on.
    m_edit->setEnabled(!rows.isEmpty());
    m_delete->setEnabled(!rows.isEmpty());
}

MdmConfigEdit TFormConfig::edicao() const
{
    return MdmConfigEdit{m_duracao->value(),      m_habSerial->isChecked(),    m_portaSerial->currentText(),
                         m_habModem->isChecked(), m_portaModem->currentText(), m_fabrica->currentIndex(),
                         m_init->text()};
}

bool TFormConfig::SalvaEdicao()
{
    // Ok may come while the duration is still being typed.
    m_duracao->interpretText();
    if (const Status saved = SalvaConfig(m_db, edicao()); !saved) {
        m_prompter.show(this, captionErro(), saved.errorMessage());
        return false;
    }
    return true;
}

void TFormConfig::enableControls()
{
    m_portaSerial->setEnabled(m_habSerial->isChecked());
    // The maker and init string are enabled and disabled along with the modem port.
    for (QWidget *w : std::initializer_list<QWidget *>{m_portaModem, m_fabrica, m_init})
        w->setEnabled(m_habModem->isChecked());
}

int TFormConfig::selectedReceiver() const
{
    const int row = m_receivers->currentRow();
    // Returns 0 when no row is current or the row has no code cell, and the callers treat 0 as
    // "nothing selected".
    return row >= 0 && m_receivers->item(row, 0) ? m_receivers->item(row, 0)->text().toInt() : 0;
}

void TFormConfig::novoReceptor()
{
    // The receiver window is told whether the grid is empty before it is cleared for a new entry.
    m_receiverWindow->LimpaTela(m_receivers->rowCount() == 0);
    if (m_runDialog(*m_receiverWindow))
        CarregaItens(m_receiverWindow->saved().codigo);
}

void TFormConfig::editarReceptor()
{
    const int codigo = selectedReceiver();
    // Nothing happens when no row is selected or when the child window cannot load that receiver.
    if (codigo == 0 || !m_receiverWindow->CarregaItem(codigo))
        return;
    if (m_runDialog(*m_receiverWindow))
        CarregaItens(codigo);
}

void TFormConfig::apagarReceptor()
{
    const int codigo = selectedReceiver();
    if (codigo == 0)
        return;
    // The description in column 1 is shown in the confirmation question.
    const QString descricao = m_receivers->item(m_receivers->currentRow(), 1)->text();
    if (!m_prompter.ask(this, captionConfirmacao(), confirmaExclusaoText(descricao)))
        return;
    if (const Status removed = removeReceptor(m_db, codigo); !removed) {
        m_prompter.show(this, captionErro(), removed.errorMessage());
        return;
    }
    // After a delete the grid reloads and selects its first row.
    CarregaItens();
}

bool TFormConfig::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops these keys at the grid, so Enter edits a receiver instead of also
    // reaching the dialog. Other keys and other objects follow QDialog's handling.
    if (watched == m_receivers && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert:
            novoReceptor();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editarReceptor();
            return true;
        case Qt::Key_Delete:
            apagarReceptor();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qel
