/*
 * Unpacks a gzip or deflate HTTP body, piece by piece, into the caller's buffer, at most one byte
 * past a cap. The constructor checks the encoding and sets up a zlib stream. Each add() feeds the
 * bytes it is given through that stream. Once why() holds a reason, every later add() fails at
 * once. After the last piece, isComplete() says whether the packed data reached its end.
 */
#include "platform/bodyunpacker.h"

#include <zlib.h>

#include <algorithm>

namespace calvora {

struct BodyUnpacker::Stream {
    z_stream z{};
};

BodyUnpacker::BodyUnpacker(const QByteArray& contentEncoding, qint64 maxBytes)
    : m_maxBytes(maxBytes), m_encoding(QString::fromLatin1(contentEncoding).trimmed().toLower()) {
    // No stream is made, so add() appends the bytes as they come.
    if (m_encoding.isEmpty() || m_encoding == QLatin1String("identity")) return;
    if (m_encoding != QLatin1String("gzip") && m_encoding != QLatin1String("x-gzip") &&
        m_encoding != QLatin1String("deflate")) {
        m_unknown = true;
        // At most 40 characters of the server's encoding go into the reason.
        m_why = QStringLiteral("the answer is packed as %1, which this program did not ask for")
                    .arg(m_encoding.left(40));
        return;
    }
    m_stream = std::make_unique<Stream>();
    // 32 more than the window: a gzip or a zlib header, whichever comes. Servers send both for
    // "deflate".
    if (inflateInit2(&m_stream->z, MAX_WBITS + 32) != Z_OK) {
        m_stream.reset();
        m_unknown = true;
        m_why = QStringLiteral("the %1 answer cannot be unpacked: out of memory").arg(m_encoding);
    }
}

BodyUnpacker::~BodyUnpacker() {
    if (m_stream) inflateEnd(&m_stream->z);
}

bool BodyUnpacker::add(const char* data, qint64 size, QByteArray& body) {
    if (!m_why.isEmpty()) return false;
    if (!m_stream) {
        body.append(data, size);
        return true;
    }
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    while (z.avail_in > 0 && !m_ended) {
        // Room for one byte past the cap at most: that byte is what tells it is over.
        const qint64 room = m_maxBytes + 1 - body.size();
        const qsizetype at = body.size();
        // The buffer grows by at most 256 KiB a step and is cut back to what inflate wrote.
        const qint64 step = std::min<qint64>(room, 256 * 1024);
        body.resize(at + step);
        z.next_out = reinterpret_cast<Bytef*>(body.data() + at);
        z.avail_out = static_cast<uInt>(step);
        const int status = inflate(&z, Z_NO_FLUSH);
        body.resize(at + (step - z.avail_out));
        if (body.size() > m_maxBytes) {
            m_overCap = true;
            m_why = QStringLiteral("the %1 answer unpacks past %2 MiB")
                        .arg(m_encoding)
                        .arg(m_maxBytes / (1024 * 1024));
            return false;
        }
        if (status == Z_STREAM_END) {
            m_ended = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            m_why = QStringLiteral("the %1 answer is damaged: %2")
                        .arg(m_encoding,
                             QString::fromLatin1(z.msg ? z.msg : "the data cannot be unpacked"));
            return false;
        }
    }
    return true;
}

bool BodyUnpacker::isComplete() const {
    return !m_stream || m_ended;
}

}  // namespace calvora
