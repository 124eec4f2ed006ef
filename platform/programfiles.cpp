/*
 * Locates and handles the program's files: resources built into it, the folder its writable files
 * go to, the bundled demo tournament, and writes that never leave a half-written file.
 * ProgramFilesFolder relies on IsInstalledProgram to keep an installed prefix unwritten, and
 * DemoTournamentFolder looks beside the program's folder in both layouts. Failures come back as a
 * FileOutcome, an empty path or no value.
 */
#include "platform/programfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace calvora {

std::optional<QByteArray> ResourceBytes(const QString& type, int id) {
    // The numeric id is only the resource's decimal name, so id 101 reads the same resource as the
    // name "101".
    return ResourceBytes(type, QString::number(id));
}

std::optional<QByteArray> ResourceBytes(const QString& type, const QString& name) {
    QFile resource(QStringLiteral(":/%1/%2").arg(type, name));
    if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
    return resource.readAll();
}

bool IsInstalledProgram(const QString& programFolder) {
    // The program's folder is the prefix's bindir, with the libdir beside it.
    const QString bindir = QStringLiteral("/" CALVORA_INSTALL_BINDIR);
    const QString folder = QDir::cleanPath(programFolder);
    // With a bindir of bin, /opt/x/bin ends with "/bin" and gives the prefix /opt/x, where the
    // libdir must be a folder; the leading slash keeps /opt/xbin from matching.
    if (!folder.endsWith(bindir)) return false;
    const QString prefix = folder.chopped(bindir.size());
    return QFileInfo(prefix + QStringLiteral("/" CALVORA_INSTALL_LIBDIR)).isDir();
}

void RemoveOldPictureCache(const QString& cacheFolder) {
    // An earlier version kept the board's decoded pixels there.
    if (cacheFolder.isEmpty()) return;
    QDir folder(cacheFolder);
    // A file that is absent is just not removed, so a folder that never held them is left as
    // found.
    folder.remove(QStringLiteral("artwork.pixels"));
    folder.remove(QStringLiteral("artwork@2x.pixels"));
    // Only when empty: anything else in it is not ours to delete.
    QDir().rmdir(cacheFolder);
}

QString ProgramFilesFolder(const QString& programFolder, const QString& userDataFolder) {
    // An installed program never writes into its prefix, not even when root runs it and could.
    if (!IsInstalledProgram(programFolder) && QFileInfo(programFolder).isWritable()) {
        return programFolder;
    }
    QDir().mkpath(userDataFolder);
    return userDataFolder;
}

QString DemoTournamentFolder(const QString& programFolder) {
    for (const QString& candidate : {programFolder + QStringLiteral("/../share/calvora/sample"),
                                     programFolder + QStringLiteral("/sample")}) {
        // The installed layout is tried first and the first match wins; the canonical path drops
        // the "/../" of that candidate.
        if (IsRegularFile(candidate + QStringLiteral("/calvora/calvoramatches.xml"))) {
            return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return {};
}

bool IsRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

FileOutcome WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    const auto failed = [&](const QString& why) {
        return FileOutcome::failure(FileFailure::CannotWrite, path.toStdString(),
                                    why.toStdString());
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    // A short write cancels, so the temporary file is discarded and the target stays as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    // Commit renames the temporary file into place; when it fails the target keeps its old bytes.
    if (!file.commit()) return failed(file.errorString());
    return {};
}

}  // namespace calvora
