/*
 * Checks the offset text. FormatOffsetText writes a minute total as whole hours, a point, then the
 * leftover minutes without padding, and GetLocalOffset and LocalZoneSnapshot produce that text for
 * the zone named by TZ. ScopedTimeZone sets TZ for a block and restores it at scope exit, and
 * hasZone lets rows whose zone data is missing on the host be skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/offsettext.h"
#include "platform/localzone.h"

namespace calvora {
namespace {

// Minutes are not zero-padded, so -305 (5 hours 5 minutes) gives -5.5 while -330 gives -5.30. For
// INT32_MIN, 2147483648 minutes is 35791394 hours and 8 minutes.
TEST(FormatOffsetText, WritesEveryTotalAsHoursPointMinutes) {
    const struct {
        int total;
        const char* text;
    } cases[] = {
        {-840, "-14.0"},
        {-345, "-5.45"},
        {-330, "-5.30"},
        {-305, "-5.5"},
        {-120, "-2.0"},
        {-60, "-1.0"},
        {-30, "-0.30"},
        {-59, "-0.59"},
        {-15, "-0.15"},
        {0, "0.0"},
        {30, "0.30"},
        {150, "2.30"},
        {240, "4.0"},
        {300, "5.0"},
        {720, "12.0"},
        // Bounds of a 32-bit total: no overflow in the magnitude.
        {INT32_MIN, "-35791394.8"},
        {INT32_MAX, "35791394.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(FormatOffsetText(c.total), c.text);
    }
}

// Sets TZ for one test and puts the old value back afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        // m_old stays empty when TZ was unset, so the destructor removes TZ instead of setting it.
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
    }
    ~ScopedTimeZone() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

  private:
    std::optional<std::string> m_old;
};

// Only the usual system zone directory is checked.
bool hasZone(const char* zone) {
    return std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone);
}

// The offset is the time to add to local time to reach UTC, so zones east of UTC come out
// negative: Kolkata, five and a half hours ahead, reads -5.30, and New York in summer reads 4.0.
TEST(GetLocalOffset, ReadsTheZoneOfTheTzVariableAtAnInstant) {
    // 2027-06-15 12:00 UTC and 2027-12-15 12:00 UTC.
    constexpr std::int64_t kJune = 1813060800;
    // This instant falls in northern winter, so New York and London read their standard offsets
    // here and their daylight-saving offsets at kJune.
    constexpr std::int64_t kDecember = 1828872000;
    const struct {
        const char* zone;
        std::int64_t instant;
        const char* text;
    } cases[] = {
        {"Asia/Kolkata", kJune, "-5.30"},
        {"Asia/Kathmandu", kJune, "-5.45"},
        {"Pacific/Kiritimati", kJune, "-14.0"},
        {"America/New_York", kJune, "4.0"},
        {"America/New_York", kDecember, "5.0"},
        {"Europe/London", kJune, "-1.0"},
        {"Europe/London", kDecember, "0.0"},
        {"America/St_Johns", kJune, "2.30"},
        {"UTC", kJune, "0.0"},
    };
    std::vector<std::string> missing;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.instant));
        // A zone this host has no data for skips its row, not the rest of the table.
        if (!hasZone(c.zone)) {
            missing.push_back(c.zone);
            continue;
        }
        ScopedTimeZone tz(c.zone);
        EXPECT_EQ(GetLocalOffset(c.instant), c.text);
    }
    if (!missing.empty())
        GTEST_SKIP() << "no time zone data for " << missing.front() << " and " << missing.size() - 1
                     << " more rows";
}

// The snapshot is made after TZ is set. It must match GetLocalOffset at both sample instants,
// across the daylight-saving change between them, and at instant 0.
TEST(LocalZoneSnapshot, AgreesWithTheZoneReadAtItsMaking) {
    if (!hasZone("America/New_York")) GTEST_SKIP() << "no time zone data";
    ScopedTimeZone tz("America/New_York");
    const LocalZoneSnapshot zone;
    for (std::int64_t instant :
         {std::int64_t{1813060800}, std::int64_t{1828872000}, std::int64_t{0}}) {
        SCOPED_TRACE(instant);
        EXPECT_EQ(zone.offsetAt(instant), GetLocalOffset(instant));
    }
    EXPECT_EQ(zone.offsetAt(1813060800), "4.0");
    EXPECT_EQ(zone.offsetAt(1828872000), "5.0");
}

TEST(GetLocalOffset, NowFollowsTheTzVariable) {
    if (!hasZone("Asia/Kolkata")) GTEST_SKIP() << "no time zone data";
    {
        ScopedTimeZone tz("Asia/Kolkata");  // no daylight saving: the same all year
        EXPECT_EQ(GetLocalOffset(), "-5.30");
    }
    {
        ScopedTimeZone tz("UTC");
        EXPECT_EQ(GetLocalOffset(), "0.0");
    }
}

}  // namespace
}  // namespace calvora
