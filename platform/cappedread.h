#pragma once

#include <QByteArray>
#include <QString>

#include "core/expected.h"
#include "platform/programfiles.h"

namespace calvora {

// "larger than 8 MiB": how bytes over a cap are described, in whole MiB as the caps are. Also
// the HTTP module's words for an answer over its cap.
inline QString OverCapText(qint64 maxBytes) {
    return QStringLiteral("larger than %1 MiB").arg(maxBytes / (1024 * 1024));
}

// The whole file at `path` while it holds at most `maxBytes`. A regular file over the cap is
// not read at all; anything else (a pipe, a device) is read up to one byte past it. Fails with
// CannotOpen or CannotRead (the system's reason) or TooLarge (OverCapText); `where` is the path.
Expected<QByteArray, FileOutcome> ReadFileCapped(const QString& path, qint64 maxBytes);

}  // namespace calvora
