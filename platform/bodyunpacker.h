#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace calvora {

// Unpacks an HTTP body sent with a Content-Encoding as its bytes arrive, never past a cap. The
// HTTP module asks for gzip and deflate itself and unpacks here, so that an answer which unpacks
// past the cap is refused at once, with its reason, however far it would unpack.
class BodyUnpacker {
  public:
    // `contentEncoding` as the server wrote it; empty or "identity": the body as it comes.
    BodyUnpacker(const QByteArray& contentEncoding, qint64 maxBytes);
    ~BodyUnpacker();
    BodyUnpacker(const BodyUnpacker&) = delete;
    BodyUnpacker& operator=(const BodyUnpacker&) = delete;

    // False for an encoding this program does not unpack; why() names it.
    bool isKnown() const { return !m_unknown; }
    bool isPacked() const { return static_cast<bool>(m_stream); }

    // Appends what `size` more bytes of the body unpack to. False when they are damaged or
    // unpack past the cap; why() says which, and nothing more is unpacked.
    bool add(const char* data, qint64 size, QByteArray& body);
    // Whether the packed data came to its end (always true for a body that is not packed).
    bool isComplete() const;
    // Unpacking past the cap, as opposed to damaged data.
    bool isOverCap() const { return m_overCap; }
    QString why() const { return m_why; }

  private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;  // null: not packed
    qint64 m_maxBytes;
    QString m_encoding;
    QString m_why;
    bool m_unknown = false;
    bool m_overCap = false;
    bool m_ended = false;
};

}  // namespace calvora
