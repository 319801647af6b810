/*
 * Platform facts: the version text, the host name, the temporary folder with a trailing '/', the
 * one shell folder index served (19), and a coarse Windows version class.
 */
#include "base/Platform.h"

#include <QDir>
#include <QOperatingSystemVersion>
#include <QSysInfo>

namespace qel {

QString ProgramFileVersion()
{
    return QStringLiteral(QELTRIX_VERSION);
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString TemporaryFolder()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString ShellFolder(int index)
{
    return index == 19 ? TemporaryFolder() : QString();
}

int WindowsVersionClass()
{
    const auto os = QOperatingSystemVersion::current();
    if (os.type() != QOperatingSystemVersion::Windows)
        return 9;
    // Traced: 5.0 gives 5, other 5.x gives 6, 6.x gives 7, 7.x gives 8, below 5 gives 4, and
    // anything else gives 9.
    switch (os.majorVersion()) {
    case 5:
        return os.minorVersion() == 0 ? 5 : 6;
    case 6:
        return 7;
    case 7:
        return 8;
    default:
        return os.majorVersion() < 5 ? 4 : 9;
    }
}

} // namespace qel
