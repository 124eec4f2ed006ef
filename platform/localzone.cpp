#include "platform/localzone.h"

#include <ctime>

#include "core/offsettext.h"

namespace calvora {

std::string GetLocalOffset() {
    return GetLocalOffset(static_cast<std::int64_t>(std::time(nullptr)));
}

namespace {

std::string offsetFromZoneAsRead(std::int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return FormatOffsetText(0);
    // tm_gmtoff is seconds east of UTC; the bias is minutes to add to local time to get UTC.
    const long bias = -(local.tm_gmtoff / 60);
    return FormatOffsetText(static_cast<std::int32_t>(bias));
}

}  // namespace

std::string GetLocalOffset(std::int64_t utcSeconds) {
    // Re-read TZ each time, so a change of the variable counts like a change of the zone.
    tzset();
    return offsetFromZoneAsRead(utcSeconds);
}

LocalZoneSnapshot::LocalZoneSnapshot() {
    tzset();
}

std::string LocalZoneSnapshot::offsetAt(std::int64_t utcSeconds) const {
    // localtime_r does not read the zone again once tzset() has.
    return offsetFromZoneAsRead(utcSeconds);
}

}  // namespace calvora
