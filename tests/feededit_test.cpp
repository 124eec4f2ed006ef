/*
 * Checks that WithMatchField and WithoutMatch, applied to the sample feed and to small inline
 * feeds, change only the named field or match and leave every other byte as it was. A feed they
 * cannot edit must raise a non-fatal failure, which the tests capture with
 * EXPECT_NONFATAL_FAILURE.
 */
#include "tests/feededit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/testdata.h"

namespace calvora {
namespace {

// Read once, when the test program starts, and shared by every test.
const std::string kSample = readFile(samplePath("calvoramatches.xml"));

// The sample's own bytes of match 3, from its <number> on.
const std::string kThirdMatch =
    "<number>3</number>\n"
    "      <venue>Crestfield Ground, Lindholm</venue>\n"
    "      <date>11-06-2027</date>\n"
    "      <time>16.30</time>\n"
    "      <team1>Brannock</team1>\n"
    "      <team2>Serevan</team2>\n";

// Replaces only the first occurrence; if `from` is absent the test fails and the text is returned
// unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(WithMatchField, EditsOnlyTheNamedFieldOfTheNamedMatch) {
    ASSERT_NE(kSample.find(kThirdMatch), std::string::npos);
    // Unchanged text, empty elements, the declaration and the final newline keep their bytes.
    EXPECT_EQ(WithMatchField(kSample, 3, "team2", "Serevan"), kSample);
    EXPECT_EQ(WithMatchField(kSample, 2, "matchnotes", ""), kSample);

    const std::string team2 = "      <team2>Serevan</team2>\n";
    // The indentation before <team2> and the newline after it are separate whitespace nodes, so
    // they stay behind when the element goes.
    const std::string without = replaced(kThirdMatch, team2, "      \n");
    EXPECT_EQ(WithMatchField(kSample, 3, "team2", std::nullopt),
              replaced(kSample, kThirdMatch, without));
    // The ampersand is written back escaped as &amp;.
    EXPECT_EQ(
        WithMatchField(kSample, 3, "team2", "Lindmark & Co"),
        replaced(kSample, kThirdMatch, replaced(kThirdMatch, "Serevan", "Lindmark &amp; Co")));
    // Match 30 is not match 3 or 3x.
    EXPECT_EQ(WithMatchField(kSample, 30, "time", "TBD"),
              replaced(kSample,
                       "<number>30</number>\n      <venue>Parc des Tilleuls, Beaumarais"
                       "</venue>\n      <date>18-06-2027</date>\n      <time>14.00",
                       "<number>30</number>\n      <venue>Parc des Tilleuls, Beaumarais"
                       "</venue>\n      <date>18-06-2027</date>\n      <time>TBD"));
}

TEST(WithMatchField, AddsAMissingFieldAtTheEndOfTheMatch) {
    const std::string match = "<match><number>1</number><venue>V</venue></match>";
    EXPECT_EQ(WithMatchField(match, 1, "matchnotes", "N"),
              "<match><number>1</number><venue>V</venue><matchnotes>N</matchnotes></match>");
    // Removing a field takes out only its element.
    EXPECT_EQ(WithMatchField(match, 1, "venue", std::nullopt), "<match><number>1</number></match>");
}

TEST(WithMatchField, AFeedItCannotEditFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(WithMatchField(kSample, 65, "team2", "X"), "no match 65");
    EXPECT_NONFATAL_FAILURE(WithMatchField(kSample, 3, "referee", std::nullopt),
                            "match 3 has no <referee>");
    // The input does not parse because its elements are never closed.
    EXPECT_NONFATAL_FAILURE(WithMatchField("<matches><match>", 1, "team2", "X"), "does not parse");
}

TEST(WithoutMatch, RemovesTheWholeElementOnly) {
    const std::string two =
        "<matches>\n  <match><number>1</number></match>\n"
        "  <match><number>2</number></match>\n</matches>\n";
    // The whitespace around the removed match stays, leaving a line of two spaces.
    EXPECT_EQ(WithoutMatch(two, 2),
              "<matches>\n  <match><number>1</number></match>\n  \n</matches>\n");
    EXPECT_NONFATAL_FAILURE(WithoutMatch(two, 3), "no match 3");
}

}  // namespace
}  // namespace calvora
