#pragma once

#include "online/ui/OnlineFamilyFrame.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qel {

// The online page of the GPRS communicator: its model and version, the
// digital input, the GSM level, the telephone line and IMEI; the line switch
// ("Comutar") and the output ("Acionar") with their LEDs.
class TFrameOnlineGPRS : public OnlineFamilyFrame {
    Q_OBJECT
public:
    explicit TFrameOnlineGPRS(online::OnlineCore &core, QWidget *parent = nullptr);

    // IniciaFrameOnline: nothing left of the last session.
    void IniciaFrameOnline();

    QProgressBar *gsmBar() const { return m_gsm; }
    QLabel *lineSwitchLed() const { return m_lineLed; }
    QLabel *pgmLed() const { return m_pgmLed; }
    QPushButton *switchLineButton() const { return m_switchLine; }
    QPushButton *switchPgmButton() const { return m_switchPgm; }

protected:
    void paint() override;

private:
    QProgressBar *m_gsm = nullptr;
    QLabel *m_lineLed = nullptr;
    QLabel *m_pgmLed = nullptr;
    QPushButton *m_switchLine = nullptr;
    QPushButton *m_switchPgm = nullptr;
};

} // namespace qel
