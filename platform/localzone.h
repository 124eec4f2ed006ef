#pragma once

#include <cstdint>
#include <string>

namespace calvora {

// Offset text of the user's zone now (the TZ variable is honoured), daylight saving included.
std::string GetLocalOffset();

// Offset text of the user's zone at the given instant (seconds since 1970-01-01 UTC).
// A moment the system cannot convert counts as bias 0 ("0.0").
std::string GetLocalOffset(std::int64_t utcSeconds);

// The user's zone as it stands when this is made, asked for many instants in a row: the zone is
// read once, not once per instant (the board asks for every kick-off).
class LocalZoneSnapshot {
  public:
    LocalZoneSnapshot();
    std::string offsetAt(std::int64_t utcSeconds) const;
};

}  // namespace calvora
