// SPDX-License-Identifier: Apache-2.0
#pragma once
// SM9 public-key encryption of GM/T 0044-2016 (part 4) to an identity under the
// encryption master public key Ppub-e, in two modes:
//   key-stream mode (mode 0):        C2 = M xor K1, K1 as long as M;
//   block-cipher mode (other modes): C2 = SM4-ECB of M padded with 1 to 16 bytes of the pad count,
//                                    under a 16-byte K1.
// The ciphertext is (C1, C3, C2) with C3 = SM3(C2 || K2). Some other toolkits compute C3 = HMAC-SM3(K2, C2)
// instead (the HMAC-SM3 integrity profile); `mac` selects it, for interoperation only.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "objects/curve_params.h"
#include "objects/fixed_width.h"
#include "objects/sm9_objects.h"
#include "primitives/hmac_sm3.h"
#include "primitives/sm3.h"
#include "primitives/sm4.h"
#include "schemes/scheme_steps.h"
#include "schemes/secret_bytes.h"

namespace quorvane {

constexpr int kSM9KeyStreamMode = 0;
constexpr int kSM9BlockCipherMode = 1;

// The fixed part of a ciphertext, C1 || C3, the longest C2 of the one-shot forms (the whole ciphertext still fits
// an int length, and so does K1 || K2 of the key derivation), and their longest message, whose C2 in any mode
// (the message and at most 16 bytes of padding) is no longer.
constexpr int kSM9CiphertextFixedBytes = kSM9G1Bytes + kSM9Big32Bytes;
constexpr int kSM9LongestC2 = INT_MAX - kSM9CiphertextFixedBytes;
constexpr int kSM9LongestMessage = kSM9LongestC2 - 16;

// How C3 is computed: the standard's SM3(C2 || K2), or HMAC-SM3 with K2 as its key.
enum class SM9IntegrityMac { SM3, HmacSM3 };

// Encrypts `message` to `identity`, filling `ciphertext`. 1 on success; 0 when Ppub-e is the point at
// infinity or a length is negative or too large.
[[nodiscard]] int SM9EncryptMessage(const SM9Context& ctx, const std::uint8_t* identity, const std::uint8_t* message,
                                    const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk, int identityLength,
                                    int messageLength, SM9ProxyCipher_SW& ciphertext, int mode,
                                    SM9IntegrityMac mac = SM9IntegrityMac::SM3);

// Decrypts `ciphertext` with the encryption key de (hid 03) of `userKey`. 1 when the integrity value
// matches and the message has been stored in `plaintext`; 0 otherwise (C1 or de at infinity, integrity mismatch,
// a block-mode C2 outside its limits), leaving `plaintext` unchanged. Traces "u:" only when u matches C3.
[[nodiscard]] int SM9DecryptMessage(const SM9Context& ctx, SM9ProxyDATA_SW& plaintext, const SM9CurveParams_SW& params,
                                    const SM9ProxySK_SW& userKey, const std::uint8_t* identity, int identityLength,
                                    const SM9ProxyCipher_SW& ciphertext, int mode,
                                    SM9IntegrityMac mac = SM9IntegrityMac::SM3);

// The two sides of encryption and key encapsulation over prepared inputs (scheme_steps.h): QB = [H1(ID || 03,
// N)]P1 + Ppub-e and ge = e(Ppub-e, P2) for the sending side, the private key de for the receiving side. The
// per-call forms prepare them from their inputs, the engine from its tables (schemes/engine.h).

// The sending side's preparation of the per-call forms: QB (written as "QB:") and ge. False when Ppub-e is the
// point at infinity (w would be 1 and anyone could derive the key from C and the identity) or the pairing fails.
[[nodiscard]] bool SM9PrepareSending(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength,
                                     const ECn& ppube, ECn& QB, Fp12& ge);
// One draw of the sending side: r in [1, N - 1] from the context's source, C = [r]QB (written under `label` when
// `steps` is on), then the key (bytes or a key stream) from C, ge^r and ID. r and ge^r are wiped.
void SM9DrawPointAndKey(const SM9Context& ctx, const SM9Steps& steps, const SM9IdentityMultiples& QB,
                        const SM9PreparedGt& ge, const std::uint8_t* identity, std::size_t identityLength,
                        const char* label, ECn& C, SM9KeyStream& key);
void SM9DrawPointAndKey(const SM9Context& ctx, const SM9Steps& steps, const SM9IdentityMultiples& QB,
                        const SM9PreparedGt& ge, const std::uint8_t* identity, std::size_t identityLength,
                        const char* label, ECn& C, SM9SecretBytes& key);
// The receiving side: refuses C at infinity (w' would be 1 whatever the private key, so anyone would know the
// key) and de at infinity (w' = 1 again), computes w' = e(C, de) and derives the key (bytes or a key stream)
// from C, w' and ID. w' is wiped. False when refused or when the pairing fails; the key is then unchanged.
[[nodiscard]] bool SM9ReceiveKey(const ECn& C, const SM9PreparedG2Key& de, const std::uint8_t* identity,
                                 std::size_t identityLength, SM9KeyStream& key);
[[nodiscard]] bool SM9ReceiveKey(const ECn& C, const SM9PreparedG2Key& de, const std::uint8_t* identity,
                                 std::size_t identityLength, SM9SecretBytes& key);

// The body of encryption and decryption around the two sides' keys.
// One draw of the sending side: a fresh r, C1 = [r]QB and the key stream K from C1, g^r and ID.
using SM9SenderDraw = std::function<void(ECn& C1, SM9KeyStream& K)>;
// Encrypts `message` with C1 and K from `draw`, drawn again while K1 is all zero. As SM9EncryptMessage after
// its key source.
[[nodiscard]] int SM9EncryptWithDraw(const std::uint8_t* message, int messageLength, int mode,
                                     const SM9SenderDraw& draw, SM9ProxyCipher_SW& ciphertext,
                                     SM9IntegrityMac mac = SM9IntegrityMac::SM3);
// The receiving side's key stream K from C1, w' = e(C1, de) and ID; false when refused.
using SM9ReceiverKey = std::function<bool(SM9KeyStream& K)>;
// Decrypts `ciphertext` with K from `receive`. As SM9DecryptMessage after its key source.
[[nodiscard]] int SM9DecryptWithKey(const SM9Context& ctx, SM9ProxyDATA_SW& plaintext, const std::uint8_t* identity,
                                    int identityLength, const SM9ProxyCipher_SW& ciphertext, int mode,
                                    const SM9ReceiverKey& receive, SM9IntegrityMac mac = SM9IntegrityMac::SM3);

// The key sources of SM9EncryptMessage and SM9DecryptMessage, for the streams over the same keys. The sending
// side's start (QB and g = e(Ppub-e, P2), SM9BeginSending) and its draws, which refer to ctx, identity and
// nothing else of the caller's; false when refused. The receiving side's key from C1 and the de03 of `userKey`,
// which `userKey` must outlive.
[[nodiscard]] bool SM9BeginEncryption(const SM9Context& ctx, const std::uint8_t* identity, int identityLength,
                                      const SM9ProxyMPK_SW& mpk, SM9SenderDraw& draw);
SM9ReceiverKey SM9DecryptionKey(const SM9ProxySK_SW& userKey, const ECn& C1, const std::uint8_t* identity,
                                int identityLength);

// The longest message of the streams: K1 || K2 within the key stream, rounded down to whole SM4 blocks.
constexpr std::uint64_t kSM9StreamLongestMessage = (kSM9KeyStreamLongest - 32) / 16 * 16;

// The length of C2 for a message of m bytes: m in the key-stream mode, and in every other mode the message
// padded to whole SM4 blocks by 1 to 16 bytes.
constexpr std::uint64_t SM9CiphertextBodyLength(int mode, std::uint64_t m) {
    return mode == kSM9KeyStreamMode ? m : m + (16 - m % 16);
}

// C3 as C2 goes by: SM3(C2 || K2), or HMAC-SM3(K2, C2).
class SM9IntegrityStream {
public:
    SM9IntegrityStream(SM9IntegrityMac mac, const std::uint8_t k2[32]);
    ~SM9IntegrityStream();
    SM9IntegrityStream(const SM9IntegrityStream&) = delete;
    SM9IntegrityStream& operator=(const SM9IntegrityStream&) = delete;
    void Update(const std::uint8_t* c2, std::size_t length);
    void Final(std::uint8_t c3[32]);

private:
    SM9IntegrityMac m_mac;
    std::uint8_t m_k2[32];
    SM3Context m_sm3{};
    HmacSM3Context m_hmac{};
};

// What both directions hold: the key stream K, and for the SM4 mode the SM4 key K1 and the bytes of a block not
// yet complete; C3's computation; the total length and what has gone through. Wiped when released.
class SM9CipherStreamState {
public:
    std::uint64_t Remaining() const { return m_length - m_done; }
    // Room for the bytes that Final writes: 16 in the SM4 mode, none in the key-stream mode.
    std::size_t FinalRoom() const { return m_blockMode ? kSM4BlockSize : 0; }

protected:
    SM9CipherStreamState() = default;
    ~SM9CipherStreamState();
    SM9CipherStreamState(const SM9CipherStreamState&) = delete;
    SM9CipherStreamState& operator=(const SM9CipherStreamState&) = delete;

