#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace calvora {

// Whether the board picture on show is the program's own: its artwork resource as the program
// wrote it to the picture file, unchanged. Noted before the file is read and settled only when
// first asked, so that a start that never asks reads neither the resource nor the file again.
class ArtworkOrigin {
  public:
    // Not the program's: nothing to ask.
    ArtworkOrigin() = default;

    // Noted before the picture file at `path` is written or read: when there is none, the
    // program is about to write its resource `resourceId` there. One look at the file.
    static ArtworkOrigin before(const QString& path, int resourceId);

    // Whether the picture read is the resource's. For a file that was already there, it must
    // still be the one read (same size and modification time) and hold exactly the resource's
    // bytes; false when either cannot be read. The answer is kept.
    bool isProgramsOwn();

  private:
    enum class State { Foreign, Own, Unsettled };

    State m_state = State::Foreign;
    int m_resourceId = 0;
    QString m_path;
    qint64 m_size = 0;
    QDateTime m_modified;
};

}  // namespace calvora
