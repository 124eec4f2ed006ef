/*
 * Settles once whether the board picture file holds the program's own artwork resource, unchanged.
 * before() records the existing file's size and time, or marks the picture as the program's when
 * it has yet to be written.
 */
#include "platform/artworkorigin.h"

#include <QFile>
#include <QFileInfo>

#include "platform/programfiles.h"

namespace calvora {

ArtworkOrigin ArtworkOrigin::before(const QString& path, int resourceId) {
    ArtworkOrigin origin;
    const QFileInfo file(path);
    origin.m_state = file.exists() ? State::Unsettled : State::Own;
    if (origin.m_state == State::Own) return origin;
    origin.m_path = path;
    origin.m_resourceId = resourceId;
    origin.m_size = file.size();
    origin.m_modified = file.lastModified();
    return origin;
}

bool ArtworkOrigin::isProgramsOwn() {
    if (m_state != State::Unsettled) return m_state == State::Own;
    // Settled now, once: the resource's pages are read only here.
    m_state = State::Foreign;
    const QFileInfo now(m_path);
    if (!now.isFile() || now.size() != m_size || now.lastModified() != m_modified) return false;
    const std::optional<QByteArray> resource =
        ResourceBytes(QStringLiteral("CUSTOM"), m_resourceId);
    if (!resource || resource->size() != m_size) return false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Reading one byte past the size makes a file that grew compare unequal to the resource.
    if (file.read(m_size + 1) == *resource) m_state = State::Own;
    return m_state == State::Own;
}

}  // namespace calvora
