/*
 * Builds the connection dialog and drives it in one of two modes. Stand-alone, setInputs() fills
 * the choices and "&Conectar" emits connectRequested() with the checked way. Attached, attach()
 * routes every state change through a ConexaoController and the dialog only mirrors its signals:
 * buttons, choice group and caption through showControllerState(), situation and progress through
 * their own slots, and closing on closeRequested. Notices appear in message boxes that do not
 * block and delete themselves, so the controller's work goes on while they are open.
 */
#include "link/ui/TFormConexao.h"

#include "base/Language.h"
#include "link/session/SessionTexts.h"
#include "link/setup/ConexaoController.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qel::link {

// Every widget is parented to its group box or to the dialog, so Qt deletes them with it; the five
// radio buttons share one group box, which is what makes them mutually exclusive.
TFormConexao::TFormConexao(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Translate("Conexão"));
    m_choicesGroup = new QGroupBox(Translate(" Meio de conexão "), this);
    m_phone = new QRadioButton(Translate("Realizar a conexão através de linha telefônica"), m_choicesGroup);
    m_ethernet = new QRadioButton(Translate("Realizar a conexão através de ethernet"), m_choicesGroup);
    m_receiver = new QRadioButton(Translate("Realizar a conexão através de conta em Receptor IP"), m_choicesGroup);
    m_serial = new QRadioButton(Translate("Realizar a conexão através de porta serial"), m_choicesGroup);
    m_cloud = new QRadioButton(Translate("Realizar conexão via Norvastel Cloud"), m_choicesGroup);
    auto *choices = new QVBoxLayout(m_choicesGroup);
    for (QRadioButton *b : {m_phone, m_ethernet, m_receiver, m_serial, m_cloud})
        choices->addWidget(b);

    auto *progressGroup = new QGroupBox(Translate(" Progresso "), this);
    m_situation = new QLabel(progressGroup);
    m_progress = new QProgressBar(progressGroup);
    auto *progress = new QVBoxLayout(progressGroup);
    progress->addWidget(m_situation);
    progress->addWidget(m_progress);

    m_connect = new QPushButton(Translate("&Conectar"), this);
    m_close = new QPushButton(Translate("&Fechar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_connect);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_choicesGroup);
    layout->addWidget(progressGroup);
    layout->addLayout(buttons);

    // Routing "&Fechar" through reject() gives it the same disabled-button guard as Esc and the
    // title bar's close.
    connect(m_close, &QPushButton::clicked, this, &TFormConexao::reject);
    // With a controller attached the press always goes to it, even when chosenKind() is empty, and
    // the controller decides what that means; without one, nothing is emitted unless an enabled
    // button is checked.
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (m_controller) {
            m_controller->pressConnect(chosenKind());
            return;
        }
        if (const std::optional<ConnectionKind> kind = chosenKind())
            emit connectRequested(*kind);
    });
}

void TFormConexao::attach(ConexaoController &controller)
{
    // Held in a QPointer: if the controller is destroyed first the pointer turns null, and
    // showControllerState() and showNotice() then return without touching it.
    m_controller = &controller;
    connect(&controller, &ConexaoController::changed, this, &TFormConexao::showControllerState);
    connect(&controller, &ConexaoController::situationChanged, this, &TFormConexao::setSituation);
    connect(&controller, &ConexaoController::progressChanged, this, &TFormConexao::setProgress);
    connect(&controller, &ConexaoController::cleared, this, &TFormConexao::clearProgress);
    // A close request that arrives while the window is hidden is ignored, so done() is only called
    // on a dialog that is shown.
    connect(&controller, &ConexaoController::closeRequested, this, [this](bool success) {
        if (isVisible())
            done(success ? Accepted : Rejected);
    });
    connect(&controller, &ConexaoController::noticeRequested, this, &TFormConexao::showNotice);
    connect(&controller, &ConexaoController::modemUnavailable, this, [this] {
        QMessageBox::critical(this, Translate("Erro"),
                              Translate("Modem não está disponível. Verifique as configurações do modem"));
    });
    // Shows the controller's current state at once instead of waiting for its first changed
    // signal.
    showControllerState();
}

void TFormConexao::reject()
{
    // While the button is disabled the dialog stays open; Esc, the title-bar close and "&Fechar"
    // all pass through here.
    if (!m_close->isEnabled())
        return;
    QDialog::reject();
}