    // After K is drawn or received: K2 (the 32 bytes after K1) for C3 and, in the SM4 mode, the SM4 key schedule
    // of K1 for encryption or for decryption.
    void TakeKeys(SM9IntegrityMac mac, bool decrypting);
    // K1's length: the message's in the key-stream mode, 16 bytes in the SM4 mode.
    std::uint64_t K1Length() const { return m_blockMode ? kSM4KeySize : m_length; }

    std::uint64_t m_length = 0;
    std::uint64_t m_done = 0;
    bool m_blockMode = false;
    SM9KeyStream m_key;
    std::uint8_t m_k1[16] = {};
    SM4Context m_sm4{};
    std::uint8_t m_pending[16] = {};
    std::size_t m_pendingLength = 0;
    std::optional<SM9IntegrityStream> m_integrity;
};

// Encryption of a message given in pieces: the body of SM9EncryptWithDraw. C2 goes out as it is made; C3
// follows the last piece. In the SM4 mode a piece's last incomplete block waits for the next piece.
class SM9EncryptionStream : public SM9CipherStreamState {
public:
    // Draws C1 and K for a message of `messageLength` bytes (at most kSM9StreamLongestMessage), again while
    // K1 is all zero.
    SM9EncryptionStream(std::uint64_t messageLength, int mode, SM9IntegrityMac mac, const SM9SenderDraw& draw);

