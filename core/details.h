#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/boardfill.h"
#include "core/kickoffoffsets.h"
#include "core/records.h"

namespace calvora {

struct DetailsText {
    std::string text;
    std::string caption;
    // For a screen reader: the match with its stage ("Final, match 64"), and the text's lines
    // led by it, with the placeholders in words and without blank lines; what is shown stays
    // `text`.
    std::string spokenName;
    std::string spokenText;
};

// The details text (CR LF line ends) and window caption of one match. The Date/Time line is
// left out when there is no display time.
DetailsText BuildDetailsText(const MatchFields& fields, const std::optional<std::string>& localDate,
                             const std::optional<std::string>& displayTime);

// Details of the match filed under slot + 1. Every step that cannot be done is skipped, so an
// empty table or a slot without a match gives the empty skeleton, never an error.
DetailsText ComposeMatchDetails(const MatchTable& matchNodes, int slot,
                                const KickoffOffsets& offsets);

// What a screen reader says for a slot.
struct SlotSpeech {
    int matchNumber = 0;
    std::string team1, team2;  // as the feed names them; empty while the slot has no match
    std::optional<std::pair<std::string, std::string>> scores;  // while the board shows them
    std::string date, time;                                     // as the slot's cells show them
    bool yourTeam = false;                                      // the followed team plays it
};

// "Group A, match 17": the match's stage and number; "Match 65" for a number outside the board.
std::string MatchInWords(long long matchNumber);

// "Group A, match 17, Valdoria 2, Marovia 1, 15-06 12.30": the stage and number, then whatever of the teams,
// scores, date and time is known. A knockout team still to be decided is said in words, a match
// with its teams but no result is "not played yet", and a followed team's match ends with
// ", your team".
std::string SlotAccessibleName(const SlotSpeech& slot);

}  // namespace calvora
