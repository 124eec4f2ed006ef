#include "platform/programfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSaveFile>
#include <vector>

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
    // The bundles are registered for this read only, so nothing else ever reads their pages.
    for (const unsigned char* bundle : bundles()) QResource::registerResource(bundle);
    std::optional<QByteArray> bytes;
    {
        QFile resource(QStringLiteral(":/%1/%2").arg(type).arg(id));
        if (resource.open(QIODevice::ReadOnly)) bytes = resource.readAll();
    }
    for (const unsigned char* bundle : bundles()) QResource::unregisterResource(bundle);
    return bytes;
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
