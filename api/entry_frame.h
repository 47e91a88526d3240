// SPDX-License-Identifier: Apache-2.0
#pragma once
// The common frame of the ten entry points:
//   1. read the process-wide setting the operation depends on;
//   2. create the system parameters and run Setup (-1 when it fails);
//   3. decode the caller's bytes into fresh input objects (2 when an input cannot be decoded);
//   4. run the builder (-1 when the scheme fails);
//   5. write the outputs under the length protocol;
//   6. release every object (owned by unique_ptr, so also on every early return and on an exception).
// SM9RunEntryPoint wraps the whole of it so that no exception (SM9Failure, std::bad_alloc or any other)
// leaves an entry point: it becomes status -1.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/fr.h"
#include "objects/curve_params.h"
#include "objects/fixed_width.h"
#include "objects/sm9_objects.h"
#include "quorvane/sm9_api.h"
#include "schemes/encryption.h"

namespace quorvane {

// Wipes the stack below the caller's frame, where the frames of the call just made lay. The arithmetic keeps
// limbs in temporaries that no object wipes (the factors of a pairing value, the powers of an exponentiation),
// and an entry point's frames run about 14 KB deep; the wipe covers kSM9StackWipeBytes.
constexpr std::size_t kSM9StackWipeBytes = 64 * 1024;
void SM9WipeStackBelow();

// Runs `body` in a frame of its own, below the entry point's, and turns any exception into SM9_FAILED.
template <typename Body> __attribute__((noinline)) int SM9RunBody(Body& body) noexcept {
    try {
        return body();
    } catch (...) {
        return SM9_FAILED;
    }
}

// Runs `body` (which returns a status) and turns any exception into SM9_FAILED; then wipes the stack that the
// body used. The body is kept out of the entry point's own frame, so that the wipe reaches all of its locals
// (the encodings of the keys it writes out among them).
template <typename Body> int SM9RunEntryPoint(Body&& body) noexcept {
    const int status = SM9RunBody(body);
    SM9WipeStackBelow();
    return status;
}

// Step 2: fresh parameters after a successful Setup, or null when Setup fails.
std::unique_ptr<SM9CurveParams_SW> SM9SetUpParameters(const SM9Context& ctx);

// Step 3, fixed-width inputs. A null pointer leaves the value as constructed (zero, the point at infinity)
// and succeeds; 64 or 128 zero bytes are the point at infinity. A point that is not on its curve (the twist
// for G2) fails: the entry point then returns SM9_BAD_INPUT instead of running on the point at infinity.
[[nodiscard]] bool SM9DecodeInputG1(const unsigned char* in, ECn& point);
[[nodiscard]] bool SM9DecodeInputG2(const unsigned char* in, ECn2& point);
Big SM9DecodeInputBig32(const unsigned char* in);
// A secret scalar of 32 bytes (a master private key, an ephemeral r), read into Fr on the fixed limbs: false
// when it is not in [1, N - 1] (a null pointer is 0), which is public, the operation ending with its status.
[[nodiscard]] bool SM9DecodeInputScalar32(const unsigned char* in, Fr& k);

// Step 3 for a key that the operation computes with (a user private key, or a master public key where the
// operation uses it): decoded as above, and refused as well when it is the point at infinity (all zero bytes
// or a null pointer), which would make the result follow from public values alone.
[[nodiscard]] bool SM9DecodeKeyG1(const unsigned char* in, ECn& point);
[[nodiscard]] bool SM9DecodeKeyG2(const unsigned char* in, ECn2& point);

// Step 3, byte strings with a length: usable when the length is not negative and the bytes are there to be
// read (a null pointer only with length 0).
[[nodiscard]] bool SM9UsableBytes(const unsigned char* data, int length);

// Step 5 for one output: sets *length to `required` and tells whether the incoming capacity was enough.
// A null length pointer has no capacity.
[[nodiscard]] bool SM9TakeOutputLength(int* length, int required);

// Writes `count` bytes into an output buffer (nothing into a null one).
void SM9CopyOut(unsigned char* out, const std::uint8_t* bytes, int count);

// The C3 computation argument (SM9_MAC_SM3 or SM9_MAC_HMAC_SM3 of sm9_api_profiles.h) as the scheme's choice;
// false for another value.
[[nodiscard]] bool SM9IntegrityMacOf(int mac, SM9IntegrityMac& out);

// The byte form of a signature h || S (that of a ciphertext, C1 || C3 || C2, and the longest message are the
// scheme's, schemes/encryption.h).
constexpr int kSM9SignatureBytes = kSM9Big32Bytes + kSM9G1Bytes;

// Step 3 for a signature: a null one leaves h = 0 and S at infinity; S off its curve fails.
[[nodiscard]] bool SM9DecodeSignature(const unsigned char* sig, SM9ProxySGN_SW& signature);
// Step 3 for a ciphertext of ctLen >= kSM9CiphertextFixedBytes bytes; C1 off its curve fails.
[[nodiscard]] bool SM9DecodeCiphertext(const unsigned char* ct, int ctLen, SM9ProxyCipher_SW& ciphertext);

// Step 5 of the operations that both the entry points and the engine's run:
// a signature;
int SM9WriteSignature(const SM9ProxySGN_SW& signature, unsigned char* sig, int* sigLen);
// the room for the ciphertext of a message of msgLen bytes in `mode` (its length follows from those alone),
// checked before anything is derived (false, with *ctLen set, when the buffer is too small or the call a
// size query), and the ciphertext written afterwards;
[[nodiscard]] bool SM9CiphertextHasRoom(int mode, int msgLen, int* ctLen);
int SM9WriteCiphertext(const SM9ProxyCipher_SW& ciphertext, unsigned char* ct, int* ctLen);
// bytes of a result (a decrypted message, an unwrapped key);
int SM9WriteBytes(const SM9ProxyDATA_SW& data, unsigned char* out, int* outLen);
// the three user keys; a buffer that is too small is skipped (the operation never returns 1);
int SM9WriteUserKeys(const SM9ProxySK_SW& keys, unsigned char* ds, int* dsLen, unsigned char* de02, int* de02Len,
                     unsigned char* de03, int* de03Len);
// the wrapped key and its encapsulation C;
int SM9WriteWrappedKey(const SM9ProxyDATA_SW& key, const SM9ProxyWRAP_SW& encapsulation, unsigned char* out,
                       int* outLen, unsigned char* enc, int* encLen);
// the room for the exchange's shared key of klen bytes and its two confirmation values, checked before
// anything is derived (false, with the three lengths set, when a buffer is too small or the call a size
// query), and the three values written afterwards.
[[nodiscard]] bool SM9ExchangeOutputsHaveRoom(int klen, int* skLen, int* s82Len, int* s83Len);
int SM9WriteExchangeOutputs(const SM9ProxyDATA_SW& key, const SM9ProxyDATA_SW& confirmation82,
                            const SM9ProxyDATA_SW& confirmation83, unsigned char* sk, int* skLen, unsigned char* s82,
                            int* s82Len, unsigned char* s83, int* s83Len);

} // namespace quorvane
