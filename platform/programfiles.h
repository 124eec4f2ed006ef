#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/outcome.h"

namespace calvora {

enum class FileFailure {
    Ok,
    MissingResource,  // the program carries no such resource
    CannotWrite,
    CannotRead,  // present, but failing midway or not what it should be (a bad picture)
    CannotOpen,  // missing, a folder, or not this user's to read
    TooLarge,    // over the cap the reader was given
};
// `where` is the file's path (or the resource's name), the description the system's reason.
using FileOutcome = Outcome<FileFailure>;

// The bytes of the program's own resource of a type and numeric id (":/CUSTOM/101");
// no value when the program carries no such resource.
std::optional<QByteArray> ResourceBytes(const QString& type, int id);
// The same by name, for a variant of a numbered resource (":/CUSTOM/101@2x").
std::optional<QByteArray> ResourceBytes(const QString& type, const QString& name);

// Whether the program in `programFolder` is an installed one: that folder is a prefix's bindir
// (as installed, "bin") with the prefix's libdir beside it. The build tree and a portable copy
// are not.
bool IsInstalledProgram(const QString& programFolder);

// The folder for the artwork and page files: the program's own while it can be written (the
// build tree, a portable copy), otherwise, and always for an installed program, the user's data
// folder, made when missing.
QString ProgramFilesFolder(const QString& programFolder, const QString& userDataFolder);

// The bundled demo tournament (a folder holding calvora/*.xml): ../share/calvora/sample beside an
// installed program, sample/ beside one in the build tree. Empty when neither is there.
QString DemoTournamentFolder(const QString& programFolder);

// Removes the decoded board pictures an earlier version kept in `cacheFolder` (the user's cache
// folder for the program), and the folder when that leaves it empty. Nothing else is touched.
void RemoveOldPictureCache(const QString& cacheFolder);

// Whether a regular file exists at the path; a directory does not count.
bool IsRegularFile(const QString& path);

// Writes the bytes to a temporary file beside the target and renames it into place, so the
// target is either untouched or complete.
[[nodiscard]] FileOutcome WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace calvora
