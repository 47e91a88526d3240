// SPDX-License-Identifier: Apache-2.0
// The streams of quorvane/sm9_stream.h: the frame of the entry points (decode, run, write under the length
// protocol) around the scheme bodies that the one-shot calls run, with the message given in pieces (the H2 input
// of signing and verification, the encryption and decryption streams of schemes/encryption.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "api/engine_handles.h"
#include "api/stream_points.h"
#include "core/hash_to_range.h"
#include "core/random.h"
#include "entry_frame.h"
#include "objects/fixed_width.h"
#include "quorvane/sm9_api_profiles.h"
#include "quorvane/sm9_stream.h"
#include "schemes/encryption.h"
#include "schemes/signature.h"

namespace quorvane {

namespace {

constexpr std::size_t kC3Bytes = kSM9Big32Bytes;

// The streams' context: the caller's random source and no trace.
SM9Context Untraced(const SM9Context& ctx) {
    return ctx.WithoutTrace();
}

// The longest C2 of a decryption stream in a mode.
std::uint64_t LongestBody(int mode) {
    return SM9CiphertextBodyLength(mode, kSM9StreamLongestMessage);
}

// The keys a stream over raw keys holds: the parameters, the master public key and the user key, as the entry
// point decodes them.
struct RawKeys {
    std::unique_ptr<SM9CurveParams_SW> params;
    std::unique_ptr<SM9ProxyMPK_SW> mpk = std::make_unique<SM9ProxyMPK_SW>();
    std::unique_ptr<SM9ProxySK_SW> key = std::make_unique<SM9ProxySK_SW>();
};

// Whether an output of `required` bytes fits (size_t form of the length protocol); sets *length.
bool TakeRoom(std::size_t* length, std::size_t required, const unsigned char* out) {
    if (length == nullptr) {
        return false;
    }
    const bool fits = *length >= required && (out != nullptr || required == 0);
    *length = required;
    return fits;
}

// Runs one step of a stream: an exception or a refusal spends it.
template <typename Stream, typename Body> int StreamStep(Stream* stream, Body&& body) {
    if (stream == nullptr || stream->spent) {
        return SM9_BAD_INPUT;
    }
    const int status = SM9RunEntryPoint(body);
    if (status == SM9_BAD_INPUT || status == SM9_FAILED) {
        stream->spent = true;
    }
    return status;
}

} // namespace

} // namespace quorvane

struct SM9_SignStream {
    explicit SM9_SignStream(const quorvane::SM9Context& context) : ctx(quorvane::Untraced(context)) {}
    quorvane::SM9Context ctx;
    quorvane::RawKeys raw;
    const SM9_Engine* engine = nullptr;
    const SM9_UserKey* key = nullptr;
    quorvane::SM9H2Input message;
    bool spent = false;
};

struct SM9_VerifyStream {
    explicit SM9_VerifyStream(const quorvane::SM9Context& context) : ctx(quorvane::Untraced(context)) {}
    quorvane::SM9Context ctx;
    quorvane::RawKeys raw;
    const SM9_Engine* engine = nullptr;
    std::vector<unsigned char> id;
    quorvane::SM9H2Input message;
    bool spent = false;
};

struct SM9_EncryptStream {
    explicit SM9_EncryptStream(const quorvane::SM9Context& context) : ctx(quorvane::Untraced(context)) {}
    quorvane::SM9Context ctx;
    std::optional<quorvane::SM9EncryptionStream> body;
    bool spent = false;
};

struct SM9_DecryptStream {
    explicit SM9_DecryptStream(const quorvane::SM9Context& context) : ctx(quorvane::Untraced(context)) {}
    quorvane::SM9Context ctx;
    quorvane::SM9DecryptionStream body;
    std::uint8_t c3[quorvane::kC3Bytes] = {};
    bool spent = false;
};

