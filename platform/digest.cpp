#include "platform/digest.h"

#include <QCryptographicHash>

namespace calvora {

QByteArray ContentDigest(const QByteArray& bytes) {
    // Fast enough to take of the artwork at every start.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

}  // namespace calvora
