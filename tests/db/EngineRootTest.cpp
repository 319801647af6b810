// The engine root every process of ours runs from: the packaged root with
// the shared server mode, made once and mended when it no longer matches.
#include "db/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qel::db {
namespace {

class EngineRoot : public ::testing::Test {
protected:
    // Builds a fake packaged root with two directories, a message file and a settings file. In
    // that file the mode line is lowercase and indented, so the replacement must match the key
    // regardless of case and leading spaces.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        packaged = dir.path() + "/packaged";
        base = dir.path() + "/cache";
        ASSERT_TRUE(QDir().mkpath(packaged + "/plugins"));
        ASSERT_TRUE(QDir().mkpath(packaged + "/intl"));
        write(packaged + "/firebird.msg", "messages");
        write(packaged + "/firebird.conf",
              "# packaged\nUdfAccess = None\n  servermode = Super\nRemoteBindAddress = localhost\n");
    }

    // ASSERT_TRUE inside this helper only returns from the helper; the test itself carries on.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, so checks made on a missing file see
    // no content at all.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QTemporaryDir removes the whole tree, including the packaged and cache folders, when the
    // fixture is destroyed.
    QTemporaryDir dir;
    QString packaged, base;
};

TEST_F(EngineRoot, KeepsThePackagedSettingsAndLinksWithTheSharedModeAsTheOnlyMode)
{
    // The function returns the path of the root it made or reused inside base, or an empty string
    // when it cannot make one.
    const QString root = sharedModeEngineRoot(packaged, base);
    ASSERT_FALSE(root.isEmpty());
    const QByteArray settings = read(root + "/firebird.conf");
    EXPECT_TRUE(settings.contains("UdfAccess = None\n"));
    EXPECT_TRUE(settings.contains("RemoteBindAddress = localhost\n"));
    // The leading "\n" requires the new ServerMode line to begin a line of its own.
    EXPECT_TRUE(settings.contains("\nServerMode = SuperClassic\n"));
    // "SuperClassic\n" does not contain "Super\n", so finding "Super\n" would mean the packaged
    // mode line survived next to the new one.
    EXPECT_FALSE(settings.contains("Super\n")) << "the packaged mode was kept: " << settings.toStdString();
    // Every other packaged entry must be a symbolic link that resolves to the same canonical path
    // as the packaged original.
    for (const char *entry : {"plugins", "intl", "firebird.msg"}) {
        const QFileInfo linked(root + "/" + entry);
        EXPECT_TRUE(linked.isSymLink()) << entry;
        EXPECT_EQ(linked.canonicalFilePath(), QFileInfo(packaged + "/" + entry).canonicalFilePath()) << entry;
    }
    // The packaged settings file must still hold its original mode line exactly once, so only the
    // copy in the root was rewritten.
    EXPECT_EQ(read(packaged + "/firebird.conf").count("servermode = Super"), 1) << "the packaged file was changed";
    // Nothing half-made is left beside it.
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

// A root made by an earlier run is used as it is; one that no longer matches
// the packaged root (an upgrade added a file, changed the settings, or
// someone edited it) is made again.
TEST_F(EngineRoot, IsKeptWhileItMatchesAndMadeAgainWhenItDoesNot)
{
    const QString root = sharedModeEngineRoot(packaged, base);
    ASSERT_FALSE(root.isEmpty());
    // The modification time is saved here so the second call can be shown to reuse the root
    // without rewriting its settings.
    const QDateTime made = QFileInfo(root + "/firebird.conf").lastModified();
    EXPECT_EQ(sharedModeEngineRoot(packaged, base), root);
    EXPECT_EQ(QFileInfo(root + "/firebird.conf").lastModified(), made);

    // Editing the root's copy of the settings makes it stop matching the packaged root, so the
    // next call rewrites it and restores SuperClassic.
    write(root + "/firebird.conf", "ServerMode = Super\n");
    EXPECT_EQ(sharedModeEngineRoot(packaged, base), root);
    EXPECT_TRUE(read(root + "/firebird.conf").contains("ServerMode = SuperClassic"));

    // A file added to the packaged root must appear in the remade root as a link.
    write(packaged + "/fbtrace.conf", "");
    EXPECT_EQ(sharedModeEngineRoot(packaged, base), root);
    EXPECT_TRUE(QFileInfo(root + "/fbtrace.conf").isSymLink());
    // Rebuilding the root must remove the links themselves, never the packaged directories they
    // point to.
    EXPECT_TRUE(QFileInfo::exists(packaged + "/plugins")) << "mending the root removed what a link pointed to";
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

TEST_F(EngineRoot, NoneIsMadeWithoutAPackagedRootOrAPlaceForIt)
{
    // An empty packaged path yields no root.
    EXPECT_TRUE(sharedModeEngineRoot(QString(), base).isEmpty());
    write(dir.path() + "/file", "");
    // Base sits below a regular file, so no folder can be made there and the result is empty.
    EXPECT_TRUE(sharedModeEngineRoot(packaged, dir.path() + "/file/cache").isEmpty());
}

TEST(PackagedEngineRoot, IsTheRootOfTheClientLibraryInUse)
{
    // This depends on the client library actually loaded in the test process, so the packaged root
    // it reports must really contain plugins and the message file.
    const QString root = packagedEngineRoot();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_TRUE(QFileInfo(root + "/plugins").isDir());
    EXPECT_TRUE(QFileInfo::exists(root + "/firebird.msg"));
}

} // namespace
} // namespace qel::db