namespace quorvane {

namespace {

SM9Context ProcessContext() {
    return SM9Context(SM9ProcessRandomSource(), nullptr);
}

// Makes a stream in *stream through `make` (which fills a fresh one and returns a status); null on failure.
template <typename Stream, typename Make> int NewStream(const SM9Context& ctx, Stream** stream, Make&& make) {
    if (stream == nullptr) {
        return SM9_BAD_INPUT;
    }
    *stream = nullptr;
    return SM9RunEntryPoint([&] {
        auto made = std::make_unique<Stream>(ctx);
        const int status = make(*made);
        if (status == SM9_OK) {
            *stream = made.release();
        }
        return status;
    });
}

template <typename Stream> int AddMessage(Stream* stream, const unsigned char* data, std::size_t len) {
    return StreamStep(stream, [&] {
        if (data == nullptr && len > 0) {
            return SM9_BAD_INPUT;
        }
        stream->message.Update(data, len);
        return SM9_OK;
    });
}

} // namespace

// ---- signing ----

int SM9SignStreamNewIn(const SM9Context& ctx, const unsigned char* ppubs, const unsigned char* ds,
                       SM9_SignStream** stream) {
    return NewStream(ctx, stream, [&](SM9_SignStream& s) {
        s.raw.params = SM9SetUpParameters(s.ctx);
        if (!s.raw.params) {
            return SM9_FAILED;
        }
        if (!SM9DecodeKeyG2(ppubs, s.raw.mpk->ppubs) || !SM9DecodeKeyG1(ds, s.raw.key->ds)) {
            return SM9_BAD_INPUT;
        }
        return SM9_OK;
    });
}

int SM9EngineSignStreamNewIn(const SM9Context& ctx, const SM9_Engine* engine, const SM9_UserKey* key,
                             SM9_SignStream** stream) {
    return NewStream(ctx, stream, [&](SM9_SignStream& s) {
        if (engine == nullptr || !engine->engine->HasSigningKey() || key == nullptr ||
            key->key.Keys().ds.IsInfinity()) {
            return SM9_BAD_INPUT;
        }
        s.engine = engine;
        s.key = key;
        return SM9_OK;
    });
}

// ---- encryption ----

namespace {

// The checks and the C1 output that both encryption streams share; `begin` gives the draws of the sending side.
template <typename Begin>
int NewEncryption(const SM9Context& ctx, const unsigned char* id, int idLen, int mode, int mac, std::uint64_t msgLen,
                  unsigned char* c1, int* c1Len, SM9_EncryptStream** stream, Begin&& begin) {
    return NewStream(ctx, stream, [&](SM9_EncryptStream& s) {
        SM9IntegrityMac integrity{};
        if (!SM9IntegrityMacOf(mac, integrity) || !SM9UsableBytes(id, idLen) || msgLen > kSM9StreamLongestMessage) {
            return SM9_BAD_INPUT;
        }
        // C1's room is checked before anything is drawn; a null c1 is a size query.
        if (!SM9TakeOutputLength(c1Len, kSM9G1Bytes) || c1 == nullptr) {
            return SM9_BUFFER_TOO_SMALL;
        }
        SM9SenderDraw draw;
        const int begun = begin(s.ctx, draw);
        if (begun != SM9_OK) {
            return begun;
        }
        s.body.emplace(msgLen, mode, integrity, draw);
        EncodeG1(s.body->C1(), c1);
        return SM9_OK;
    });
}

} // namespace

int SM9EncryptStreamNewIn(const SM9Context& ctx, const unsigned char* ppube, const unsigned char* id, int idLen,
                          int mode, int mac, std::uint64_t msgLen, unsigned char* c1, int* c1Len,
                          SM9_EncryptStream** stream) {
    RawKeys raw;
    return NewEncryption(
        ctx, id, idLen, mode, mac, msgLen, c1, c1Len, stream, [&](const SM9Context& streamCtx, SM9SenderDraw& draw) {
            raw.params = SM9SetUpParameters(streamCtx);
            if (!raw.params) {
                return SM9_FAILED;
            }
            if (!SM9DecodeKeyG1(ppube, raw.mpk->ppube)) {
                return SM9_BAD_INPUT;
            }
            return SM9BeginEncryption(streamCtx, id, idLen, *raw.mpk, draw) ? SM9_OK : SM9_FAILED;
        });
}

int SM9EngineEncryptStreamNewIn(const SM9Context& ctx, const SM9_Engine* engine, const unsigned char* id, int idLen,
                                int mode, int mac, std::uint64_t msgLen, unsigned char* c1, int* c1Len,
                                SM9_EncryptStream** stream) {
    return NewEncryption(ctx, id, idLen, mode, mac, msgLen, c1, c1Len, stream,
                         [&](const SM9Context& streamCtx, SM9SenderDraw& draw) {
                             if (engine == nullptr || !engine->engine->HasEncryptionKey()) {
                                 return SM9_BAD_INPUT;
                             }
                             return engine->engine->BeginEncryption(streamCtx, id, idLen, draw) ? SM9_OK : SM9_FAILED;
                         });
}

// ---- decryption ----

namespace {

// The checks that both decryption streams share, then the key from `receive` (made by `keySource` from C1).
template <typename KeySource>
int NewDecryption(const unsigned char* id, int idLen, int mode, int mac, const unsigned char* head, std::uint64_t c2Len,
                  SM9_DecryptStream** stream, KeySource&& keySource) {
    return NewStream(ProcessContext(), stream, [&](SM9_DecryptStream& s) {
        SM9IntegrityMac integrity{};
        if (!SM9IntegrityMacOf(mac, integrity) || !SM9UsableBytes(id, idLen) || head == nullptr ||
            c2Len > LongestBody(mode)) {
            return SM9_BAD_INPUT;
        }
        ECn C1;
        if (!SM9DecodeInputG1(head, C1)) {
            return SM9_BAD_INPUT;
        }
        SM9ReceiverKey receive;
        const int ready = keySource(s.ctx, C1, receive);
        if (ready != SM9_OK) {
            return ready;
        }
        // An SM4-mode C2 that is not whole blocks has no message: it fails as the one-shot call fails it.
        if (mode != kSM9KeyStreamMode && (c2Len == 0 || c2Len % kSM4BlockSize != 0)) {
            return SM9_FAILED;
        }
        std::copy(head + kSM9G1Bytes, head + kSM9G1Bytes + kC3Bytes, s.c3);
        return s.body.Start(c2Len, mode, integrity, receive) ? SM9_OK : SM9_FAILED;
    });
}

} // namespace

} // namespace quorvane

