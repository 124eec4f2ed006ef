#include "details.h"

#include "kickoff.h"

namespace calvora {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCaptionPrefix = "Match Number : ";

}  // namespace

DetailsText BuildDetailsText(const MatchFields& f, const std::optional<std::string>& localDate,
                             const std::optional<std::string>& displayTime) {
    std::string text;
    text += kCaptionPrefix + f.number + kCrLf;
    text += "Venue :" + f.venue + kCrLf;
    if (displayTime) text += "Date/Time : " + localDate.value_or("") + " - " + *displayTime + kCrLf;
    text += f.team1 + " vs " + f.team2 + " [";
    text += f.team1score + " - " + f.team2score + "]" + kCrLf + kCrLf;
    text += f.matchnotes + kCrLf;
    return {text, kCaptionPrefix + f.number};
}

DetailsText ComposeMatchDetails(const MatchTable& matchNodes, int slot,
                                const KickoffOffsets& offsets) {
    const FeedRecord match = matchNodes.at(static_cast<long long>(slot) + 1);
    MatchFields f;
    const std::pair<const char*, std::string*> reads[] = {
        {"number", &f.number},
        {"venue", &f.venue},
        {"date", &f.date},
        {"time", &f.time},
        {"team1", &f.team1},
        {"team2", &f.team2},
        {"team1score", &f.team1score},
        {"team2score", &f.team2score},
        {"matchnotes", &f.matchnotes},
    };
    for (const auto& [name, field] : reads) {
        if (auto text = match.childText(name)) *field = std::move(*text);
    }

    const std::string offset = offsets.forKickoff(f.date, f.time);
    std::optional<std::string> localDate;
    if (auto date = ToLocalDate(f.date, f.time, offset, false)) localDate = *date;
    std::optional<std::string> displayTime;
    if (auto time = ToDisplayTime(f.time, offset)) displayTime = *time;
    return BuildDetailsText(f, localDate, displayTime);
}

}  // namespace calvora
