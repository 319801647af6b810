/*
 * Fills a placeholder page with a centred, wrapped notice, and gives the online placeholder a way
 * to end the session through a callback.
 */
#include "widgets/HostedFrames.h"

#include "base/Language.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qel {

QLabel *unavailableNotice(QWidget *page)
{
    auto *label = new QLabel(Translate("Esta função ainda não está disponível nesta versão do programa."), page);
    // The fixed object name lets the notice be found by name.
    label->setObjectName(QStringLiteral("unavailableNotice"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(label);
    return label;
}

UnavailableOnlineFrame::UnavailableOnlineFrame(std::function<void()> endSession, QWidget *parent)
    : OnlineFrame(parent), m_endSession(std::move(endSession))
{
    unavailableNotice(this);
}

void UnavailableOnlineFrame::SolicitaEncerramento()
{
    // With no callback set, the request to end the session is ignored.
    if (m_endSession)
        m_endSession();
}

} // namespace qel
