// SPDX-License-Identifier: Apache-2.0
#pragma once
// The internal interface of the tools (toolsupport/, cli/, app/): what they need of the library beyond the
// installed headers (quorvane/sm9_api.h, sm9_api_profiles.h, sm9_engine.h, sm9_stream.h), in plain C++ types,
// with the object forms of quorvane/sm9_object_forms.h (DER, PEM, PKCS#8, the inspect listing's fields). It is
// not installed. The tools reach nothing else of api/ and no header of the layers below it (base/, arith/,
// core/, primitives/, objects/, schemes/), so no field, group or pairing type: the layering test
// (tests/layering) builds a tool that includes one of them and expects it to fail.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {

// ---- the operations below the entry points that `sm9 speed` times ----

struct SM9OperationProbe {
    std::string name;          // "pairing", "gt-pow", "g1-mul", "g2-mul", "setup"
    std::function<bool()> run; // one operation; false when it failed
};

// The probes, on the standard's generators with a random scalar drawn once, sharing one set of system
// parameters; empty when set-up fails.
std::vector<SM9OperationProbe> SM9CoreOperationProbes();

// ---- what `sm9 version` and the about box say of the library beside its version ----

// The processor path chosen at start-up for the field arithmetic: "mulx-adx" (BMI2 and ADX kernels) or
// "portable".
std::string SM9FieldArithmeticPath();
// The same for SM4: "vaes-avx2", "aesni" or "portable".
std::string SM9SM4Path();

// ---- the self-test ----

// The 384-byte form of e(P1, P2) after a fresh set-up (the pairing value of the published examples); false when
// the set-up or the pairing fails.
[[nodiscard]] bool SM9GeneratorPairing(std::uint8_t out[384]);

// ---- SM3 and SM4, for the self-test's published examples and the timings of `sm9 speed` ----

// The 32-byte SM3 digest of n bytes; false when hashing fails.
[[nodiscard]] bool SM9ToolDigest(const std::uint8_t* data, std::size_t n, std::uint8_t digest[32]);

// SM4 under one 16-byte key, in the direction chosen at construction; the round keys are wiped on destruction.
class SM9ToolBlockCipher {
public:
    SM9ToolBlockCipher(const std::uint8_t key[16], bool decrypt);
    ~SM9ToolBlockCipher();
    SM9ToolBlockCipher(const SM9ToolBlockCipher&) = delete;
    SM9ToolBlockCipher& operator=(const SM9ToolBlockCipher&) = delete;

    // One 16-byte block (in and out may be the same).
    void Block(const std::uint8_t in[16], std::uint8_t out[16]) const;
    // n bytes block by block (ECB; in == out allowed); false when n is not a multiple of 16.
    [[nodiscard]] bool Blocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const;

private:
    std::uint32_t m_roundKeys[32];
};

// ---- the library's one hexadecimal encoder and its wipe ----

// Two upper-case digits per byte, high nibble first: exactly 2n characters (no terminating zero) to out.
void SM9ToolHexDigits(const std::uint8_t* bytes, std::size_t n, char* out);
// Zeroes n bytes in a way the compiler may not drop as a dead store (explicit_bzero), for passwords, keys and
// the texts that held them. (The library's own wipe, declared here for the tools.)
void SecureWipe(void* p, std::size_t n);

} // namespace quorvane
