// SPDX-License-Identifier: Apache-2.0
#include "schemes/encryption.h"

#include <algorithm>
#include <vector>

#include "base/constant_time.h"
#include "base/declassify.h"
#include "base/error.h"
#include "base/wipe.h"
#include "core/fp12.h"
#include "core/text_form.h"
#include "objects/fixed_width.h"
#include "primitives/hmac_sm3.h"
#include "primitives/sm3.h"
#include "primitives/sm4.h"
#include "core/system_curve.h"
#include "schemes/secret_bytes.h"
#include "schemes/wipe_on_exit.h"

namespace quorvane {

namespace {

constexpr std::size_t kK2Bytes = 32;

// XORs `length` bytes of `in` with the key stream from `offset` into `out` (in == out allowed), a block of the
// stream at a time.
void XorKeyStream(SM9KeyStream& key, std::uint64_t offset, const std::uint8_t* in, std::size_t length,
                  std::uint8_t* out) {
    std::uint8_t block[kSM3DigestSize];
    while (length > 0) {
        const std::size_t n = std::min(length, sizeof block);
        key.Read(offset, block, n);
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = static_cast<std::uint8_t>(in[i] ^ block[i]);
        }
        in += n;
        out += n;
        offset += n;
        length -= n;
    }
    SecureWipe(block, sizeof block);
}

} // namespace

int SM9EncryptMessage(const SM9Context& ctx, const std::uint8_t* identity, const std::uint8_t* message,
                      const SM9CurveParams_SW& /*params*/, const SM9ProxyMPK_SW& mpk, int identityLength,
                      int messageLength, SM9ProxyCipher_SW& ciphertext, int mode, SM9IntegrityMac mac) {
    if (!SM9ValidBytes(identity, identityLength) || !SM9ValidBytes(message, messageLength) ||
        messageLength > kSM9LongestMessage) {
        return 0;
    }
    SM9SenderDraw draw;
    if (!SM9BeginEncryption(ctx, identity, identityLength, mpk, draw)) {
        return 0;
    }
    return SM9EncryptWithDraw(message, messageLength, mode, draw, ciphertext, mac);
}

bool SM9PrepareSending(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength,
                       const ECn& ppube, ECn& QB, Fp12& ge) {
    if (ppube.IsInfinity()) {
        return false;
    }
    QB = SM9IdentityPointG1(ctx, identity, identityLength, kSM9HidEncrypt, ppube);
    ctx.Trace("QB:", SM9Text(QB));
    return SM9SchemePairing(SM9System().P2, ppube, ge);
}

void SM9DrawPointAndKey(const SM9Context& ctx, const SM9Steps& steps, const SM9IdentityMultiples& QB,
                        const SM9PreparedGt& ge, const std::uint8_t* identity, std::size_t identityLength,
                        const char* label, ECn& C, SM9KeyStream& key) {
    Fr r = SM9DrawEphemeralScalar(ctx);
    SM9WipeOnExit<Fr> wipeR(r);
    C = QB.Multiply(r);
    // C is sent (C1 of the ciphertext, the encapsulation): public from here on, its trace line included.
    SM9Declassify(&C, sizeof C);
    steps.Trace(label, [&] { return SM9Text(C); });
    Fp12 w = ge.Pow(r);
    SM9WipeOnExit<Fp12> wipeW(w);
    SM9DerivePointPairingKey(C, w, identity, identityLength, key);
}

void SM9DrawPointAndKey(const SM9Context& ctx, const SM9Steps& steps, const SM9IdentityMultiples& QB,
                        const SM9PreparedGt& ge, const std::uint8_t* identity, std::size_t identityLength,
                        const char* label, ECn& C, SM9SecretBytes& key) {
    SM9KeyStream stream;
    SM9DrawPointAndKey(ctx, steps, QB, ge, identity, identityLength, label, C, stream);
    stream.Read(0, key.data(), key.size());
}

bool SM9ReceiveKey(const ECn& C, const SM9PreparedG2Key& de, const std::uint8_t* identity, std::size_t identityLength,
                   SM9KeyStream& key) {
    if (C.IsInfinity() || de.IsInfinity()) {
        return false;
    }
    Fp12 wPrime;
    SM9WipeOnExit<Fp12> wipeW(wPrime);
    if (!de.Pair(C, wPrime)) {
        return false;
    }
    SM9DerivePointPairingKey(C, wPrime, identity, identityLength, key);
    return true;
}

