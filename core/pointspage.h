#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/feeddocument.h"
#include "core/records.h"

namespace calvora {

struct TeamReadError {
    std::size_t team = 0;  // 1-based position of the team element in the feed
    std::string element;   // the child element that is missing
    std::string teamName;  // empty when the name itself could not be read
    std::string message() const;
};

// The team records of a loaded teams feed in feed order; the first team element that lacks
// one of its ten children ("id" included) is the error.
[[nodiscard]] Expected<std::vector<TeamRecord>, TeamReadError> ReadTeams(
    const FeedDocument& pointsDoc);

// The standings' columns, as their headers read.
inline constexpr std::array<const char*, 8> kStandingsColumns = {
    "Team", "Played", "Won", "Draw", "Lost", "Goals For", "Goals Against", "Points"};

// A run of teams with equal group texts, in feed order.
struct StandingsSection {
    std::optional<std::string> heading;  // "Group A"; none for teams before the first group
    std::vector<std::array<std::string, kStandingsColumns.size()>> rows;  // one per team
};

// The sections of the standings page, as it shows them: a new section starts wherever the
// group text changes, except that teams with an empty group at the start have no heading.
std::vector<StandingsSection> StandingsSections(const std::vector<TeamRecord>& teams);

// The standings page: one line of HTML, a section per run of equal group texts. Feed texts are
// escaped, so they show as written and cannot add markup.
std::string BuildPointsPage(const std::vector<TeamRecord>& teams);

}  // namespace calvora
