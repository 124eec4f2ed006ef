#include "platform/picturecache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <cstring>

#include "platform/cappedread.h"
#include "platform/digest.h"

namespace calvora {

namespace {

// The cache file: this header, then the image's rows as they lie in memory. It is only read on
// the machine that wrote it, so the numbers are in its own byte order.
constexpr char kMagic[8] = {'C', 'A', 'L', 'V', 'P', 'I', 'X', '1'};
constexpr int kDigestSize = 32;  // ContentDigest's
constexpr qint32 kLargestSide = 16384;
// A picture file is read whole to take its digest, up to this size.
constexpr qint64 kLargestCachedSource = 32 * 1024 * 1024;

struct Header {
    char magic[8];
    quint8 digest[kDigestSize];  // of the picture file's bytes
    qint64 sourceSize;
    qint32 width;
    qint32 height;
    qint32 format;  // QImage::Format
    qint32 bytesPerLine;
};

// Formats whose pixels are the whole picture: a colour table would need storing too.
bool Cacheable(QImage::Format format) {
    switch (format) {
        case QImage::Format_Invalid:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
            return false;
        default:
            return format > QImage::Format_Invalid && format < QImage::NImageFormats;
    }
}

QImage ReadCache(const QString& cacheFile, const QByteArray& digest, qint64 sourceSize) {
    QFile file(cacheFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    Header header;
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header)) {
        return {};
    }
    const bool sameSource = std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 &&
                            std::memcmp(header.digest, digest.constData(), kDigestSize) == 0 &&
                            header.sourceSize == sourceSize;
    if (!sameSource || header.width <= 0 || header.height <= 0 || header.width > kLargestSide ||
        header.height > kLargestSide || !Cacheable(QImage::Format(header.format))) {
        return {};
    }
    QImage image(header.width, header.height, QImage::Format(header.format));
    if (image.isNull() || image.bytesPerLine() != header.bytesPerLine ||
        file.size() != qint64(sizeof header) + image.sizeInBytes()) {
        return {};
    }
    if (file.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) !=
        image.sizeInBytes()) {
        return {};
    }
    return image;
}

void WriteCache(const QString& cacheFile, const QByteArray& digest, qint64 sourceSize,
                const QImage& image) {
    if (!Cacheable(image.format())) return;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    std::memcpy(header.digest, digest.constData(), kDigestSize);
    header.sourceSize = sourceSize;
    header.width = image.width();
    header.height = image.height();
    header.format = image.format();
    header.bytesPerLine = int(image.bytesPerLine());

    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    QSaveFile file(cacheFile);
    if (!file.open(QIODevice::WriteOnly)) return;
    const bool written = file.write(reinterpret_cast<const char*>(&header), sizeof header) ==
                             qint64(sizeof header) &&
                         file.write(reinterpret_cast<const char*>(image.constBits()),
                                    image.sizeInBytes()) == image.sizeInBytes();
    if (written) {
        file.commit();
    } else {
        file.cancelWriting();
    }
}

Picture Decode(QImageReader& reader, const QString& path) {
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return makeUnexpected(FileOutcome::failure(FileFailure::CannotRead, path.toStdString(),
                                                   reader.errorString().toStdString()));
    }
    if (image.format() == QImage::Format_RGB32) image.convertTo(QImage::Format_RGB888);
    return image;
}

Picture DecodeFile(const QString& path) {
    QImageReader reader(path);
    return Decode(reader, path);
}

}  // namespace

Picture ReadPicture(const QString& path, const QString& cacheFile) {
    if (cacheFile.isEmpty()) return DecodeFile(path);
    auto read = ReadFileCapped(path, kLargestCachedSource);
    // A file over the cap (no picture anyone puts behind the board) or one that cannot be read
    // is decoded straight from the file, as without a cache; the decoder then gives the reason.
    if (!read) return DecodeFile(path);
    // Decoded from the bytes the digest is taken of, in case the file changes meanwhile.
    return ReadPictureBytes(std::move(read).value(), path, cacheFile);
}

Picture ReadPictureBytes(QByteArray bytes, const QString& where, const QString& cacheFile) {
    QByteArray digest;
    if (!cacheFile.isEmpty()) {
        digest = ContentDigest(bytes);
        if (QImage cached = ReadCache(cacheFile, digest, bytes.size()); !cached.isNull()) {
            return cached;
        }
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Picture picture = Decode(reader, where);
    if (picture && !cacheFile.isEmpty()) WriteCache(cacheFile, digest, bytes.size(), *picture);
    return picture;
}

}  // namespace calvora