bool SM9ReceiveKey(const ECn& C, const SM9PreparedG2Key& de, const std::uint8_t* identity, std::size_t identityLength,
                   SM9SecretBytes& key) {
    SM9KeyStream stream;
    if (!SM9ReceiveKey(C, de, identity, identityLength, stream)) {
        return false;
    }
    stream.Read(0, key.data(), key.size());
    return true;
}

bool SM9BeginEncryption(const SM9Context& ctx, const std::uint8_t* identity, int identityLength,
                        const SM9ProxyMPK_SW& mpk, SM9SenderDraw& draw) {
    if (!SM9ValidBytes(identity, identityLength)) {
        return false;
    }
    const auto idLength = static_cast<std::size_t>(identityLength);
    ECn QB;
    Fp12 ge;
    if (!SM9PrepareSending(ctx, identity, idLength, mpk.ppube, QB, ge)) {
        return false;
    }
    draw = [&ctx, QB, ge, identity, idLength](ECn& C1, SM9KeyStream& K) {
        SM9DrawPointAndKey(ctx, SM9Steps(ctx, true), SM9IdentityMultiples(QB), SM9PreparedGt(ge), identity, idLength,
                           "C1:", C1, K);
    };
    return true;
}

int SM9EncryptWithDraw(const std::uint8_t* message, int messageLength, int mode, const SM9SenderDraw& draw,
                       SM9ProxyCipher_SW& ciphertext, SM9IntegrityMac mac) {
    if (!SM9ValidBytes(message, messageLength) || messageLength > kSM9LongestMessage) {
        return 0;
    }
    const auto m = static_cast<std::size_t>(messageLength);
    SM9EncryptionStream stream(m, mode, mac, draw);
    std::vector<std::uint8_t> c2(static_cast<std::size_t>(SM9CiphertextBodyLength(mode, m)));
    std::size_t written = stream.Update(message, m, c2.data());
    written += stream.Final(c2.data() + written, ciphertext.C3.data());

    ciphertext.C1 = stream.C1();
    ciphertext.C2.Set(static_cast<int>(written), c2.data());
    return 1;
}

int SM9DecryptMessage(const SM9Context& ctx, SM9ProxyDATA_SW& plaintext, const SM9CurveParams_SW& /*params*/,
                      const SM9ProxySK_SW& userKey, const std::uint8_t* identity, int identityLength,
                      const SM9ProxyCipher_SW& ciphertext, int mode, SM9IntegrityMac mac) {
    return SM9DecryptWithKey(ctx, plaintext, identity, identityLength, ciphertext, mode,
                             SM9DecryptionKey(userKey, ciphertext.C1, identity, identityLength), mac);
}

SM9ReceiverKey SM9DecryptionKey(const SM9ProxySK_SW& userKey, const ECn& C1, const std::uint8_t* identity,
                                int identityLength) {
    // K from C1 and w' = e(C1, de); C1 = O is refused (such a ciphertext was made by no one who knew r).
    return [&userKey, C1, identity, identityLength](SM9KeyStream& K) {
        return identityLength >= 0 && SM9ReceiveKey(C1, SM9PreparedG2Key(userKey.de03), identity,
                                                    static_cast<std::size_t>(identityLength), K);
    };
}

int SM9DecryptWithKey(const SM9Context& ctx, SM9ProxyDATA_SW& plaintext, const std::uint8_t* identity,
                      int identityLength, const SM9ProxyCipher_SW& ciphertext, int mode, const SM9ReceiverKey& receive,
                      SM9IntegrityMac mac) {
    const int c2Length = ciphertext.C2.Length();
    const std::uint8_t* c2 = ciphertext.C2.Bytes();
    if (!SM9ValidBytes(identity, identityLength) || !SM9ValidBytes(c2, c2Length) || c2Length > kSM9LongestC2) {
        return 0;
    }
    const auto c = static_cast<std::size_t>(c2Length);
    SM9DecryptionStream stream;
    if (!stream.Start(c, mode, mac, receive)) {
        return 0;
    }
    // The plaintext stays in wiped memory of its own until C3 has matched.
    SM9SecretBytes message(c + kSM4BlockSize);
    std::size_t m = stream.Update(c2, c, message.data());
    std::size_t rest = 0;
    if (!stream.Final(ctx, ciphertext.C3.data(), message.data() + m, &rest)) {
        return 0;
    }
    plaintext.bytes.Set(static_cast<int>(m + rest), message.data());
    return 1;
}

