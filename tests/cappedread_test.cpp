/*
 * Checks ReadFileCapped on regular files, named pipes, paths that cannot be opened and an endless
 * device. Each case either gets the bytes back whole or gets a failure whose kind and where
 * describe it. A size equal to the cap still succeeds, while one byte more gives TooLarge for
 * files and pipes alike.
 */
#include "platform/cappedread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace calvora {
namespace {

// Small enough that every size below, up to 4 * kCap = 4000 bytes, is quick to build, yet large
// enough to tell "at the cap" from "a byte over".
constexpr qint64 kCap = 1000;

TEST(ReadFileCapped, RegularFilesAndPipesUpToTheCap) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        bool pipe;
        qint64 size;
        FileFailure failure;  // Ok: the bytes come back whole
    } cases[] = {
        {"empty file", false, 0, FileFailure::Ok},
        {"file under the cap", false, 10, FileFailure::Ok},
        {"file at the cap", false, kCap, FileFailure::Ok},
        {"file a byte over", false, kCap + 1, FileFailure::TooLarge},
        {"empty pipe", true, 0, FileFailure::Ok},
        {"pipe under the cap", true, 10, FileFailure::Ok},
        {"pipe at the cap", true, kCap, FileFailure::Ok},
        {"pipe a byte over", true, kCap + 1, FileFailure::TooLarge},
        // Within one atomic pipe write, so the writer is done before the reader stops.
        {"pipe far over", true, 4 * kCap, FileFailure::TooLarge},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered name, 1 to 9, so a FIFO made by mkfifo never collides
        // with an earlier case's file.
        const QString path = dir.filePath(QString::number(++n));
        QByteArray bytes(c.size, '\0');
        // A repeating alphabet, so a read that drops or shifts bytes cannot equal the expected
        // array. For example, byte 27 is 'b', not a second 'a'.
        for (qint64 i = 0; i < c.size; ++i) bytes[i] = char('a' + i % 26);
        std::thread writer;
        if (c.pipe) {
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Opening a FIFO for writing blocks until a reader opens it, so the writer must run on
            // its own thread while ReadFileCapped opens the read end on this one.
            writer = std::thread([&] {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
                if (fd < 0) return;
                EXPECT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
                ::close(fd);
            });
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        const auto read = ReadFileCapped(path, kCap);
        // Joined before any ASSERT can return. Destroying a still-joinable std::thread would call
        // std::terminate.
        if (writer.joinable()) writer.join();
        if (c.failure == FileFailure::Ok) {
            ASSERT_TRUE(read) << read.error().message();
            EXPECT_EQ(*read, bytes);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().kind, c.failure);
            // where carries the path exactly as passed in, not a resolved form.
            EXPECT_EQ(read.error().where, path.toStdString());
        }
    }
}

TEST(ReadFileCapped, NamesWhatCannotBeOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file, a file inside a missing folder, and the temporary folder itself must all
    // report CannotOpen with a non-empty description.
    for (const QString& path :
         {dir.filePath("absent"), dir.filePath("no-folder/absent"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const auto read = ReadFileCapped(path, kCap);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, FileFailure::CannotOpen);
        EXPECT_EQ(read.error().where, path.toStdString());
        EXPECT_FALSE(read.error().description.empty());
    }
}

TEST(ReadFileCapped, AnEndlessDeviceStopsAtTheCap) {
    // /dev/zero never reaches an end, so only the cap can stop the read. 8 * 1024 * 1024 bytes is
    // written back as "8 MiB" in the description.
    const auto read = ReadFileCapped(QStringLiteral("/dev/zero"), 8 * 1024 * 1024);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, FileFailure::TooLarge);
    EXPECT_EQ(read.error().description, "larger than 8 MiB");
}

}  // namespace
}  // namespace calvora