void TFormConexao::showNotice(ConexaoController::Notice notice)
{
    // A notice that arrives after the window was hidden, or after the controller was destroyed, is
    // dropped; the WrongPassword case needs the controller for its second line.
    if (!isVisible() || !m_controller)
        return;
    const QString newLine = QStringLiteral("\n");
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString caption = Translate("Informação");
    QString text;
    switch (notice) {
    case ConexaoController::Notice::CallBack:
        text = Translate("A central está configurada para realizar call back.") + newLine +
               Translate("Esta chamada será encerrada, pois a central entrará em contato");
        break;
    case ConexaoController::Notice::WrongPassword:
        icon = QMessageBox::Critical;
        caption = Translate("Erro");
        // The second line depends on whether the controller reports a phone call or another kind
        // of link.
        text =
            Translate("A senha configurada está incorreta.") + newLine +
            (m_controller->phoneCall() ? Translate("A chamada será encerrada") : Translate("A conexão será encerrada"));
        break;
    case ConexaoController::Notice::NeedsNewerVersion:
        text = Translate("É necessário versão de software de download mais recente.") + newLine + newLine +
               Translate("Acesso o site da Norvastel e realize download da versão mais recente");
        break;
    case ConexaoController::Notice::ModelMismatch:
        text = Translate("Central conectada é diferente da central cadastrada") + newLine +
               Translate("A conexão será finalizada.");
        break;
    case ConexaoController::Notice::UpdateReminder: {
        // Only this notice uses rich text, so its translated parts are HTML-escaped to keep
        // characters such as '<' or '&' from being read as markup; the page address fills both the
        // link target and the visible text.
        const QString page = QString::fromLatin1(ConexaoController::kFirmwareUpdatePage);
        icon = QMessageBox::Information;
        text = Translate("Sempre verifique se existem atualizações para o seu produto! Acesse:").toHtmlEscaped() +
               QStringLiteral("<br><a href=\"%1\">%1</a><br><br>").arg(page) +
               Translate("Suas configurações não serão perdidas.").toHtmlEscaped();
        break;
    }
    }
    // Window-modal but not blocking: the link goes on ending while the
    // operator reads it.
    // The reminder comes as the window closes: it stays over the window's
    // owner.
    QWidget *owner = notice == ConexaoController::Notice::UpdateReminder && parentWidget() ? parentWidget() : this;
    // Nothing else keeps the pointer: WA_DeleteOnClose frees the box once the operator dismisses
    // it, and open() returns at once instead of running a nested loop as exec() would.
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (notice == ConexaoController::Notice::UpdateReminder) {
        box->setTextFormat(Qt::RichText);
        box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    box->open();
}

void TFormConexao::showControllerState()
{
    if (!m_controller)
        return;
    showChoices(m_controller->choices());
    m_choicesGroup->setEnabled(m_controller->groupEnabled());
    m_close->setEnabled(m_controller->closeEnabled());
    // The controller supplies an untranslated caption, translated here on every update.
    m_connect->setText(Translate(m_controller->connectText()));
}

void TFormConexao::setInputs(const ConnectionInputs &inputs)
{
    // Stand-alone reset: the group and "&Fechar" are enabled and progress cleared, whatever a
    // previous connection left behind.
    showChoices(connectionChoices(inputs));
    m_choicesGroup->setEnabled(true);
    m_close->setEnabled(true);
    m_connect->setText(Translate("&Conectar"));
    clearProgress();
}

void TFormConexao::clearProgress()
{
    m_situation->setText(Translate("Situação"));
    // The range goes back to 0..100 because setProgress() switches it to 0..1000.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

void TFormConexao::showChoices(const ConnectionChoices &c)
{
    const std::pair<QRadioButton *, Choice> rows[] = {{m_phone, c.phone},
                                                      {m_serial, c.serial},
                                                      {m_ethernet, c.ethernet},
                                                      {m_receiver, c.receiver},
                                                      {m_cloud, c.cloud}};
    // Unchecking needs the group's exclusivity off for a moment.
    for (const auto &[button, choice] : rows) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        // A button can end up checked but disabled; chosenKind() treats that as no choice.
        button->setEnabled(choice.enabled);
    }
    for (const auto &[button, choice] : rows) {
        if (choice.checked)
            button->setChecked(true);
    }
    for (const auto &[button, choice] : rows)
        button->setAutoExclusive(true);
}

std::optional<ConnectionKind> TFormConexao::chosenKind() const
{
    // Scans in a fixed order and returns the first button that is both enabled and checked; when
    // none is, std::nullopt.
    for (ConnectionKind kind : {ConnectionKind::PhoneModem, ConnectionKind::Ethernet, ConnectionKind::ReceiverAccount,
                                ConnectionKind::SerialPort, ConnectionKind::Cloud}) {
        const QRadioButton *b = choiceButton(kind);
        if (b->isEnabled() && b->isChecked())
            return kind;
    }
    return std::nullopt;
}

void TFormConexao::setSituation(const QString &text)
{
    // The core's text goes through translatedSituation() and gets the translated "Situação" label
    // in front of it, giving "Situação: " plus that text.
    m_situation->setText(Translate("Situação") + QStringLiteral(": ") + translatedSituation(text));
}

void TFormConexao::setProgress(qint64 value, qint64 maximum)
{
    // The bar counts per mille so that images larger than an int still fit.
    m_progress->setRange(0, 1000);
    // The product is computed in qint64. Example: value 3 000 000 of maximum 4 000 000 gives 3 000
    // 000 000 / 4 000 000 = 750, the bar at 75%. A value past the maximum is capped at 1000, and a
    // zero or negative maximum shows 0.
    m_progress->setValue(maximum > 0 ? static_cast<int>(std::min<qint64>(1000, value * 1000 / maximum)) : 0);
}

QRadioButton *TFormConexao::choiceButton(ConnectionKind kind) const
{
    switch (kind) {
    case ConnectionKind::PhoneModem:
        return m_phone;
    case ConnectionKind::Ethernet:
        return m_ethernet;
    case ConnectionKind::ReceiverAccount:
        return m_receiver;
    case ConnectionKind::SerialPort:
        return m_serial;
    case ConnectionKind::Cloud:
        return m_cloud;
    }
    // Reached only for a value outside the listed kinds; it returns the Ethernet button so callers
    // never get null.
    return m_ethernet;
}

QString TFormConexao::situationLabelText() const
{
    // The text includes the "Situação" prefix set by clearProgress() or setSituation().
    return m_situation->text();
}

} // namespace qel::link
