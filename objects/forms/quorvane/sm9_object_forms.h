// SPDX-License-Identifier: Apache-2.0
#pragma once
// The SM9 objects in the forms the rest of the SM9 world reads and writes, next to the raw fixed-width
// forms of the operation interface (quorvane/sm9_api.h). Every point is checked by that one codec.
//
//   signature        SEQUENCE { h OCTET STRING (32), S BIT STRING (00 04 || x || y) }
//   ciphertext       SEQUENCE { EnType INTEGER, C1 BIT STRING, C3 OCTET STRING (32), C2 OCTET STRING }
//                    EnType 0 the key-stream mode, 1 SM4-ECB (2 CBC, 4 OFB and 8 CFB are not supported)
//   encapsulation    C as BIT STRING (00 04 || x || y)
//   Ppub-s, Ppub-e   BIT STRING (00 04 || the raw point), bare or in a SEQUENCE (the SEQUENCE is written)
//   ks               INTEGER
//   user key         BIT STRING (00 04 || the raw point)
//   a key with its master public key, in a PrivateKeyInfo (PKCS#8, version 0) under the algorithm
//   1.2.156.10197.1.302.1 (signing), .302.2 (key exchange) or .302.3 (encryption):
//                    OCTET STRING { SEQUENCE { user key BIT STRING, master public key BIT STRING } } or
//                    OCTET STRING { SEQUENCE { ks INTEGER, master public key BIT STRING } }
//   password-protected: that PrivateKeyInfo in an EncryptedPrivateKeyInfo (PBES2)
//
// PEM labels: SM9 SIGN MASTER PUBLIC KEY, SM9 ENC MASTER PUBLIC KEY, ENCRYPTED SM9 SIGN MASTER KEY,
// ENCRYPTED SM9 ENC MASTER KEY, ENCRYPTED SM9 SIGN PRIVATE KEY, ENCRYPTED SM9 ENC PRIVATE KEY and
// ENCRYPTED SM9 EXCH PRIVATE KEY; without ENCRYPTED for a plain PrivateKeyInfo; SM9 SIGNATURE,
// SM9 CIPHERTEXT and SM9 KEY ENCAPSULATION for the DER of those.
//
// This is the object layer's interface for the tools as well (toolsupport/, cli/, app/ reach it through the
// tools' internal interface, beside quorvane/sm9_tools.h): plain C++ types and the system parameters as an
// opaque handle. objects/sm9_formats.h adds the complete types for the layers inside the library.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The system parameters the decoders check points against: an opaque handle here (objects/curve_params.h
// defines it); SM9FormatParameters below makes one.
class SM9CurveParams_SW;

namespace der {

// One line of a field-by-field dump: where the field is, its tag (0 for a raw field without one), its
// length, its name and value as text, and whether it is valid (with the reason when it is not).
struct Field {
    std::size_t offset = 0;
    std::uint8_t tag = 0;
    std::size_t length = 0;
    std::string name;
    std::string value;
    bool valid = true;
    std::string verdict;
};
using Dump = std::vector<Field>;

// The name of a tag for messages and dumps ("INTEGER", "SEQUENCE", "tag 0xA0").
std::string TagName(std::uint8_t tag);

} // namespace der

namespace pkcs8 {

// The PBKDF2 iterations of the password-protected keys this tool writes.
constexpr std::uint32_t kWriteIterations = 65536;

} // namespace pkcs8

using SM9Bytes = std::vector<std::uint8_t>;

enum class SM9Kind {
    Unknown,
    Msk,              // ks
    SignMasterPublic, // Ppub-s, G2
    EncMasterPublic,  // Ppub-e, G1
    SignKey,          // ds (hid 01), G1
    EncKey,           // de (hid 03), G2
    ExchKey,          // de (hid 02), G2
    Signature,        // h || S
    Ciphertext,       // C1 || C3 || C2
    Encapsulation,    // C, G1
    G1Point,          // a bare G1 point whose bytes do not say which of the G1 kinds it is
    G2Point,          // likewise in G2
};

enum class SM9Form { Raw, Der, Pem };

// What a decoder read, in the raw forms of the operation interface.
struct SM9Material {
    SM9Material() = default;
    ~SM9Material();
    SM9Material(const SM9Material&) = delete;
    SM9Material& operator=(const SM9Material&) = delete;

    SM9Kind kind = SM9Kind::Unknown;
    SM9Form form = SM9Form::Raw;
    bool encrypted = false;  // it came in an EncryptedPrivateKeyInfo
    std::string structure;   // the form's description, for inspect ("SEQUENCE { h, S }")
    SM9Bytes value;          // the raw form (wiped on destruction: ks and user keys are secret)
    SM9Bytes masterPublic;   // Ppub-s (128 bytes) or Ppub-e (64) when the object carries it, else empty
    int enType = -1;         // a DER ciphertext's EnType, else -1
    std::string failedField; // after a failed decoding: the field whose value is refused: a point not on its curve
                             // or at infinity ("S", "C1", ...), or ks out of range
    bool offTwist = false;   // and whether that field is a G2 point
};

enum class SM9DecodeStatus {
    Ok,
    Invalid,       // not a valid object of the kind; the error says why
    NeedsPassword, // an encrypted key and no password
    WrongPassword, // an encrypted key that does not open with the password (or a damaged file)
};

