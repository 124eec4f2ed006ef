/*
 * Builds the text of one match's details window, a screen-reader version of the same lines, and
 * the short spoken name of a board slot. ComposeMatchDetails finds the match filed under slot + 1,
 * converts its kick-off with the offset chosen for it, and hands the result to BuildDetailsText.
 * MatchInWords gives the stage-led name that both spoken forms start with.
 */
#include "core/details.h"

#include "core/kickoff.h"
#include "core/matchrules.h"

namespace calvora {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCaptionPrefix = "Match Number : ";

// The match number a "number" text is, when it is plain decimal digits.
std::optional<long long> MatchNumberOf(const std::string& text) {
    // At most nine digits keeps n below one billion, so it cannot overflow. An empty string, a
    // longer string or any non-digit gives nothing; "017" gives 17.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

DetailsText BuildDetailsText(const MatchFields& f, const std::optional<std::string>& localDate,
                             const std::optional<std::string>& displayTime) {
    std::string text;
    text += kCaptionPrefix + f.number + kCrLf;
    text += "Venue :" + f.venue + kCrLf;
    if (displayTime) text += "Date/Time : " + localDate.value_or("") + " - " + *displayTime + kCrLf;
    text += CleanTeamName(f.team1) + " vs " + CleanTeamName(f.team2) + " [";
    text += f.team1score + " - " + f.team2score + "]" + kCrLf + kCrLf;
    text += f.matchnotes + kCrLf;

    // The same lines for a screen reader: the match with its stage first, placeholders in words,
    // and no blank lines.
    const std::optional<long long> number = MatchNumberOf(f.number);
    // A number text that is not plain digits, such as "17a", is spoken as its caption, "Match
    // Number : 17a".
    const std::string name = number ? MatchInWords(*number) : kCaptionPrefix + f.number;
    std::string speech = name + "\n";
    speech += kCaptionPrefix + f.number + "\n";
    speech += "Venue :" + f.venue + "\n";
    if (displayTime) speech += "Date/Time : " + localDate.value_or("") + " - " + *displayTime + "\n";
    speech += TeamInWords(f.team1) + " vs " + TeamInWords(f.team2) + " [" + f.team1score + " - " +
              f.team2score + "]";
    // Blank notes add no line, so the spoken text never ends with an empty line.
    if (!f.matchnotes.empty()) speech += "\n" + f.matchnotes;
    return {text, kCaptionPrefix + f.number, name, speech};
}

DetailsText ComposeMatchDetails(const MatchTable& matchNodes, int slot,
                                const KickoffOffsets& offsets) {
    // The slot is widened before the +1 so the addition cannot overflow an int. A slot with no
    // match gets empty fields, so every line is still built, but with blanks.
    const MatchFields* filed = matchNodes.at(static_cast<long long>(slot) + 1);
    const MatchFields f = filed ? *filed : MatchFields{};
    const std::string offset = offsets.forKickoff(f.date, f.time);
    const LocalKickoff local = ConvertKickoff(f.date, f.time, offset, false);
    std::optional<std::string> localDate;
    if (local.localDate) localDate = *local.localDate;
    std::optional<std::string> displayTime;
    if (local.displayTime) displayTime = *local.displayTime;
    return BuildDetailsText(f, localDate, displayTime);
}

std::string MatchInWords(long long matchNumber) {
    const std::string stage = StageName(matchNumber);
    const std::string number = std::to_string(matchNumber);
    // An empty stage means the number has no place on the board; 65 gives "Match 65".
    return stage.empty() ? "Match " + number : stage + ", match " + number;
}

std::string SlotAccessibleName(const SlotSpeech& slot) {
    std::string name = MatchInWords(slot.matchNumber);
    // The team part is added only when either team is named. Without scores, the second team is
    // followed by ", not played yet" in place of its score.
    if (!slot.team1.empty() || !slot.team2.empty()) {
        name += ", " + TeamInWords(slot.team1);
        if (slot.scores) name += " " + slot.scores->first;
        name += ", " + TeamInWords(slot.team2);
        name += slot.scores ? " " + slot.scores->second : ", not played yet";
    }
    std::string when = slot.date;
    // A space goes between the date and the time only when both are present; either one alone
    // stands without it.
    if (!slot.date.empty() && !slot.time.empty()) when += " ";
    when += slot.time;
    if (!when.empty()) name += ", " + when;
    if (slot.yourTeam) name += ", your team";
    return name;
}

}  // namespace calvora
