// SPDX-License-Identifier: Apache-2.0
#include "toolsupport/hex_text.h"

#include "quorvane/sm9_tools.h"

namespace quorvane {

namespace {

// The value of a hexadecimal digit, or -1.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsIgnoredSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

HexTextResult ParseHexText(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    bytes.reserve(text.size() / 2);
    int high = -1; // the pending high nibble
    std::size_t highPosition = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsIgnoredSpace(c)) {
            continue;
        }
        const int value = DigitValue(c);
        if (value < 0) {
            bytes.clear();
            return {HexTextStatus::BadCharacter, i};
        }
        if (high < 0) {
            high = value;
            highPosition = i;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    if (high >= 0) {
        bytes.clear();
        return {HexTextStatus::OddDigits, highPosition};
    }
    return {};
}

const char* HexTextStatusText(HexTextStatus status) {
    switch (status) {
    case HexTextStatus::Ok:
        return "valid hexadecimal";
    case HexTextStatus::BadCharacter:
        return "not a hexadecimal digit";
    case HexTextStatus::OddDigits:
        return "odd number of hexadecimal digits";
    }
    return "invalid hexadecimal";
}

std::string FormatHexText(const std::uint8_t* data, std::size_t length) {
    std::string text;
    if (data == nullptr) {
        return text;
    }
    text.resize(2 * length);
    SM9ToolHexDigits(data, length, text.data());
    return text;
}

} // namespace quorvane
