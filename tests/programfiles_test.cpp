#include "platform/programfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace calvora {
namespace {

// A prefix as an install lays it out: the bindir, and the libdir beside it when `libdir`.
QString prefixWithBindir(const QTemporaryDir& prefix, bool libdir) {
    QDir(prefix.path()).mkpath(CALVORA_INSTALL_BINDIR);
    if (libdir) QDir(prefix.path()).mkpath(CALVORA_INSTALL_LIBDIR);
    return prefix.filePath(CALVORA_INSTALL_BINDIR);
}

TEST(IsInstalledProgram, FollowsTheInstallLayout) {
    QTemporaryDir prefix, bare, other;
    QDir(other.path()).mkpath(QStringLiteral("tools"));
    QDir(other.path()).mkpath(CALVORA_INSTALL_LIBDIR);
    const struct {
        const char* what;
        QString programFolder;
        bool installed;
    } cases[] = {
        {"bindir with the libdir beside", prefixWithBindir(prefix, true), true},
        {"the same with a trailing slash", prefixWithBindir(prefix, true) + "/", true},
        {"bindir without a libdir", prefixWithBindir(bare, false), false},
        {"another folder with a libdir beside", other.filePath("tools"), false},
        {"the libdir's parent itself", other.path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsInstalledProgram(c.programFolder), c.installed);
    }
}

TEST(ProgramFilesFolder, BesideTheProgramWhileItCanBeWritten) {
    QTemporaryDir program, home;
    const QString data = QDir(home.path()).filePath("share/Calvora");
    EXPECT_EQ(ProgramFilesFolder(program.path(), data), program.path());
    EXPECT_FALSE(QFileInfo::exists(data));
    // An installed program writes nothing into its prefix, even where it could (as root).
    QTemporaryDir prefix;
    const QString installedData = QDir(home.path()).filePath("installed/Calvora");
    EXPECT_EQ(ProgramFilesFolder(prefixWithBindir(prefix, true), installedData), installedData);
    EXPECT_TRUE(QFileInfo(installedData).isDir());

    // A folder the user cannot write, as an installed program's is. Root writes everywhere, so
    // the install test runs the installed program as another user for this case.
    QTemporaryDir installed;
    ASSERT_TRUE(QFile::setPermissions(
        installed.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                              QFileDevice::ExeOther));
    if (QFileInfo(installed.path()).isWritable()) {
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    EXPECT_EQ(ProgramFilesFolder(installed.path(), data), data);
    EXPECT_TRUE(QFileInfo(data).isDir());
}

TEST(RemoveOldPictureCache, RemovesTheDecodedPicturesAndTheFolderOnlyWhenLeftEmpty) {
    const struct {
        const char* what;
        bool folder;         // whether the cache folder is there
        QStringList before;  // files in it
        QStringList after;   // empty: the folder is gone
    } cases[] = {
        {"both pictures", true, {"artwork.pixels", "artwork@2x.pixels"}, {}},
        {"the 1x picture", true, {"artwork.pixels"}, {}},
        {"the 2x picture", true, {"artwork@2x.pixels"}, {}},
        {"an empty folder", true, {}, {}},
        {"another file stays", true, {"artwork.pixels", "notes.txt"}, {"notes.txt"}},
        {"no folder", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString cache = home.filePath("cache/Calvora");
        ASSERT_TRUE(QDir().mkpath(home.filePath("cache")));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(cache));
        }
        for (const QString& name : c.before) {
            QFile file(cache + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("pixels");
        }
        RemoveOldPictureCache(cache);
        if (c.after.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(cache));
        } else {
            EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), c.after);
        }
        // The cache's parent is the user's: never removed.
        EXPECT_TRUE(QFileInfo(home.filePath("cache")).isDir());
    }
    // No cache folder known (no home): nothing is touched, not even in the current folder.
    QTemporaryDir here;
    QFile stray(here.filePath("artwork.pixels"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    RemoveOldPictureCache(QString());
    EXPECT_TRUE(QFileInfo::exists(here.filePath("artwork.pixels")));
    QDir::setCurrent(before);
}

}  // namespace
}  // namespace calvora
