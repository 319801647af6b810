#pragma once

#include "link/setup/ConexaoController.h"
#include "link/setup/ConnectionChoices.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qel::link {

// The connection window: the five ways to reach the client's panel, the
// situation label and the progress bar. Which ways are offered comes from
// connectionChoices(); bringing a link up is the link core's (LinkConnector,
// ModemLink, ConexaoSession), so the window only shows what they report and
// never waits itself.
class TFormConexao : public QDialog {
    Q_OBJECT
public:
    explicit TFormConexao(QWidget *parent = nullptr);

    // Offers the choices for this client and resets the window for a new
    // connection: situation "Situação", progress empty, "&Conectar".
    void setInputs(const ConnectionInputs &inputs);
    std::optional<ConnectionKind> chosenKind() const;
    // From now on the window shows the controller's state and hands it
    // "&Conectar"; it closes when the controller asks.
    void attach(ConexaoController &controller);

    // Untranslated situation text of the link core.
    void setSituation(const QString &text);
    void setProgress(qint64 value, qint64 maximum);

    QRadioButton *choiceButton(ConnectionKind kind) const;
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *closeButton() const { return m_close; }
    QString situationLabelText() const;
    QProgressBar *progressBar() const { return m_progress; }

    // Esc and the title bar's close act as "&Fechar": refused while it is
    // disabled (a connect or a transfer is under way and ends on its own).
    void reject() override;

signals:
    // "&Conectar" with a way chosen.
    void connectRequested(qel::link::ConnectionKind kind);

private:
    void showControllerState();
    void showNotice(ConexaoController::Notice notice);
    void clearProgress();
    void showChoices(const ConnectionChoices &c);

    QPointer<ConexaoController> m_controller;
    QGroupBox *m_choicesGroup;
    QRadioButton *m_phone;
    QRadioButton *m_ethernet;
    QRadioButton *m_receiver;
    QRadioButton *m_serial;
    QRadioButton *m_cloud;
    QLabel *m_situation;
    QProgressBar *m_progress;
    QPushButton *m_connect;
    QPushButton *m_close;
};

} // namespace qel::link
