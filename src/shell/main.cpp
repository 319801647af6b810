// qeltrix: the desktop program.

#include "shell/Language.h"
#include "shell/ProgramDirectory.h"
#include "shell/Settings.h"
#include "shell/SingleInstance.h"
#include "shell/ui/TFormMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace qel;

namespace {

// With QELTRIX_HOME pointing elsewhere, the language file that ships beside
// the executable seeds the program directory on first start.
void seedLanguageFile()
{
    const QString target = programFile(QStringLiteral("Qeltrix.LNG"));
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Qeltrix.LNG");
    if (!QFile::exists(target) && QFile::exists(shipped))
        QFile::copy(shipped, target);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString commandLine = joinCommandLine(QCoreApplication::arguments());

    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.CheckPrevious(commandLine))
        return 0;

    setProgramDirectory(defaultProgramDirectory());
    QDir().mkpath(programDirectory());
    seedLanguageFile();
    setLanguageCode(settings::languageCode());

    QApplication::setApplicationName(QStringLiteral("Qeltrix"));

    TFormMain mainWindow;
    mainWindow.receiveCommandLine(commandLine);
    QObject::connect(&instance, &SingleInstance::commandLineReceived, &mainWindow, &TFormMain::receiveCommandLine);
    mainWindow.show();
    return app.exec();
}
