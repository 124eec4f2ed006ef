// Writes the filled board as one static HTML page: the artwork and the 256 cells at their
// places, filled from a matches feed with a fixed offset. What headless Chromium is measured
// showing in bench/chromium.sh. Usage: static_board MATCHES_FEED ARTWORK > board.html
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/boardfill.h"
#include "core/boardlayout.h"
#include "core/boardstyle.h"

namespace {

// Holds each slot's texts as the filling hands them over, indexed by slot 0 to 63; a cell the
// filling never reaches stays an empty string and prints as an empty box.
struct Cells : calvora::BoardSink {
    std::array<std::string, calvora::kSlotCount> date, time, score1, score2;
    void setDateCell(int k, const std::string& t) override { date[k] = t; }
    void setTimeCell(int k, const std::string& t) override { time[k] = t; }
    void setScores(int k, const std::string& a, const std::string& b) override {
        score1[k] = a;
        score2[k] = b;
    }
};

// Setting line-height equal to the height centres one line of text vertically; the rectangle is in
// board pixels, lining up with the artwork image placed at 0,0.
std::string cell(const calvora::Rect& r, const std::string& text, const char* style) {
    std::ostringstream out;
    out << "<div style=\"left:" << r.x << "px;top:" << r.y << "px;width:" << r.width
        << "px;height:" << r.height << "px;line-height:" << r.height << "px;" << style << "\">"
        << text << "</div>";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MATCHES_FEED ARTWORK\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    calvora::FeedDocument doc;
    if (!doc.parse(bytes.str())) return 1;
    Cells cells;
    // The table is not read afterwards, and the outcome is dropped: a filling that stops part-way
    // still prints every cell written before the stop.
    calvora::MatchTable nodes;
    (void)calvora::FillBoard(doc, calvora::KickoffOffsets("0.0"), cells, nodes);

    const calvora::Rgb g = calvora::kBoardBackground;
    std::cout << "<html><head><style>div{position:absolute;text-align:center;font:bold 11px "
                 "Arial;overflow:hidden}.c{background:rgb("
              << g.red << "," << g.green << "," << g.blue
              << ")}.s{background:#fff;border:1px solid #000;font:bold 9px Verdana;"
                 "box-sizing:border-box}</style></head><body style=\"margin:0\"><img src=\""
              << argv[2] << "\" style=\"position:absolute;left:0;top:0\">";
    for (int k = 0; k < calvora::kSlotCount; ++k) {
        const calvora::SlotGeometry s = calvora::SlotLayout(k);
        // cell() returns text starting with "<div style=...", and substr(4) cuts the leading
        // "<div" so the class goes in first, giving "<div class=c style=...". Date and time boxes
        // take class c (board background); score boxes take class s.
        std::cout << "<div class=c" << cell(s.date, cells.date[k], "").substr(4) << "<div class=c"
                  << cell(s.time, cells.time[k], "").substr(4) << "<div class=s"
                  << cell(s.score1, cells.score1[k], "").substr(4) << "<div class=s"
                  << cell(s.score2, cells.score2[k], "").substr(4);
    }
    std::cout << "</body></html>\n";
    return 0;
}