using namespace quorvane;

extern "C" uint64_t SM9_StreamCiphertextLength(int mode, uint64_t msgLen) {
    if (msgLen > kSM9StreamLongestMessage) {
        return 0;
    }
    return static_cast<uint64_t>(kSM9CiphertextFixedBytes) + SM9CiphertextBodyLength(mode, msgLen);
}

extern "C" int SM9_SignStreamNew(const unsigned char* ppubs, const unsigned char* ds, SM9_SignStream** stream) {
    return SM9SignStreamNewIn(ProcessContext(), ppubs, ds, stream);
}

extern "C" int SM9_EngineSignStreamNew(const SM9_Engine* engine, const SM9_UserKey* key, SM9_SignStream** stream) {
    return SM9EngineSignStreamNewIn(ProcessContext(), engine, key, stream);
}

extern "C" int SM9_SignStreamUpdate(SM9_SignStream* stream, const unsigned char* data, size_t len) {
    return AddMessage(stream, data, len);
}

extern "C" int SM9_SignStreamFinal(SM9_SignStream* stream, unsigned char* sig, int* sigLen) {
    if (stream != nullptr && !stream->spent && (!SM9TakeOutputLength(sigLen, kSM9SignatureBytes) || sig == nullptr)) {
        return SM9_BUFFER_TOO_SMALL;
    }
    return StreamStep(stream, [&] {
        // A stream takes no pieces after its signature.
        stream->spent = true;
        SM9ProxySGN_SW signature;
        const int signed_ =
            stream->engine != nullptr
                ? stream->engine->engine->Sign(stream->ctx, stream->key->key, stream->message, signature)
                : SM9SignMessage(stream->ctx, *stream->raw.key, signature, *stream->raw.params, *stream->raw.mpk,
                                 stream->message);
        if (signed_ != 1) {
            return SM9_FAILED;
        }
        return SM9WriteSignature(signature, sig, sigLen);
    });
}

