/*
 * Tests ReplaceFiles and RemoveLeftoverTemporaries, each case in a fresh temporary directory.
 * ReplaceFiles takes pairs of path and content, plus an optional callback asked at each WriteStep
 * for each file. When the callback returns false the run stops at that point, as a kill there
 * would, and the tests then check which files are old or new, that file modes are kept, and that
 * an empty string comes back. RemoveLeftoverTemporaries later removes the temporaries such a stop
 * left, and a file that cannot be created leaves every file unchanged.
 */
#include "tools/publish/feedfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/testdata.h"

namespace calvora {
namespace {

namespace fs = std::filesystem;

// mkdtemp makes a uniquely named directory by filling in the XXXXXX of the pattern; the destructor
// removes it with all its contents.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "calvora-feedfiles-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
};

void write(const std::string& path, const std::string& bytes) {
    // Binary mode writes the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Stopped after each step, as a kill there would stop it: each file is whole, old or new, and
// the teams feed (second) is new only when the matches feed (first) is.
TEST(ReplaceFiles, EachFileWholeOldOrNewWhereverItStops) {
    // A stop after writing either file leaves both files old. A stop after renaming file 0 makes
    // only the matches feed new, and one after renaming file 1 makes both new.
    const struct {
        WriteStep step;
        std::size_t file;
        bool firstNew, secondNew;
    } stops[] = {
        {WriteStep::Written, 0, false, false},
        {WriteStep::Written, 1, false, false},
        {WriteStep::Renamed, 0, true, false},
        {WriteStep::Renamed, 1, true, true},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(std::to_string(static_cast<int>(stop.step)) + "/" + std::to_string(stop.file));
        Folder folder;
        const std::string first = folder.file("calvoramatches.xml");
        const std::string second = folder.file("calvorateams.xml");
        write(first, "old matches");
        write(second, "old teams");
        ::chmod(first.c_str(), 0644);
        ::chmod(second.c_str(), 0640);
        const std::string failed =
            ReplaceFiles({{first, "new matches, longer"}, {second, "new teams, longer"}},
                         [&](WriteStep step, std::size_t file) {
                             // The run goes on until the callback returns false at the chosen step
                             // and file.
                             return !(step == stop.step && file == stop.file);
                         });
        EXPECT_EQ(failed, "");
        EXPECT_EQ(readFile(first), stop.firstNew ? "new matches, longer" : "old matches");
        EXPECT_EQ(readFile(second), stop.secondNew ? "new teams, longer" : "old teams");
        struct stat info {};
        ASSERT_EQ(::stat(first.c_str(), &info), 0);
        // Masking with 07777 compares all permission bits, so each file keeps the mode it had
        // before it was replaced.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        ASSERT_EQ(::stat(second.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }

    // Run through: no temporary file stays.
    Folder folder;
    write(folder.file("a"), "1");
    EXPECT_EQ(ReplaceFiles({{folder.file("a"), "2"}, {folder.file("b"), "3"}}), "");
    EXPECT_EQ(readFile(folder.file("a")), "2");
    EXPECT_EQ(readFile(folder.file("b")), "3");
    // Only a and b remain, so no temporary file was left.
    EXPECT_EQ(folder.entries(), 2u);
}

// What a run killed before its renames left is removed by the next, and nothing else is.
TEST(ReplaceFiles, LeftoverTemporariesAreRemoved) {
    Folder folder;
    const std::string feed = folder.file("calvoramatches.xml");
    write(feed, "old");
    // These two names look like temporaries, but they must survive the cleanup.
    write(folder.file(".calvoramatches.xml.kept00"), "someone's");
    write(folder.file(".calvorateams.xml.backup"), "someone's");
    // The callback stops the run at its first step, so the directory holds 4 entries: the feed,
    // the two look-alikes and one temporary.
    EXPECT_EQ(ReplaceFiles({{feed, "new"}}, [](WriteStep, std::size_t) { return false; }), "");
    EXPECT_EQ(folder.entries(), 4u);
    // Both feed paths are passed, even though only one was written, and only the one real
    // temporary goes.
    RemoveLeftoverTemporaries({feed, folder.file("calvorateams.xml")});
    EXPECT_EQ(folder.entries(), 3u);
    EXPECT_EQ(readFile(feed), "old");
    EXPECT_EQ(readFile(folder.file(".calvoramatches.xml.kept00")), "someone's");
    EXPECT_EQ(readFile(folder.file(".calvorateams.xml.backup")), "someone's");
}

TEST(ReplaceFiles, AFileThatCannotBeWrittenChangesNothing) {
    Folder folder;
    const std::string first = folder.file("calvoramatches.xml");
    write(first, "old matches");
    // The parent directory does not exist, so no file can be created beside this path.
    const std::string nowhere = folder.file("missing/calvorateams.xml");
    const std::string failed = ReplaceFiles({{first, "new"}, {nowhere, "new"}});
    EXPECT_NE(failed.find("cannot create a file beside " + nowhere), std::string::npos) << failed;
    EXPECT_NE(failed.find("nothing was changed"), std::string::npos) << failed;
    EXPECT_EQ(readFile(first), "old matches");
    EXPECT_EQ(folder.entries(), 1u);  // the first temporary file is gone too
}

}  // namespace
}  // namespace calvora
