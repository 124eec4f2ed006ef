#pragma once

#include <QLoggingCategory>

namespace calvora {

// Why a feed did not load, one line each (address and reason), on standard error.
Q_DECLARE_LOGGING_CATEGORY(lcFeed)
// Where and why a filling of the board stopped early.
Q_DECLARE_LOGGING_CATEGORY(lcBoard)

}  // namespace calvora
