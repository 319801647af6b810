/*
 * Builds a private Firebird root folder that mirrors the packaged one through symbolic links, with
 * only the settings file replaced by a copy whose server mode is the shared one.
 * packagedEngineRoot finds the packaged root next to the client library this process loaded, or in
 * fixed install places. sharedModeEngineRoot names its root from a hash of that path. It reuses
 * the root when isComplete confirms the settings bytes and every link target. Otherwise it builds
 * a new root in a uniquely named sibling folder and renames it into place, so concurrent callers
 * only ever see a finished folder.
 */
#include "db/EngineRoot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <ibase.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace qel::db {
namespace {

constexpr const char *kSettingsFile = "firebird.conf";

bool looksLikeRoot(const QString &path)
{
    // A candidate counts as a root only when it has both a plugins folder and the settings file.
    return QFileInfo(path + QStringLiteral("/plugins")).isDir() &&
           QFileInfo::exists(path + QLatin1Char('/') + QLatin1String(kSettingsFile));
}

// The packaged settings with the server mode replaced by the shared one.
QByteArray sharedSettings(const QString &packagedRoot)
{
    // The header names the packaged root, so the expected bytes differ for each packaged root.
    // isComplete compares the file byte for byte, so any change to the packaged settings makes an
    // existing root count as stale.
    QByteArray settings = "# Written by Qeltrix: the packaged settings of " + QFile::encodeName(packagedRoot) +
                          ", with the engines of several processes sharing a database file.\n";
    QFile packaged(packagedRoot + QLatin1Char('/') + QLatin1String(kSettingsFile));
    if (packaged.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = packaged.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // Any line that, trimmed and lower-cased, begins with "servermode" is dropped, so no
            // packaged mode line stays beside the appended one. If the packaged file cannot be
            // read, only the header and the mode line remain.
            if (line.trimmed().toLower().startsWith("servermode"))
                continue;
            settings += line + '\n';
        }
    }
    settings += QByteArray(kSharedServerModeLine) + '\n';
    return settings;
}

QString linkTarget(const QString &path)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    // readlink adds no terminating null and returns -1 for a path that is not a link, so the
    // returned length is used directly. A result that fills the whole buffer may be cut off, so it
    // counts as no target.
    return n > 0 && size_t(n) < sizeof target ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

// The entries of the packaged root that the shared root links to.
QStringList linkedEntries(const QString &packagedRoot)
{
    QStringList entries =
        QDir(packagedRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.removeAll(QLatin1String(kSettingsFile));
    return entries;
}

bool isComplete(const QString &root, const QString &packagedRoot, const QByteArray &settings)
{
    QFile file(root + QLatin1Char('/') + QLatin1String(kSettingsFile));
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != settings)
        return false;
    const QStringList entries = linkedEntries(packagedRoot);
    for (const QString &entry : entries) {
        // Link targets are compared as strings. This matches because the links are made from the
        // same cleaned packagedRoot path.
        if (linkTarget(root + QLatin1Char('/') + entry) != packagedRoot + QLatin1Char('/') + entry)
            return false;
    }
    return true;
}

// The root holds links and one file only; a link is removed, never what it
// points to.
void removeRoot(const QString &root)
{
    const QStringList entries =
        QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        ::unlink(QFile::encodeName(root + QLatin1Char('/') + entry).constData());
    ::rmdir(QFile::encodeName(root).constData());
}

QString uniqueSibling(const QString &base, const char *what)
{
    // The name holds the process id and eight zero-padded hex digits: pid 4242 and a random
    // 0xab12cd give ".building-4242-00ab12cd". The leading dot hides the folder.
    return base + QStringLiteral("/.%1-%2-%3")
                      .arg(QLatin1String(what))
                      .arg(::getpid())
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

QString packagedEngineRoot()
{
    QStringList candidates;
    Dl_info info{};
    // dladdr reports the shared object that provides isc_attach_database. Its folder with links
    // resolved is tried first, then the folder as named, then the fixed places.
    if (::dladdr(reinterpret_cast<void *>(&isc_attach_database), &info) != 0 && info.dli_fname) {
        const QFileInfo library(QFile::decodeName(info.dli_fname));
        candidates << library.canonicalPath() + QStringLiteral("/firebird/3.0")
                   << library.absolutePath() + QStringLiteral("/firebird/3.0");
    }
    candidates << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString &candidate : std::as_const(candidates)) {
        if (looksLikeRoot(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

QString sharedModeEngineRoot(const QString &packagedRoot, const QString &base)
{
    if (packagedRoot.isEmpty() || base.isEmpty() || !QDir().mkpath(base))
        return {};
    const QByteArray settings = sharedSettings(packagedRoot);
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(packagedRoot), QCryptographicHash::Sha1);
    // The name uses the first 12 hex digits of the path's SHA-1, so each packaged root gets a
    // folder of its own under base.
    const QString root = base + QStringLiteral("/firebird-") + QString::fromLatin1(digest.toHex().left(12));
    if (isComplete(root, packagedRoot, settings))
        return root;

    const QString building = uniqueSibling(base, "building");
    if (!QDir().mkdir(building))
        return {};
    bool made = true;
    // After the first failed link no further links are attempted, and the half-built folder is
    // removed below.
    for (const QString &entry : linkedEntries(packagedRoot))
        made = made && QFile::link(packagedRoot + QLatin1Char('/') + entry, building + QLatin1Char('/') + entry);
    QFile file(building + QLatin1Char('/') + QLatin1String(kSettingsFile));
    made = made && file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size() && file.flush();
    file.close();
    if (!made) {
        removeRoot(building);
        return {};
    }
    // A stale root (the packaged settings changed) is moved aside first; the
    // move into place fails when another process has just put a root there.
    if (QFileInfo::exists(root)) {
        const QString stale = uniqueSibling(base, "stale");
        if (std::rename(QFile::encodeName(root).constData(), QFile::encodeName(stale).constData()) == 0)
            removeRoot(stale);
    }
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(root).constData()) != 0)
        removeRoot(building);
    // The root is checked again because the folder now in place may be one that another process
    // moved there; it is returned only when complete.
    return isComplete(root, packagedRoot, settings) ? root : QString();
}

} // namespace qel::db
