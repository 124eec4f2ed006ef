// calvora-publish: keeps a feed folder's two feeds true to the results. The rules are in core/;
// this reads the command line and the files, and writes the files.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/feedcheck.h"
#include "core/feeddocument.h"
#include "core/publish.h"
#include "tools/publish/feedfiles.h"

namespace {

// Exit statuses as the help text lists them. kRefused is returned only on paths that end before
// any file is written.
constexpr int kDone = 0;
constexpr int kProblems = 1;  // the check found some, or a file could not be written
constexpr int kRefused = 2;   // bad use: nothing was changed

// The help text, printed whole on stdout by --help.
constexpr const char* kHelp =
    "Usage:\n"
    "  calvora-publish result FOLDER MATCH G1-G2 [--winner TEAM] [--notes TEXT]\n"
    "  calvora-publish clear FOLDER MATCH\n"
    "  calvora-publish standings FOLDER\n"
    "  calvora-publish check FOLDER\n"
    "\n"
    "Keeps the feeds FOLDER/calvora/calvoramatches.xml and FOLDER/calvora/calvorateams.xml\n"
    "true to the results, for Calvora to read from a web server that serves FOLDER.\n"
    "\n"
    "  result     sets the match's scores (G1 goals for team1, G2 for team2), recomputes the\n"
    "             standings and fills every knockout slot the results decide. A level\n"
    "             knockout score needs --winner, one of the match's two teams. --notes sets\n"
    "             the match's notes.\n"
    "  clear      takes a result back; the knockout slots that depended on it return to\n"
    "             their placeholders.\n"
    "  standings  makes the standings and the knockout slots agree with the results.\n"
    "  check      reads both feeds as Calvora does and prints one line per problem.\n"
    "\n"
    "Only the elements that change are rewritten; comments, venues, notes and layout stay as\n"
    "they are. Each file is replaced whole, the matches feed first.\n"
    "\n"
    "Exit status: 0 done (check: no problems); 1 check found problems, or a file could not be\n"
    "written; 2 bad use (a bad command line, an unknown match, a bad score or winner, a missing\n"
    "folder or feed, a feed the rules cannot read), and then no file was changed.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and end\n"
    "  -v, --version  show the version and end\n";

// Prints the reason on stderr under the tool's name and gives the bad-use status, so each refusal
// is a single return.
int refused(const std::string& why) {
    std::fprintf(stderr, "calvora-publish: %s\n", why.c_str());
    return kRefused;
}

// The parsed command line. operands leaves out the action and the folder: for "result F 12 2-1" it
// holds "12" and "2-1".
struct Command {
    std::string action, folder;
    std::vector<std::string> operands;  // after the folder
    std::optional<std::string> winner, notes;
};

// The command line, or the line that says what is wrong with it. --help and --version anywhere
// (but as an option's value) are the whole command.
std::optional<Command> parse(int argc, char** argv, std::string& why) {
    // Options and positional words may come in any order. The words are read left to right, and
    // the first error ends the parse.
    Command c;
    std::vector<std::string> positional;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A word that does not start with '-', an empty word, a lone "-" and everything after "--"
        // are positional.
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // Help and version end the parse at once and ignore the rest of the line. An unknown
        // option earlier on the line has already been refused by then.
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version") {
            c.action = arg == "-h" || arg == "--help" ? "--help" : "--version";
            return c;
        }
        std::optional<std::string>* target = nullptr;
        std::string name = arg, value;
        // Both --winner=VALUE and --winner VALUE are accepted. The separate form takes the next
        // word whatever it is, so "--notes --help" sets the notes to "--help".
        const std::size_t eq = arg.find('=');
        if (eq != std::string::npos) name = arg.substr(0, eq);
        if (name == "--winner") target = &c.winner;
        if (name == "--notes") target = &c.notes;
        if (!target) {
            why = "unknown option " + arg + " (--help shows the usage)";
            return std::nullopt;
        }
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            why = name + " needs a value";
            return std::nullopt;
        }
        // A second copy of an option is refused rather than replacing the first.
        if (*target) {
            why = name + " is given twice";
            return std::nullopt;
        }
        *target = value;
    }
    if (positional.empty()) {
        why = "no command (--help shows the usage)";
        return std::nullopt;
    }
    c.action = positional[0];
    // Counts the positional words after the action: result takes FOLDER MATCH G1-G2, so 3. A count
    // of 0 marks an unknown action.
    const std::size_t operands = c.action == "result"                             ? 3
                                 : c.action == "clear"                            ? 2
                                 : c.action == "standings" || c.action == "check" ? 1
                                                                                  : 0;
    if (operands == 0) {
        why = "unknown command " + c.action + " (--help shows the usage)";
        return std::nullopt;
    }
    // The action is the one extra word: "clear F 12" is three words, against 2 + 1.
    if (positional.size() != operands + 1) {
        why = c.action + " takes " +
              (operands == 3   ? std::string("FOLDER MATCH G1-G2")
               : operands == 2 ? std::string("FOLDER MATCH")
                               : std::string("FOLDER")) +
              " (--help shows the usage)";
        return std::nullopt;
    }
    // Options are collected before the action is known, so their use with another action can only
    // be refused here.
    if ((c.winner || c.notes) && c.action != "result") {
        why = std::string(c.winner ? "--winner" : "--notes") + " is for the result command only";
        return std::nullopt;
    }
    c.folder = positional[1];
    // Leaves out the action and the folder. The count checked above guarantees operands[0] for
    // clear, and operands[0] and [1] for result.
    c.operands.assign(positional.begin() + 2, positional.end());
    return c;
}

