// SPDX-License-Identifier: Apache-2.0
#pragma once
// The objects' own serialisation, shared by every class of the SM9Object family.
//
// Format 0, the tagged encoding, is a concatenation of fields, the type tag first:
//   big integer  4-byte big-endian length L, then L bytes big-endian without leading zeros (zero is L = 0,
//                L is at most 32, and a longer field fails the reading);
//   type tag     a big integer field holding the tag (tag 3 is 00 00 00 01 03);
//   Fp2          two big integer fields: the i-coefficient b, then the real part a;
//   G1 point     two big integer fields: affine x, then affine y (infinity: two zero-length fields);
//   G2 point     two Fp2 fields: affine x, then affine y (infinity: four zero-length fields);
//   byte string  4-byte big-endian length, then that many bytes.
// Format 1 is the format-0 bytes as upper-case hexadecimal text, two digits per byte, no terminator.
//
// An Export is written as one function that puts its fields into an SM9TaggedWriter, handed to
// SM9ExportEncoded, which serves both formats and the size queries:
//
//   int SM9ProxyMSK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
//       return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
//           w.PutTag(type);
//           w.PutBig(ks);
//       });
//   }
//
// An Import reads the same fields in the same order from an SM9TaggedReader, stopping at the first read
// that reports false.
#include <cstdint>

#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/zzn2.h"
#include "objects/sm9_object.h"

namespace quorvane {

// The longest big integer the encoding writes (a 256-bit number).
constexpr int kSM9TaggedMaxBigBytes = 32;
// The size of a length prefix.
constexpr int kSM9TaggedLengthBytes = 4;

// Appends fields to (buffer, capacity). Every field is counted; a field is written only when the buffer is
// non-null and the field fits in the space left, that is the capacity minus the sizes of all fields before
// it (so a buffer that is too small receives an incomplete encoding). Size() is the size of the complete
// encoding of the fields put so far.
class SM9TaggedWriter {
public:
    SM9TaggedWriter(std::uint8_t* buffer, int capacity) : m_buffer(buffer), m_capacity(capacity) {}

    // The magnitude of x. A number longer than kSM9TaggedMaxBigBytes throws SM9Failure (an arithmetic error;
    // the system's 256-bit numbers never cause it).
    void PutBig(const Big& x);
    // The number whose n big-endian bytes are `bytes` (n at most kSM9TaggedMaxBigBytes), written as PutBig
    // writes it: without its leading zero bytes.
    void PutNumber(const std::uint8_t* bytes, int n);
    // The type tag as a big integer field: its 32-bit two's-complement pattern without leading zero bytes
    // (so every int32 round-trips through SM9TaggedReader::GetTag).
    void PutTag(std::int32_t tag);
    // The i-coefficient, then the real part.
    void PutFp2(const ZZn2& x);
    // Affine x then y (the point is normalised on a copy); infinity gives two zero-length fields.
    void PutG1(const ECn& p);
    // Affine x then y as Fp2 values; infinity gives four zero-length fields.
    void PutG2(const ECn2& p);
    // A 4-byte length, then the bytes (length >= 0; data may be null when length is 0).
    void PutBytes(const std::uint8_t* data, int length);

    int Size() const { return m_size; }

private:
    // Writes the 4-byte big-endian prefix `length` followed by `length` bytes of `data` as one field.
    void PutField(const std::uint8_t* data, int length);

    std::uint8_t* m_buffer;
    int m_capacity;
    int m_size = 0;
};

// Reads fields from (data, length) in order. Every read checks its bounds: a length prefix or a length
// running past the end of the input makes the read return false, and the reader stays failed (every later
// read returns false too). Values read before a failure remain valid.
class SM9TaggedReader {
public:
    SM9TaggedReader(const std::uint8_t* data, int length) : m_data(data), m_length(data ? length : 0) {}

