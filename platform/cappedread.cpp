#include "platform/cappedread.h"

#include <QFile>

namespace calvora {

Expected<QByteArray, FileOutcome> ReadFileCapped(const QString& path, qint64 maxBytes) {
    const auto failed = [&](FileFailure kind, const QString& why) {
        return makeUnexpected(FileOutcome::failure(kind, path.toStdString(), why.toStdString()));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failed(FileFailure::CannotOpen, file.errorString());
    // A size of 0 is also what a pipe and some kernel files say, so only a positive one counts.
    const qint64 size = file.size();
    if (size > maxBytes) return failed(FileFailure::TooLarge, OverCapText(maxBytes));
    QByteArray bytes = file.read(size > 0 ? size + 1 : maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return failed(FileFailure::CannotRead, file.errorString());
    }
    if (bytes.size() > maxBytes) return failed(FileFailure::TooLarge, OverCapText(maxBytes));
    return bytes;
}

}  // namespace calvora
