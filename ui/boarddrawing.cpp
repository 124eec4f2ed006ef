/*
 * Paints the tournament board and the program icon onto images with QPainter. DrawBoard fills the
 * background, draws the title, the pitch and ball ornaments, one panel per block from BoardBlocks
 * with a row per match, then the final's own panel and the credit line. SlotLayout and
 * TeamNameLayout place each row's cells, and the row's texts come from the BoardPrint row indexed
 * by slot. drawTeamNames serves both block rows and the final, and leaves the font set for the
 * dash drawn right after it. DrawIcon draws the same ball on a rounded square, in a 64-unit space
 * scaled to the requested size.
 */
#include "ui/boarddrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/boardlayout.h"
#include "core/boardstyle.h"
#include "core/teamname.h"

namespace calvora {

namespace {

// Turns the shared colour values into Qt colours. The alpha lets kRule and kPanel draw the text
// colour faintly, at 60 and 110 out of 255, over the background.
QColor qColor(Rgb c, int alpha = 255) {
    return QColor(c.red, c.green, c.blue, alpha);
}

const QColor kBackground = qColor(kBoardBackground);
const QColor kBar = qColor(kBarColour);
const QColor kInk = qColor(kBarText);
const QColor kAccent = qColor(kButtonColour);
const QColor kRule = qColor(kBarText, 60);
const QColor kPanel = qColor(kBarText, 110);


// Sizes are in points, bold unless told otherwise, in the cell font's family unless another is
// given.
QFont font(qreal points, bool bold = true, const char* family = kCellFont.family) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QRect toQRect(const Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

QFont font(const FontSpec& style) {
    return font(style.points, style.bold, style.family);
}

// A final's name too wide for its place at the final's font is drawn smaller, down to
// kSmallestFinalPoints, and cut only past that.
constexpr qreal kSmallestFinalPoints = 6.0;

// Shrinks in quarter points while the measured width exceeds the place, stopping once the size is
// no more than kSmallestFinalPoints. Whatever still overflows is elided with an ellipsis on the
// right.
void drawFittedName(QPainter& p, const QRect& place, Qt::Alignment alignment, const QString& name) {
    QFont f = font(kFinalTeamNameFont);
    // Measured against the painter's device, so the widths match the image the text lands on.
    while (QFontMetricsF(f, p.device()).horizontalAdvance(name) > place.width() &&
           f.pointSizeF() > kSmallestFinalPoints) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
    p.setFont(f);
    const QString shown =
        QFontMetrics(f, p.device()).elidedText(name, Qt::ElideRight, place.width());
    p.drawText(place, alignment | Qt::AlignVCenter, shown);
}

// The slot's team names by the rule and in the places whose printing the main window compares
// (ChangedPlaces). The final prints whole names: a first name too wide for the place beside its
// score box takes the line above the score boxes.
void drawTeamNames(QPainter& p, int slot, const SlotPrint& s) {
    const TeamNamePlaces places = TeamNameLayout(slot);
    const QString first = QString::fromStdString(s.team1), second = QString::fromStdString(s.team2);
    // The last slot is the final, whose names are fitted and may move. Every other slot draws both
    // names in its slot's font and lets them clip to their places.
    if (slot == kSlotCount - 1) {
        // Measured at the full final font, before any shrinking. A name that would fit beside its
        // box only by shrinking therefore moves to the line above.
        const bool besideItsBox =
            QFontMetricsF(font(kFinalTeamNameFont), p.device()).horizontalAdvance(first) <=
            places.first.width;
        if (besideItsBox) {
            drawFittedName(p, toQRect(places.first), Qt::AlignRight, first);
        } else {
            drawFittedName(p, toQRect(kFinalFirstNameLine), Qt::AlignLeft, first);
        }
        drawFittedName(p, toQRect(places.second), Qt::AlignLeft, second);
        // drawFittedName may leave a smaller font set, and the dash drawn after this call needs
        // the full one.
        p.setFont(font(kFinalTeamNameFont));  // the dash between the score boxes is drawn in it
        return;
    }
    // In a block row the dash that follows is drawn in this same font.
    p.setFont(font(TeamNameFont(slot)));
    p.drawText(toQRect(places.first), Qt::AlignRight | Qt::AlignVCenter, first);
    p.drawText(toQRect(places.second), Qt::AlignLeft | Qt::AlignVCenter, second);
}


void drawScoreBox(QPainter& p, const Rect& r) {
    p.setPen(QPen(QColor(120, 110, 80), 1));
    p.setBrush(Qt::white);
    // The half-pixel offset puts the 1 px pen on pixel centres, and width - 1 keeps the outline
    // inside r.
    p.drawRect(QRectF(r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1));
}

void drawBlock(QPainter& p, const BoardBlock& b, const BoardPrint& print, bool isGroup) {
    // The panel starts kBlockDateInset left of the date column, and its header bar starts 46 px
    // above the first row.
    const int x0 = b.dateX - kBlockDateInset;
    const int width = kBlockWidth;
    const int barTop = b.firstRowY - 46;
    const int rows = static_cast<int>(b.matches.size());
    // The bottom edge is the last row's top plus a score box and 4 px. With 4 rows it is firstRowY
    // + 3 * kRowPitch + kScoreSize + 4.
    const int bottom = b.firstRowY + (rows - 1) * kRowPitch + kScoreSize + 4;

    // Panel outline and header bar.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(x0 + 0.5, barTop + 0.5, width - 1, bottom - barTop), 4, 4);
    p.setPen(QPen(kPanel, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);
    QPainterPath bar;
    // The bar is 18 px tall with the outline's 4 px corners, so its top corners follow the
    // panel's.
    bar.addRoundedRect(QRectF(x0, barTop, width, 18), 4, 4);
    p.fillPath(bar, kBar);
    p.setPen(kInk);
    p.setFont(font(8.25));
    if (isGroup) {
        // The letter stands in a box of its own at x0 + 49, where the group-letter patch of the
        // main window lies over the eighth block's letter.
        p.drawText(QRect(x0 + 6, barTop, 42, 18), Qt::AlignLeft | Qt::AlignVCenter, "GROUP");
        // Only the title's last character is shown: "Group H" gives "H".
        p.drawText(QRect(x0 + 49, barTop + 4, 13, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(b.title).right(1));
    } else {
        p.drawText(QRect(x0 + 6, barTop, width - 12, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(b.title).toUpper());
    }

    // Column titles.
    const int titleTop = b.firstRowY - 22;
    p.setFont(font(6.75));
    p.setPen(kInk);
    p.drawText(QRect(x0 + 4, titleTop, 40, 16), Qt::AlignCenter, "No.");
    p.drawText(QRect(b.dateX, titleTop, kCellWidth, 16), Qt::AlignCenter, "Date");
    p.drawText(QRect(b.timeX, titleTop, kCellWidth, 16), Qt::AlignCenter, "Time");
    // The "Match" title spans from 40 px left of the first score box to 40 px right of the second
    // box's far edge.
    p.drawText(QRect(b.score1X - 40, titleTop, 80 + b.score2X - b.score1X + kScoreSize, 16),
               Qt::AlignCenter, "Match");
    p.setPen(QPen(kRule, 1));
    p.drawLine(x0 + 6, titleTop + 17, x0 + width - 6, titleTop + 17);

    for (int row = 0; row < rows; ++row) {
        const int number = b.matches[row];
        // Match numbers count from 1, slots and print rows from 0. Each row's y comes from the
        // slot's own geometry, not from the row index.
        const SlotGeometry g = SlotLayout(number - 1);
        const SlotPrint& m = print.rows[number - 1];
        const int y = g.date.y;
        // Rules go between rows only, never under the last one.
        if (row + 1 < rows) {
            p.setPen(QPen(kRule, 1));
            p.drawLine(x0 + 6, y + 18, x0 + width - 6, y + 18);
        }
        p.setPen(kInk);
        p.setFont(font(8.25));
        p.drawText(QRect(x0 + 4, y, 40, 16), Qt::AlignCenter, QString::number(number));
        p.drawText(toQRect(g.date), Qt::AlignCenter, QString::fromStdString(m.date));
        p.drawText(toQRect(g.time), Qt::AlignCenter, QString::fromStdString(m.time));
        drawTeamNames(p, number - 1, m);
        // The dash fills the gap from the first box's right edge to the second box's left edge, in
        // the font drawTeamNames left set.
        p.drawText(QRect(g.score1.x + kScoreSize, y, g.score2.x - g.score1.x - kScoreSize, 17),
                   Qt::AlignCenter, "-");
        drawScoreBox(p, g.score1);
        drawScoreBox(p, g.score2);
    }
}

void drawFinal(QPainter& p, const BoardPrint& print) {
    // The final's slot is drawn here rather than in a block; its geometry and print row are those
    // of match 64.
    const SlotGeometry g = SlotLayout(63);
    const SlotPrint& m = print.rows[63];
    const QRect block = toQRect(kFinalBlock);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(block).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(block.x(), block.y(), block.width(), 20), 5, 5);
    p.fillPath(bar, kAccent);
    p.setPen(Qt::white);
    p.setFont(font(9.5));
    // Both bar labels share one rect, the first aligned left and the second right.
    p.drawText(QRect(block.x() + 8, block.y(), block.width() - 16, 20),
               Qt::AlignLeft | Qt::AlignVCenter, "THE FINAL");
    p.setFont(font(7.5));
    p.drawText(QRect(block.x() + 8, block.y(), block.width() - 16, 20),
               Qt::AlignRight | Qt::AlignVCenter, "Match 64");

    p.setPen(kInk);
    p.setFont(font(7.5, false));
    // The label runs from 8 px inside the block to 4 px before the date cell.
    p.drawText(QRect(block.x() + 8, g.date.y, g.date.x - block.x() - 12, g.date.height),
               Qt::AlignLeft | Qt::AlignVCenter, "Kick-off");
    p.setFont(font(9.75));
    p.drawText(toQRect(g.date), Qt::AlignCenter, QString::fromStdString(m.date));
    p.drawText(toQRect(g.time), Qt::AlignCenter, QString::fromStdString(m.time));

    drawTeamNames(p, 63, m);
    // Unlike the block rows, the dash sits at the score boxes' top, in the full final font that
    // drawTeamNames restored.
    p.drawText(QRect(g.score1.x + kScoreSize, g.score1.y, g.score2.x - g.score1.x - kScoreSize, 17),
               Qt::AlignCenter, "-");
    drawScoreBox(p, g.score1);
    drawScoreBox(p, g.score2);
}

void drawPitch(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(255, 255, 255), 1.4));
    p.setBrush(QColor(92, 160, 60));
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(Qt::NoBrush);
    // The markings sit 5 px inside the green: the outline, the halfway line, a centre circle of
    // 18% of the field's height, and a box at each end, half the height tall and 11% of the width
    // wide.
    const QRectF field = r.adjusted(5, 5, -5, -5);
    p.drawRect(field);
    p.drawLine(QPointF(field.center().x(), field.top()),
               QPointF(field.center().x(), field.bottom()));
    p.drawEllipse(field.center(), field.height() * 0.18, field.height() * 0.18);
    const qreal boxH = field.height() * 0.5, boxW = field.width() * 0.11;
    p.drawRect(QRectF(field.left(), field.center().y() - boxH / 2, boxW, boxH));
    p.drawRect(QRectF(field.right() - boxW, field.center().y() - boxH / 2, boxW, boxH));
}

void drawBall(QPainter& p, const QPointF& c, qreal radius) {
    // The outline scales with the ball: a radius of 28 gives a pen of about 3.1.
    p.setPen(QPen(kInk, radius / 9));
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius, radius);
    // A pentagon in the middle and five patches at the rim, as on a classic ball.
    auto pentagon = [&](QPointF centre, qreal r, qreal rotation) {
        QPolygonF poly;
        for (int i = 0; i < 5; ++i) {
            const qreal a = rotation + i * 2 * M_PI / 5;
            poly << centre + QPointF(r * std::sin(a), -r * std::cos(a));
        }
        return poly;
    };
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawPolygon(pentagon(c, radius * 0.36, 0));
    p.save();
    QPainterPath clip;
    clip.addEllipse(c, radius, radius);
    // Clipped to the ball, so the rim patches, centred at 98% of the radius, are cut off at its
    // edge. restore removes the clip again.
    p.setClipPath(clip);
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * M_PI / 5;
        const QPointF at = c + QPointF(radius * 0.98 * std::sin(a), -radius * 0.98 * std::cos(a));
        // Rotating by pi + a points one vertex of each patch back toward the ball's centre.
        p.drawPolygon(pentagon(at, radius * 0.3, M_PI + a));
    }
    p.restore();
}

}  // namespace

