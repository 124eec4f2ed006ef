#include "localzone.h"

#include <ctime>

#include "offsettext.h"

namespace calvora {

std::string GetLocalOffset() {
    return GetLocalOffset(static_cast<std::int64_t>(std::time(nullptr)));
}

std::string GetLocalOffset(std::int64_t utcSeconds) {
    // Re-read TZ each time, so a change of the variable counts like a change of the zone.
    tzset();
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return FormatOffsetText(0);
    // tm_gmtoff is seconds east of UTC; the bias is minutes to add to local time to get UTC.
    const long bias = -(local.tm_gmtoff / 60);
    return FormatOffsetText(static_cast<std::int32_t>(bias));
}

}  // namespace calvora
