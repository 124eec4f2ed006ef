#include "core/utf8.h"

namespace calvora {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t more = 0;
    char32_t cp = 0;
    char32_t least = 0;  // below it, the same code point had a shorter form
    if ((lead & 0xE0) == 0xC0) {
        more = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte, or the lead of a five- or six-byte form that UTF-8 no longer has.
        return {kReplacement, 1, false};
    }
    for (std::size_t k = 1; k <= more; ++k) {
        if (at + k >= text.size() || (byte(k) & 0xC0) != 0x80) return {kReplacement, k, false};
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return {kReplacement, more + 1, false};
    }
    return {cp, more + 1, true};
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // ASCII runs are most of a feed.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = DecodeUtf8(text, i);
        if (!c.valid) return i;
        i += c.length;
    }
    return std::string_view::npos;
}

}  // namespace calvora