QImage DrawBoard(const BoardPrint& print, int scale) {
    // The image has scale times the pixels but a device pixel ratio of scale, so all drawing below
    // is in board units. Scale 2 doubles every line and glyph.
    QImage image(kBoardWidth * scale, kBoardHeight * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // A new QImage's pixels are not initialised, so the background must be filled before anything
    // is painted.
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Title.
    p.setPen(kInk);
    p.setFont(font(15));
    p.drawText(toQRect(kTitleLine), Qt::AlignCenter, QString::fromStdString(print.title));
    p.setFont(font(8.25, false));
    p.drawText(toQRect(kSubtitleLine), Qt::AlignCenter, QString::fromStdString(print.subtitle));
    // The ornaments sit at fixed board positions in the title area.
    drawPitch(p, QRectF(30, 46, 112, 62));
    drawBall(p, QPointF(940, 76), 28);
    p.setPen(QPen(kAccent, 2));
    p.drawLine(200, 38, 800, 38);

    // Bands.
    p.setFont(font(7.5));
    p.setPen(kInk);
    for (const BoardBlock& b : BoardBlocks()) {
        // A block whose title starts with "Group" gets the group header; rfind at position 0 tests
        // only the prefix.
        drawBlock(p, b, print, b.title.rfind("Group", 0) == 0);
    }
    drawFinal(p, print);

    // Credit line, under the credit hotspot of the main window.
    p.setPen(kInk);
    QFont credit = font(6.75, false);
    credit.setUnderline(true);
    p.setFont(credit);
    p.drawText(QRect(464, 680, 169, 17), Qt::AlignCenter, "Calvora \u00b7 visit the maker's page");
    // Ending the painter before the return finishes the drawing on the image.
    p.end();
    return image;
}

QImage DrawIcon(int size) {
    QImage icon(size, size, QImage::Format_RGB32);
    icon.fill(kBackground);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything is drawn in a 64-unit square. Size 16 gives a scale of 0.25, so the 60-unit
    // rounded square becomes 15 px.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kBar);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    drawBall(p, QPointF(32, 32), 23);
    p.end();
    // RGB888 stores three bytes per pixel instead of RGB32's four.
    return icon.convertToFormat(QImage::Format_RGB888);  // 24-bit colour
}

}  // namespace calvora