// The feed's path with links resolved, so that a rename replaces the file the link points to
// rather than the link.
std::string feedPath(const std::string& folder, const char* feed) {
    // realpath fails when the file does not exist. The unresolved path is then kept, so the read
    // that follows reports the error.
    const std::string path = folder + feed;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    const std::optional<Command> command = parse(argc, argv, why);
    if (!command) return refused(why);
    if (command->action == "--help") {
        std::fputs(kHelp, stdout);
        return kDone;
    }
    if (command->action == "--version") {
        std::printf("calvora-publish %s\n", CALVORA_VERSION);
        return kDone;
    }

    // The default change serves the standings command; check never uses it.
    calvora::FeedChange change = calvora::RecomputeStandings{};
    if (command->action == "result" || command->action == "clear") {
        const auto match = calvora::ReadMatchNumber(command->operands[0]);
        // ReadMatchNumber decides what counts as a number. The match's existence is left to
        // PublishChange.
        if (!match) return refused("the match \"" + command->operands[0] + "\" is not a number");
        if (command->action == "clear") {
            change = calvora::ClearResult{*match};
        } else {
            const auto score = calvora::ReadScore(command->operands[1]);
            if (!score) {
                return refused("the score \"" + command->operands[1] +
                               "\" is not two whole numbers from 0 up, as G1-G2 (2-1)");
            }
            // The winner and notes go in even when absent. The rules decide whether a level
            // knockout score needs a winner.
            change = calvora::SetResult{*match, score->first, score->second, command->winner,
                                        command->notes};
        }
    }

    // One publisher at a time per folder, and a check waits for a publisher's two renames.
    const std::string calvoraFolder = command->folder + "/calvora";
    // The calvora folder itself is opened as the lock object. The descriptor is never closed, so
    // the lock lasts until the process ends.
    const int lock = ::open(calvoraFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) {
        return refused(calvoraFolder + ": " +
                       (errno == ENOENT ? std::string("no such folder") : std::strerror(errno)));
    }
    // check takes a shared lock, so checks run together but wait for a writer; writers are
    // exclusive. flock without LOCK_NB blocks until the lock is granted.
    if (::flock(lock, command->action == "check" ? LOCK_SH : LOCK_EX) != 0) {
        return refused(calvoraFolder + ": cannot be locked");
    }

    // Both paths are resolved once and used for both the read and the replacement, so the renames
    // land on the files that were read.
    const std::string matchesPath = feedPath(command->folder, calvora::kMatchesFeedPath);
    const std::string teamsPath = feedPath(command->folder, calvora::kTeamsFeedPath);
    calvora::FeedTexts feeds;
    // A missing or unreadable feed refuses before anything is written. why holds the first
    // failure, because the second read is skipped.
    if (!calvora::ReadWholeFile(matchesPath, feeds.matches, why) ||
        !calvora::ReadWholeFile(teamsPath, feeds.teams, why)) {
        return refused(why);
    }

    // check only reads, so it returns before the cleanup and the writes below.
    if (command->action == "check") {
        const std::vector<std::string> problems = calvora::CheckFeeds(feeds);
        for (const std::string& line : problems) std::printf("%s\n", line.c_str());
        return problems.empty() ? kDone : kProblems;
    }

    // Under the lock no other run is writing: what a killed run left is garbage.
    calvora::RemoveLeftoverTemporaries({matchesPath, teamsPath});
    // PublishChange works on the texts in memory. Anything it refuses, such as an unknown match,
    // ends with nothing written.
    const auto published = calvora::PublishChange(feeds, change);
    if (!published) return refused(published.error().message());
    // Unchanged files keep their dates, so that fans' refreshes still get "not modified".
    std::vector<calvora::FileContent> files;
    // A byte comparison decides which files to replace. The matches feed is pushed first, and
    // ReplaceFiles renames in that order.
    if (published->matches != feeds.matches) files.push_back({matchesPath, published->matches});
    if (published->teams != feeds.teams) files.push_back({teamsPath, published->teams});
    // A change that yields exactly what is already published writes nothing and still succeeds.
    if (files.empty()) {
        std::printf("Nothing to change.\n");
        return kDone;
    }
    // The results first: should the teams feed not follow (a kill between the two renames), the
    // check says so and the standings command sets it right from them.
    if (const std::string failed = calvora::ReplaceFiles(files); !failed.empty()) {
        // The reason from ReplaceFiles already says whether a file was replaced.
        std::fprintf(stderr, "calvora-publish: %s\n", failed.c_str());
        return kProblems;
    }
    for (const calvora::FileContent& f : files) std::printf("Wrote %s\n", f.path.c_str());
    return kDone;
}
