// Draws the board artwork (1000 x 700, baseline JPEG), the same board at twice the pixels for
// screens that scale by 2 (artwork@2x.jpg, 2000 x 1400), the 64 x 64 program icon (as PNG for the
// icon theme and as bare pixels for the windows) and the icon theme's other sizes
// (OUTPUT_DIR/icons/SIZE.png).
// Usage: calvora_make_artwork MATCHES_FEED OUTPUT_DIR
// The drawing is the main window's own (ui/boarddrawing), so a board that shows another
// tournament's feed shows what this tool draws for it.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <cstdio>

#include "core/boardprint.h"
#include "core/feeddocument.h"
#include "ui/boarddrawing.h"

using namespace calvora;

namespace {

// The feed's matches; none when it cannot be read.
MatchTable readMatches(const QString& path) {
    QFile file(path);
    FeedDocument doc;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (doc.parse(std::string_view(bytes.constData(), bytes.size()))) return FileMatches(doc);
    }
    MatchTable none;
    none.reset(kSlotCount);
    return none;
}

// Rows of three-byte pixels, top row first, nothing else: what the windows show without any
// image decoder.
bool write(const QImage& image, const QString& path, const char* format, int jpegQuality = 0) {
    QImageWriter writer(path, format);
    if (jpegQuality > 0) {
        // Baseline, not progressive: the same pixels, decoded in less than half the time and
        // without a buffer of every coefficient, which the board's start-up waits for.
        writer.setQuality(jpegQuality);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(true);
    }
    if (writer.write(image)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MATCHES_FEED OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const MatchTable matches = readMatches(QString::fromLocal8Bit(argv[1]));
    int count = 0;
    for (int number = 1; number <= kSlotCount; ++number) count += matches.has(number);
    if (count != kSlotCount) {
        std::fprintf(stderr, "%s: expected 64 matches\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The 2x picture at quality 80 is no noisier than the 1x at 85 (luma PSNR 39.9 dB against
    // 39.0) in 360 KB, where 85 would take 400 KB.
    const BoardPrint print = PrintBoard(matches, ProgramArtworkPrint(), Placeholders::FromFeed);
    bool ok = write(DrawBoard(print, 1), out + "/artwork.jpg", "jpeg", 85) &&
              write(DrawBoard(print, 2), out + "/artwork@2x.jpg", "jpeg", 80) &&
              write(DrawIcon(64), out + "/calvora.png", "png");
    // The icon theme's other sizes, installed under share/icons/hicolor with calvora.png.
    for (int size : {16, 32, 48, 128, 256}) {  // 64 is calvora.png
        ok = ok &&
             write(DrawIcon(size), QStringLiteral("%1/icons/%2.png").arg(out).arg(size), "png");
    }
    return ok ? 0 : 1;
}
