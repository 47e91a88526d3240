// SPDX-License-Identifier: Apache-2.0
#include "option_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "quorvane/sm9_tools.h"
#include "toolsupport/hex_text.h"

namespace quorvane {

namespace {

// The longest message the entry points take: its ciphertext (96 bytes, the message and up to 16 bytes of
// padding) must fit a signed 32-bit length.
constexpr std::size_t kLongestMessage = static_cast<std::size_t>(std::numeric_limits<int>::max()) - 112;

std::string Describe(std::string_view option) {
    return "--" + std::string(option);
}

// Appends n bytes to out. When out must grow, its bytes move to a block twice as large and the old block is
// wiped: a message is a secret, and a vector growing by itself would leave copies of its start behind.
void AppendWiping(Bytes& out, const std::uint8_t* data, std::size_t n) {
    if (out.size() + n > out.capacity()) {
        Bytes grown;
        grown.reserve(std::max(2 * out.capacity(), out.size() + n));
        grown.assign(out.begin(), out.end());
        WipeBytes(out);
        out.swap(grown);
    }
    out.insert(out.end(), data, data + n);
}

// Reads the whole of a stream opened in binary mode; false when it fails or grows past kLongestMessage.
bool ReadAll(std::FILE* file, Bytes& out) {
    out.clear();
    std::uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        AppendWiping(out, chunk, n);
        if (out.size() > kLongestMessage) {
            errno = EFBIG;
            ok = false;
            break;
        }
        if (n < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    SecureWipe(chunk, sizeof chunk);
    return ok;
}

} // namespace

void ReportError(std::string_view message) {
    std::cerr << "sm9: error: " << message << '\n';
}

void ReportHint(std::string_view message) {
    std::cerr << "sm9: hint: " << message << '\n';
}

void WipeBytes(Bytes& bytes) {
    bytes.resize(bytes.capacity());
    if (!bytes.empty()) {
        SecureWipe(bytes.data(), bytes.size());
    }
}

void WipeText(std::string& text) {
    text.resize(text.capacity());
    SecureWipe(text.data(), text.size());
}

void PrintValue(std::string_view name, const std::uint8_t* data, std::size_t length) {
    std::string text = FormatHexText(data, length);
    std::cout << name << '=' << text << '\n';
    WipeText(text);
}

const std::string* OptionReader::Find(std::string_view option) const {
    const auto it = m_invocation.values.find(option);
    return it == m_invocation.values.end() ? nullptr : &it->second;
}

bool OptionReader::ParseHex(std::string_view option, const std::string& text, Bytes& out) const {
    const HexTextResult result = ParseHexText(text, out);
    if (result.ok()) {
        return true;
    }
    std::string message = Describe(option) + ": " + HexTextStatusText(result.status);
    if (result.status == HexTextStatus::BadCharacter) {
        const unsigned char c = static_cast<unsigned char>(text[result.position]);
        message += " at character " + std::to_string(result.position + 1);
        if (c >= 0x21 && c < 0x7F) {
            message += std::string(" ('") + static_cast<char>(c) + "')";
        }
    }
    ReportError(message);
    return false;
}

bool OptionReader::Hex(std::string_view option, Bytes& out) const {
    const std::string* text = Find(option);
    if (text == nullptr) {
        ReportError(Describe(option) + " is required");
        return false;
    }
    return ParseHex(option, *text, out);
}

bool OptionReader::Fixed(std::string_view option, std::size_t size, std::string_view what, Bytes& out) const {
    if (!Hex(option, out)) {
        return false;
    }
    if (out.size() != size) {
        ReportError(Describe(option) + ": " + std::string(what) + " is " + std::to_string(size) + " bytes (" +
                    std::to_string(2 * size) + " hex digits), got " + std::to_string(out.size()));
        return false;
    }
    return true;
}

bool OptionReader::Bounded(std::string_view option, std::size_t maximum, std::string_view what, Bytes& out) const {
    if (!Hex(option, out)) {
        return false;
    }
    if (out.empty() || out.size() > maximum) {
        ReportError(Describe(option) + ": " + std::string(what) + " is 1 to " + std::to_string(maximum) +
                    " bytes, got " + std::to_string(out.size()));
        return false;
    }
    return true;
}

bool OptionReader::HexOrText(std::string_view option, Bytes& out) const {
    const std::string textOption = std::string(option) + "-text";
    const std::string* hex = Find(option);
    const std::string* text = Find(textOption);
    if (hex != nullptr && text != nullptr) {
        ReportError(Describe(option) + " and " + Describe(textOption) + " cannot both be given");
        return false;
    }
    if (text != nullptr) {
        out.assign(text->begin(), text->end());
        return true;
    }
    if (hex == nullptr) {
        ReportError(Describe(option) + " (or " + Describe(textOption) + ") is required");
        return false;
    }
    return ParseHex(option, *hex, out);
}

bool OptionReader::Message(Bytes& out) const {
    const std::string* hex = Find("msg");
    const std::string* text = Find("msg-text");
    const std::string* path = Find("msg-file");
    if ((hex != nullptr) + (text != nullptr) + (path != nullptr) != 1) {
        ReportError(hex == nullptr && text == nullptr && path == nullptr
                        ? "--msg (or --msg-text or --msg-file) is required"
                        : "give only one of --msg, --msg-text and --msg-file");
        return false;
    }
    if (hex != nullptr) {
        if (!ParseHex("msg", *hex, out)) {
            return false;
        }
    } else if (text != nullptr) {
        out.assign(text->begin(), text->end());
    } else if (*path == "-") {
        if (!ReadAll(stdin, out)) {
            ReportError(std::string("--msg-file: cannot read standard input: ") + std::strerror(errno));
            return false;
        }
    } else {
        std::FILE* file = std::fopen(path->c_str(), "rb");
        if (file == nullptr) {
            ReportError("--msg-file: cannot open " + *path + ": " + std::strerror(errno));
            return false;
        }
        const bool read = ReadAll(file, out);
        const int readError = errno;
        std::fclose(file);
        if (!read) {
            ReportError("--msg-file: cannot read " + *path + ": " + std::strerror(readError));
            return false;
        }
    }
    if (out.size() > kLongestMessage) {
        const char* given = hex != nullptr ? "--msg" : text != nullptr ? "--msg-text" : "--msg-file";
        ReportError(std::string(given) + ": the message is longer than " + std::to_string(kLongestMessage) + " bytes");
        return false;
    }
    return true;
}

bool OptionReader::Choice(std::string_view option, const std::vector<std::string_view>& names, int fallback,
                          int& out) const {
    const std::string* text = Find(option);
    if (text == nullptr) {
        out = fallback;
        return true;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (*text == names[i]) {
            out = static_cast<int>(i);
            return true;
        }
    }
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        expected += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    }
    ReportError(Describe(option) + ": expected " + expected + ", got '" + *text + "'");
    return false;
}

bool OptionReader::Count(std::string_view option, int maximum, int& out) const {
    const std::string* text = Find(option);
    if (text == nullptr) {
        ReportError(Describe(option) + " is required");
        return false;
    }
    long long value = 0;
    bool digits = !text->empty();
    for (const char c : *text) {
        if (c < '0' || c > '9' || value > maximum) {
            digits = false;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (!digits || value > maximum) {
        ReportError(Describe(option) + ": expected a whole number from 0 to " + std::to_string(maximum) + ", got '" +
                    *text + "'");
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool OptionReader::Seconds(std::string_view option, double fallback, double maximum, double& out) const {
    const std::string* text = Find(option);
    if (text == nullptr) {
        out = fallback;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const double value = text->empty() ? -1 : std::strtod(text->c_str(), &end);
    if (text->empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0 || value > maximum) {
        ReportError(Describe(option) + ": expected a number of seconds from 0 to " + std::to_string(int(maximum)) +
                    ", got '" + *text + "'");
        return false;
    }
    out = value;
    return true;
}

} // namespace quorvane
