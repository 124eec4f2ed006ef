#pragma once

#include <QByteArray>

namespace calvora {

// The bytes' BLAKE2b-256 digest (32 bytes): how the feed loader and the picture cache tell the
// same bytes from other ones without keeping them.
QByteArray ContentDigest(const QByteArray& bytes);

}  // namespace calvora
