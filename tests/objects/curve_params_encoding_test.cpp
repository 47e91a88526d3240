// SPDX-License-Identifier: Apache-2.0
// The tagged encoding (format 0) and its hexadecimal text (format 1): the shared writer and reader, and
// the system parameters' Export and Import.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/testing/test_context.h"
#include "objects/curve_params.h"
#include "base/error.h"
#include "objects/tagged_encoding.h"
#include "core/trace.h"
#include "core/core_test_util.h"

using namespace quorvane;

namespace {

using coretest::HexBig;
using testsupport::Bytes;
using testsupport::FromHex;
using testsupport::ToHex;

// A small object with a tag and one number, in the shape of the key objects.
class OneNumber final : public SM9Object {
public:
    OneNumber() : SM9Object(SM9_TYPE_MSK) {}
    int Export(int format, std::uint8_t* buffer, int capacity) override {
        return SM9ExportEncoded(format, buffer, capacity, [&](SM9TaggedWriter& w) {
            w.PutTag(type);
            w.PutBig(value);
        });
    }
    int Import(int format, const std::uint8_t* data, int length) override {
        if (format != SM9_FORMAT_TAGGED || data == nullptr) {
            return 0;
        }
        SM9TaggedReader r(data, length);
        return r.GetTag(type) && r.GetBig(value) ? 1 : 0;
    }
    Big value;
};

template <typename Fields> Bytes Encode(Fields&& fields) {
    SM9TaggedWriter sizer(nullptr, 0);
    fields(sizer);
    Bytes out(static_cast<std::size_t>(sizer.Size()));
    SM9TaggedWriter writer(out.data(), static_cast<int>(out.size()));
    fields(writer);
    EXPECT_EQ(writer.Size(), sizer.Size());
    return out;
}

class EncodingTest : public ::testing::Test {};

TEST_F(EncodingTest, WriterFields) {
    struct Case {
        const char* name;
        Bytes encoding;
        const char* expected;
    };
    const ECn2 infinity2;
    const Case cases[] = {
        {"tag 3", Encode([](SM9TaggedWriter& w) { w.PutTag(3); }), "0000000103"},
        {"tag 300", Encode([](SM9TaggedWriter& w) { w.PutTag(300); }), "00000002012C"},
        {"tag -1", Encode([](SM9TaggedWriter& w) { w.PutTag(-1); }), "00000004FFFFFFFF"},
        {"zero", Encode([](SM9TaggedWriter& w) { w.PutBig(Big(0)); }), "00000000"},
        {"no leading zeros", Encode([](SM9TaggedWriter& w) { w.PutBig(Big(0x1234)); }), "000000021234"},
        {"Fp2 i-coefficient first", Encode([](SM9TaggedWriter& w) { w.PutFp2(ZZn2(ZZn(1), ZZn(2))); }),
         "00000001020000000101"},
        {"G1 infinity", Encode([](SM9TaggedWriter& w) { w.PutG1(ECn()); }), "0000000000000000"},
        {"G2 infinity", Encode([&](SM9TaggedWriter& w) { w.PutG2(infinity2); }), "00000000000000000000000000000000"},
        {"bytes", Encode([](SM9TaggedWriter& w) {
             const std::uint8_t b[] = {0xAB, 0x00};
             w.PutBytes(b, 2);
         }),
         "00000002AB00"},
        {"empty bytes", Encode([](SM9TaggedWriter& w) { w.PutBytes(nullptr, 0); }), "00000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHex(c.encoding), c.expected) << c.name;
    }
    const Big tooLong = Big::Pow(Big(2), 256);
    SM9TaggedWriter w(nullptr, 0);
    EXPECT_THROW(w.PutBig(tooLong), SM9Failure) << "33 bytes do not fit a big integer field";
}

TEST_F(EncodingTest, NumberOfBytesIsTheBigIntegerField) {
    // PutNumber and GetNumber over 32 bytes (C3) read and write the field PutBig and GetBig do: the same
    // fields accepted (leading zeros in a read field included), the same written back, a longer one refused.
    const std::string full(64, '9');
    const std::string fields[] = {"00000000",        "0000000177",        "000000020077",
                                  "00000020" + full, "0000002100" + full, "00000021AB" + full};
    for (const std::string& hex : fields) {
        const Bytes data = FromHex(hex);
        SM9TaggedReader bigReader(data.data(), static_cast<int>(data.size()));
        SM9TaggedReader bytesReader(data.data(), static_cast<int>(data.size()));
        Big x;
        std::uint8_t bytes[32];
        const bool big = bigReader.GetBig(x);
        ASSERT_EQ(bytesReader.GetNumber(bytes, sizeof bytes), big) << hex;
        EXPECT_EQ(big, data.size() <= 4 + 32) << hex;
        if (!big) {
            continue;
        }
        EXPECT_EQ(Big::FromBytes(bytes, sizeof bytes), x) << hex;
        EXPECT_EQ(ToHex(Encode([&](SM9TaggedWriter& w) { w.PutNumber(bytes, sizeof bytes); })),
                  ToHex(Encode([&](SM9TaggedWriter& w) { w.PutBig(x); })))
            << hex;
    }
}

TEST_F(EncodingTest, ShortBufferGetsWholeFieldsOnly) {
    // Fields: 00000001 02 | 00000002 1234 | 00000001 05 (5 + 6 + 5 bytes).
    auto fields = [](SM9TaggedWriter& w) {
        w.PutTag(2);
        w.PutBig(Big(0x1234));
        w.PutBig(Big(5));
    };
    struct Case {
        int capacity;
        const char* written;
    };
    const Case cases[] = {{0, ""},
                          {4, ""},
                          {5, "0000000102"},
                          {10, "0000000102"},
                          {11, "000000010200000002"
                               "1234"},
                          {15, "0000000102000000021234"},
                          {16, "000000010200000002123400000001"
                               "05"}};
    for (const Case& c : cases) {
        Bytes buffer(20, 0xEE);
        SM9TaggedWriter w(buffer.data(), c.capacity);
        fields(w);
        EXPECT_EQ(w.Size(), 16) << "capacity " << c.capacity;
        const std::string written = c.written;
        EXPECT_EQ(ToHex(buffer.data(), written.size() / 2), written) << "capacity " << c.capacity;
        EXPECT_EQ(buffer[written.size() / 2], 0xEE) << "nothing past the fields that fit";
    }
}

TEST_F(EncodingTest, ReaderBoundsAndPoints) {
    {
        const Bytes data = FromHex("0000000103000000021234");
        SM9TaggedReader r(data.data(), static_cast<int>(data.size()));
        std::int32_t tag = 0;
        Big x;
        ASSERT_TRUE(r.GetTag(tag));
        EXPECT_EQ(tag, 3);
        ASSERT_TRUE(r.GetBig(x));
        EXPECT_EQ(x, Big(0x1234));
        EXPECT_EQ(r.Remaining(), 0);
        EXPECT_FALSE(r.GetBig(x)) << "nothing left";
        EXPECT_TRUE(r.Failed());
    }
    struct Bad {
        const char* name;
        const char* hex;
    };
    const Bad bad[] = {
        {"length prefix cut", "000000"},
        {"length past the end", "00000003ABCD"},
        {"huge length", "FFFFFFFF00"},
    };
    for (const Bad& b : bad) {
        const Bytes data = FromHex(b.hex);
        SM9TaggedReader r(data.data(), static_cast<int>(data.size()));
        Big x = Big(77);
        EXPECT_FALSE(r.GetBig(x)) << b.name;
        EXPECT_EQ(x, Big(77)) << b.name;
        const std::uint8_t* bytes = nullptr;
        int length = 0;
        EXPECT_FALSE(r.GetBytes(bytes, length)) << b.name << ": the reader stays failed";
    }
    {
        const Bytes data = FromHex("000000050102030405");
        SM9TaggedReader r(data.data(), static_cast<int>(data.size()));
        std::int32_t tag = 0;
        EXPECT_FALSE(r.GetTag(tag)) << "a tag of five bytes";
    }
    {
        SM9TaggedReader r(nullptr, 10);
        Big x;
        EXPECT_FALSE(r.GetBig(x)) << "null data";
    }

    // Points: on the curve, the infinity encoding, off the curve.
    SM9CurveParams_SW params;
    EXPECT_EQ(params.type, SM9_TYPE_CURVE_PARAMS);
    {
        SM9ScopedTraceSink quiet(nullptr);
        ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    }
    const ECn P = Big(3) * params.P1;
    const ECn2 Q = Big(3) * params.P2;
    const Bytes good = Encode([&](SM9TaggedWriter& w) {
        w.PutG1(P);
        w.PutG2(Q);
        w.PutG1(ECn());
        w.PutG2(ECn2());
    });
    SM9TaggedReader r(good.data(), static_cast<int>(good.size()));
    ECn p;
    ECn2 q;
    bool onCurve = false;
    ASSERT_TRUE(r.GetG1(p, onCurve));
    EXPECT_TRUE(onCurve);
    EXPECT_EQ(p, P);
    ASSERT_TRUE(r.GetG2(q, onCurve));
    EXPECT_TRUE(onCurve);
    EXPECT_EQ(q, Q);
    ASSERT_TRUE(r.GetG1(p, onCurve));
    EXPECT_TRUE(onCurve);
    EXPECT_TRUE(p.IsInfinity());
    ASSERT_TRUE(r.GetG2(q, onCurve));
    EXPECT_TRUE(onCurve);
    EXPECT_TRUE(q.IsInfinity());

    const Bytes off = Encode([&](SM9TaggedWriter& w) {
        w.PutBig(Big(1));
        w.PutBig(Big(2));
        w.PutFp2(ZZn2(ZZn(1), ZZn(2)));
        w.PutFp2(ZZn2(ZZn(3), ZZn(4)));
    });
    SM9TaggedReader r2(off.data(), static_cast<int>(off.size()));
    p = P;
    q = Q;
    ASSERT_TRUE(r2.GetG1(p, onCurve));
    EXPECT_FALSE(onCurve);
    EXPECT_TRUE(p.IsInfinity()) << "an invalid G1 point is held as infinity";
    ASSERT_TRUE(r2.GetG2(q, onCurve));
    EXPECT_FALSE(onCurve);
    EXPECT_EQ(q, Q) << "an invalid G2 point leaves the point as it was";
}

TEST_F(EncodingTest, HexFormat) {
    OneNumber key;
    key.value = Big(1);
    EXPECT_EQ(key.ExportSize(SM9_FORMAT_TAGGED), 10);
    EXPECT_EQ(key.ExportSize(SM9_FORMAT_HEX), 20);
    EXPECT_EQ(key.ExportSize(7), 0);

    std::vector<std::uint8_t> exact(21, 0xEE);
    EXPECT_EQ(key.Export(SM9_FORMAT_HEX, exact.data(), 20), 20);
    EXPECT_EQ(std::string(exact.begin(), exact.begin() + 20), "00000001020000000101");
    EXPECT_EQ(exact[20], 0xEE) << "no terminator";

    std::vector<std::uint8_t> small(19, 0xEE);
    EXPECT_EQ(key.Export(SM9_FORMAT_HEX, small.data(), 19), 20);
    EXPECT_EQ(small, std::vector<std::uint8_t>(19, 0xEE)) << "too small: nothing written";

    const std::uint8_t bytes[] = {0x00, 0x9F, 0xFA};
    std::uint8_t text[6];
    EXPECT_EQ(SM9TaggedToHex(bytes, 3, text, 6), 6);
    EXPECT_EQ(std::string(text, text + 6), "009FFA");
    EXPECT_EQ(SM9TaggedToHex(bytes, 3, nullptr, 100), 6);
}

TEST_F(EncodingTest, ExportCheckedAndEquals) {
    OneNumber one, same, other;
    one.value = Big(1);
    same.value = Big(1);
    other.value = Big(2);
    EXPECT_EQ(one.Equals(same), 1);
    EXPECT_EQ(one.Equals(other), 0);
    other.value = Big(0x100);
    EXPECT_EQ(one.Equals(other), 0) << "different lengths";

    std::vector<std::uint8_t> buffer(10, 0xEE);
    EXPECT_EQ(one.ExportChecked(SM9_FORMAT_TAGGED, nullptr, 10), 0);
    EXPECT_EQ(one.ExportChecked(SM9_FORMAT_TAGGED, buffer.data(), 9), 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(10, 0xEE)) << "nothing written";
    EXPECT_EQ(one.ExportChecked(SM9_FORMAT_TAGGED, buffer.data(), 10), 10);
    EXPECT_EQ(ToHex(buffer), "00000001020000000101");
}

TEST_F(EncodingTest, CurveParamsRoundTrip) {
    SM9CurveParams_SW params;
    {
        SM9ScopedTraceSink quiet(nullptr);
        ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    }
    const int n = params.ExportSize(SM9_FORMAT_TAGGED);
    // tag 5, t 12, cid 5, q 36, a 4, b 5, cf 5, N 36, k 5, P1 72, P2 144, eid 5
    EXPECT_EQ(n, 5 + 12 + 5 + 36 + 4 + 5 + 5 + 36 + 5 + 72 + 144 + 5);
    EXPECT_EQ(params.ExportSize(SM9_FORMAT_HEX), 2 * n);
    Bytes encoding(static_cast<std::size_t>(n));
    ASSERT_EQ(params.Export(SM9_FORMAT_TAGGED, encoding.data(), n), n);
    EXPECT_EQ(ToHex(encoding.data(), 22), "000000010100000008600000000058F98A0000000112");

    SM9CurveParams_SW imported;
    imported.type = 99;
    std::ostringstream trace;
    {
        SM9ScopedTraceSink sink(&trace);
        ASSERT_EQ(imported.Import(SM9_FORMAT_TAGGED, encoding.data(), n), 1);
    }
    EXPECT_EQ(imported.type, SM9_TYPE_CURVE_PARAMS);
    EXPECT_EQ(imported.Equals(params), 1);
    EXPECT_EQ(imported.P2, params.P2);
    std::istringstream lines(trace.str());
    const char* labels[] = {"q:", "N:", "cf:", "k:", "P1:", "P2:", "a:", "b:"};
    std::string line;
    for (const char* label : labels) {
        ASSERT_TRUE(std::getline(lines, line)) << label;
        EXPECT_EQ(line.rfind(label, 0), 0u) << line;
    }
    EXPECT_FALSE(std::getline(lines, line));
    {
        SM9ScopedTraceSink quiet(nullptr);
        EXPECT_EQ(imported.CheckGenerators(SM9TestContext()), 1) << "the imported parameters pass the generator check";
    }

    SM9ScopedTraceSink quiet(nullptr);
    SM9CurveParams_SW target;
    EXPECT_EQ(target.Import(SM9_FORMAT_HEX, encoding.data(), n), 0) << "only format 0 is read";
    EXPECT_EQ(target.Import(SM9_FORMAT_TAGGED, nullptr, n), 0);
    EXPECT_EQ(target.Import(SM9_FORMAT_TAGGED, encoding.data(), n - 1), 0) << "eid cut short";
}

TEST_F(EncodingTest, CurveParamsImportRejectsGeneratorsOffTheirCurves) {
    SM9CurveParams_SW params;
    SM9ScopedTraceSink quiet(nullptr);
    ASSERT_EQ(params.Setup(SM9TestContext()), 1);

    auto encode = [](SM9CurveParams_SW& p) {
        Bytes out(static_cast<std::size_t>(p.ExportSize(SM9_FORMAT_TAGGED)));
        p.Export(SM9_FORMAT_TAGGED, out.data(), static_cast<int>(out.size()));
        return out;
    };
    const Bytes good = encode(params);
    // P1.y is the 32-byte field ending at offset 5+12+5+36+4+5+5+36+5+72 = 185; P2.y's real part ends at
    // 185 + 144 = 329. Changing a last byte moves the point off its curve.
    struct Spoil {
        const char* name;
        std::size_t offset;
    };
    const Spoil spoils[] = {{"P1.y", 184}, {"P1.x", 148}, {"P2.y real part", 328}, {"P2.x i-coefficient", 220}};
    for (const Spoil& s : spoils) {
        Bytes bad = good;
        bad[s.offset] ^= 0x01;
        SM9CurveParams_SW target;
        EXPECT_EQ(target.Import(SM9_FORMAT_TAGGED, bad.data(), static_cast<int>(bad.size())), 0) << s.name;
    }

    // Generators at infinity (zero-length coordinates) are accepted as the point at infinity.
    SM9CurveParams_SW atInfinity;
    ASSERT_EQ(atInfinity.Import(SM9_FORMAT_TAGGED, good.data(), static_cast<int>(good.size())), 1);
    atInfinity.P1 = ECn();
    atInfinity.P2 = ECn2();
    const Bytes infinite = encode(atInfinity);
    EXPECT_EQ(infinite.size(), good.size() - 64 - 128);
    SM9CurveParams_SW target;
    EXPECT_EQ(target.Import(SM9_FORMAT_TAGGED, infinite.data(), static_cast<int>(infinite.size())), 1);
    EXPECT_TRUE(target.P1.IsInfinity());
    EXPECT_TRUE(target.P2.IsInfinity());
}

// The field and point types are built for the system curve, so parameters that name another one (another q,
// a or b, even one that is the same residue) fail to import, and the values that live meanwhile keep their
// encodings; the system parameters still import afterwards.
TEST_F(EncodingTest, CurveParamsImportRefusesAnotherCurve) {
    SM9CurveParams_SW params;
    SM9ScopedTraceSink quiet(nullptr);
    ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    auto encode = [](SM9CurveParams_SW& p) {
        Bytes out(static_cast<std::size_t>(p.ExportSize(SM9_FORMAT_TAGGED)));
        p.Export(SM9_FORMAT_TAGGED, out.data(), static_cast<int>(out.size()));
        return out;
    };
    const ECn live = Big(12345) * params.P1;
    const Bytes liveBefore = Encode([&](SM9TaggedWriter& w) { w.PutG1(live); });

    struct Change {
        const char* name;
        void (*apply)(SM9CurveParams_SW&);
    };
    const Change changes[] = {
        {"q of a small field (29 = 5 mod 8)", [](SM9CurveParams_SW& p) { p.q = Big(0x1D); }},
        {"q + 8, another 5 mod 8", [](SM9CurveParams_SW& p) { p.q = p.q + Big(8); }},
        {"q = 0", [](SM9CurveParams_SW& p) { p.q = Big(0); }},
        {"a = 1", [](SM9CurveParams_SW& p) { p.a = Big(1); }},
        {"a = q, the residue of a", [](SM9CurveParams_SW& p) { p.a = p.q; }},
        {"b = 7", [](SM9CurveParams_SW& p) { p.b = Big(7); }},
        {"b = q + 5, the residue of b", [](SM9CurveParams_SW& p) { p.b = p.q + Big(5); }},
    };
    for (const Change& c : changes) {
        SM9CurveParams_SW other;
        ASSERT_EQ(other.Import(SM9_FORMAT_TAGGED, encode(params).data(), params.ExportSize(SM9_FORMAT_TAGGED)), 1);
        c.apply(other);
        EXPECT_FALSE(other.OnSystemCurve()) << c.name;
        const Bytes encoding = encode(other);
        SM9CurveParams_SW target;
        EXPECT_EQ(target.Import(SM9_FORMAT_TAGGED, encoding.data(), static_cast<int>(encoding.size())), 0) << c.name;
        EXPECT_EQ(Encode([&](SM9TaggedWriter& w) { w.PutG1(live); }), liveBefore) << c.name;
    }
    const Bytes good = encode(params);
    SM9CurveParams_SW again;
    EXPECT_EQ(again.Import(SM9_FORMAT_TAGGED, good.data(), static_cast<int>(good.size())), 1);
    EXPECT_EQ(again.Equals(params), 1);
}

} // namespace
