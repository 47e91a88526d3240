// SPDX-License-Identifier: Apache-2.0
#include "entry_frame.h"

#include <algorithm>

#include "base/declassify.h"
#include "base/wipe.h"
#include "core/scalar.h"
#include "objects/fixed_width.h"
#include "primitives/sm4.h"
#include "quorvane/sm9_api_profiles.h"
#include "schemes/encryption.h"
#include "schemes/key_exchange.h"

namespace quorvane {

__attribute__((noinline)) void SM9WipeStackBelow() {
    unsigned char area[kSM9StackWipeBytes];
    SecureWipe(area, sizeof area);
    // The area is used, so that the wipe is not dropped with it.
    asm volatile("" : : "r"(area) : "memory");
}

std::unique_ptr<SM9CurveParams_SW> SM9SetUpParameters(const SM9Context& ctx) {
    auto params = std::make_unique<SM9CurveParams_SW>();
    params->type = SM9_TYPE_CURVE_PARAMS;
    if (params->Setup(ctx) != 1) {
        return nullptr;
    }
    return params;
}

bool SM9DecodeInputG1(const unsigned char* in, ECn& point) {
    if (in == nullptr) {
        return true;
    }
    return DecodeG1(in, point);
}

bool SM9DecodeInputG2(const unsigned char* in, ECn2& point) {
    if (in == nullptr) {
        return true;
    }
    return DecodeG2(in, point);
}

bool SM9DecodeKeyG1(const unsigned char* in, ECn& point) {
    return SM9DecodeInputG1(in, point) && !point.IsInfinity();
}

bool SM9DecodeKeyG2(const unsigned char* in, ECn2& point) {
    return SM9DecodeInputG2(in, point) && !point.IsInfinity();
}

Big SM9DecodeInputBig32(const unsigned char* in) {
    if (in == nullptr) {
        return Big();
    }
    return DecodeBig32(in);
}

bool SM9DecodeInputScalar32(const unsigned char* in, Fr& k) {
    return in != nullptr && SM9Public(SM9ScalarFromBytes(in, kSM9Big32Bytes, k)) != 0;
}

bool SM9UsableBytes(const unsigned char* data, int length) {
    return length >= 0 && (data != nullptr || length == 0);
}

bool SM9TakeOutputLength(int* length, int required) {
    if (length == nullptr) {
        return false;
    }
    const bool fits = *length >= required;
    *length = required;
    return fits;
}

bool SM9IntegrityMacOf(int mac, SM9IntegrityMac& out) {
    if (mac != SM9_MAC_SM3 && mac != SM9_MAC_HMAC_SM3) {
        return false;
    }
    out = mac == SM9_MAC_SM3 ? SM9IntegrityMac::SM3 : SM9IntegrityMac::HmacSM3;
    return true;
}

void SM9CopyOut(unsigned char* out, const std::uint8_t* bytes, int count) {
    if (out != nullptr && count > 0) {
        std::copy(bytes, bytes + count, out);
    }
}

int SM9WriteUserKeys(const SM9ProxySK_SW& keys, unsigned char* ds, int* dsLen, unsigned char* de02, int* de02Len,
                     unsigned char* de03, int* de03Len) {
    if (SM9TakeOutputLength(dsLen, kSM9G1Bytes) && ds != nullptr) {
        EncodeG1(keys.ds, ds);
    }
    if (SM9TakeOutputLength(de02Len, kSM9G2Bytes) && de02 != nullptr) {
        EncodeG2(keys.de02, de02);
    }
    if (SM9TakeOutputLength(de03Len, kSM9G2Bytes) && de03 != nullptr) {
        EncodeG2(keys.de03, de03);
    }
    return SM9_OK;
}

int SM9WriteWrappedKey(const SM9ProxyDATA_SW& key, const SM9ProxyWRAP_SW& encapsulation, unsigned char* out,
                       int* outLen, unsigned char* enc, int* encLen) {
    const int length = key.bytes.Length();
    const bool keyFits = SM9TakeOutputLength(outLen, length);
    const bool encFits = SM9TakeOutputLength(encLen, kSM9G1Bytes);
    if (!keyFits || !encFits) {
        return SM9_BUFFER_TOO_SMALL;
    }
    SM9CopyOut(out, key.bytes.Bytes(), length);
    if (enc != nullptr) {
        EncodeG1(encapsulation.point, enc);
    }
    return SM9_OK;
}

bool SM9ExchangeOutputsHaveRoom(int klen, int* skLen, int* s82Len, int* s83Len) {
    const bool keyRoom = skLen != nullptr && *skLen >= klen;
    const bool room82 = s82Len != nullptr && *s82Len >= kSM9ConfirmationBytes;
    const bool room83 = s83Len != nullptr && *s83Len >= kSM9ConfirmationBytes;
    if (keyRoom && room82 && room83) {
        return true;
    }
    (void)SM9TakeOutputLength(skLen, klen);
    (void)SM9TakeOutputLength(s82Len, kSM9ConfirmationBytes);
    (void)SM9TakeOutputLength(s83Len, kSM9ConfirmationBytes);
    return false;
}

int SM9WriteExchangeOutputs(const SM9ProxyDATA_SW& key, const SM9ProxyDATA_SW& confirmation82,
                            const SM9ProxyDATA_SW& confirmation83, unsigned char* sk, int* skLen, unsigned char* s82,
                            int* s82Len, unsigned char* s83, int* s83Len) {
    const int keyLength = key.bytes.Length();
    const int length82 = confirmation82.bytes.Length();
    const int length83 = confirmation83.bytes.Length();
    const bool keyFits = SM9TakeOutputLength(skLen, keyLength);
    const bool fits82 = SM9TakeOutputLength(s82Len, length82);
    const bool fits83 = SM9TakeOutputLength(s83Len, length83);
    if (!keyFits || !fits82 || !fits83) {
        return SM9_BUFFER_TOO_SMALL;
    }
    SM9CopyOut(sk, key.bytes.Bytes(), keyLength);
    SM9CopyOut(s82, confirmation82.bytes.Bytes(), length82);
    SM9CopyOut(s83, confirmation83.bytes.Bytes(), length83);
    return SM9_OK;
}

bool SM9DecodeSignature(const unsigned char* sig, SM9ProxySGN_SW& signature) {
    if (sig == nullptr) {
        return true;
    }
    signature.h = DecodeBig32(sig);
    return SM9DecodeInputG1(sig + kSM9Big32Bytes, signature.S);
}

bool SM9DecodeCiphertext(const unsigned char* ct, int ctLen, SM9ProxyCipher_SW& ciphertext) {
    if (!SM9DecodeInputG1(ct, ciphertext.C1)) {
        return false;
    }
    std::copy(ct + kSM9G1Bytes, ct + kSM9G1Bytes + ciphertext.C3.size(), ciphertext.C3.begin());
    ciphertext.C2.Set(ctLen - kSM9CiphertextFixedBytes, ct + kSM9CiphertextFixedBytes);
    return true;
}

int SM9WriteSignature(const SM9ProxySGN_SW& signature, unsigned char* sig, int* sigLen) {
    if (!SM9TakeOutputLength(sigLen, kSM9SignatureBytes)) {
        return SM9_BUFFER_TOO_SMALL;
    }
    if (sig != nullptr) {
        EncodeBig32(signature.h, sig);
        EncodeG1(signature.S, sig + kSM9Big32Bytes);
    }
    return SM9_OK;
}

bool SM9CiphertextHasRoom(int mode, int msgLen, int* ctLen) {
    const int required =
        kSM9CiphertextFixedBytes + static_cast<int>(SM9CiphertextBodyLength(mode, static_cast<std::uint64_t>(msgLen)));
    if (ctLen != nullptr && *ctLen >= required) {
        return true;
    }
    (void)SM9TakeOutputLength(ctLen, required);
    return false;
}

int SM9WriteCiphertext(const SM9ProxyCipher_SW& ciphertext, unsigned char* ct, int* ctLen) {
    const int c2Length = ciphertext.C2.Length();
    if (!SM9TakeOutputLength(ctLen, kSM9CiphertextFixedBytes + c2Length)) {
        return SM9_BUFFER_TOO_SMALL;
    }
    if (ct != nullptr) {
        EncodeG1(ciphertext.C1, ct);
        std::copy(ciphertext.C3.begin(), ciphertext.C3.end(), ct + kSM9G1Bytes);
        SM9CopyOut(ct + kSM9CiphertextFixedBytes, ciphertext.C2.Bytes(), c2Length);
    }
    return SM9_OK;
}

int SM9WriteBytes(const SM9ProxyDATA_SW& data, unsigned char* out, int* outLen) {
    const int length = data.bytes.Length();
    if (!SM9TakeOutputLength(outLen, length)) {
        return SM9_BUFFER_TOO_SMALL;
    }
    SM9CopyOut(out, data.bytes.Bytes(), length);
    return SM9_OK;
}

} // namespace quorvane
