// SPDX-License-Identifier: Apache-2.0
#include "hex_codec.h"

#include <cstring>

#include "quorvane/sm9_tools.h"

namespace quorvane {

namespace {

int DigitValue(char c) {
    const auto s = static_cast<signed char>(c);
    if (s >= '0' && s <= '9') {
        return s - '0';
    }
    if (s >= 'A' && s <= 'Z') {
        return s - 'A' + 10;
    }
    return s - 'a' + 10;
}

} // namespace

int HexDecode(int textLength, int* length, const char* text, unsigned char* buffer) {
    const int count = textLength / 2;
    const auto capacity = static_cast<unsigned int>(*length);
    *length = count;
    if (static_cast<unsigned int>(count) > capacity) {
        return -1;
    }
    if (buffer == nullptr) {
        return 0;
    }
    std::memset(buffer, 0, static_cast<unsigned int>(count));
    for (int i = 0; i < count; ++i) {
        // The conversion to unsigned char reduces the sum mod 256, negative sums included.
        buffer[i] = static_cast<unsigned char>(16 * DigitValue(text[2 * i]) + DigitValue(text[2 * i + 1]));
    }
    return 0;
}

int HexEncode(char* text, int* length, int byteCount, const unsigned char* bytes) {
    const auto capacity = static_cast<unsigned int>(*length);
    const unsigned int needed = 2u * static_cast<unsigned int>(byteCount);
    *length = static_cast<int>(needed);
    if (needed > capacity) {
        return -1;
    }
    if (text == nullptr) {
        return 0;
    }
    SM9ToolHexDigits(bytes, static_cast<std::size_t>(byteCount), text);
    text[needed] = '\0';
    return 0;
}

} // namespace quorvane
