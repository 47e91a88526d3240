// SPDX-License-Identifier: Apache-2.0
// The standard's example inputs, the identities and messages that reach the corners, and the keys and points
// of the corner cases several files share.
#include <string>

#include "conformance/families.h"

namespace quorvane::conformance {

namespace {

Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// n bytes counting up from `first`.
Bytes Counting(std::size_t n, std::uint8_t first) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(first + i);
    }
    return out;
}

} // namespace

const StandardInputs& Standard() {
    static const StandardInputs inputs{
        FromHex("000130E78459D78545CB54C587E02CF480CE0B66340F319F348A1D5B1F2DC5F4"),
        Text("Alice"),
        Text("Chinese IBS standard"),
        FromHex("00033C8616B06704813203DFD00965022ED15975C662337AED648835DC4B1CBE"),
        FromHex("0001EDEE3778F441F8DEA3D9FA0ACC4E07EE36C93F9A08618AF4AD85CEDE1C22"),
        Text("Bob"),
        Text("Chinese IBE standard"),
        FromHex("0000AAC0541779C8FC45E3E2CB25C12B5D2576B2129AE8BB5EE2CBE5EC9E785C"),
        FromHex("000074015F8489C01EF4270456F9E6475BFB602BDE7F33FD482AB4E3684A6722"),
        FromHex("0002E65B0762D042F51F0D23542B13ED8CFA2E9A0E7206361E013A283905E31F"),
        Text("Alice"),
        Text("Bob"),
        FromHex("00005879DD1D51E175946F23B1B41E93BA31C584AE59A426EC1046A4D03B06C8"),
        FromHex("00018B98C44BEF9F8537FB7D071B2C928B3BC65BD3D69E1EEE213564905634FE"),
        16,
        FromHex(
                "81377B8FDBC2839B4FA2D0E0F8AA6853BBBE9E9C4099608F8612C6078ACD7563815AEBA217AD502DA0F48704CC73CABB"
                "3C06209BD87142E14CBD99E8BCA1680F30DADC5CD9E207AEE32209F6C3CA3EC0D800A1A42D33C73153DED47C70A39D2E"
                "8EAF5D179A1836B359A9D1D9BFC19F2EFCDB829328620962BD3FDF15F2567F58A543D25609AE943920679194ED30328B"
                "B33FD15660BDE485C6B79A7B32B013983F012DB04BA59FE88DB889321CC2373D4C0C35E84F7AB1FF33679BCA575D6765"
                "4F8624EB435B838CCA77B2D0347E65D5E46964412A096F4150D8C5EDE5440DDF0656FCB663D24731E80292188A2471B8"
                "B68AA993899268499D23C89755A1A89744643CEAD40F0965F28E1CD2895C3D118E4F65C9A0E3E741B6DD52C0EE2D25F5"
                "898D60848026B7EFB8FCC1B2442ECF0795F8A81CEE99A6248F294C82C90D26BD6A814AAF475F128AEF43A128E37F8015"
                "4AE6CB92CAD7D1501BAE30F750B3A9BD1F96B08E97997363911314705BFB9A9DBB97F75553EC90FBB2DDAE53C8F68E42"),
    };
    return inputs;
}

std::vector<NamedBytes> CornerIdentities() {
    return {
        {"an empty identity", {}},
        {"a 1-byte identity", Text("A")},
        {"an identity of one zero byte", Bytes{0x00}},
        {"an identity with a zero byte inside", Bytes{'a', 0x00, 'b'}},
        {"a non-ASCII UTF-8 identity", Text("\xE5\xBC\xA0\xE4\xB8\x89@\xE4\xBE\x8B\xE5\xAD\x90.\xE4\xB8\xAD\xE5\x9B\xBD")},
        {"a 48-byte identity (H1's input ends 2 bytes before the length field)", Counting(48, 0x30)},
        {"a 49-byte identity (H1's input fills a block up to its padding)", Counting(49, 0x40)},
        {"a 50-byte identity (H1's padding spills into a second block)", Counting(50, 0x50)},
        {"a 58-byte identity (H1's input is 64 bytes)", Counting(58, 0x60)},
        {"a 113-byte identity (H1's padding spills into a third block)", Counting(113, 0x20)},
        {"a 1000-byte identity", Counting(1000, 0x00)},
    };
}

std::vector<NamedBytes> CornerMessages(SuiteRandom& random) {
    std::vector<NamedBytes> out;
    for (const std::size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 64}) {
        out.push_back({"a " + std::to_string(n) + "-byte message", random.Next(n)});
    }
    out.push_back({"a 20000-byte message", random.Next(20000)});
    return out;
}

MasterKey MasterKeyWithZeroFirstByte(SuiteRandom& random, Bytes MasterKey::*ppub) {
    MasterKey mk = MakeMasterKey(random.Scalar());
    while ((mk.*ppub)[0] != 0) {
        mk = MakeMasterKey(random.Scalar());
    }
    return mk;
}

Recipient RecipientOf(const MasterKey& mk, const Bytes& id) {
    return Recipient{mk, id, DeriveUserKeys(mk.msk, id)->de03};
}

Recipient RecipientWithZeroFirstByte(const MasterKey& mk) {
    for (int i = 0;; ++i) {
        Recipient r = RecipientOf(mk, Text("leading-zero-" + std::to_string(i)));
        if (r.de03[0] == 0) {
            return r;
        }
    }
}

std::vector<RefusedPoint> RefusedG1Points(const std::string& name, const Bytes& point,
                                          const std::vector<std::string>& plusQFlags) {
    std::vector<RefusedPoint> points{
        {name + " at infinity", {"PointAtInfinity"}, Infinity(64)},
        {name + " off the curve", {"PointNotOnCurve"}, OffCurve(point)},
        {name + " with x = q", {"CoordinateOutOfRange"}, CoordinateSetTo(point, 0, FieldQ())}};
    if (const auto p = CoordinatePlusQ(point, 0)) {
        points.push_back({name + " with x + q in place of x", plusQFlags, *p});
    }
    if (const auto p = CoordinatePlusQ(point, 32)) {
        points.push_back({name + " with y + q in place of y", plusQFlags, *p});
    }
    return points;
}

} // namespace quorvane::conformance
