#include "objects/sm9_objects.h"

#include <cstring>
#include <new>

#include "base/error.h"
#include "objects/tagged_encoding.h"
#include "base/wipe.h"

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

// Every Import starts here: only format 0 from non-null data is read. The
// points it reads are checked against the system curve and its M-type twist.
bool BeginImport(int format, const std::uint8_t* data) {
    if (format != SM9_FORMAT_TAGGED || data == nullptr) {
        return false;
    }
    return true;
}

// Reads a G1 field; a point that is not on the curve fails the import (it is
// stored as infinity).
bool ReadG1(SM9TaggedReader& reader, ECn& p) {
    bool onCurve = false;
    return reader.GetG1(p, onCurve) && onCurve;
}

// Reads a G2 field; a point that is not on the twist fails the import (the
// object keeps its old point).
bool ReadG2(SM9TaggedReader& reader, ECn2& p) {
    bool onCurve = false;
    return reader.GetG2(p, onCurve) && onCurve;
}

// Reads a byte-string field into `target`; an empty string fails the import.
bool ReadNonEmptyBytes(SM9TaggedReader& reader, SM9Data& target) {
    const std::uint8_t* bytes = nullptr;
    int length = 0;
    if (!reader.GetBytes(bytes, length) || length <= 0) {
        return false;
    }
    target.Set(length, bytes);
    return true;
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

int SM9ProxyMSK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutBig(ks);
    });
}

int SM9ProxyMSK_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && reader.GetBig(ks)) ? 1 : 0;
}

// ---- SM9ProxyMPK_SW: tag, Ppub-e (G1), Ppub-s (G2) ----

int SM9ProxyMPK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutG1(ppube);
        w.PutG2(ppubs);
    });
}

int SM9ProxyMPK_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && ReadG1(reader, ppube) && ReadG2(reader, ppubs)) ? 1 : 0;
}

// ---- SM9ProxySK_SW: tag, ds (hid 01, G1), de (hid 02, G2), de (hid 03, G2) ----

SM9ProxySK_SW::~SM9ProxySK_SW() {
    ds.Wipe();
    de02.Wipe();
    de03.Wipe();
}

int SM9ProxySK_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutG1(ds);
        w.PutG2(de02);
        w.PutG2(de03);
    });
}

int SM9ProxySK_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && ReadG1(reader, ds) && ReadG2(reader, de02) && ReadG2(reader, de03)) ? 1 : 0;
}

// ---- SM9ProxySGN_SW: tag, h, S ----

int SM9ProxySGN_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutBig(h);
        w.PutG1(S);
    });
}

int SM9ProxySGN_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && reader.GetBig(h) && ReadG1(reader, S)) ? 1 : 0;
}

// ---- SM9ProxyWRAP_SW, SM9ProxyEXR_SW: tag, one G1 point ----

int SM9ProxyPoint_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutG1(point);
    });
}

int SM9ProxyPoint_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && ReadG1(reader, point)) ? 1 : 0;
}

// ---- SM9ProxyDATA_SW: tag, byte string ----

int SM9ProxyDATA_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutBytes(bytes.Bytes(), bytes.Length());
    });
}

int SM9ProxyDATA_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && ReadNonEmptyBytes(reader, bytes)) ? 1 : 0;
}

// ---- SM9ProxyCipher_SW: tag, C1 (G1), C3, C2 (byte string) ----

int SM9ProxyCipher_SW::Export(int format, std::uint8_t* buffer, int capacity) {
    return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
        w.PutTag(type);
        w.PutG1(C1);
        w.PutBig(C3);
        w.PutBytes(C2.Bytes(), C2.Length());
    });
}

int SM9ProxyCipher_SW::Import(int format, const std::uint8_t* data, int length) {
    if (!BeginImport(format, data)) {
        return 0;
    }
    SM9TaggedReader reader(data, length);
    return (reader.GetTag(type) && ReadG1(reader, C1) && reader.GetBig(C3) && ReadNonEmptyBytes(reader, C2)) ? 1 : 0;
}