extern "C" void SM9_SignStreamFree(SM9_SignStream* stream) {
    delete stream;
}

extern "C" int SM9_VerifyStreamNew(const unsigned char* ppubs, const unsigned char* id, int idLen,
                                   SM9_VerifyStream** stream) {
    return NewStream(ProcessContext(), stream, [&](SM9_VerifyStream& s) {
        s.raw.params = SM9SetUpParameters(s.ctx);
        if (!s.raw.params) {
            return SM9_FAILED;
        }
        if (!SM9DecodeKeyG2(ppubs, s.raw.mpk->ppubs) || !SM9UsableBytes(id, idLen)) {
            return SM9_BAD_INPUT;
        }
        s.id.assign(id, id + idLen);
        return SM9_OK;
    });
}

extern "C" int SM9_EngineVerifyStreamNew(const SM9_Engine* engine, const unsigned char* id, int idLen,
                                         SM9_VerifyStream** stream) {
    return NewStream(ProcessContext(), stream, [&](SM9_VerifyStream& s) {
        if (engine == nullptr || !engine->engine->HasSigningKey() || !SM9UsableBytes(id, idLen)) {
            return SM9_BAD_INPUT;
        }
        s.engine = engine;
        s.id.assign(id, id + idLen);
        return SM9_OK;
    });
}

extern "C" int SM9_VerifyStreamUpdate(SM9_VerifyStream* stream, const unsigned char* data, size_t len) {
    return AddMessage(stream, data, len);
}

extern "C" int SM9_VerifyStreamFinal(SM9_VerifyStream* stream, const unsigned char* sig) {
    return StreamStep(stream, [&] {
        stream->spent = true;
        SM9ProxySGN_SW signature;
        if (!SM9DecodeSignature(sig, signature)) {
            return SM9_BAD_INPUT;
        }
        const int idLen = static_cast<int>(stream->id.size());
        const int valid =
            stream->engine != nullptr
                ? stream->engine->engine->Verify(stream->ctx, signature, stream->id.data(), idLen, stream->message)
                : SM9VerifySignature(stream->ctx, signature, stream->id.data(), *stream->raw.params, *stream->raw.mpk,
                                     stream->message, idLen);
        // A signature checked, valid or not, is a finished stream: SM9_FAILED here does not mean a fault.
        return valid == 1 ? SM9_OK : SM9_FAILED;
    });
}

extern "C" void SM9_VerifyStreamFree(SM9_VerifyStream* stream) {
    delete stream;
}

extern "C" int SM9_EncryptStreamNew(const unsigned char* ppube, const unsigned char* id, int idLen, int mode, int mac,
                                    uint64_t msgLen, unsigned char* c1, int* c1Len, SM9_EncryptStream** stream) {
    return SM9EncryptStreamNewIn(ProcessContext(), ppube, id, idLen, mode, mac, msgLen, c1, c1Len, stream);
}

extern "C" int SM9_EngineEncryptStreamNew(const SM9_Engine* engine, const unsigned char* id, int idLen, int mode,
                                          int mac, uint64_t msgLen, unsigned char* c1, int* c1Len,
                                          SM9_EncryptStream** stream) {
    return SM9EngineEncryptStreamNewIn(ProcessContext(), engine, id, idLen, mode, mac, msgLen, c1, c1Len, stream);
}

