// The one UTF-8 decoder, and the two readers that use it: the feed's check and the team names.
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "core/feeddocument.h"
#include "core/teamname.h"

namespace calvora {
namespace {

constexpr char32_t kBad = 0xFFFD;

struct Case {
    const char* what;
    std::string bytes;
    bool valid;
    char32_t codePoint;  // U+FFFD for bytes that are not UTF-8
    std::size_t length;  // bytes the first character takes
};

// Every form of one length, its bounds and what lies just beyond them. "/" (U+2F) is written in
// every length UTF-8 ever had, as overlong forms are used to smuggle it past checks.
const Case kCases[] = {
    // Valid, at the bounds of each length
    {"U+007F, one byte", "\x7F", true, 0x7F, 1},
    {"U+0080, shortest two-byte", "\xC2\x80", true, 0x80, 2},
    {"U+07FF, longest two-byte", "\xDF\xBF", true, 0x7FF, 2},
    {"U+0800, shortest three-byte", "\xE0\xA0\x80", true, 0x800, 3},
    {"U+D7FF, just below the surrogates", "\xED\x9F\xBF", true, 0xD7FF, 3},
    {"U+E000, just above the surrogates", "\xEE\x80\x80", true, 0xE000, 3},
    {"U+FFFF, longest three-byte", "\xEF\xBF\xBF", true, 0xFFFF, 3},
    {"U+10000, shortest four-byte", "\xF0\x90\x80\x80", true, 0x10000, 4},
    {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
    // Overlong: a code point in more bytes than it needs, in every length
    {"overlong '/' in two bytes", "\xC0\xAF", false, kBad, 2},
    {"overlong U+007F in two bytes", "\xC1\xBF", false, kBad, 2},
    {"overlong '/' in three bytes", "\xE0\x80\xAF", false, kBad, 3},
    {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", false, kBad, 3},
    {"overlong '/' in four bytes", "\xF0\x80\x80\xAF", false, kBad, 4},
    {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", false, kBad, 4},
    {"'/' in the old five-byte form", "\xF8\x80\x80\x80\xAF", false, kBad, 1},
    {"'/' in the old six-byte form", "\xFC\x80\x80\x80\x80\xAF", false, kBad, 1},
    // Surrogates and past the last code point
    {"U+D800, first surrogate", "\xED\xA0\x80", false, kBad, 3},
    {"U+DFFF, last surrogate", "\xED\xBF\xBF", false, kBad, 3},
    {"U+110000, past the last code point", "\xF4\x90\x80\x80", false, kBad, 4},
    {"lead F5, always past the last code point", "\xF5\x80\x80\x80", false, kBad, 4},
    // Broken sequences
    {"continuation byte alone", "\x80", false, kBad, 1},
    {"lead byte FF", "\xFF", false, kBad, 1},
    {"three-byte form cut after two", "\xE2\x82", false, kBad, 2},
    {"three-byte form broken by ASCII",
     "\xE2\x82"
     "a",
     false, kBad, 2},
    {"four-byte form cut after the lead", "\xF0", false, kBad, 1},
};

TEST(Utf8, DecodesEveryLengthAndRefusesWhatIsNotUtf8) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Utf8Char decoded = DecodeUtf8(c.bytes, 0);
        EXPECT_EQ(c.valid, decoded.valid);
        EXPECT_EQ(static_cast<std::uint32_t>(c.codePoint),
                  static_cast<std::uint32_t>(decoded.codePoint));
        EXPECT_EQ(c.length, decoded.length);
        // Found where it lies, after ASCII and a valid two-byte character.
        const std::string text = "ab\xC3\xA9" + c.bytes + "z";
        EXPECT_EQ(c.valid ? std::string::npos : std::size_t{4}, FirstInvalidUtf8(text));
    }
}

// The feed's check refuses every such form at its place; the team names show U+FFFD for it and
// go on after the bytes it took.
TEST(Utf8, BothReadersUseTheOneDecoder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FeedDocument doc;
        const ParseOutcome parsed =
            doc.parse("<teams><team><name>" + c.bytes + "</name></team></teams>");
        if (c.valid) {
            EXPECT_TRUE(parsed) << parsed.message();
        } else {
            EXPECT_EQ(ParseStatus::NotWellFormed, parsed.kind);
            EXPECT_EQ("line 1, column 20", parsed.where);
            EXPECT_EQ("Invalid UTF-8 byte sequence", parsed.description);
        }

        std::string expected;
        if (c.valid) {
            expected = c.bytes;
        } else {
            expected = "\xEF\xBF\xBD";
            // What the refused sequence did not take is read again: here continuation bytes,
            // each a character of its own, or ASCII.
            for (std::size_t i = c.length; i < c.bytes.size(); ++i) {
                const bool ascii = static_cast<unsigned char>(c.bytes[i]) < 0x80;
                expected += ascii ? c.bytes.substr(i, 1) : std::string("\xEF\xBF\xBD");
            }
        }
        EXPECT_EQ(expected + "x", FoldTeamName(c.bytes + "X"));
    }
}

}  // namespace
}  // namespace calvora
