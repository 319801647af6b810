#pragma once

#include <QDialog>

#include <functional>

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

    // Shows an error text; an error box unless replaced (tests).
    void setErrorPresenter(std::function<void(const QString &)> present) { m_presentError = std::move(present); }

public slots:
    void accept() override;

private:
    TMDados &m_dados;
    std::function<void(const QString &)> m_presentError;
    QLineEdit *m_server;
    QPushButton *m_ok;
};

} // namespace qel