// --type names: msk, ppubs, ppube, sign-key, enc-key, exch-key, sig, ct, enc; "G1 point" and "G2 point".
std::string_view SM9KindName(SM9Kind kind);
// "a sign master public key (Ppub-s)".
std::string SM9KindDescription(SM9Kind kind);
[[nodiscard]] bool SM9ParseKindName(std::string_view name, SM9Kind& kind);
bool SM9IsPrivateKind(SM9Kind kind);
// The raw size of a fixed-size kind; 0 for a ciphertext and Unknown.
std::size_t SM9RawSize(SM9Kind kind);
std::string_view SM9FormName(SM9Form form);

// Decodes PEM text, DER or raw bytes (hexadecimal text is the caller's business) of the `expected` kind
// (Unknown: any kind the bytes name themselves). Raw bytes are taken when their length is the raw size of a
// fixed-size kind; a ciphertext is DER when it parses as one, else raw. Every point must lie on its curve
// (the twist for G2) and not be the point at infinity, ks in [1, N - 1], and a master public key that comes with ks
// must be [ks]P1 or [ks]P2. `params` must have been set up; its curve is made current. Each field goes to `dump` when
// not null.
[[nodiscard]] SM9DecodeStatus SM9DecodeObject(const std::uint8_t* data, std::size_t size, SM9Kind expected,
                                              const std::string* password, const SM9CurveParams_SW& params,
                                              SM9Material& out, std::string& error, der::Dump* dump = nullptr);

// The message of SM9DecodeStatus::WrongPassword.
extern const char kSM9WrongPassword[];

// The DER of an object: the forms above (a private key with a master public key as a PrivateKeyInfo). A
// ciphertext needs its EnType (0 or 1); a bare ks whose INTEGER is 32 bytes (ks in [2^232, 2^240)) is not
// written, since 32 bytes read as the raw form. False with the reason otherwise.
[[nodiscard]] bool SM9EncodeDer(const SM9Material& material, SM9Bytes& out, std::string& error);
// A DER ciphertext read or written in pieces: SEQUENCE { EnType, C1, C3, C2 } up to the content of C2.
struct SM9CiphertextDerHead {
    int enType = -1;
    SM9Bytes c1c3;              // C1 || C3, 96 bytes
    std::uint64_t c2Offset = 0; // where the content of C2 starts
    std::uint64_t c2Length = 0;
};
// The most bytes a DER ciphertext's head takes (with every length in its longest readable form).
constexpr std::size_t kSM9CiphertextDerHeadBytes = 128;
// Reads the head of a DER ciphertext of `total` bytes from its first `size` bytes (min(total,
// kSM9CiphertextDerHeadBytes) bytes do): SM9DecodeObject's checks of a DER ciphertext, C2 by its length only
// (what SM9DecodeObject refuses in the head, lengths or trailing bytes, this refuses). The curve of `params` is
// made current.
[[nodiscard]] bool SM9ReadCiphertextDerHead(const std::uint8_t* data, std::size_t size, std::uint64_t total,
                                            const SM9CurveParams_SW& params, SM9CiphertextDerHead& out,
                                            std::string& error);
// The DER of a ciphertext up to the content of C2 (SM9EncodeDer's form is this and C2): EnType 0 or 1, C1 || C3
// (96 bytes) and C2's length. False with the reason for another EnType or a DER whose lengths need more than
// the four bytes its reader takes.
[[nodiscard]] bool SM9CiphertextDerPrefix(int enType, const std::uint8_t* c1c3, std::uint64_t c2Length, SM9Bytes& out,
                                          std::string& error);
// The PEM of an object. A private key needs its master public key; with a password it is written as an
// EncryptedPrivateKeyInfo with `iterations`, fresh salt and IV.
[[nodiscard]] bool SM9EncodePem(const SM9Material& material, const std::string* password, std::uint32_t iterations,
                                std::string& out, std::string& error);
// The DER of a private key as an EncryptedPrivateKeyInfo.
[[nodiscard]] bool SM9EncodeEncryptedDer(const SM9Material& material, const std::string& password,
                                         std::uint32_t iterations, SM9Bytes& out, std::string& error);

// Gives a private key the master public key `ppub` (its raw form, of `ppubKind`), checked against the one the
// key already carries and, for ks, against [ks]P1 or [ks]P2. `source` names where ppub came from in the
// messages ("--ppubs"). False with the reason otherwise.
[[nodiscard]] bool SM9AttachMasterPublic(SM9Material& material, SM9Kind ppubKind, const SM9Bytes& ppub,
                                         const SM9CurveParams_SW& params, std::string_view source, std::string& error);

// Ppub-e = [ks]P1 (64 bytes) and Ppub-s = [ks]P2 (128 bytes) of a raw ks; false when ks is not in [1, N - 1].
[[nodiscard]] bool SM9MasterPublicKeys(const SM9Bytes& ks, const SM9CurveParams_SW& params, SM9Bytes& ppube,
                                       SM9Bytes& ppubs);

// The system parameters after Setup (without its trace lines), or null when Setup fails.
struct SM9FormParametersDelete {
    void operator()(SM9CurveParams_SW* params) const;
};
using SM9FormParameters = std::unique_ptr<SM9CurveParams_SW, SM9FormParametersDelete>;
SM9FormParameters SM9FormatParameters();

} // namespace quorvane
