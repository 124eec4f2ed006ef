/*
 * Defines the feed and board logging categories under their calvora names.
 */
#include "ui/logging.h"

namespace calvora {

Q_LOGGING_CATEGORY(lcFeed, "calvora.feed")
Q_LOGGING_CATEGORY(lcBoard, "calvora.board")

}  // namespace calvora
