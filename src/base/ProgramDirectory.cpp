/*
 * Resolves the folder where the program's files live and caches it under a mutex, builds file
 * paths in that folder, and seeds the folder with the language file shipped beside the executable.
 * The cached value stays empty until the first programDirectory call, so a setProgramDirectory
 * made before that call decides the folder. Clearing it brings the default back on the next call.
 */
#include "base/ProgramDirectory.h"

#include "base/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace qel {
namespace {

QMutex g_mutex;
QString g_directory;

QString withSlash(QString path)
{
    // Relative paths resolve against the current folder and '..' parts fold away, so two spellings
    // of one folder give the same text.
    path = QDir::cleanPath(QDir(path).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString defaultProgramDirectory()
{
    const QString home = qEnvironmentVariable("QELTRIX_HOME");
    if (!home.isEmpty())
        return withSlash(home);
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

QString programDirectory()
{
    QMutexLocker lock(&g_mutex);
    if (g_directory.isEmpty())
        g_directory = defaultProgramDirectory();
    return g_directory;
}

void setProgramDirectory(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_directory = path.isEmpty() ? QString() : withSlash(path);
}

QString programFile(const QString &fileName)
{
    return programDirectory() + fileName;
}

void prepareProgramDirectory()
{
    QDir().mkpath(programDirectory());
    const QString target = programFile(QStringLiteral("Qeltrix.LNG"));
    // Without an application object there is no executable folder to copy from.
    if (!QCoreApplication::instance())
        return;
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Qeltrix.LNG");
    if (!QFile::exists(shipped))
        return;
    if (!QFile::exists(target)) {
        QFile::copy(shipped, target);
        return;
    }
    // When the program directory is the executable's own folder, both paths name one file and
    // there is nothing to merge.
    if (QFileInfo(shipped).canonicalFilePath() != QFileInfo(target).canonicalFilePath())
        (void)mergeShippedLanguage(shipped, target);
}

bool mergeShippedLanguage(const QString &shipped, const QString &target)
{
    IniFile merged = IniFile::load(target);
    // When no key is added there is nothing to write, and that counts as success.
    if (!merged.addMissingKeys(IniFile::load(shipped)))
        return true;
    return merged.save().ok();
}

QString joinCommandLine(const QStringList &arguments)
{
    QString joined;
    // For example, {"a","b"} gives "a;b;".
    for (const QString &argument : arguments)
        joined += argument + QLatin1Char(';');
    return joined;
}

} // namespace qel
