// qeltrix: the desktop program.

#include "base/Language.h"
#include "base/ProgramDirectory.h"
#include "base/Settings.h"
#include "shell/SingleInstance.h"
#include "shell/ui/TFormMain.h"
#include "widgets/WindowFit.h"

#include <QApplication>

using namespace qel;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installWindowFitter();
    // Joined before the instance check, so a second start can hand it over unchanged.
    const QString commandLine = joinCommandLine(QCoreApplication::arguments());

    SingleInstance instance(QCoreApplication::applicationFilePath());
    // Another instance has taken the command line, so this process exits before touching the
    // program directory or the settings.
    if (instance.CheckPrevious(commandLine))
        return 0;

    setProgramDirectory(defaultProgramDirectory());
    prepareProgramDirectory();
    setLanguageCode(settings::languageCode());
    installQtTranslations(settings::languageCode());

    QApplication::setApplicationName(QStringLiteral("Qeltrix"));

    TFormMain mainWindow;
    // The first instance acts on its own command line before later hand-overs are connected.
    mainWindow.receiveCommandLine(commandLine);
    QObject::connect(&instance, &SingleInstance::commandLineReceived, &mainWindow, &TFormMain::receiveCommandLine);
    mainWindow.show();
    mainWindow.startUp();
    return app.exec();
}
