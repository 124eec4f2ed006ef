/*
 * Checks that ReadPicture, given only a path, decodes a picture file into RGB888 pixels equal to
 * what Qt's own reader gives, writes nothing beside it, and keeps the colours of an indexed
 * picture. It also checks that a file far longer than its picture is decoded only up to the
 * picture's end, and that a missing or non-picture file fails as CannotRead naming the path. SetUp
 * gives each test its own copy of the artwork in a fresh temporary folder, so a test can delete,
 * rewrite or grow that copy freely.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>

namespace calvora {
namespace {

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The copy, not the artwork itself, is what each test spoils or resizes.
        ASSERT_TRUE(QFile::copy(CALVORA_ARTWORK, picture));
    }

    // The picture read, null when there is none.
    static QImage imageOf(const Picture& read) { return read ? *read : QImage(); }

    // The artwork as Qt's decoder gives it.
    static QImage decoded() {
        QImage image = QImageReader(CALVORA_ARTWORK).read();
        // Converted so that the comparison with ReadPicture's result covers format as well as
        // pixels.
        image.convertTo(QImage::Format_RGB888);
        return image;
    }

    QTemporaryDir dir;
    // Initialised after dir because members are built in declaration order; moving this above dir
    // would call filePath on an unconstructed folder.
    const QString picture = dir.filePath("kelinterface.jpg");
};

TEST_F(PictureTest, TheFileIsDecodedInThreeBytesAPixelAndNothingIsWritten) {
    const Picture read = ReadPicture(picture);
    EXPECT_EQ(imageOf(read).format(), QImage::Format_RGB888);
    EXPECT_EQ(imageOf(read).size(), QSize(1000, 700));
    EXPECT_EQ(imageOf(read), decoded());
    // Only the copied picture is in the folder, so reading left no side file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"kelinterface.jpg"}));
}

TEST_F(PictureTest, APictureWithAColourTableKeepsItsColours) {
    QImage indexed(32, 32, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    // Index 1 is the second table entry, pure green, so every pixel reads back as green only if
    // the table was applied.
    indexed.fill(1);
    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(indexed.save(picture, "PNG"));
    EXPECT_EQ(imageOf(ReadPicture(picture)).pixelColor(5, 5), QColor(0, 255, 0));
}

TEST_F(PictureTest, AHugeFileIsDecodedUpToThePicturesEnd) {
    // The artwork followed by a 4 GiB hole: the decoder stops where the picture ends.
    {
        QFile huge(picture);
        ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
        // Grows the copy to 4 GiB with its JPEG bytes still at the start.
        ASSERT_TRUE(huge.resize(qint64(4) << 30));
    }
    EXPECT_EQ(imageOf(ReadPicture(picture)), decoded());
}

TEST_F(PictureTest, AnUnreadablePictureGivesTheDecodersReasonAndWhere) {
    const std::function<void()> spoil[] = {
        [&] { ASSERT_TRUE(QFile::remove(picture)); },
        [&] {
            QFile file(picture);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a picture");
        },
    };
    // The damages run in order: the first removes the file, and the second then creates it anew
    // holding text that is no picture.
    for (const auto& damage : spoil) {
        damage();
        const Picture read = ReadPicture(picture);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, FileFailure::CannotRead);
        EXPECT_EQ(read.error().where, picture.toStdString());
        EXPECT_FALSE(read.error().description.empty());
    }
}

}  // namespace
}  // namespace calvora