    const ECn& C1() const { return m_c1; }
    // The bytes of C2 that Update(length) writes.
    std::size_t UpdateLength(std::size_t length) const;
    // Encrypts `length` bytes (at most what is left of the message), writing UpdateLength(length) bytes.
    std::size_t Update(const std::uint8_t* in, std::size_t length, std::uint8_t* out);
    // The rest of C2 (FinalRoom() bytes) and C3, after the whole message.
    std::size_t Final(std::uint8_t* out, std::uint8_t c3[32]);

private:
    ECn m_c1;
};

// Decryption of a C2 given in pieces: the body of SM9DecryptWithKey. The plaintext that Update writes is not
// authenticated until Final returns true. In the SM4 mode the last complete block waits for Final, which takes
// its padding off.
class SM9DecryptionStream : public SM9CipherStreamState {
public:
    SM9DecryptionStream() = default;

    // K from `receive` for a C2 of `c2Length` bytes (at most kSM9StreamLongestMessage + 16); false when refused.
    [[nodiscard]] bool Start(std::uint64_t c2Length, int mode, SM9IntegrityMac mac, const SM9ReceiverKey& receive);
    std::size_t UpdateLength(std::size_t length) const;
    // Decrypts `length` bytes of C2 (at most what is left), writing UpdateLength(length) bytes.
    std::size_t Update(const std::uint8_t* in, std::size_t length, std::uint8_t* out);
    // After the whole C2: true when C3 matches (traced as "u:") and, in the SM4 mode, the last block holds a
    // sound padding; then the rest of the plaintext (0 to 15 bytes of FinalRoom(), none in the key-stream mode) is in out,
    // *outLength bytes. False otherwise, writing nothing.
    [[nodiscard]] bool Final(const SM9Context& ctx, const std::uint8_t c3[32], std::uint8_t* out,
                             std::size_t* outLength);

};

} // namespace quorvane
