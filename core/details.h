#pragma once

#include <optional>
#include <string>

#include "core/boardfill.h"
#include "core/kickoffoffsets.h"
#include "core/records.h"

namespace calvora {

struct DetailsText {
    std::string text;
    std::string caption;
};

// The details text (CR LF line ends) and window caption of one match. The Date/Time line is
// left out when there is no display time.
DetailsText BuildDetailsText(const MatchFields& fields, const std::optional<std::string>& localDate,
                             const std::optional<std::string>& displayTime);

// Details of the match filed under slot + 1. Every step that cannot be done is skipped, so an
// empty table or a slot without a match gives the empty skeleton, never an error.
DetailsText ComposeMatchDetails(const MatchTable& matchNodes, int slot,
                                const KickoffOffsets& offsets);

}  // namespace calvora
