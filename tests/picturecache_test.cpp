/*
 * Checks ReadPicture with a cache file and ReadPictureBytes. An empty cache path means decoding
 * with nothing written. Otherwise the first read stores a header and the raw rows, and later reads
 * take the pixels from there as long as the header still matches the source. A cache that is
 * damaged in any of many ways is ignored and written again byte for byte. An unwritable cache
 * folder, a picture with a colour table, a huge file and an unreadable picture still give their
 * picture or error, but leave no cache. Bytes in memory share one cache entry with the file that
 * holds the same bytes.
 */
#include "platform/picturecache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

namespace calvora {
namespace {

// The cache's header: magic, digest, source size, then width, height, format, bytes per line.
constexpr qint64 kHeaderSize = 8 + 32 + 8 + 4 * 4;
// The width sits at byte 48; the height, format and bytes per line follow it at 52, 56 and 60, and
// the rows start at 64.
constexpr qint64 kWidthAt = 8 + 32 + 8;

class PictureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(CALVORA_ARTWORK, picture));
    }

    // The picture read, null when there is none.
    static QImage imageOf(const Picture& read) { return read ? *read : QImage(); }

    // The artwork as the decoder gives it, without any cache.
    static QImage decoded() {
        QImage image = QImageReader(CALVORA_ARTWORK).read();
        image.convertTo(QImage::Format_RGB888);
        return image;
    }

    // An empty array when the cache does not exist or cannot be opened.
    QByteArray cacheBytes() const {
        QFile file(cache);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void setCacheBytes(const QByteArray& bytes) const {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Fails the test on a short write, so a damaged case is never weaker than intended.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    const QString picture = dir.filePath("kelinterface.jpg");
    // The cache lies in a subfolder that does not exist yet, so writing it needs the folder
    // created first.
    const QString cache = dir.filePath("cache/artwork.pixels");
};

TEST_F(PictureCacheTest, WithoutACacheTheFileIsDecodedAndNothingIsWritten) {
    const Picture read = ReadPicture(picture, QString());
    EXPECT_EQ(imageOf(read).format(), QImage::Format_RGB888);
    EXPECT_EQ(imageOf(read), decoded());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"kelinterface.jpg"}));
}

TEST_F(PictureCacheTest, TheFirstReadFillsTheCacheAndLaterReadsTakeThePixelsFromIt) {
    const Picture first = ReadPicture(picture, cache);
    EXPECT_EQ(imageOf(first), decoded());
    const QByteArray written = cacheBytes();
    // A 1000 × 700 RGB888 picture gives 3000 bytes a line, so 64 + 3000 × 700 = 2,100,064 bytes.
    ASSERT_EQ(written.size(), kHeaderSize + 3000 * 700);

    // Pixels planted in the cache come back: the second read did not decode.
    QByteArray planted = written;
    // Only the first row's pixels change, and the digest in the header is left alone, so the entry
    // still matches the source while its pixels differ from a fresh decode.
    std::memset(planted.data() + kHeaderSize, 0x7f, 3000);
    setCacheBytes(planted);
    const Picture second = ReadPicture(picture, cache);
    ASSERT_FALSE(imageOf(second).isNull());
    EXPECT_EQ(imageOf(second).format(), QImage::Format_RGB888);
    EXPECT_EQ(imageOf(second).pixelColor(0, 0), QColor(0x7f, 0x7f, 0x7f));
    // Rows 1 to 699 are untouched and must equal the decoded artwork.
    EXPECT_EQ(imageOf(second).copy(0, 1, 1000, 699), decoded().copy(0, 1, 1000, 699));
}

TEST_F(PictureCacheTest, AnotherPictureInTheFileReplacesTheCachedOne) {
    ASSERT_FALSE(imageOf(ReadPicture(picture, cache)).isNull());
    // Half-transparent pixels, which an RGB888 cache would lose.
    QImage other(64, 48, QImage::Format_ARGB32);
    other.fill(QColor(0, 0, 255, 128));
    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(other.save(picture, "PNG"));

    const Picture read = ReadPicture(picture, cache);
    EXPECT_EQ(imageOf(read).size(), QSize(64, 48));
    EXPECT_EQ(imageOf(read).pixelColor(0, 0), QColor(0, 0, 255, 128));  // alpha kept
    // The second read returns the same image, this time from the entry the first read wrote.
    EXPECT_EQ(imageOf(ReadPicture(picture, cache)), imageOf(read));     // and cached
    // 64 pixels × 4 bytes = 256 bytes a line, × 48 lines = 12,288 bytes after the 64-byte header,
    // so the entry keeps four bytes a pixel.
    EXPECT_EQ(cacheBytes().size(), kHeaderSize + 64 * 4 * 48);
}

