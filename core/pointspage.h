#pragma once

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

// The standings page: one line of HTML, a section per run of equal group texts. Feed texts are
// escaped, so they show as written and cannot add markup.
std::string BuildPointsPage(const std::vector<TeamRecord>& teams);

}  // namespace calvora
