#pragma once

#include <QString>

namespace calvora {

// Opens a web address in the user's default browser; false when nothing could open it.
bool OpenLink(const QString& address);

}  // namespace calvora
