#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace calvora {

// Chooses the offset text for one kick-off: the user's zone at the kick-off instant itself, so
// that a daylight-saving change between today and the match does not shift it by an hour.
// Kick-offs whose date or time is not a calendar instant use the start-up offset.
class KickoffOffsets {
  public:
    using OffsetAtInstant = std::function<std::string(std::int64_t utcSeconds)>;

    explicit KickoffOffsets(std::string startupOffset, OffsetAtInstant atInstant = {})
        : m_startupOffset(std::move(startupOffset)), m_atInstant(std::move(atInstant)) {}

    std::string forKickoff(const std::string& matchDate, const std::string& kickoffTime) const;

  private:
    std::string m_startupOffset;
    OffsetAtInstant m_atInstant;
};

}  // namespace calvora
