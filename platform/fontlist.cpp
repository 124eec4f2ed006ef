/*
 * Warms Qt's font database on a named background thread started at construction; destruction
 * blocks until that read finishes.
 */
#include "platform/fontlist.h"

#include <QFontDatabase>

namespace calvora {

FontListReader::FontListReader()
    : m_thread(QThread::create([] { QFontDatabase::families(); })) {
    m_thread->setObjectName(QStringLiteral("font list"));
    m_thread->start();
}

FontListReader::~FontListReader() { m_thread->wait(); }

}  // namespace calvora
