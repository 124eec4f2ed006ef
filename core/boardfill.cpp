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
        enum Field { Number, Venue, Date, Time, Team1, Team2, Score1, Score2 };
        const FeedFields fields(match, {"number", "venue", "date", "time", "team1", "team2",
                                        "team1score", "team2score"});

        const auto numberText = fields.text(Number);
        if (!numberText) return stop("no number");
        const auto number = ReadMatchNumber(*numberText);
        if (!number) return stop("number is not a whole number");
        if (*number < 1 || *number > n) return stop("number outside 1 to " + std::to_string(n));
        matchNodes.store(static_cast<std::size_t>(*number), match);

        // The venue and the team names are not shown on the board, but a match without them
        // is as bad as one without a date.
        if (!fields.has(Venue)) return stop("no venue");
        const auto date = fields.text(Date);
        if (!date) return stop("no date");
        const auto time = fields.text(Time);
        if (!time) return stop("no time");

        const std::string offset = offsets.forKickoff(*date, *time);
        const int slot = static_cast<int>(*number - 1);
        const LocalKickoff local = ConvertKickoff(*date, *time, offset, true);
        if (!local.localDate)
            return stop(std::string("date: ") + describe(local.localDate.error()));
        if (slot >= kSlotCount) return stop("no slot for match " + *numberText);
        board.setDateCell(slot, *local.localDate);

        if (!local.displayTime)
            return stop(std::string("time: ") + describe(local.displayTime.error()));
        board.setTimeCell(slot, *local.displayTime);

        if (!fields.has(Team1)) return stop("no team1");
        if (!fields.has(Team2)) return stop("no team2");
        const auto score1 = fields.text(Score1);
        if (!score1) return stop("no team1score");
        const auto score2 = fields.text(Score2);
        if (!score2) return stop("no team2score");
        if (*score1 != kNoResult && *score2 != kNoResult) board.setScores(slot, *score1, *score2);
        ++result.matchesFilled;
    }
    return result;
}

}  // namespace calvora