TEST_F(PictureCacheTest, ADamagedCacheIsIgnoredAndWrittenAnew) {
    ASSERT_FALSE(imageOf(ReadPicture(picture, cache)).isNull());
    const QByteArray good = cacheBytes();
    // A copy of the good entry with one 32-bit field overwritten in native byte order.
    const auto patched = [&](qint64 at, qint32 value) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"half a header", good.left(30)},
        {"rows cut short", good.left(good.size() - 1)},
        {"bytes after the rows", good + "x"},
        {"another magic", QByteArray("NOTPIXEL") + good.mid(8)},
        {"a digest of other bytes", good.left(8) + QByteArray(32, '\0') + good.mid(40)},
        {"zero width", patched(kWidthAt, 0)},
        {"negative height", patched(kWidthAt + 4, -700)},
        {"a side too large to allocate", patched(kWidthAt, 1 << 30)},
        {"a format with a colour table", patched(kWidthAt + 8, QImage::Format_Indexed8)},
        {"no such format", patched(kWidthAt + 8, 4096)},
        {"rows of another length", patched(kWidthAt + 12, 3004)},
    };
    // Each case writes its bytes over the cache, then the read must both give the decoded picture
    // and put back exactly the good entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setCacheBytes(c.bytes);
        const Picture read = ReadPicture(picture, cache);
        EXPECT_EQ(imageOf(read), decoded());
        // The rewritten entry equals the first one byte for byte.
        EXPECT_TRUE(cacheBytes() == good);
    }
}

TEST_F(PictureCacheTest, AnUnwritableCacheOnlyMeansDecodingEachTime) {
    // A file where the cache's folder should be.
    QFile blocker(dir.filePath("cache"));
    // A file named like the cache's folder, so that folder cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (int run = 0; run < 2; ++run) {
        const Picture read = ReadPicture(picture, cache);
        EXPECT_EQ(imageOf(read), decoded());
        // Failing to write the cache does not make the read fail.
        EXPECT_TRUE(read);
    }
    // The blocker stays empty: nothing was written into it.
    EXPECT_EQ(QFileInfo(dir.filePath("cache")).size(), 0);
}

TEST_F(PictureCacheTest, APictureWithAColourTableIsShownButNotCached) {
    QImage indexed(32, 32, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    indexed.fill(1);
    ASSERT_TRUE(QFile::remove(picture));
    ASSERT_TRUE(indexed.save(picture, "PNG"));
    const Picture read = ReadPicture(picture, cache);
    EXPECT_EQ(imageOf(read).pixelColor(5, 5), QColor(0, 255, 0));
    // The file is not even created for an indexed picture.
    EXPECT_FALSE(QFileInfo::exists(cache));
}

TEST_F(PictureCacheTest, AHugeFileIsShownButNotReadWholeForTheCache) {
    // The artwork followed by a 4 GiB hole: reading it whole to take a digest would take
    // seconds and as much memory. The decoder stops at the picture's end.
    {
        QFile huge(picture);
        ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
        ASSERT_TRUE(huge.resize(qint64(4) << 30));
    }
    const Picture read = ReadPicture(picture, cache);
    EXPECT_EQ(imageOf(read), decoded());
    // No entry is written because none would be possible without reading the whole file.
    EXPECT_FALSE(QFileInfo::exists(cache));
}

TEST_F(PictureCacheTest, AnUnreadablePictureGivesTheDecodersReason) {
    const std::function<void()> spoil[] = {
        [&] { ASSERT_TRUE(QFile::remove(picture)); },
        [&] {
            QFile file(picture);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a picture");
        },
    };
    for (const auto& damage : spoil) {
        damage();
        const Picture read = ReadPicture(picture, cache);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, FileFailure::CannotRead);
        EXPECT_EQ(read.error().where, picture.toStdString());
        EXPECT_FALSE(read.error().description.empty());
        // A failed read leaves no cache.
        EXPECT_FALSE(QFileInfo::exists(cache));
    }
}

TEST_F(PictureCacheTest, BytesInMemoryAreReadAndCachedAsAFileIs) {
    QFile file(CALVORA_ARTWORK);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // The second argument is the name the bytes are known by.
    const Picture uncached = ReadPictureBytes(bytes, ":/CUSTOM/101", QString());
    EXPECT_EQ(imageOf(uncached), decoded());
    EXPECT_FALSE(QFileInfo::exists(cache));

    const Picture first = ReadPictureBytes(bytes, ":/CUSTOM/101", cache);
    EXPECT_EQ(imageOf(first), decoded());
    // The same cache as the file's: its bytes are the same, so is the entry.
    const QByteArray written = cacheBytes();
    ASSERT_EQ(written.size(), kHeaderSize + 3000 * 700);
    // Reading the file itself with the same cache hits the entry and leaves it as it was.
    ASSERT_FALSE(imageOf(ReadPicture(picture, cache)).isNull());
    EXPECT_TRUE(cacheBytes() == written);

    QByteArray planted = written;
    std::memset(planted.data() + kHeaderSize, 0x7f, 3000);
    setCacheBytes(planted);
    // The planted row comes back, so bytes in memory are served from the entry too.
    const Picture second = ReadPictureBytes(bytes, ":/CUSTOM/101", cache);
    EXPECT_EQ(imageOf(second).pixelColor(0, 0), QColor(0x7f, 0x7f, 0x7f));
}

TEST_F(PictureCacheTest, BytesThatAreNoPictureFailNamingWhereTheyCameFrom) {
    // Once with no cache and once with one; both must fail alike and create nothing.
    for (const QString& cacheFile : {QString(), cache}) {
        SCOPED_TRACE(cacheFile.toStdString());
        const Picture read = ReadPictureBytes("not a picture", ":/CUSTOM/101@2x", cacheFile);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, FileFailure::CannotRead);
        // The error names the given source name, since there is no file path.
        EXPECT_EQ(read.error().where, ":/CUSTOM/101@2x");
        EXPECT_FALSE(read.error().description.empty());
        EXPECT_FALSE(QFileInfo::exists(cache));
    }
}

}  // namespace
}  // namespace calvora