extern "C" int SM9_EncryptStreamUpdate(SM9_EncryptStream* stream, const unsigned char* data, size_t len,
                                       unsigned char* out, size_t* outLen) {
    return StreamStep(stream, [&] {
        if ((data == nullptr && len > 0) || len > stream->body->Remaining()) {
            return SM9_BAD_INPUT;
        }
        if (!TakeRoom(outLen, stream->body->UpdateLength(len), out)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        *outLen = stream->body->Update(data, len, out);
        return SM9_OK;
    });
}

extern "C" int SM9_EncryptStreamFinal(SM9_EncryptStream* stream, unsigned char* out, size_t* outLen, unsigned char* c3,
                                      int* c3Len) {
    return StreamStep(stream, [&] {
        if (stream->body->Remaining() != 0) {
            return SM9_BAD_INPUT;
        }
        // The padded last block in the SM4 mode; nothing more in the key-stream mode.
        const std::size_t rest = stream->body->FinalRoom();
        const bool outFits = TakeRoom(outLen, rest, out);
        const bool c3Fits = SM9TakeOutputLength(c3Len, static_cast<int>(kC3Bytes)) && c3 != nullptr;
        if (!outFits || !c3Fits) {
            return SM9_BUFFER_TOO_SMALL;
        }
        stream->spent = true;
        *outLen = stream->body->Final(out, c3);
        return SM9_OK;
    });
}

extern "C" void SM9_EncryptStreamFree(SM9_EncryptStream* stream) {
    delete stream;
}

extern "C" int SM9_DecryptStreamNew(const unsigned char* ppube, const unsigned char* de03, const unsigned char* id,
                                    int idLen, int mode, int mac, const unsigned char* head, uint64_t c2Len,
                                    SM9_DecryptStream** stream) {
    RawKeys raw;
    return NewDecryption(id, idLen, mode, mac, head, c2Len, stream,
                         [&](const SM9Context& ctx, const ECn& C1, SM9ReceiverKey& receive) {
                             raw.params = SM9SetUpParameters(ctx);
                             if (!raw.params) {
                                 return SM9_FAILED;
                             }
                             // Ppub-e is decoded (and so checked) but not used by decryption.
                             if (!SM9DecodeInputG1(ppube, raw.mpk->ppube) || !SM9DecodeKeyG2(de03, raw.key->de03)) {
                                 return SM9_BAD_INPUT;
                             }
                             receive = SM9DecryptionKey(*raw.key, C1, id, idLen);
                             return SM9_OK;
                         });
}

extern "C" int SM9_EngineDecryptStreamNew(const SM9_Engine* engine, const SM9_UserKey* key, const unsigned char* id,
                                          int idLen, int mode, int mac, const unsigned char* head, uint64_t c2Len,
                                          SM9_DecryptStream** stream) {
    return NewDecryption(id, idLen, mode, mac, head, c2Len, stream,
                         [&](const SM9Context&, const ECn& C1, SM9ReceiverKey& receive) {
                             // Ppub-e is not used by decryption: the engine need not hold it.
                             if (engine == nullptr || key == nullptr || key->key.Keys().de03.IsInfinity()) {
                                 return SM9_BAD_INPUT;
                             }
                             receive = SM9MasterEngine::DecryptionKey(key->key, C1, id, idLen);
                             return SM9_OK;
                         });
}

extern "C" int SM9_DecryptStreamUpdate(SM9_DecryptStream* stream, const unsigned char* data, size_t len,
                                       unsigned char* out, size_t* outLen) {
    return StreamStep(stream, [&] {
        if ((data == nullptr && len > 0) || len > stream->body.Remaining()) {
            return SM9_BAD_INPUT;
        }
        if (!TakeRoom(outLen, stream->body.UpdateLength(len), out)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        *outLen = stream->body.Update(data, len, out);
        return SM9_OK;
    });
}

extern "C" int SM9_DecryptStreamFinal(SM9_DecryptStream* stream, unsigned char* out, size_t* outLen) {
    return StreamStep(stream, [&] {
        if (stream->body.Remaining() != 0) {
            return SM9_BAD_INPUT;
        }
        if (!TakeRoom(outLen, stream->body.FinalRoom(), out)) {
            return SM9_BUFFER_TOO_SMALL;
        }
        stream->spent = true;
        std::size_t written = 0;
        if (!stream->body.Final(stream->ctx, stream->c3, out, &written)) {
            *outLen = 0;
            return SM9_FAILED;
        }
        *outLen = written;
        return SM9_OK;
    });
}

extern "C" void SM9_DecryptStreamFree(SM9_DecryptStream* stream) {
    delete stream;
}
