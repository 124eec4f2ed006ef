/*
 * Builds a match's one-line description: the stage prefix only when StageName returns text, both
 * teams through TeamInWords, and the two scores joined only when HasResult accepts them, otherwise
 * "v".
 */
#include "core/matchsummary.h"

#include "core/matchrules.h"

namespace calvora {

namespace {

constexpr const char* kMiddleDot = "\xC2\xB7";
constexpr const char* kEnDash = "\xE2\x80\x93";

}  // namespace

std::string MatchSummary(long long number, std::string_view team1, std::string_view team2,
                         std::string_view score1, std::string_view score2) {
    std::string out;
    const std::string stage = StageName(number);
    if (!stage.empty()) out = stage + " " + kMiddleDot + " ";
    out += "Match " + std::to_string(number) + ": " + TeamInWords(team1) + " ";
    if (HasResult(score1, score2)) {
        out += std::string(score1) + kEnDash + std::string(score2);
    } else {
        out += "v";
    }
    return out + " " + TeamInWords(team2);
}

}  // namespace calvora
