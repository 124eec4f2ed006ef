#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/expected.h"
#include "core/outcome.h"

namespace calvora {

// The bytes of the two feeds of one tournament.
struct FeedTexts {
    std::string matches, teams;
};

// Sets a match's two scores (and, for a level knockout score, its winner).
struct SetResult {
    long long match = 0;
    std::int64_t goals1 = 0, goals2 = 0;
    std::optional<std::string> winner;
    std::optional<std::string> notes;
};

// Takes a match's result back.
struct ClearResult {
    long long match = 0;
};

// Changes no result: the standings and the knockout slots are made to agree with the results.
struct RecomputeStandings {};

using FeedChange = std::variant<SetResult, ClearResult, RecomputeStandings>;

enum class PublishRefusal {
    Ok,
    FeedNotReadable,  // not well-formed, or not UTF-8
    FeedFaulty,       // a record the rules cannot use; the check names every one
    UnknownMatch,
    BadWinner,       // a level knockout score without a winner of its teams, or one not wanted
    NotDecided,      // a knockout result before both its teams are known
    ResultInTheWay,  // the change would change the teams of a match that has a result
    BadNotes,
};
using PublishOutcome = Outcome<PublishRefusal>;

// The two feeds after the change: the match's result set or taken back, every group's standings
// recomputed into the teams feed (rows in standing order within their group's places, each with
// its id) and every knockout slot holding the team the results decide or its placeholder. Only
// the changed elements' text changes; every other byte stays. A refusal changes nothing and says
// why in one line.
Expected<FeedTexts, PublishOutcome> PublishChange(const FeedTexts& feeds, const FeedChange& change);

// "2-1": two whole numbers of goals from 0 up; no value for anything else.
std::optional<std::pair<std::int64_t, std::int64_t>> ReadScore(std::string_view text);

// A match number as the command line gives it; no value when it is not a whole number.
std::optional<long long> ReadMatchNumber(std::string_view text);

}  // namespace calvora
