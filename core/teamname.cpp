/*
 * Turns team names into the forms the board compares and prints: a case-folded key, short
 * capitalised forms, and the pair printed for a slot. Each function first runs CleanTeamName, then
 * decodes UTF-8 one code point at a time, maps it with the local lower or upper table and
 * re-encodes it, so characters outside those tables pass through unchanged.
 */
#include "core/teamname.h"

#include <algorithm>
#include <cstdint>

#include "core/boardfill.h"
#include "core/matchrules.h"
#include "core/utf8.h"

namespace calvora {

namespace {

// Writes one code point as UTF-8 in one to four bytes; for example 0xE9 becomes 0xC3 0xA9.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unicode's simple lower-case mapping for the scripts team names are written in.
char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1
    // In these Latin ranges capitals and small letters alternate, so the parity of the code point
    // tells which one it is: 0x100 becomes 0x101.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    if (c == 0x386) return 0x3AC;  // Greek, the accented capitals first
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Cyrillic
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    return c;
}

// Capitals as Qt's QString::toUpper gives them (which the artwork tool once used), for the
// small letters of the same scripts; "\u00df" becomes two.
std::u32string upper(char32_t c) {
    const bool odd = c % 2 == 1;
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return {c - 0x20};
    if (c == 0xDF) return U"SS";
    if (c == 0xFF) return {0x178};
    if (c == 0x131) return U"I";
    if (c == 0x17F) return U"S";
    if (c >= 0x100 && c <= 0x137 && odd) return {c - 1};
    if (c >= 0x139 && c <= 0x148 && !odd) return {c - 1};
    if (c >= 0x14A && c <= 0x177 && odd) return {c - 1};
    if (c >= 0x179 && c <= 0x17E && !odd) return {c - 1};
    if (c == 0x3AC) return {0x386};  // Greek, the accented small letters first
    if (c >= 0x3AD && c <= 0x3AF) return {c - 0x25};
    if (c == 0x3CC) return {0x38C};
    if (c == 0x3CD || c == 0x3CE) return {c - 0x3F};
    // Must come before the range rule below, which would otherwise turn 0x3C2 into 0x3A2, a code
    // point that lower leaves alone.
    if (c == 0x3C2) return {0x3A3};
    if (c >= 0x3B1 && c <= 0x3CB) return {c - 0x20};
    if (c >= 0x430 && c <= 0x44F) return {c - 0x20};  // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return {c - 0x50};
    return {c};
}

}  // namespace

std::string FoldTeamName(std::string_view team) {
    const std::string name = CleanTeamName(team);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const Utf8Char c = DecodeUtf8(name, i);
        encode(lower(c.codePoint), out);
        i += c.length;
    }
    return out;
}

std::string ShortTeamName(std::string_view name, int letters) {
    const std::string team = CleanTeamName(name);
    std::string out;
    std::size_t i = 0;
    // Counts input characters, so the output can hold more letters than asked for when upper
    // returns two for one.
    for (int characters = 0; characters < letters && i < team.size(); ++characters) {
        const Utf8Char c = DecodeUtf8(team, i);
        for (char32_t u : upper(c.codePoint)) encode(u, out);
        i += c.length;
    }
    // A name that fits within `letters` characters comes back whole and in its own case: "Ula"
    // with 3 letters stays "Ula", while "Marovia" gives "MAR".
    return i < team.size() ? out : team;
}

std::pair<std::string, std::string> PrintedTeamNames(int slot, std::string_view team1,
                                                     std::string_view team2) {
    // The last slot prints the full cleaned names, never short forms.
    if (slot == kSlotCount - 1) return {CleanTeamName(team1), CleanTeamName(team2)};
    const std::string first = FoldTeamName(team1), second = FoldTeamName(team2);
    const std::size_t longest = std::max(first.size(), second.size());
    // If both short forms come out as "MARO" for "Marovia" and "Marosk", the loop tries 4 letters,
    // then 5, giving "MAROV" and "MAROS"; it stops once they differ or letters passes the longer
    // folded name's length in bytes, by which point ShortTeamName returns whole names.
    std::pair<std::string, std::string> printed{ShortTeamName(team1), ShortTeamName(team2)};
    // The same team twice, or two names that differ only in case, stay as they are.
    for (int letters = 4; printed.first == printed.second && first != second &&
                          static_cast<std::size_t>(letters) <= longest;
         ++letters) {
        printed = {ShortTeamName(team1, letters), ShortTeamName(team2, letters)};
    }
    return printed;
}

const FontSpec& TeamNameFont(int slot) {
    // Only the last slot uses the final's font.
    return slot == kSlotCount - 1 ? kFinalTeamNameFont : kTeamNameFont;
}

}  // namespace calvora
