// Kick-off texts of any shape: a date, a time and an offset, one to a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/kickoffsteps.h"

namespace {

// A display text is a time of day: two-digit hours below 24, ".", two-digit minutes below 60.
void checkDisplay(const std::string& text) {
    if (text.size() != 5 || text[2] != '.') std::abort();
    for (int i : {0, 1, 3, 4}) {
        if (text[i] < '0' || text[i] > '9') std::abort();
    }
    if (std::stoi(text.substr(0, 2)) > 23 || std::stoi(text.substr(3, 2)) > 59) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string part[3];
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t to = input.find('\n', from);
        part[i] = input.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (to == std::string::npos) break;
        from = to + 1;
    }
    const std::string& date = part[0];
    const std::string& time = part[1];
    const std::string& offset = part[2];
    for (bool omitYear : {true, false}) {
        const calvora::LocalKickoff both = calvora::ConvertKickoff(date, time, offset, omitYear);
        const auto alone = calvora::ToLocalDate(date, time, offset, omitYear);
        if (both.localDate.hasValue() != alone.hasValue()) std::abort();
        if (alone && *alone != *both.localDate) std::abort();
        if (both.displayTime) checkDisplay(*both.displayTime);
    }
    if (const auto local = calvora::ToLocalTime(time, offset)) {
        const auto display = calvora::KickoffDisplayText(*local);
        if (!display) std::abort();  // every local time has a display text
        checkDisplay(*display);
    }
    (void)calvora::KickoffDisplayText(time);
    (void)calvora::KickoffInstant(date, time);
    return 0;
}
