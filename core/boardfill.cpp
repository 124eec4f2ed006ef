/*
 * Walks the feed's match elements in order: files each one's fields under its number, converts its
 * kick-off to a local date and time, and writes the date, the time and, when there is a result,
 * the score cells to the sink. Every failure returns through the stop lambda, so the first bad
 * element ends the filling. After a complete run, matchesFilled equals the element count.
 */
#include "core/boardfill.h"

#include "core/kickoff.h"
#include "core/matchrules.h"
#include "core/numbertext.h"
#include "core/records.h"

namespace calvora {

FillOutcome FillBoard(const FeedDocument& matchDoc, const KickoffOffsets& offsets, BoardSink& board,
                      MatchTable& matchNodes) {
    FillOutcome result;
    const std::vector<FeedRecord> matches = matchDoc.matches();
    // Numbers must lie in 1 to n, the element count, which also keeps store() inside the table
    // that was reset to n entries; a 48-element feed rejects number 49.
    const long long n = static_cast<long long>(matches.size());
    matchNodes.reset(matches.size());

    for (std::size_t i = 0; i < matches.size(); ++i) {
        const FeedRecord& match = matches[i];
        std::optional<std::string> numberText;
        // Written only when the filling stops: it runs for every match of every filling.
        auto stop = [&](FillStop kind, std::string why) {
            result.kind = kind;
            result.where = "match element " + std::to_string(i + 1);
            // Once read, the number joins the position, e.g. "match element 3 (match 12)"; a
            // number that is not whole is left out here, as the description already quotes it.
            if (kind != FillStop::NumberNotWhole && numberText) {
                result.where += " (match " + *numberText + ")";
            }
            result.description = std::move(why);
            return result;
        };
        const RecordChildren<MatchFields> fields(match);
        auto missing = [&](const char* element) {
            return stop(FillStop::MissingChild, std::string("no \"") + element + "\" element");
        };

        numberText = fields.text<&MatchFields::number>();
        if (!numberText) return missing("number");
        const auto number = ReadNumber(*numberText, kMatchNumber);
        if (!number) {
            return stop(FillStop::NumberNotWhole,
                        "its number \"" + *numberText + "\" is not a whole number");
        }
        if (*number < 1 || *number > n) {
            return stop(FillStop::NumberOutOfRange, "its number lies outside 1 to " +
                                                        std::to_string(n) +
                                                        ", the count of match elements");
        }
        // Filed before the remaining checks, so a match missing its venue or date is still in the
        // table; a repeated number overwrites the earlier element's fields.
        matchNodes.store(static_cast<std::size_t>(*number), fields.fields());

        // The venue and the team names are not shown on the board, but a match without them
        // is as bad as one without a date.
        if (!fields.has<&MatchFields::venue>()) return missing("venue");
        const auto date = fields.text<&MatchFields::date>();
        if (!date) return missing("date");
        const auto time = fields.text<&MatchFields::time>();
        if (!time) return missing("time");

        const std::string offset = offsets.forKickoff(*date, *time);
        const int slot = static_cast<int>(*number - 1);
        const LocalKickoff local = ConvertKickoff(*date, *time, offset, true);
        if (!local.localDate) {
            return stop(FillStop::DateNotConvertible,
                        "the kick-off date \"" + *date + "\" and time \"" + *time +
                            "\" cannot be converted (" + describe(local.localDate.error()) + ")");
        }
        // Checked only after the date converts, so a bad date is reported first; a 65-element feed
        // passes the range check with number 65 and stops here.
        if (slot >= kSlotCount) {
            return stop(FillStop::NoSlot,
                        "the board has no slot for a match above " + std::to_string(kSlotCount));
        }
        board.setDateCell(slot, *local.localDate);

        // The date cell is already written, so a time that fails leaves that slot with a date and
        // no time.
        if (!local.displayTime) {
            return stop(FillStop::TimeNotConvertible,
                        "the kick-off time \"" + *time + "\" cannot be converted (" +
                            describe(local.displayTime.error()) + ")");
        }
        board.setTimeCell(slot, *local.displayTime);

        if (!fields.has<&MatchFields::team1>()) return missing("team1");
        if (!fields.has<&MatchFields::team2>()) return missing("team2");
        const auto score1 = fields.text<&MatchFields::team1score>();
        if (!score1) return missing("team1score");
        const auto score2 = fields.text<&MatchFields::team2score>();
        if (!score2) return missing("team2score");
        // Without a result, the score cells stay as the sink had them.
        if (HasResult(*score1, *score2)) board.setScores(slot, *score1, *score2);
        ++result.matchesFilled;
    }
    return result;
}

}  // namespace calvora
