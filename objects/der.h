// SPDX-License-Identifier: Apache-2.0
#pragma once
// A strict reader and a writer of the DER subset the SM9 object formats use (X.690 §10): single-byte tags,
// definite lengths in their shortest form, INTEGER in its shortest two's-complement form, BIT STRING with
// a count of unused bits, OBJECT IDENTIFIER as its encoded bytes. Anything BER allows and DER does not
// (indefinite or padded lengths, padded integers) is refused with a message that says where and why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quorvane/sm9_object_forms.h"

namespace quorvane {

namespace der {

using Bytes = std::vector<std::uint8_t>;

enum Tag : std::uint8_t {
    kInteger = 0x02,
    kBitString = 0x03,
    kOctetString = 0x04,
    kNull = 0x05,
    kObjectIdentifier = 0x06,
    kSequence = 0x30,
};

// One element: where it starts in the outermost input, its tag, the size of its header, its content.
struct Element {
    std::size_t offset = 0;
    std::uint8_t tag = 0;
    std::size_t headerLength = 0;
    const std::uint8_t* content = nullptr;
    std::size_t length = 0;

    std::size_t ContentOffset() const { return offset + headerLength; }
    std::size_t End() const { return offset + headerLength + length; }
};

// Field, Dump (the lines of a field-by-field dump) and TagName are in quorvane/sm9_object_forms.h.

// Appends a valid field for `element` to `dump` (nothing when `dump` is null).
void AddField(Dump* dump, const Element& element, std::string name, std::string value);
// Appends an invalid field at `offset` with the reason.
void AddInvalid(Dump* dump, std::size_t offset, std::uint8_t tag, std::size_t length, std::string name,
                std::string reason);
// Upper-case hexadecimal of bytes.
std::string Hex(const std::uint8_t* data, std::size_t size);

// The header of the element at the start of `data`, of which `size` bytes are at hand and `remaining` bytes are in
// the input from there (a file read in pieces has more than is at hand): the rules of Reader::NextAny, its
// content's length checked against `remaining`; out.content is null when the content is not all at hand.
// `offset` is where `data` is in the input. The second form also requires `tag`.
[[nodiscard]] bool ReadHeader(const std::uint8_t* data, std::size_t size, std::uint64_t remaining, std::size_t offset,
                              std::string_view what, Element& out, std::string& error);
[[nodiscard]] bool ReadHeader(const std::uint8_t* data, std::size_t size, std::uint64_t remaining, std::size_t offset,
                              std::uint8_t tag, std::string_view what, Element& out, std::string& error);

// Reads the elements of one level in order. Offsets in elements and messages count from the start of the
// outermost input, so that a nested reader reports positions a dump can show.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, std::size_t base = 0)
        : m_data(data), m_size(size), m_base(base) {}
    // A reader over the content of `element` (a SEQUENCE or an OCTET STRING holding DER).
    static Reader Inside(const Element& element) { return {element.content, element.length, element.ContentOffset()}; }

    // The next element, which must carry `tag`; `what` names it in messages ("the signature SEQUENCE").
    [[nodiscard]] bool Next(std::uint8_t tag, std::string_view what, Element& out, std::string& error);
    // The next element whatever its tag.
    [[nodiscard]] bool NextAny(std::string_view what, Element& out, std::string& error);
    // The tag of the next element without reading it; false at the end.
    [[nodiscard]] bool PeekTag(std::uint8_t& tag) const;
    bool AtEnd() const { return m_position == m_size; }
    // Fails with "N trailing bytes after <what>" unless every byte has been read.
    [[nodiscard]] bool ExpectEnd(std::string_view what, std::string& error) const;
    std::size_t Offset() const { return m_base + m_position; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_base;
    std::size_t m_position = 0;
};

// The value of a non-negative INTEGER: its magnitude without leading zero bytes (empty for 0). Refuses a
// padded or negative encoding and a magnitude of more than `maximumBytes`.
[[nodiscard]] bool ReadUnsigned(const Element& integer, std::size_t maximumBytes, std::string_view what, Bytes& out,
                                std::string& error);
// The value of at most four big-endian bytes (a magnitude ReadUnsigned gave).
std::uint32_t BigEndian32(const Bytes& magnitude);
// A small non-negative INTEGER (at most 31 bits).
[[nodiscard]] bool ReadSmallUnsigned(const Element& integer, std::string_view what, std::uint32_t& out,
                                     std::string& error);
// The point of a BIT STRING 00 04 || x || y with `coordinatesBytes` bytes after the 04 (the uncompressed
// point form): refuses unused bits, another point form and another length.
[[nodiscard]] bool ReadPointBitString(const Element& bits, std::size_t coordinatesBytes, std::string_view what,
                                      Bytes& out, std::string& error);
// Refuses a NULL with content.
[[nodiscard]] bool ReadNull(const Element& null, std::string& error);
// The dotted form of an OBJECT IDENTIFIER's content; false when the content is not minimal base 128 (empty,
// the last arc cut short, an arc padded with 0x80, an arc above 64 bits), with the reason in `problem`.
[[nodiscard]] bool OidText(const Element& oid, std::string& out, std::string* problem = nullptr);

// The next element, an OBJECT IDENTIFIER, in its dotted form; refuses a non-minimal encoding.
[[nodiscard]] bool ReadOid(Reader& reader, std::string_view what, std::string& dotted, Element& element,
                           std::string& error);

// Writing: each appends one element to `out`; AppendHeader only its tag and length (the content follows).
void AppendHeader(Bytes& out, std::uint8_t tag, std::size_t length);
void AppendElement(Bytes& out, std::uint8_t tag, const std::uint8_t* content, std::size_t length);
inline void AppendElement(Bytes& out, std::uint8_t tag, const Bytes& content) {
    AppendElement(out, tag, content.data(), content.size());
}
// INTEGER of a non-negative number given as big-endian bytes (leading zeros allowed).
void AppendUnsigned(Bytes& out, const std::uint8_t* magnitude, std::size_t length);
void AppendSmallUnsigned(Bytes& out, std::uint32_t value);
// BIT STRING 00 04 || coordinates.
void AppendPointBitString(Bytes& out, const std::uint8_t* coordinates, std::size_t length);
// OBJECT IDENTIFIER from its dotted form (at least two arcs, the first 0 to 2).
void AppendOid(Bytes& out, std::string_view dotted);

} // namespace der

} // namespace quorvane
