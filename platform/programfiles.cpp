#include "platform/programfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSaveFile>
#include <vector>

#include "platform/httpfetch.h"

namespace calvora {

namespace {

std::vector<const unsigned char*>& bundles() {
    static std::vector<const unsigned char*> added;
    return added;
}

}  // namespace

void AddResourceBundle(const unsigned char* bundle) {
    bundles().push_back(bundle);
}

std::optional<QByteArray> ResourceBytes(const QString& type, int id) {
    return ResourceBytes(type, QString::number(id));
}

std::optional<QByteArray> ResourceBytes(const QString& type, const QString& name) {
    // The bundles are registered for this read only, so nothing else ever reads their pages.
    for (const unsigned char* bundle : bundles()) QResource::registerResource(bundle);
    std::optional<QByteArray> bytes;
    {
        QFile resource(QStringLiteral(":/%1/%2").arg(type, name));
        if (resource.open(QIODevice::ReadOnly)) bytes = resource.readAll();
    }
    for (const unsigned char* bundle : bundles()) QResource::unregisterResource(bundle);
    return bytes;
}

QString ProgramFilesFolder(const QString& programFolder, const QString& userDataFolder) {
    // An installed program (its HTTP module in ../lib/calvora) never writes into its prefix,
    // not even when root runs it and could.
    const bool installed = QFileInfo::exists(InstalledHttpModule(programFolder));
    if (!installed && QFileInfo(programFolder).isWritable()) return programFolder;
    QDir().mkpath(userDataFolder);
    return userDataFolder;
}

QString DemoTournamentFolder(const QString& programFolder) {
    for (const QString& candidate : {programFolder + QStringLiteral("/../share/calvora/sample"),
                                     programFolder + QStringLiteral("/sample")}) {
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
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit()) return failed(file.errorString());
    return {};
}

}  // namespace calvora