SM9IntegrityStream::SM9IntegrityStream(SM9IntegrityMac mac, const std::uint8_t k2[32]) : m_mac(mac) {
    std::copy(k2, k2 + kK2Bytes, m_k2);
    if (mac == SM9IntegrityMac::HmacSM3) {
        if (HmacSM3Init(&m_hmac, m_k2, kK2Bytes) != 0) {
            throw SM9Failure("HMAC-SM3 of C2 failed");
        }
    } else {
        SM3Init(&m_sm3);
    }
}

SM9IntegrityStream::~SM9IntegrityStream() {
    SecureWipe(m_k2, sizeof m_k2);
    SecureWipe(&m_sm3, sizeof m_sm3);
    SecureWipe(&m_hmac, sizeof m_hmac);
}

void SM9IntegrityStream::Update(const std::uint8_t* c2, std::size_t length) {
    if (m_mac == SM9IntegrityMac::HmacSM3) {
        HmacSM3Update(&m_hmac, c2, length);
    } else {
        SM3UpdateLong(&m_sm3, c2, length);
    }
}

void SM9IntegrityStream::Final(std::uint8_t c3[32]) {
    // C3 = HMAC-SM3(K2, C2), or SM3(C2 || K2) with K2 absorbed after the last piece of C2.
    if (m_mac == SM9IntegrityMac::HmacSM3) {
        HmacSM3Final(&m_hmac, c3);
    } else {
        SM3Update(&m_sm3, m_k2, kK2Bytes);
        SM3Final(&m_sm3, c3);
    }
}

SM9CipherStreamState::~SM9CipherStreamState() {
    SecureWipe(m_k1, sizeof m_k1);
    SecureWipe(&m_sm4, sizeof m_sm4);
    SecureWipe(m_pending, sizeof m_pending);
}

void SM9CipherStreamState::TakeKeys(SM9IntegrityMac mac, bool decrypting) {
    std::uint8_t k2[kK2Bytes];
    m_key.Read(K1Length(), k2, sizeof k2);
    m_integrity.emplace(mac, k2);
    SecureWipe(k2, sizeof k2);
    if (m_blockMode) {
        m_key.Read(0, m_k1, sizeof m_k1);
        if (decrypting) {
            SM4SetDecryptKey(&m_sm4, m_k1);
        } else {
            SM4SetEncryptKey(&m_sm4, m_k1);
        }
    }
}

SM9EncryptionStream::SM9EncryptionStream(std::uint64_t messageLength, int mode, SM9IntegrityMac mac,
                                         const SM9SenderDraw& draw) {
    if (messageLength > kSM9StreamLongestMessage) {
        throw SM9Failure("message too long");
    }
    m_length = messageLength;
    m_blockMode = mode != kSM9KeyStreamMode;
    // GM/T 0044-2016 draws a new r when K1 is all zero (C2 would be M itself in key-stream mode). An empty
    // K1 (an empty message in key-stream mode) cannot be anything else, so it is not redrawn.
    for (;;) {
        draw(m_c1, m_key);
        if (K1Length() == 0 || !m_key.AllZero(K1Length())) {
            break;
        }
    }
    TakeKeys(mac, false);
}

std::size_t SM9EncryptionStream::UpdateLength(std::size_t length) const {
    return m_blockMode ? (m_pendingLength + length) / kSM4BlockSize * kSM4BlockSize : length;
}

std::size_t SM9EncryptionStream::Update(const std::uint8_t* in, std::size_t length, std::uint8_t* out) {
    if (length > Remaining()) {
        throw SM9Failure("more message than announced");
    }
    std::size_t written = 0;
    if (!m_blockMode) {
        XorKeyStream(m_key, m_done, in, length, out);
        written = length;
    } else {
        std::size_t left = length;
        if (m_pendingLength > 0) {
            const std::size_t take = std::min(kSM4BlockSize - m_pendingLength, left);
            std::copy(in, in + take, m_pending + m_pendingLength);
            m_pendingLength += take;
            in += take;
            left -= take;
            if (m_pendingLength == kSM4BlockSize) {
                (void)SM4CryptECB(&m_sm4, kSM4BlockSize, m_pending, out);
                written = kSM4BlockSize;
                m_pendingLength = 0;
            }
        }
        const std::size_t whole = left / kSM4BlockSize * kSM4BlockSize;
        if (whole > 0) {
            (void)SM4CryptECB(&m_sm4, whole, in, out + written);
            written += whole;
        }
        std::copy(in + whole, in + left, m_pending + m_pendingLength);
        m_pendingLength += left - whole;
    }
    m_integrity->Update(out, written);
    m_done += length;
    return written;
}

