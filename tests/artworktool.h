#pragma once

// The artwork tool run from a test on a feed of its own, and the measures that compare its
// drawings with the board's picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "core/boardlayout.h"
#include "core/matchrules.h"
#include "core/teamname.h"
#include "tests/feededit.h"
#include "tests/windowtestbase.h"
#include "ui/main/printedboard.h"

namespace calvora {

// Match 49, the first of the round of 16: the slots whose picture prints placeholders.
inline constexpr int kFirstKnockoutSlot = 48;

using Teams = std::map<int, std::pair<const char*, const char*>>;

// The sample with the teams of some matches renamed.
inline QByteArray sampleWithTeams(const Teams& teams) {
    std::string feed = sampleMatches();
    for (const auto& [match, names] : teams) {
        feed = WithMatchField(feed, match, "team1", names.first);
        feed = WithMatchField(feed, match, "team2", names.second);
    }
    return QByteArray::fromStdString(feed);
}

// A board rectangle in the pixels of a picture `ratio` times as large.
inline Rect scaled(const Rect& r, int ratio) {
    return {r.x * ratio, r.y * ratio, r.width * ratio, r.height * ratio};
}

// The largest and the mean difference of one colour channel between two pictures in a
// rectangle.
struct Difference {
    int largest = 0;
    double mean = 0;
};

inline Difference Compare(const QImage& a, const QImage& b, const Rect& r) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    Difference d;
    long sum = 0;
    for (int row = r.y; row < r.y + r.height; ++row) {
        for (int col = r.x; col < r.x + r.width; ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            for (int c : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                d.largest = std::max(d.largest, std::abs(c));
                sum += std::abs(c);
            }
        }
    }
    d.mean = double(sum) / (3.0 * r.width * r.height);
    return d;
}

inline QImage crop(const QImage& image, const Rect& r) {
    return image.convertToFormat(QImage::Format_RGB32).copy(r.x, r.y, r.width, r.height);
}

// The tool's JPEG against its own drawing before compression differs by up to 44 and 6.5 on
// average in the name places; the program's names match that drawing exactly.
constexpr int kLargestJpegNoise = 64;
constexpr double kMeanJpegNoise = 8.0;

// Each name place the feed names a team in, on a board `ratio` times as large as its layout,
// against the tool's drawing for that feed, within the noise of its JPEG; every other place holds
// the pixels of `artwork`, the picture the names are printed on.
inline void ExpectAsDrawnByTheTool(const QImage& board, const QImage& drawing,
                                   const QImage& artwork, const Teams& teams, int ratio) {
    ASSERT_EQ(board.size(), drawing.size());
    for (int slot = kFirstKnockoutSlot; slot < kSlotCount; ++slot) {
        const TeamNamePlaces places = TeamNameLayout(slot);
        const auto match = teams.find(slot + 1);
        for (int side = 0; side < 2; ++side) {
            const Rect place = scaled(side == 0 ? places.first : places.second, ratio);
            SCOPED_TRACE(
                QStringLiteral("match %1, team %2").arg(slot + 1).arg(side + 1).toStdString());
            const char* team = match == teams.end() ? nullptr
                               : side == 0          ? match->second.first
                                                    : match->second.second;
            if (!team || IsPlaceholderTeam(team)) {
                EXPECT_EQ(crop(artwork, place), crop(board, place));
                continue;
            }
            const Difference d = Compare(board, drawing, place);
            EXPECT_LE(d.largest, kLargestJpegNoise);
            EXPECT_LE(d.mean, kMeanJpegNoise);
            // Not the placeholder: that differs from the tool's drawing by far more.
            EXPECT_GT(Compare(artwork, drawing, place).largest, 2 * kLargestJpegNoise);
        }
    }
}

// Runs the artwork tool on the feed with `out` as its output folder, where it leaves
// artwork.jpg and artwork@2x.jpg among the icons.
inline void RunArtworkTool(const QByteArray& feed, const QString& out) {
    EXPECT_TRUE(QDir().mkpath(out + "/icons"));
    const QString feedFile = out + "/feed.xml";
    QFile file(feedFile);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(feed);
    file.close();
    QProcess tool;
    tool.start(QStringLiteral(CALVORA_MAKE_ARTWORK), {feedFile, out});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(0, tool.exitCode()) << tool.readAllStandardError().toStdString();
}

}  // namespace calvora
