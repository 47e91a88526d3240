// SPDX-License-Identifier: Apache-2.0
#include "objects/tagged_encoding.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "objects/point_codec.h"
#include "base/error.h"
#include "base/hex.h"
#include "base/wipe.h"

namespace quorvane {

namespace {

void StoreLength(std::uint8_t* out, std::uint32_t length) {
    out[0] = static_cast<std::uint8_t>(length >> 24);
    out[1] = static_cast<std::uint8_t>(length >> 16);
    out[2] = static_cast<std::uint8_t>(length >> 8);
    out[3] = static_cast<std::uint8_t>(length);
}

std::uint32_t LoadLength(const std::uint8_t* in) {
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) |
           std::uint32_t{in[3]};
}

} // namespace

void SM9TaggedWriter::PutField(const std::uint8_t* data, int length) {
    const int fieldSize = kSM9TaggedLengthBytes + length;
    if (m_buffer != nullptr && m_size <= m_capacity && fieldSize <= m_capacity - m_size) {
        std::uint8_t* out = m_buffer + m_size;
        StoreLength(out, static_cast<std::uint32_t>(length));
        if (length > 0) {
            std::memcpy(out + kSM9TaggedLengthBytes, data, static_cast<std::size_t>(length));
        }
    }
    m_size += fieldSize;
}

void SM9TaggedWriter::PutBig(const Big& x) {
    const std::size_t length = x.ByteLength();
    if (length > static_cast<std::size_t>(kSM9TaggedMaxBigBytes)) {
        throw SM9Failure("number too long for the tagged encoding");
    }
    std::uint8_t bytes[kSM9TaggedMaxBigBytes];
    if (!x.ToBytes(bytes, length)) {
        throw SM9Failure("number too long for the tagged encoding");
    }
    PutField(bytes, static_cast<int>(length));
}

void SM9TaggedWriter::PutNumber(const std::uint8_t* bytes, int n) {
    if (n > kSM9TaggedMaxBigBytes) {
        throw SM9Failure("number too long for the tagged encoding");
    }
    int lead = 0;
    while (lead < n && bytes[lead] == 0) {
        ++lead;
    }
    PutField(bytes + lead, n - lead);
}

void SM9TaggedWriter::PutTag(std::int32_t tag) {
    const auto pattern = static_cast<std::uint32_t>(tag);
    std::uint8_t bytes[4];
    StoreLength(bytes, pattern);
    int skip = 0;
    while (skip < 4 && bytes[skip] == 0) {
        ++skip;
    }
    PutField(bytes + skip, 4 - skip);
}

void SM9TaggedWriter::PutFp2(const ZZn2& x) {
    PutBig(x.imag().ToBig());
    PutBig(x.real().ToBig());
}

void SM9TaggedWriter::PutG1(const ECn& p) {
    ECn copy = p;
    Big x, y;
    copy.Get(x, y);
    PutBig(x);
    PutBig(y);
}

void SM9TaggedWriter::PutG2(const ECn2& p) {
    ECn2 copy = p;
    ZZn2 x, y;
    copy.Get(x, y);
    PutFp2(x);
    PutFp2(y);
}

void SM9TaggedWriter::PutBytes(const std::uint8_t* data, int length) {
    PutField(data, length);
}

bool SM9TaggedReader::GetField(const std::uint8_t*& field, int& length) {
    if (m_failed || Remaining() < kSM9TaggedLengthBytes) {
        m_failed = true;
        return false;
    }
    const std::uint32_t declared = LoadLength(m_data + m_pos);
    m_pos += kSM9TaggedLengthBytes;
    if (declared > static_cast<std::uint32_t>(Remaining())) {
        m_failed = true;
        return false;
    }
    field = m_data + m_pos;
    length = static_cast<int>(declared);
    m_pos += length;
    return true;
}

bool SM9TaggedReader::GetBig(Big& x) {
    const std::uint8_t* field = nullptr;
    int length = 0;
    if (!GetField(field, length)) {
        return false;
    }
    // A longer number could not be exported again: refused here rather than failing every Export.
    if (length > kSM9TaggedMaxBigBytes) {
        m_failed = true;
        return false;
    }
    x = Big::FromBytes(field, static_cast<std::size_t>(length));
    return true;
}

bool SM9TaggedReader::GetNumber(std::uint8_t* bytes, int n) {
    const std::uint8_t* field = nullptr;
    int length = 0;
    if (!GetField(field, length)) {
        return false;
    }
    if (length > n || n > kSM9TaggedMaxBigBytes) {
        m_failed = true;
        return false;
    }
    std::fill(bytes, bytes + (n - length), std::uint8_t{0});
    std::copy(field, field + length, bytes + (n - length));
    return true;
}

bool SM9TaggedReader::GetTag(std::int32_t& tag) {
    const std::uint8_t* field = nullptr;
    int length = 0;
    if (!GetField(field, length)) {
        return false;
    }
    if (length > 4) {
        m_failed = true;
        return false;
    }
    std::uint32_t pattern = 0;
    for (int i = 0; i < length; ++i) {
        pattern = (pattern << 8) | field[i];
    }
    tag = static_cast<std::int32_t>(pattern);
    return true;
}

bool SM9TaggedReader::GetFp2(ZZn2& x) {
    Big b, a;
    if (!GetBig(b) || !GetBig(a)) {
        return false;
    }
    x = ZZn2(a, b);
    return true;
}

bool SM9TaggedReader::GetG1(ECn& p, bool& onCurve) {
    Big x, y;
    if (!GetBig(x) || !GetBig(y)) {
        return false;
    }
    onCurve = SM9PointFromCoordinates(x, y, p) == SM9PointCheck::Valid;
    return true;
}

bool SM9TaggedReader::GetG2(ECn2& p, bool& onCurve) {
    Big xb, xa, yb, ya;
    if (!GetBig(xb) || !GetBig(xa) || !GetBig(yb) || !GetBig(ya)) {
        return false;
    }
    onCurve = SM9PointFromCoordinates(xb, xa, yb, ya, p) == SM9PointCheck::Valid;
    return true;
}

bool SM9TaggedReader::GetBytes(const std::uint8_t*& bytes, int& length) {
    return GetField(bytes, length);
}

int SM9TaggedToHex(const std::uint8_t* tagged, int n, std::uint8_t* buffer, int capacity) {
    const int size = 2 * n;
    if (buffer == nullptr || capacity < size) {
        return size;
    }
    SM9WriteHex(tagged, static_cast<std::size_t>(n), reinterpret_cast<char*>(buffer));
    return size;
}

namespace sm9detail {

TaggedScratch::TaggedScratch(int size) : m_bytes(nullptr), m_size(size > 0 ? size : 0) {
    m_bytes = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(m_size) + 1];
    if (m_bytes == nullptr) {
        throw SM9Failure("out of memory");
    }
}

TaggedScratch::~TaggedScratch() {
    // The encoding may hold a private key: wipe it before release.
    SecureWipe(m_bytes, static_cast<std::size_t>(m_size));
    delete[] m_bytes;
}

} // namespace sm9detail

} // namespace quorvane
