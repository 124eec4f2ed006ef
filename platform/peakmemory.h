#pragma once

#include <QByteArray>
#include <QFile>

namespace calvora {

// The kernel's record of this process's peak resident memory in kB ("unknown" where there is
// none), for the start-up benchmark. Header-only, so the benchmark's yardstick can use it
// without linking anything of Calvora.
inline QByteArray PeakResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return "unknown";
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0);
    }
    return "unknown";
}

}  // namespace calvora
