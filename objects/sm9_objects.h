// SPDX-License-Identifier: Apache-2.0
#pragma once
// The key object family: every key, signature, ciphertext, encapsulation, key-exchange value and byte
// string that crosses the operation interface. Constructed objects have their type tag set, every number
// zero, every point at infinity and every byte string empty.
#include <array>
#include <cstdint>

#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "core/curve_params.h"
#include "objects/sm9_object.h"

namespace quorvane {

// A 32-byte SM3 value kept as bytes (C3).
using SM9Digest = std::array<std::uint8_t, 32>;

// An owned byte array with its length.
class SM9Data {
public:
    SM9Data() = default;
    virtual ~SM9Data();
    SM9Data(const SM9Data&) = delete;
    SM9Data& operator=(const SM9Data&) = delete;

    // Releases (wiping) the old array and stores a copy of `length` bytes.
    void Set(int length, const std::uint8_t* bytes);
    // Sets *length to the stored length; copies the bytes only when the incoming *length was at least that.
    void Get(int* length, std::uint8_t* destination) const;
    int Length() const { return m_length; }
    const std::uint8_t* Bytes() const { return m_bytes; }

private:
    std::uint8_t* m_bytes = nullptr;
    std::int32_t m_length = 0;
};

// Scratch space for encoding: an owned array with a capacity and a count of bytes in use.
class SM9AARData {
public:
    explicit SM9AARData(int capacity);
    virtual ~SM9AARData();
    SM9AARData(const SM9AARData&) = delete;
    SM9AARData& operator=(const SM9AARData&) = delete;

    std::uint8_t* Bytes() { return m_bytes; }
    int Capacity() const { return m_capacity; }
    int Used() const { return m_used; }
    void SetUsed(int used) { m_used = used; }

private:
    std::uint8_t* m_bytes = nullptr;
    std::int32_t m_capacity = 0;
    std::int32_t m_used = 0;
};

class SM9ProxyMSK_SW final : public SM9Object {
public:
    SM9ProxyMSK_SW() : SM9Object(SM9_TYPE_MSK) {}
    ~SM9ProxyMSK_SW() override;
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    Big ks; // the master private key
};

class SM9ProxyMPK_SW final : public SM9Object {
public:
    SM9ProxyMPK_SW() : SM9Object(SM9_TYPE_MPK) {}
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    ECn2 ppubs; // Ppub-s = [ks]P2, for signatures
    ECn ppube;  // Ppub-e = [ks]P1, for encryption, encapsulation and key exchange
};

class SM9ProxySK_SW final : public SM9Object {
public:
    SM9ProxySK_SW() : SM9Object(SM9_TYPE_SK) {}
    ~SM9ProxySK_SW() override;
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    ECn2 de02; // hid 02, key exchange
    ECn2 de03; // hid 03, encryption and key encapsulation
    ECn ds;    // hid 01, signing
};

class SM9ProxySGN_SW final : public SM9Object {
public:
    SM9ProxySGN_SW() : SM9Object(SM9_TYPE_SGN) {}
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    Big h;
    ECn S;
};

// One G1 point; SM9ProxyWRAP_SW (the encapsulation C) and SM9ProxyEXR_SW (a key-exchange value R) differ
// only in their tag.
class SM9ProxyPoint_SW : public SM9Object {
public:
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    ECn point;

protected:
    explicit SM9ProxyPoint_SW(std::int32_t tag) : SM9Object(tag) {}
};

class SM9ProxyWRAP_SW final : public SM9ProxyPoint_SW {
public:
    SM9ProxyWRAP_SW() : SM9ProxyPoint_SW(SM9_TYPE_WRAP) {}
};

class SM9ProxyEXR_SW final : public SM9ProxyPoint_SW {
public:
    SM9ProxyEXR_SW() : SM9ProxyPoint_SW(SM9_TYPE_EXR) {}
};

class SM9ProxyDATA_SW final : public SM9Object {
public:
    SM9ProxyDATA_SW() : SM9Object(SM9_TYPE_DATA) {}
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    SM9Data bytes;
};

class SM9ProxyCipher_SW final : public SM9Object {
public:
    SM9ProxyCipher_SW() : SM9Object(SM9_TYPE_CIPHER) {}
    int Export(int format, std::uint8_t* buffer, int capacity) override;
    int Import(int format, const std::uint8_t* data, int length) override;
    // The fields in encoding order after the tag: the one list that Export and Import both read.
    template <typename Visitor> void Fields(Visitor& v);

    ECn C1;
    SM9Digest C3{}; // the 32-byte hash value (in the tagged encoding a number, as written without leading zeros)
    SM9Data C2;
};

} // namespace quorvane