    // A big integer field (the unsigned big-endian number) of at most kSM9TaggedMaxBigBytes bytes. A longer
    // field is a failure: no Export could write the number back.
    [[nodiscard]] bool GetBig(Big& x);
    // The same field as n big-endian bytes (n at most kSM9TaggedMaxBigBytes): the number right-aligned, zeros
    // before it. A field longer than n bytes is a failure.
    [[nodiscard]] bool GetNumber(std::uint8_t* bytes, int n);
    // The type tag: a big integer field of at most 4 bytes, read as a 32-bit two's-complement pattern
    // (the inverse of PutTag). A longer field is a failure.
    [[nodiscard]] bool GetTag(std::int32_t& tag);
    // The i-coefficient b, then the real part a; both reduced modulo q.
    [[nodiscard]] bool GetFp2(ZZn2& x);
    // Reads affine x and y and sets p with the curve check. `onCurve` is true when the point was on the
    // curve with both coordinates below q, or when both coordinates are zero (the encoding of infinity: p becomes the
    // point at infinity). Otherwise `onCurve` is false and p is the point at infinity. Returns false only when the
    // input ends.
    [[nodiscard]] bool GetG1(ECn& p, bool& onCurve);
    // As GetG1 for the twist curve, with the twist check. When the check fails `onCurve` is false and p keeps
    // the point it held before. All four coordinates zero make p the point at infinity with `onCurve` true.
    [[nodiscard]] bool GetG2(ECn2& p, bool& onCurve);
    // A byte-string field: `bytes` points into the input (valid while the input is), `length` is its size.
    [[nodiscard]] bool GetBytes(const std::uint8_t*& bytes, int& length);

    bool Failed() const { return m_failed; }
    // Bytes not yet read.
    int Remaining() const { return m_length - m_pos; }

private:
    // Reads a 4-byte big-endian length and points `field` at that many following bytes.
    [[nodiscard]] bool GetField(const std::uint8_t*& field, int& length);

    const std::uint8_t* m_data;
    int m_length;
    int m_pos = 0;
    bool m_failed = false;
};

// Format 1: writes the n bytes of `tagged` as 2n upper-case hexadecimal digits. When buffer is non-null
// and capacity >= 2n, the first 2n bytes of buffer are cleared and then filled with the digits ("%02X" of
// each byte), with no terminating zero; otherwise nothing is written. Returns 2n in every case.
int SM9TaggedToHex(const std::uint8_t* tagged, int n, std::uint8_t* buffer, int capacity);

// The common body of every Export: `fields` (callable as fields(SM9TaggedWriter&)) puts the object's
// fields. Format 0 writes them into (buffer, capacity) field by field and returns their complete size;
// format 1 builds the format-0 bytes in a scratch buffer and returns SM9TaggedToHex of them; any other
// format returns 0.
template <typename Fields> int SM9ExportEncoded(int format, std::uint8_t* buffer, int capacity, Fields&& fields);

// Scratch space for format 1 (defined in tagged_encoding.cpp): builds the format-0 encoding of `fields`
// into a temporary buffer and converts it.
namespace sm9detail {
class TaggedScratch {
public:
    explicit TaggedScratch(int size);
    ~TaggedScratch();
    TaggedScratch(const TaggedScratch&) = delete;
    TaggedScratch& operator=(const TaggedScratch&) = delete;
    std::uint8_t* Bytes() { return m_bytes; }

private:
    std::uint8_t* m_bytes;
    int m_size;
};
} // namespace sm9detail

template <typename Fields> int SM9ExportEncoded(int format, std::uint8_t* buffer, int capacity, Fields&& fields) {
    if (format == SM9_FORMAT_TAGGED) {
        SM9TaggedWriter writer(buffer, capacity);
        fields(writer);
        return writer.Size();
    }
    if (format == SM9_FORMAT_HEX) {
        SM9TaggedWriter sizer(nullptr, 0);
        fields(sizer);
        const int n = sizer.Size();
        if (buffer == nullptr || capacity < 2 * n) {
            return 2 * n;
        }
        sm9detail::TaggedScratch scratch(n);
        SM9TaggedWriter writer(scratch.Bytes(), n);
        fields(writer);
        return SM9TaggedToHex(scratch.Bytes(), n, buffer, capacity);
    }
    return 0;
}

} // namespace quorvane
