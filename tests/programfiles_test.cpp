#include "platform/programfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace calvora {
namespace {

TEST(ProgramFilesFolder, BesideTheProgramWhileItCanBeWritten) {
    QTemporaryDir program, home;
    const QString data = QDir(home.path()).filePath("share/Calvora");
    EXPECT_EQ(ProgramFilesFolder(program.path(), data), program.path());
    EXPECT_FALSE(QFileInfo::exists(data));
    // An installed program writes nothing into its prefix, even where it could (as root).
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin") && QDir(prefix.path()).mkpath("lib/calvora"));
    QFile module(prefix.filePath("lib/calvora/libcalvora_http.so"));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    module.close();
    const QString installedData = QDir(home.path()).filePath("installed/Calvora");
    EXPECT_EQ(ProgramFilesFolder(prefix.filePath("bin"), installedData), installedData);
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

}  // namespace
}  // namespace calvora
