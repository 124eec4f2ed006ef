#include "boardfill.h"

#include "kickoff.h"

namespace calvora {

namespace {

constexpr const char* kNoResult = "NA";

}  // namespace

std::optional<long long> ReadMatchNumber(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

FillResult FillBoard(const FeedDocument& matchDoc, const KickoffOffsets& offsets, BoardSink& board,
                     MatchTable& matchNodes) {
    FillResult result;
    const std::vector<FeedRecord> matches = matchDoc.matches();
    const long long n = static_cast<long long>(matches.size());
    matchNodes.reset(matches.size());

    for (std::size_t i = 0; i < matches.size(); ++i) {
        const FeedRecord& match = matches[i];
        auto stop = [&](const std::string& why) {
            result.complete = false;
            result.stopReason = "match element " + std::to_string(i + 1) + ": " + why;
            return result;
        };
        auto read = [&](const char* name) { return match.childText(name); };

        const auto numberText = read("number");
        if (!numberText) return stop("no number");
        const auto number = ReadMatchNumber(*numberText);
        if (!number) return stop("number is not a whole number");
        if (*number < 1 || *number > n) return stop("number outside 1 to " + std::to_string(n));
        matchNodes.store(static_cast<std::size_t>(*number), match);

        const auto venue = read("venue");
        if (!venue) return stop("no venue");
        const auto date = read("date");
        if (!date) return stop("no date");
        const auto time = read("time");
        if (!time) return stop("no time");

        const std::string offset = offsets.forKickoff(*date, *time);
        const int slot = static_cast<int>(*number - 1);
        const auto localDate = ToLocalDate(*date, *time, offset, true);
        if (!localDate) return stop(std::string("date: ") + describe(localDate.error()));
        if (slot >= kSlotCount) return stop("no slot for match " + *numberText);
        board.setDateCell(slot, *localDate);

        const auto displayTime = ToDisplayTime(*time, offset);
        if (!displayTime) return stop(std::string("time: ") + describe(displayTime.error()));
        board.setTimeCell(slot, *displayTime);

        for (const char* name : {"team1", "team2"}) {
            if (!read(name)) return stop(std::string("no ") + name);
        }
        const auto score1 = read("team1score");
        if (!score1) return stop("no team1score");
        const auto score2 = read("team2score");
        if (!score2) return stop("no team2score");
        if (*score1 != kNoResult && *score2 != kNoResult) board.setScores(slot, *score1, *score2);
        ++result.matchesFilled;
    }
    return result;
}

}  // namespace calvora
