/*
 * Returns the zone function's offset at the kick-off's UTC instant; without that function, or when
 * the date and time give no instant, the start-up offset.
 */
#include "core/kickoffoffsets.h"

#include "core/kickoff.h"

namespace calvora {

std::string KickoffOffsets::forKickoff(const std::string& matchDate,
                                       const std::string& kickoffTime) const {
    if (!m_atInstant) return m_startupOffset;
    const auto instant = KickoffInstant(matchDate, kickoffTime);
    return instant ? m_atInstant(*instant) : m_startupOffset;
}

}  // namespace calvora
