// SPDX-License-Identifier: Apache-2.0
#include "objects/sm9_objects.h"

#include <cstring>
#include <new>

#include "base/error.h"
#include "objects/tagged_encoding.h"
#include "base/wipe.h"

namespace quorvane {

namespace {

// Clears memory that may have held key material before it is released.
void Wipe(std::uint8_t* bytes, int length) {
    if (bytes != nullptr && length > 0) {
        SecureWipe(bytes, static_cast<std::size_t>(length));
    }
}

std::uint8_t* Allocate(int length) {
    std::uint8_t* bytes = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]();
    if (bytes == nullptr) {
        throw SM9Failure("out of memory for a byte buffer");
    }
    return bytes;
}

// Puts each field of an object's list into the tagged encoding.
class SM9TaggedFieldWriter {
public:
    explicit SM9TaggedFieldWriter(SM9TaggedWriter& w) : m_w(w) {}
    void Number(const Big& x) { m_w.PutBig(x); }
    void Number(const SM9Digest& x) { m_w.PutNumber(x.data(), static_cast<int>(x.size())); }
    void G1(const ECn& p) { m_w.PutG1(p); }
    void G2(const ECn2& p) { m_w.PutG2(p); }
    void Bytes(const SM9Data& d) { m_w.PutBytes(d.Bytes(), d.Length()); }

private:
    SM9TaggedWriter& m_w;
};

// Gets each field of an object's list from the tagged encoding, until one fails: the input ends, a point is
// not on its curve (a G1 field is then the point at infinity, a G2 field keeps its point), or a byte string
// is empty. The fields after a failure are left as they were.
class SM9TaggedFieldReader {
public:
    explicit SM9TaggedFieldReader(SM9TaggedReader& r) : m_r(r) {}
    void Number(Big& x) { m_ok = m_ok && m_r.GetBig(x); }
    void Number(SM9Digest& x) { m_ok = m_ok && m_r.GetNumber(x.data(), static_cast<int>(x.size())); }
    void G1(ECn& p) {
        bool onCurve = false;
        m_ok = m_ok && m_r.GetG1(p, onCurve) && onCurve;
    }
    void G2(ECn2& p) {
        bool onCurve = false;
        m_ok = m_ok && m_r.GetG2(p, onCurve) && onCurve;
    }
    void Bytes(SM9Data& target) {
        const std::uint8_t* bytes = nullptr;
        int length = 0;
        m_ok = m_ok && m_r.GetBytes(bytes, length) && length > 0;
        if (m_ok) {
            target.Set(length, bytes);
        }
    }
    bool Ok() const { return m_ok; }

private:
    SM9TaggedReader& m_r;
    bool m_ok = true;
};

// Export and Import of every class below go through its one field list (Fields): the writer puts each
// field, the reader gets each in the same order and stops at the first that fails.
template <typename Object> int ExportFields(Object& object, int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(object.type);
        SM9TaggedFieldWriter writer(w);
        object.Fields(writer);
    });
}

// Only format 0 from non-null data is read; points are checked against their curves.
template <typename Object> int ImportFields(Object& object, int format, const std::uint8_t* data, int length) {
    if (format != SM9_FORMAT_TAGGED || data == nullptr) {
        return 0;
    }
    SM9TaggedReader r(data, length);
    SM9TaggedFieldReader reader(r);
    if (!r.GetTag(object.type)) {
        return 0;
    }
    object.Fields(reader);
    return reader.Ok() ? 1 : 0;
}

} // namespace

// ---- SM9Data ----

SM9Data::~SM9Data() {
    Wipe(m_bytes, m_length);
    delete[] m_bytes;
}

void SM9Data::Set(int length, const std::uint8_t* bytes) {
    Wipe(m_bytes, m_length);
    delete[] m_bytes;
    m_bytes = nullptr;
    m_length = 0;
    if (length <= 0) {
        return;
    }
    m_bytes = Allocate(length);
    if (bytes != nullptr) {
        std::memcpy(m_bytes, bytes, static_cast<std::size_t>(length));
    }
    m_length = length;
}

void SM9Data::Get(int* length, std::uint8_t* destination) const {
    if (length == nullptr) {
        return;
    }
    const int capacity = *length;
    *length = m_length;
    if (capacity >= m_length && destination != nullptr && m_length > 0) {
        std::memcpy(destination, m_bytes, static_cast<std::size_t>(m_length));
    }
}

// ---- SM9AARData ----

SM9AARData::SM9AARData(int capacity) {
    if (capacity > 0) {
        m_bytes = Allocate(capacity);
        m_capacity = capacity;
    }
}

SM9AARData::~SM9AARData() {
    Wipe(m_bytes, m_capacity);
    delete[] m_bytes;
}

// ---- SM9ProxyMSK_SW: tag, ks ----

// Big wipes its limbs when it is released.
SM9ProxyMSK_SW::~SM9ProxyMSK_SW() = default;

template <typename Visitor> void SM9ProxyMSK_SW::Fields(Visitor& v) {
    v.Number(ks);
}
int SM9ProxyMSK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxyMSK_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

// ---- SM9ProxyMPK_SW: tag, Ppub-e (G1), Ppub-s (G2) ----

template <typename Visitor> void SM9ProxyMPK_SW::Fields(Visitor& v) {
    v.G1(ppube);
    v.G2(ppubs);
}
int SM9ProxyMPK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxyMPK_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

// ---- SM9ProxySK_SW: tag, ds (hid 01, G1), de (hid 02, G2), de (hid 03, G2) ----

SM9ProxySK_SW::~SM9ProxySK_SW() {
    ds.Wipe();
    de02.Wipe();
    de03.Wipe();
}

template <typename Visitor> void SM9ProxySK_SW::Fields(Visitor& v) {
    v.G1(ds);
    v.G2(de02);
    v.G2(de03);
}
int SM9ProxySK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxySK_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

// ---- SM9ProxySGN_SW: tag, h, S ----

template <typename Visitor> void SM9ProxySGN_SW::Fields(Visitor& v) {
    v.Number(h);
    v.G1(S);
}
int SM9ProxySGN_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxySGN_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

// ---- SM9ProxyWRAP_SW, SM9ProxyEXR_SW: tag, one G1 point ----

template <typename Visitor> void SM9ProxyPoint_SW::Fields(Visitor& v) {
    v.G1(point);
}
int SM9ProxyPoint_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxyPoint_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

// ---- SM9ProxyDATA_SW: tag, byte string ----

template <typename Visitor> void SM9ProxyDATA_SW::Fields(Visitor& v) {
    v.Bytes(bytes);
}
int SM9ProxyDATA_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxyDATA_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

// ---- SM9ProxyCipher_SW: tag, C1 (G1), C3, C2 (byte string) ----

template <typename Visitor> void SM9ProxyCipher_SW::Fields(Visitor& v) {
    v.G1(C1);
    v.Number(C3);
    v.Bytes(C2);
}
int SM9ProxyCipher_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return ExportFields(*this, format, buffer, capacity);
}
int SM9ProxyCipher_SW::Import(int format, const std::uint8_t* data, int length) {
    return ImportFields(*this, format, data, length);
}

} // namespace quorvane
