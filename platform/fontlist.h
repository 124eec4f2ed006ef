#pragma once

#include <QThread>
#include <memory>

namespace calvora {

// Reads the system's font list on a thread of its own, so that the font configuration is read
// while the board is built instead of during its first paint. Qt's font database guards itself
// with a lock, so a paint that comes first just waits for the list. Make it once the
// application object exists; it waits for the thread when it goes.
class FontListReader {
  public:
    FontListReader();
    ~FontListReader();
    FontListReader(const FontListReader&) = delete;
    FontListReader& operator=(const FontListReader&) = delete;

  private:
    std::unique_ptr<QThread> m_thread;
};

}  // namespace calvora
