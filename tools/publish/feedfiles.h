#pragma once

#include <functional>
#include <string>
#include <vector>

namespace calvora {

// A file to replace and its new bytes.
struct FileContent {
    std::string path;
    std::string bytes;
};

// The steps of a replacement, for the seam below: each file is written to a temporary file
// beside it and synced (Written), then renamed over it one after the other, each rename synced
// with its folder (Renamed).
enum class WriteStep { Written, Renamed };

// Called after each step; returning false stops there, as a kill would, leaving the
// temporary files behind. The tests use it; the program passes nothing.
using StepHook = std::function<bool(WriteStep step, std::size_t file)>;

// Replaces the files in the order given, so that a kill (or a power cut) at any moment leaves each
// one whole, old or new, and a later one new only when every earlier one is. Every temporary file
// is written and synced before the first rename, so a failure to write changes nothing. Each file
// keeps its permission bits. An empty string on success, else one line saying why (and whether a
// file was already replaced).
std::string ReplaceFiles(const std::vector<FileContent>& files, const StepHook& hook = {});

// Removes the temporary files a killed run left beside these files. Only for a caller that
// holds the folder's lock, since another run's temporary files look the same.
void RemoveLeftoverTemporaries(const std::vector<std::string>& paths);

// The file's bytes; false when it cannot be read, with the reason in `why`.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& why);

}  // namespace calvora
