/*
 * Points the program directory at a fresh temporary folder for as long as a TempHome lives and
 * restores the previous one on destruction, resetting the language lookup at both changes so it
 * drops any file read from the other folder; the file helpers resolve names inside the current
 * program directory.
 */
#include "support/TempHome.h"

#include "base/Language.h"
#include "base/ProgramDirectory.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qel::test {

TempHome::TempHome() : m_previous(programDirectory())
{
    EXPECT_TRUE(m_dir.isValid());
    setProgramDirectory(m_dir.path());
    resetLanguage();
}

TempHome::~TempHome()
{
    setProgramDirectory(m_previous);
    resetLanguage();
}

QString TempHome::path() const
{
    return programDirectory();
}

QString TempHome::file(const QString &name) const
{
    return path() + name;
}

void TempHome::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    // A failed open fails the test but returns only from this helper, so the caller goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray TempHome::read(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("QELTRIX_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(QELTRIX_SOURCE_DIR_FALLBACK) : dir;
}

bool installLanguageFile(const TempHome &home)
{
    QFile shipped(sourceDir() + QStringLiteral("/resources/Qeltrix.LNG"));
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    home.write(QStringLiteral("Qeltrix.LNG"), shipped.readAll());
    return true;
}

} // namespace qel::test
