#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace calvora {

// The bytes of the program's own resource of a type and numeric id (":/CUSTOM/101");
// no value when the program carries no such resource.
std::optional<QByteArray> ResourceBytes(const QString& type, int id);

// Whether a regular file exists at the path; a directory does not count.
bool IsRegularFile(const QString& path);

// Writes the bytes to a temporary file beside the target and renames it into place, so the
// target is either untouched or complete. An error description on failure.
std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace calvora
