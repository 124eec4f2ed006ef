#include "platform/programfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace calvora {

std::optional<QByteArray> ResourceBytes(const QString& type, int id) {
    QFile resource(QStringLiteral(":/%1/%2").arg(type).arg(id));
    if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
    return resource.readAll();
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
