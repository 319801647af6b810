#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qel {

class TMDados;

// The server settings window: the operator names the computer that runs the
// database server. Ok closes only after a test connection to that computer
// succeeded, and then stores it (BD/Server, BD/Adv = false); the caller runs
// the start-up again.
class TFormConfigBD : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigBD(TMDados &dados, QWidget *parent = nullptr);

    QLineEdit *serverEdit() const { return m_server; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void accept() override;

signals:
    // Before the error box: what the operator is about to read (tests).
    void failed(const QString &message);

private:
    TMDados &m_dados;
    QLineEdit *m_server;
    QPushButton *m_ok;
};

} // namespace qel
