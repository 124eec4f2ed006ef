#pragma once

#include <QString>
#include <QStringList>

namespace calvora {

// Why Qt could make no application object, told from what its platform code said on the way:
// the display that could not be opened, or else the platform plugin that could not be loaded.
// `said` holds Qt's messages in order, its last words included; `x11Display` and
// `waylandDisplay` are the displays the X11 and Wayland platforms meant to open (empty when none
// is set). Returns the one line the program ends with.
QString DescribeStartFailure(const QStringList& said, const QString& x11Display,
                             const QString& waylandDisplay);

}  // namespace calvora
