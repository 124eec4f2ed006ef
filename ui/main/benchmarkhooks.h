#pragma once

// What the start-up benchmark and the program's own start test hook into; nothing a user sees.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>

namespace calvora {

class FrmMain;

// A memory figure of this process from the kernel in kB: "VmHWM" the peak resident memory,
// "VmRSS" the resident memory now ("unknown" where there is none). Inline, so the benchmark's
// yardstick window can use it without linking Calvora.
inline QByteArray ResidentKilobytes(const QByteArray& field = "VmHWM") {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return "unknown";
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0);
    }
    return "unknown";
}

inline QByteArray PeakResidentKilobytes() {
    return ResidentKilobytes("VmHWM");
}

// The wall clock in microseconds since 1970, for a benchmark that compares it with the moment it
// started the program.
inline long long WallClockMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// For --exit-after: "shown" ends the program once the board has been painted, "synced" once
// the synchronisation has ended, "points" once the points table it opens has been built; each
// prints the peak memory (and how the load ended) to stderr, "shown" also when the paint
// ended. Anything else installs nothing.
void EndProgramAfter(const QString& moment, FrmMain* window);

}  // namespace calvora
