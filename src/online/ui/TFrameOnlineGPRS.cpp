/*
 * Builds the GPRS communicator's online page: a status form and two command buttons that act only
 * through OnlineCore. Control runs one way. The buttons call gprsSwitchLine or gprsSwitchPgm on
 * the core, and paint rereads m_core.view() to refresh the texts, the GSM bar and the LEDs, and
 * asks the core whether each button is enabled. IniciaFrameOnline starts a session with no zone
 * numbers and paints at once.
 */
#include "online/ui/TFrameOnlineGPRS.h"

#include "base/Language.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qel {

TFrameOnlineGPRS::TFrameOnlineGPRS(online::OnlineCore &core, QWidget *parent)
    : OnlineFamilyFrame(core, online::OnlineVariant::Gprs, parent)
{
    setObjectName(QStringLiteral("TFrameOnlineGPRS"));
    auto *status = new QGroupBox(Translate("Status"), this);
    auto *form = new QFormLayout(status);
    // Each caption given to addValue is also the key that paint passes to m_values.set, so the two
    // spellings must match exactly.
    addValue(form, QStringLiteral("Modelo"));
    addValue(form, QStringLiteral("Versão"));
    addValue(form, QStringLiteral("Entrada digital"));
    m_gsm = addPercentRow(form, QStringLiteral("Nível GSM"));
    addValue(form, QStringLiteral("Linha telefônica"));
    addValue(form, QStringLiteral("IMEI"));

    auto *commands = new QGroupBox(this);
    auto *grid = new QGridLayout(commands);
    m_lineLed = makeLed(Translate("Comutar Linha telefônica"), commands, 180);
    m_switchLine = new QPushButton(Translate("Comutar"), commands);
    connect(m_switchLine, &QPushButton::clicked, this, [this] { m_core.gprsSwitchLine(); });
    m_pgmLed = makeLed(QStringLiteral("PGM"), commands, 180);
    m_switchPgm = new QPushButton(Translate("Acionar"), commands);
    connect(m_switchPgm, &QPushButton::clicked, this, [this] { m_core.gprsSwitchPgm(); });
    grid->addWidget(m_lineLed, 0, 0);
    grid->addWidget(m_switchLine, 0, 1);
    grid->addWidget(m_pgmLed, 1, 0);
    grid->addWidget(m_switchPgm, 1, 1);

    auto *layout = new QGridLayout(this);
    layout->addWidget(status, 0, 0);
    layout->addWidget(commands, 0, 1, Qt::AlignTop);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);
}

void TFrameOnlineGPRS::IniciaFrameOnline()
{
    // The session starts with an empty set of zone numbers. The immediate paint then blanks every
    // value until the core knows the GPRS status.
    startSession({});
    paint();
}

void TFrameOnlineGPRS::paint()
{
    const online::OnlineView &v = m_core.view();
    const online::GprsStatus &s = v.gprs;
    auto set = [this](const char *caption, const QString &text) { m_values.set(caption, text); };
    set("Modelo", v.modelText);
    set("Versão", v.firmwareText);
    set("Entrada digital", v.gprsKnown ? online::digitalInputText(s.digitalInput) : QString());
    set("Linha telefônica", v.gprsKnown ? online::lineText(s.linePresent) : QString());
    set("IMEI", v.gprsKnown ? s.imei : QString());
    // Out-of-range levels are pinned to the bar's range: 130 shows 100 and -5 shows 0. An unknown
    // status shows 0.
    m_gsm->setValue(v.gprsKnown ? std::clamp(s.gsmLevel, 0, 100) : 0);
    setLed(m_lineLed, v.gprsKnown && s.lineSwitchLed);
    setLed(m_pgmLed, v.gprsKnown && s.pgmLed);
    // Whether each button is enabled is decided by the core, not by the view.
    m_switchLine->setEnabled(m_core.gprsLineEnabled());
    m_switchPgm->setEnabled(m_core.gprsPgmEnabled());
}

} // namespace qel
