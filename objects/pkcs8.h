// SPDX-License-Identifier: Apache-2.0
#pragma once
// Password-protected private keys: PKCS#8 EncryptedPrivateKeyInfo (RFC 5958) with PBES2 (RFC 8018), the
// key derived by PBKDF2 with HMAC-SM3 (1.2.156.10197.1.401.2) and the PrivateKeyInfo encrypted with SM4-CBC
// (1.2.156.10197.1.104.2) and PKCS#7 padding:
//
//   EncryptedPrivateKeyInfo ::= SEQUENCE { AlgorithmIdentifier { pbes2, PBES2-params }, OCTET STRING }
//   PBES2-params  ::= SEQUENCE { AlgorithmIdentifier { pbkdf2, PBKDF2-params },
//                                AlgorithmIdentifier { sm4-cbc, OCTET STRING (IV, 16) } }
//   PBKDF2-params ::= SEQUENCE { salt OCTET STRING, iterationCount INTEGER, keyLength INTEGER OPTIONAL,
//                                prf AlgorithmIdentifier { hmacWithSM3, NULL or absent } }
//
// Written with 65536 iterations, a 16-byte salt, keyLength 16 and a fresh salt and IV each time. Read with an
// iteration count from 1 to kMostIterations (2^20, sixteen times what is written: a file asking for more would
// cost seconds to minutes of PBKDF2 before its password could even be tried, so it is refused before any
// derivation) and any salt of 1 to 64 bytes; keyLength, when present, must be 16.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/der.h"

namespace quorvane {

namespace pkcs8 {

using Bytes = std::vector<std::uint8_t>;

// kWriteIterations is in quorvane/sm9_object_forms.h.
constexpr std::uint32_t kMostIterations = 1u << 20;
constexpr std::size_t kLongestSalt = 64;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 16;
constexpr std::size_t kIvBytes = 16;

struct Encrypted {
    std::uint32_t iterations = 0;
    Bytes salt;
    Bytes iv;
    Bytes ciphertext;
};

// True when the input starts like an EncryptedPrivateKeyInfo (a SEQUENCE whose first element is a SEQUENCE),
// which no other object form does.
bool LooksEncrypted(const std::uint8_t* data, std::size_t size);

// Reads the structure (nothing is decrypted). Every field goes to `dump` when it is not null.
[[nodiscard]] bool ParseEncrypted(const std::uint8_t* data, std::size_t size, Encrypted& out, std::string& error,
                                  der::Dump* dump);

// Derives the key and decrypts. False when the padding is not PKCS#7: a wrong password or a damaged file.
[[nodiscard]] bool Decrypt(const Encrypted& encrypted, std::string_view password, Bytes& privateKeyInfo);

// Encrypts a PrivateKeyInfo with a fresh salt and IV from OpenSSL's random source. `iterations` is what the
// written file says; files for others use kWriteIterations. False when `iterations` is not in
// [1, kMostIterations] or when the random source or the cipher fails.
[[nodiscard]] bool Encrypt(const Bytes& privateKeyInfo, std::string_view password, std::uint32_t iterations, Bytes& out,
                           std::string& error);

} // namespace pkcs8

} // namespace quorvane
