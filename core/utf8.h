#pragma once

#include <cstddef>
#include <string_view>

namespace calvora {

// One character of a UTF-8 text.
struct Utf8Char {
    char32_t codePoint = 0;  // U+FFFD when the bytes are not UTF-8
    std::size_t length = 0;  // bytes taken, at least 1 while there are bytes left
    bool valid = false;
};

// The character starting at text[at], which must lie inside the text. Overlong forms of every
// length, surrogates, code points past U+10FFFF, stray continuation bytes and sequences cut short
// are not UTF-8: they give U+FFFD and take the bytes up to the first that does not fit (a whole
// overlong or out-of-range sequence, a cut one up to the cut, a bad lead byte alone).
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

// The offset of the first byte that does not start a well-formed UTF-8 character; npos when
// every byte does.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace calvora
