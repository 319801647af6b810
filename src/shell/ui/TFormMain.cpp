#include "shell/ui/TFormMain.h"

#include "shell/Language.h"

#include <QLabel>

namespace qel {

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(QStringLiteral("Norvastel Qeltrix"));
    resize(1024, 700);
    auto *placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

void TFormMain::receiveCommandLine(const QString &joinedCommandLine)
{
    m_commandLine = joinedCommandLine;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace qel