std::size_t SM9EncryptionStream::Final(std::uint8_t* out, std::uint8_t c3[32]) {
    if (Remaining() != 0) {
        throw SM9Failure("less message than announced");
    }
    std::size_t written = 0;
    if (m_blockMode) {
        // The last block: what is left of the message and 1 to 16 bytes of the pad count.
        if (SM4EncryptPadded(m_k1, m_pending, m_pendingLength, out) != 0) {
            throw SM9Failure("SM4 of the last block failed");
        }
        written = kSM4BlockSize;
        m_integrity->Update(out, written);
    }
    m_integrity->Final(c3);
    return written;
}

bool SM9DecryptionStream::Start(std::uint64_t c2Length, int mode, SM9IntegrityMac mac, const SM9ReceiverKey& receive) {
    if (c2Length > kSM9StreamLongestMessage + kSM4BlockSize) {
        return false;
    }
    m_length = c2Length;
    m_blockMode = mode != kSM9KeyStreamMode;
    if (!receive(m_key)) {
        return false;
    }
    TakeKeys(mac, true);
    return true;
}

std::size_t SM9DecryptionStream::UpdateLength(std::size_t length) const {
    if (!m_blockMode) {
        return length;
    }
    if (length == 0) {
        return 0;
    }
    // Everything but the last 1 to 16 bytes, which may be the last block.
    const std::size_t total = m_pendingLength + length;
    return total - ((total - 1) % kSM4BlockSize + 1);
}

std::size_t SM9DecryptionStream::Update(const std::uint8_t* in, std::size_t length, std::uint8_t* out) {
    if (length > Remaining()) {
        throw SM9Failure("more ciphertext than announced");
    }
    m_integrity->Update(in, length);
    std::size_t written = 0;
    if (!m_blockMode) {
        XorKeyStream(m_key, m_done, in, length, out);
        written = length;
    } else {
        std::size_t left = length;
        while (left > 0) {
            if (m_pendingLength == kSM4BlockSize) {
                (void)SM4CryptECB(&m_sm4, kSM4BlockSize, m_pending, out + written);
                written += kSM4BlockSize;
                m_pendingLength = 0;
            }
            if (m_pendingLength == 0 && left > kSM4BlockSize) {
                const std::size_t whole = (left - 1) / kSM4BlockSize * kSM4BlockSize;
                (void)SM4CryptECB(&m_sm4, whole, in, out + written);
                written += whole;
                in += whole;
                left -= whole;
            }
            const std::size_t take = std::min(kSM4BlockSize - m_pendingLength, left);
            std::copy(in, in + take, m_pending + m_pendingLength);
            m_pendingLength += take;
            in += take;
            left -= take;
        }
    }
    m_done += length;
    return written;
}

bool SM9DecryptionStream::Final(const SM9Context& ctx, const std::uint8_t c3[32], std::uint8_t* out,
                                std::size_t* outLength) {
    *outLength = 0;
    if (Remaining() != 0) {
        throw SM9Failure("less ciphertext than announced");
    }
    std::uint8_t u[kSM3DigestSize];
    m_integrity->Final(u);
    // Whether u matches C3 is the decryption's status: public.
    if (!SM9Public(SM9ConstantTimeEqual(u, c3, sizeof u))) {
        // A u that differs from C3 is never traced: it is SM3(C2 || K2) (or its HMAC-SM3), the very C3 that this
        // C2 needs, and would turn the trace into a forger's oracle.
        SecureWipe(u, sizeof u);
        return false;
    }
    // u equals C3 here, a value the caller already holds.
    SM9Declassify(u, sizeof u);
    ctx.Trace("u:", SM9Text(Big::FromBytes(u, sizeof u)));
    if (!m_blockMode) {
        return true;
    }
    // Outside the limits of block-mode decryption (C2 empty or not whole blocks, a last byte outside 1..16)
    // there is no message: the ciphertext fails like one with a wrong integrity value.
    std::uint8_t last[kSM4BlockSize];
    std::size_t m = 0;
    // After C3 matched, the padding gives the message's length, the output's: public.
    if (m_pendingLength != kSM4BlockSize ||
        SM9Public(SM4DecryptPadded(m_k1, m_pending, kSM4BlockSize, last, &m)) != 0) {
        return false;
    }
    SM9Declassify(&m, sizeof m);
    std::copy(last, last + m, out);
    SecureWipe(last, sizeof last);
    *outLength = m;
    return true;
}

} // namespace quorvane
