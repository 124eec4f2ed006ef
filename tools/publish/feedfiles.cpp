/*
 * Replaces a set of files so that each one is, at any moment, whole and either old or new. Each
 * new content first goes to a hidden temporary file beside its target, which is synced and given
 * the target's permission bits. Only when every temporary is written are they renamed over their
 * targets in the order given, with the folder synced after each rename. All temporaries share a
 * prefix built from the target's name, which is how a killed run's leftovers are found and removed
 * later. Reading a whole file refuses anything that is not a regular file.
 */
#include "tools/publish/feedfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace calvora {

namespace {

// The folder part of a path: "feed.xml" gives ".", "/feed.xml" gives "/" and "a/b.xml" gives "a",
// so appending "/" and a name always points beside the file.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Must be called straight after the failing call, before any other call can overwrite errno.
std::string systemReason() {
    return std::strerror(errno);
}

// A temporary file's name but the six characters mkstemp adds: hidden, and named after the tool
// so that nothing else's files are taken for one.
std::string temporaryPrefix(const std::string& path) {
    return "." + nameOf(path) + ".publish-";
}

// Loops because write may take fewer bytes than asked. An interrupted call is retried, and a
// return of 0 counts as a failure so the loop cannot spin forever.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside `path` holding `bytes`, synced to the disk, with the old file's permission
// bits (a feed the web server could read stays readable to it). Empty on failure, with `why`.
std::string writeTemporary(const std::string& path, const std::string& bytes, std::string& why) {
    // mkstemp replaces the trailing XXXXXX in place, so the name must be a writable string; the
    // result is the temporary's path. Example: "feeds/a.xml" gives "feeds/.a.xml.publish-XXXXXX".
    std::string name = folderOf(path) + "/" + temporaryPrefix(path) + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = "cannot create a file beside " + path + ": " + systemReason();
        return {};
    }
    struct stat old {};
    bool ok = true;
    // When the target does not exist yet, stat fails and the file keeps mkstemp's owner-only mode.
    // The mask 07777 copies the permission, setuid, setgid and sticky bits but not the file type.
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) ok = false;
    // The data must reach the disk before any rename, or a power cut could leave a renamed but
    // empty file.
    if (ok) ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) why = "cannot write " + name + ": " + systemReason();
    // close can report a deferred write error. The check on ok keeps the first reason when one is
    // already set.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "cannot write " + name + ": " + systemReason();
    }
    // A failed temporary is removed here, so the caller only cleans up the ones that succeeded.
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

void syncFolderOf(const std::string& path) {
    // Syncing the folder makes the rename itself durable. A folder that cannot be opened is
    // skipped, and the result of fsync is not checked.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

// Works in two passes: all writes, then all renames. A hook that answers false makes the call
// return empty, the success value, leaving every remaining temporary in place as a killed run
// would.
std::string ReplaceFiles(const std::vector<FileContent>& files, const StepHook& hook) {
    std::vector<std::string> temporaries;
    const auto dropTemporaries = [&] {
        for (const std::string& t : temporaries) ::unlink(t.c_str());
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string why;
        const std::string temporary = writeTemporary(files[i].path, files[i].bytes, why);
        if (temporary.empty()) {
            // Earlier temporaries are dropped too, so a write failure leaves the folder as it was.
            dropTemporaries();
            return why + "; nothing was changed";
        }
        temporaries.push_back(temporary);
        if (hook && !hook(WriteStep::Written, i)) return {};
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
            const std::string why = "cannot replace " + files[i].path + ": " + systemReason();
            // Temporaries from i on were never renamed. The earlier ones now exist only under
            // their targets' names.
            for (std::size_t k = i; k < temporaries.size(); ++k) ::unlink(temporaries[k].c_str());
            return i == 0 ? why + "; nothing was changed"
                          : why + "; " + files[0].path + " was already replaced";
        }
        // Each rename reaches the disk before the next, so that after a power cut too a later
        // file is new only when every earlier one is.
        syncFolderOf(files[i].path);
        if (hook && !hook(WriteStep::Renamed, i)) return {};
    }
    return {};
}

// Example: for "d/a.xml" the prefix is ".a.xml.publish-", and only names in "d" of exactly that
// prefix plus six characters, the length of mkstemp's suffix, are removed.
void RemoveLeftoverTemporaries(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string prefix = temporaryPrefix(path);
        const std::string folder = folderOf(path);
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
                ::unlink((folder + "/" + name).c_str());
            }
        }
        ::closedir(dir);
    }
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& why) {
    struct stat info {};
    // stat follows links, so a link to a regular file is accepted. A folder is refused here rather
    // than read as empty.
    if (::stat(path.c_str(), &info) != 0) {
        why = path + ": " + systemReason();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = path + ": not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + ": cannot be read";
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file inserts nothing, which sets failbit only on the output stream. bytes is then
    // empty and the call still succeeds.
    if (in.bad()) {
        why = path + ": cannot be read";
        return false;
    }
    bytes = out.str();
    return true;
}

}  // namespace calvora
