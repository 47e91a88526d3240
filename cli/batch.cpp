// SPDX-License-Identifier: Apache-2.0
// sm9 batch: one JSON request per line of standard input, one JSON result per line of standard output, in the
// order of the input, computed on all cores.
//
// Three kinds of thread share a ring of kSlotsPerWorker * workers slots: the reader (the calling thread) puts
// each line into the next free slot, the workers take slots in order and put the result beside the line, and
// the writer prints the results in slot order, freeing each slot for the reader. A slot is free again only
// once its result is written, so the memory is that of the ring whatever the length of the input: a key centre
// can pipe a million identities through it, and the reader waits while the workers or the writer are behind.
//
// The memory is bounded whatever the input: a line is at most kLongestLine bytes (a longer one is answered
// {"ok":false,...} and the rest of it skipped as it is read, never kept), and the lines in the ring reserve at most
// kBufferedBytes between them (each three times its length, for itself, its parsed form and its result), so that
// lines of any length on any number of workers stay under 256 MiB resident (tests/cli/batch_memory_check.py checks
// it: about 10 MiB with lines of 100 MB, under 100 MiB with lines of the longest length on 1 to 1024 workers).
//
// The engines (one per master public key) are kept in a small cache shared by the workers: the set-up and the
// pairings of a master public key are made once for all the lines that name it.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <list>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "commands.h"
#include "object_options.h"
#include "option_reader.h"
#include "quorvane/sm9_engine.h"
#include "quorvane/sm9_tools.h"
#include "toolsupport/hex_text.h"

namespace quorvane {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kSlotsPerWorker = 64;
// The longest request line, without its line break: an encryption of a message of up to about 500 KiB.
constexpr std::size_t kLongestLine = 1 << 20;
// What the lines in the ring may reserve together (at least one line is always taken).
constexpr std::size_t kBufferedBytes = 64 << 20;
constexpr std::size_t kCachedEngines = 8;
constexpr int kMaxWorkers = 1024;

// --- The engine cache -------------------------------------------------------------------------------------

struct EngineDeleter {
    void operator()(SM9_Engine* engine) const { SM9_EngineFree(engine); }
};
using SharedEngine = std::shared_ptr<SM9_Engine>;

// The engines of the last kCachedEngines master public keys used, the most recent first. An engine is made
// outside the lock, so that one worker's set-up does not hold up the others.
class EngineCache {
public:
    // The engine of `ppubs` (signing lines) or `ppube` (encryption lines), either possibly empty; the status of
    // SM9_EngineNew when it cannot be made.
    int Get(const Bytes& ppubs, const Bytes& ppube, SharedEngine& engine) {
        Bytes key(ppubs);
        key.push_back(0xFF); // the separator keeps (ppubs, ppube) pairs apart
        key.insert(key.end(), ppube.begin(), ppube.end());
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->first == key) {
                    m_entries.splice(m_entries.begin(), m_entries, it);
                    engine = it->second;
                    return SM9_OK;
                }
            }
        }
        SM9_Engine* made = nullptr;
        const int status =
            SM9_EngineNew(ppubs.empty() ? nullptr : ppubs.data(), ppube.empty() ? nullptr : ppube.data(), &made);
        if (status != SM9_OK) {
            return status;
        }
        engine = SharedEngine(made, EngineDeleter());
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_front(std::move(key), engine);
        if (m_entries.size() > kCachedEngines) {
            m_entries.pop_back();
        }
        return SM9_OK;
    }

private:
    std::mutex m_mutex;
    std::list<std::pair<Bytes, SharedEngine>> m_entries;
};

// --- One request ------------------------------------------------------------------------------------------

// A line that cannot be answered: its message becomes {"ok":false,"error":...}.
struct LineError {
    std::string message;
};

struct UserKeyDeleter {
    void operator()(SM9_UserKey* key) const { SM9_UserKeyFree(key); }
};
using UserKeyHandle = std::unique_ptr<SM9_UserKey, UserKeyDeleter>;

// What every line's objects are read with: the parameters their points are checked against and the batch's
// one password for encrypted key files (null without --pass).
struct ObjectSettings {
    const SM9CurveParams_SW* params = nullptr;
    const std::string* password = nullptr;
};

// The fields of one request and the result being built. Every byte string it decodes is wiped with it.
class Request {
public:
    Request(Json& object, const ObjectSettings& settings) : m_object(object), m_settings(settings) {}
    ~Request() {
        for (Bytes* b : m_decoded) {
            WipeBytes(*b);
        }
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    const std::string* Text(const char* name) const {
        const auto it = m_object.find(name);
        if (it == m_object.end()) {
            return nullptr;
        }
        if (!it->is_string()) {
            throw LineError{std::string("\"") + name + "\" is not a string"};
        }
        return &it->get_ref<const std::string&>();
    }

    // A hexadecimal field of any length.
    Bytes& Hex(const char* name) {
        Bytes& out = Keep();
        const std::string* text = Text(name);
        if (text == nullptr) {
            throw LineError{std::string("\"") + name + "\" is required"};
        }
        const HexTextResult result = ParseHexText(*text, out);
        if (!result.ok()) {
            throw LineError{std::string("\"") + name + "\": " + HexTextStatusText(result.status) + " at character " +
                            std::to_string(result.position + 1)};
        }
        return out;
    }

    Bytes& Fixed(const char* name, std::size_t size, const char* what) {
        Bytes& out = Hex(name);
        if (out.size() != size) {
            throw LineError{std::string("\"") + name + "\": " + what + " is " + std::to_string(size) + " bytes, got " +
                            std::to_string(out.size())};
        }
        return out;
    }

    // "name" as hexadecimal or "name-text" as UTF-8 text: exactly one of them.
    Bytes& HexOrText(const char* name) {
        const std::string textName = std::string(name) + "-text";
        const std::string* text = Text(textName.c_str());
        const bool hasHex = m_object.contains(name);
        if (text != nullptr && hasHex) {
            throw LineError{std::string("give \"") + name + "\" or \"" + textName + "\", not both"};
        }
        if (text == nullptr) {
            if (!hasHex) {
                throw LineError{std::string("\"") + name + "\" or \"" + textName + "\" is required"};
            }
            return Hex(name);
        }
        Bytes& out = Keep();
        out.assign(text->begin(), text->end());
        return out;
    }

    // An object field: "name" as the hexadecimal of the raw form (`size` bytes, 0 for a ciphertext) or of the
    // DER form, or "name-file" naming a file (PEM, several PEM blocks, the tool's name=HEX lines, DER, raw or
    // hexadecimal text) whose encrypted key opens with the batch's --pass. `carried` receives the master
    // public key a key brings with it.
    Bytes& Object(const char* name, SM9Kind kind, std::size_t size, const char* what, Bytes* carried = nullptr) {
        const std::string fileName = std::string(name) + "-file";
        const std::string* path = Text(fileName.c_str());
        if (path != nullptr && m_object.contains(name)) {
            throw LineError{std::string("give \"") + name + "\" or \"" + fileName + "\", not both"};
        }
        if (path == nullptr) {
            Bytes& raw = Hex(name);
            if (size != 0 && raw.size() == size) {
                return raw;
            }
            return Decoded(&raw, nullptr, name, kind, size, what, carried);
        }
        return Decoded(nullptr, path, fileName.c_str(), kind, size, what, carried);
    }

    // A master public key field, or the one the key brought (`carried`); both and different is refused.
    Bytes& MasterPublic(const char* name, SM9Kind kind, std::size_t size, const Bytes& carried) {
        const std::string fileName = std::string(name) + "-file";
        if (!m_object.contains(name) && !m_object.contains(fileName)) {
            if (carried.empty()) {
                throw LineError{std::string("\"") + name + "\" is required: the key does not carry it"};
            }
            Bytes& out = Keep();
            out = carried;
            return out;
        }
        Bytes& out = Object(name, kind, size, "a master public key");
        if (!carried.empty() && carried != out) {
            throw LineError{std::string("\"") + name + "\" is not the master public key that the key file carries"};
        }
        return out;
    }

    // "mode": "kdf" (the default) or "sm4".
    int Mode() const {
        const std::string* mode = Text("mode");
        if (mode == nullptr || *mode == "kdf") {
            return 0;
        }
        if (*mode == "sm4") {
            return 1;
        }
        throw LineError{"\"mode\" is kdf or sm4"};
    }

    void Add(const char* name, const Bytes& value) {
        m_result += ",\"";
        m_result += name;
        m_result += "\":\"";
        std::string hex = FormatHexText(value.data(), value.size());
        m_result += hex;
        WipeText(hex);
        m_result += '"';
    }
    void AddFlag(const char* name, bool value) {
        m_result += ",\"";
        m_result += name;
        m_result += value ? "\":true" : "\":false";
    }
    std::string& Result() { return m_result; }

private:
    Bytes& Keep() {
        m_storage.emplace_back();
        m_decoded.push_back(&m_storage.back());
        return m_storage.back();
    }

    Bytes& Decoded(const Bytes* value, const std::string* path, const char* field, SM9Kind kind, std::size_t size,
                   const char* what, Bytes* carried) {
        SM9Material material;
        std::string error;
        if (!ReadObjectQuietly(value, path, kind, field, m_settings.password, *m_settings.params, material, error)) {
            throw LineError{std::string("\"") + field + "\": " + error};
        }
        if (size != 0 && material.value.size() != size) {
            throw LineError{std::string("\"") + field + "\": " + what + " is " + std::to_string(size) + " bytes"};
        }
        if (carried != nullptr) {
            *carried = material.masterPublic;
        }
        Bytes& out = Keep();
        out = material.value;
        return out;
    }

    Json& m_object;
    const ObjectSettings& m_settings;
    std::list<Bytes> m_storage;
    std::vector<Bytes*> m_decoded;
    std::string m_result;
};

int Len(const Bytes& b) {
    return static_cast<int>(b.size());
}

// The status of an operation other than SM9_OK as the line's error.
[[noreturn]] void Refused(int status, const char* failed, const char* badInput) {
    if (status == SM9_BAD_INPUT) {
        throw LineError{badInput};
    }
    throw LineError{status == SM9_BUFFER_TOO_SMALL ? "internal error: output too large" : failed};
}

void Check(int status, const char* failed, const char* badInput) {
    if (status != SM9_OK) {
        Refused(status, failed, badInput);
    }
}

SharedEngine EngineFor(EngineCache& cache, const Bytes& ppubs, const Bytes& ppube, const char* notOnCurve) {
    SharedEngine engine;
    const int status = cache.Get(ppubs, ppube, engine);
    Check(status, "set-up failed", notOnCurve);
    return engine;
}

UserKeyHandle UserKeyFor(const SM9_Engine* engine, const Bytes* ds, const Bytes* de02, const Bytes* de03) {
    SM9_UserKey* made = nullptr;
    Check(SM9_UserKeyNew(engine, ds ? ds->data() : nullptr, de02 ? de02->data() : nullptr,
                         de03 ? de03->data() : nullptr, &made),
          "internal error", "\"key\" is not a point on its curve");
    return UserKeyHandle(made);
}

void RunUserKey(EngineCache& cache, Request& q) {
    const Bytes& msk = q.Object("msk", SM9Kind::Msk, 32, "a master private key");
    const Bytes& id = q.HexOrText("id");
    const SharedEngine engine = EngineFor(cache, {}, {}, "internal error");
    Bytes ds(64), de02(128), de03(128);
    WipeOnExit wipe{&ds, &de02, &de03};
    int dsLen = 64, de02Len = 128, de03Len = 128;
    Check(SM9_EngineUserKey(engine.get(), msk.data(), id.data(), Len(id), ds.data(), &dsLen, de02.data(), &de02Len,
                            de03.data(), &de03Len),
          "user key extraction failed (choose another master key)",
          "\"msk\": a master private key is a number from 1 to N - 1");
    q.Add("hid01", ds);
    q.Add("hid02", de02);
    q.Add("hid03", de03);
}

void RunSign(EngineCache& cache, Request& q) {
    Bytes carried;
    const Bytes& ds = q.Object("key", SM9Kind::SignKey, 64, "a signing key (G1 point)", &carried);
    const Bytes& ppubs = q.MasterPublic("ppubs", SM9Kind::SignMasterPublic, 128, carried);
    const Bytes& msg = q.HexOrText("msg");
    const SharedEngine engine = EngineFor(cache, ppubs, {}, "\"ppubs\" is not a point of G2");
    const UserKeyHandle key = UserKeyFor(engine.get(), &ds, nullptr, nullptr);
    Bytes sig(96);
    int sigLen = 96;
    Check(SM9_EngineSign(engine.get(), key.get(), msg.data(), Len(msg), sig.data(), &sigLen), "signing failed",
          "\"ppubs\" or \"key\" is the point at infinity");
    q.Add("sig", sig);
}

void RunVerify(EngineCache& cache, Request& q) {
    const Bytes& ppubs = q.Object("ppubs", SM9Kind::SignMasterPublic, 128, "a G2 point");
    const Bytes& id = q.HexOrText("id");
    const Bytes& msg = q.HexOrText("msg");
    const Bytes& sig = q.Object("sig", SM9Kind::Signature, 96, "a signature h || S");
    const SharedEngine engine = EngineFor(cache, ppubs, {}, "\"ppubs\" is not a point of G2");
    const int status = SM9_EngineVerify(engine.get(), id.data(), Len(id), msg.data(), Len(msg), sig.data());
    if (status == SM9_BAD_INPUT) {
        throw LineError{"\"ppubs\" is the point at infinity or the point S of \"sig\" is not on the curve"};
    }
    q.AddFlag("valid", status == SM9_OK);
}

void RunEncrypt(EngineCache& cache, Request& q) {
    const Bytes& ppube = q.Object("ppube", SM9Kind::EncMasterPublic, 64, "a G1 point");
    const Bytes& id = q.HexOrText("id");
    const Bytes& msg = q.HexOrText("msg");
    const int mode = q.Mode();
    const SharedEngine engine = EngineFor(cache, {}, ppube, "\"ppube\" is not on the curve");
    int ctLen = 0;
    const int query = SM9_EngineEncrypt(engine.get(), mode, id.data(), Len(id), msg.data(), Len(msg), nullptr, &ctLen);
    if (query != SM9_BUFFER_TOO_SMALL) {
        Refused(query, "encryption failed", "\"ppube\" is the point at infinity or the message is too long");
    }
    Bytes ct(static_cast<std::size_t>(ctLen));
    Check(SM9_EngineEncrypt(engine.get(), mode, id.data(), Len(id), msg.data(), Len(msg), ct.data(), &ctLen),
          "encryption failed", "\"ppube\" is the point at infinity");
    q.Add("ct", ct);
}

void RunDecrypt(EngineCache& cache, Request& q) {
    Bytes carried;
    const Bytes& de03 = q.Object("key", SM9Kind::EncKey, 128, "an encryption key (G2 point)", &carried);
    const Bytes& ppube = q.MasterPublic("ppube", SM9Kind::EncMasterPublic, 64, carried);
    const Bytes& id = q.HexOrText("id");
    const Bytes& ct = q.Object("ct", SM9Kind::Ciphertext, 0, "a ciphertext");
    const int mode = q.Mode();
    if (ct.size() < 96) {
        throw LineError{"\"ct\": a ciphertext is at least 96 bytes (C1 || C3 || C2), got " + std::to_string(ct.size())};
    }
    const SharedEngine engine = EngineFor(cache, {}, ppube, "\"ppube\" is not on the curve");
    const UserKeyHandle key = UserKeyFor(engine.get(), nullptr, nullptr, &de03);
    Bytes msg(ct.size());
    WipeOnExit wipe{&msg};
    int msgLen = Len(msg);
    Check(SM9_EngineDecrypt(engine.get(), mode, key.get(), id.data(), Len(id), ct.data(), Len(ct), msg.data(), &msgLen),
          "decryption failed (the ciphertext does not match the key, the identity or the mode)",
          "the point C1 of \"ct\" is not on the curve or \"key\" is the point at infinity");
    msg.resize(static_cast<std::size_t>(msgLen));
    q.Add("msg", msg);
}

void RunWrap(EngineCache& cache, Request& q) {
    const Bytes& ppube = q.Object("ppube", SM9Kind::EncMasterPublic, 64, "a G1 point");
    const Bytes& id = q.HexOrText("id");
    const SharedEngine engine = EngineFor(cache, {}, ppube, "\"ppube\" is not on the curve");
    Bytes key(32), enc(64);
    WipeOnExit wipe{&key};
    int keyLen = 32, encLen = 64;
    Check(SM9_EngineWrap(engine.get(), id.data(), Len(id), key.data(), &keyLen, enc.data(), &encLen),
          "key encapsulation failed", "\"ppube\" is the point at infinity");
    q.Add("key", key);
    q.Add("enc", enc);
}

void RunUnwrap(EngineCache& cache, Request& q) {
    Bytes carried;
    const Bytes& de03 = q.Object("key", SM9Kind::EncKey, 128, "an encryption key (G2 point)", &carried);
    const Bytes& ppube = q.MasterPublic("ppube", SM9Kind::EncMasterPublic, 64, carried);
    const Bytes& id = q.HexOrText("id");
    const Bytes& enc = q.Object("enc", SM9Kind::Encapsulation, 64, "an encapsulation (G1 point)");
    const SharedEngine engine = EngineFor(cache, {}, ppube, "\"ppube\" is not on the curve");
    const UserKeyHandle handle = UserKeyFor(engine.get(), nullptr, nullptr, &de03);
    Bytes key(32);
    WipeOnExit wipe{&key};
    int keyLen = 32;
    Check(SM9_EngineUnwrap(engine.get(), handle.get(), id.data(), Len(id), enc.data(), key.data(), &keyLen),
          "key decapsulation failed", "\"enc\" is not on the curve or \"key\" is the point at infinity");
    q.Add("key", key);
}

void RunKeyExchangePre(EngineCache& cache, Request& q) {
    const Bytes& ppube = q.Object("ppube", SM9Kind::EncMasterPublic, 64, "a G1 point");
    const Bytes& peer = q.HexOrText("peer-id");
    const SharedEngine engine = EngineFor(cache, {}, ppube, "\"ppube\" is not on the curve");
    Bytes r(32), R(64);
    WipeOnExit wipe{&r};
    int rLen = 32, RLen = 64;
    Check(SM9_EngineKeyExchangePre(engine.get(), peer.data(), Len(peer), r.data(), &rLen, R.data(), &RLen),
          "key exchange pre-processing failed", "\"ppube\" is the point at infinity");
    r.resize(static_cast<std::size_t>(rLen));
    q.Add("r", r);
    q.Add("R", R);
}

// The shared key of klen bytes (1 to kLongestSharedKey) and the confirmation values, named as kx names them.
void RunKeyExchange(EngineCache& cache, Request& q) {
    constexpr int kLongestSharedKey = 1 << 20;
    Bytes carried;
    const Bytes& de02 = q.Object("key", SM9Kind::ExchKey, 128, "a key-exchange key (G2 point)", &carried);
    const Bytes& ppube = q.MasterPublic("ppube", SM9Kind::EncMasterPublic, 64, carried);
    const Bytes& ida = q.HexOrText("ida");
    const Bytes& idb = q.HexOrText("idb");
    const Bytes& r = q.Hex("r");
    const Bytes& ra = q.Fixed("ra", 64, "the initiator's R (G1 point)");
    const Bytes& rb = q.Fixed("rb", 64, "the responder's R (G1 point)");
    const std::string* klenText = q.Text("klen");
    const std::string* roleText = q.Text("role");
    int klen = 0;
    if (klenText == nullptr || klenText->empty() || klenText->size() > 7 ||
        klenText->find_first_not_of("0123456789") != std::string::npos ||
        (klen = std::stoi(*klenText)) < 1 || klen > kLongestSharedKey) {
        throw LineError{"\"klen\" is a number of bytes from 1 to " + std::to_string(kLongestSharedKey)};
    }
    if (roleText != nullptr && *roleText != "initiator" && *roleText != "responder") {
        throw LineError{"\"role\" is initiator or responder"};
    }
    const int role = roleText != nullptr && *roleText == "responder" ? 1 : 0;
    const SharedEngine engine = EngineFor(cache, {}, ppube, "\"ppube\" is not on the curve");
    const UserKeyHandle key = UserKeyFor(engine.get(), nullptr, &de02, nullptr);
    Bytes sk(static_cast<std::size_t>(klen)), s82(32), s83(32);
    WipeOnExit wipe{&sk};
    int skLen = klen, s82Len = 32, s83Len = 32;
    Check(SM9_EngineKeyExchange(engine.get(), role, key.get(), ida.data(), Len(ida), idb.data(), Len(idb), klen,
                                r.data(), Len(r), ra.data(), rb.data(), sk.data(), &skLen, s82.data(), &s82Len,
                                s83.data(), &s83Len),
          "key exchange failed",
          "\"ra\" or \"rb\" is not on the curve, \"key\" is the point at infinity, or \"r\" is not from 1 to N - 1");
    q.Add(role == 0 ? "ska" : "skb", sk);
    q.Add(role == 0 ? "s1" : "sb", s82);
    q.Add(role == 0 ? "sa" : "s2", s83);
}

// An operation and the fields it takes besides "op"; any other field refuses the line.
struct Operation {
    const char* name;
    void (*run)(EngineCache&, Request&);
    std::vector<std::string_view> fields;
};

const Operation kOperations[] = {
    {"userkey", RunUserKey, {"msk", "msk-file", "id", "id-text"}},
    {"sign", RunSign, {"ppubs", "ppubs-file", "key", "key-file", "msg", "msg-text"}},
    {"verify", RunVerify, {"ppubs", "ppubs-file", "id", "id-text", "msg", "msg-text", "sig", "sig-file"}},
    {"encrypt", RunEncrypt, {"ppube", "ppube-file", "id", "id-text", "msg", "msg-text", "mode"}},
    {"decrypt", RunDecrypt, {"ppube", "ppube-file", "key", "key-file", "id", "id-text", "ct", "ct-file", "mode"}},
    {"wrap", RunWrap, {"ppube", "ppube-file", "id", "id-text"}},
    {"unwrap", RunUnwrap, {"ppube", "ppube-file", "key", "key-file", "id", "id-text", "enc", "enc-file"}},
    {"kx-pre", RunKeyExchangePre, {"ppube", "ppube-file", "peer-id", "peer-id-text"}},
    {"kx", RunKeyExchange,
     {"ppube", "ppube-file", "key", "key-file", "ida", "ida-text", "idb", "idb-text", "klen", "r", "ra", "rb",
      "role"}},
};

// Wipes every string value of a parsed request (keys among them) before it is released.
void WipeStrings(Json& object) {
    for (auto& item : object.items()) {
        if (item.value().is_string()) {
            WipeText(item.value().get_ref<std::string&>());
        }
    }
}

// The result line (without its line end) of one request line.
void Answer(EngineCache& cache, const ObjectSettings& settings, const std::string& line, std::string& out) {
    // JSON leaves a repeated name's meaning open and the parser keeps the last value: a request that names a
    // field twice ("op":"userkey","op":"sign") is refused instead.
    std::vector<std::vector<std::string>> names;
    std::string repeated;
    const Json::parser_callback_t noteNames = [&names, &repeated](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            names.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !names.empty()) {
            names.pop_back();
        } else if (event == Json::parse_event_t::key && !names.empty()) {
            const std::string& name = parsed.get_ref<const std::string&>();
            std::vector<std::string>& seen = names.back();
            if (repeated.empty() && std::find(seen.begin(), seen.end(), name) != seen.end()) {
                repeated = name;
            }
            seen.push_back(name);
        }
        return true;
    };
    Json object = Json::parse(line, noteNames, false);
    try {
        if (object.is_discarded() || !object.is_object()) {
            throw LineError{"not a JSON object"};
        }
        if (!repeated.empty()) {
            throw LineError{"\"" + repeated + "\" is given twice"};
        }
        const auto op = object.find("op");
        if (op == object.end() || !op->is_string()) {
            throw LineError{"\"op\" is required"};
        }
        const std::string& name = op->get_ref<const std::string&>();
        const Operation* operation = nullptr;
        for (const Operation& o : kOperations) {
            if (name == o.name) {
                operation = &o;
            }
        }
        if (operation == nullptr) {
            throw LineError{"unknown op \"" + name +
                            "\" (userkey, sign, verify, encrypt, decrypt, wrap, unwrap, kx-pre or kx)"};
        }
        for (const auto& item : object.items()) {
            if (item.key() != "op" && std::find(operation->fields.begin(), operation->fields.end(), item.key()) ==
                                          operation->fields.end()) {
                throw LineError{"\"" + item.key() + "\" is not a field of " + name};
            }
        }
        Request request(object, settings);
        operation->run(cache, request);
        out = "{\"ok\":true";
        out += request.Result();
        out += '}';
        WipeText(request.Result());
    } catch (const LineError& e) {
        out = "{\"ok\":false,\"error\":" + Json(e.message).dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
    } catch (const std::exception&) {
        out = "{\"ok\":false,\"error\":\"internal error\"}";
    }
    if (object.is_object()) {
        WipeStrings(object);
    }
}

// --- The pipeline -----------------------------------------------------------------------------------------

struct Slot {
    std::string line;
    std::string result;
    bool tooLong = false;      // the line was longer than kLongestLine and is not kept
    std::size_t reserved = 0; // what the line reserves of kBufferedBytes
    bool done = false;
};

// The lines of standard input, each without its line break (a last line without one counts), read in blocks; a
// line longer than kLongestLine is reported as such and its bytes dropped as they are read.
class LineReader {
public:
    // False at the end of the input.
    bool Next(std::string& line, bool& tooLong) {
        line.clear();
        tooLong = false;
        bool started = false;
        for (;;) {
            if (m_position == m_filled) {
                m_filled = std::fread(m_block, 1, sizeof m_block, stdin);
                m_position = 0;
                if (m_filled == 0) {
                    return started;
                }
            }
            started = true;
            const char* from = m_block + m_position;
            const auto* end = static_cast<const char*>(std::memchr(from, '\n', m_filled - m_position));
            const std::size_t count = end != nullptr ? static_cast<std::size_t>(end - from) : m_filled - m_position;
            if (!tooLong && line.size() + count > kLongestLine) {
                tooLong = true;
                WipeText(line);
                std::string().swap(line);
            }
            if (!tooLong) {
                line.append(from, count);
            }
            m_position += count;
            if (end != nullptr) {
                ++m_position;
                return true;
            }
        }
    }
    ~LineReader() { SecureWipe(m_block, sizeof m_block); }

private:
    char m_block[65536];
    std::size_t m_position = 0;
    std::size_t m_filled = 0;
};

class Pipeline {
public:
    Pipeline(int workers, bool progress, const ObjectSettings& settings)
        : m_slots(kSlotsPerWorker * static_cast<std::size_t>(workers)), m_workers(workers), m_progress(progress),
          m_settings(settings) {
        struct stat st {};
        if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
            m_inputBytes = static_cast<std::uint64_t>(st.st_size);
        }
    }

    std::uint64_t Lines() const { return m_written; }
    std::uint64_t Failed() const { return m_failed; }

    // Reads standard input to its end, with the workers and the writer running; returns when every result is
    // written.
    void Run() {
        std::vector<std::thread> threads;
        for (int i = 0; i < m_workers; ++i) {
            threads.emplace_back([this] { Work(); });
        }
        std::thread writer([this] { Write(); });
        Read();
        for (std::thread& t : threads) {
            t.join();
        }
        writer.join();
    }

private:
    Slot& At(std::uint64_t index) { return m_slots[static_cast<std::size_t>(index % m_slots.size())]; }

    void Read() {
        LineReader reader;
        std::string line;
        bool tooLong = false;
        while (reader.Next(line, tooLong)) {
            const std::size_t reserve = 3 * (line.size() + 4096);
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_space.wait(lock, [&] {
                    return m_read - m_written < m_slots.size() &&
                           (m_read == m_written || m_buffered + reserve <= kBufferedBytes);
                });
                m_buffered += reserve;
            }
            // The slot is the reader's until m_read passes it.
            Slot& slot = At(m_read);
            slot.line.swap(line);
            slot.tooLong = tooLong;
            slot.reserved = reserve;
            WipeText(line);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                ++m_read;
            }
            m_work.notify_one();
        }
        WipeText(line);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_end = true;
        }
        m_work.notify_all();
        m_done.notify_all();
    }

    void Work() {
        EngineCache& cache = m_cache;
        for (;;) {
            std::uint64_t index = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [&] { return m_taken < m_read || m_end; });
                if (m_taken == m_read) {
                    return; // the end, and every line taken
                }
                index = m_taken++;
            }
            Slot& slot = At(index);
            if (slot.tooLong) {
                slot.result = "{\"ok\":false,\"error\":\"the line is longer than " + std::to_string(kLongestLine) + " bytes\"}";
            } else {
                Answer(cache, m_settings, slot.line, slot.result);
            }
            WipeText(slot.line);
            std::string().swap(slot.line);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                slot.done = true;
            }
            m_done.notify_one();
        }
    }

    void Write() {
        using Clock = std::chrono::steady_clock;
        Clock::time_point shown = Clock::now();
        std::string out;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Flush what is ready before waiting, so that results are not held back.
                if (!At(m_written).done && !(m_end && m_written == m_read)) {
                    lock.unlock();
                    std::fflush(stdout);
                    lock.lock();
                }
                m_done.wait(lock, [&] { return At(m_written).done || (m_end && m_written == m_read); });
                if (!At(m_written).done) {
                    break;
                }
                Slot& slot = At(m_written);
                out.swap(slot.result);
                std::string().swap(slot.result);
                slot.done = false;
                m_buffered -= slot.reserved;
                ++m_written;
            }
            m_space.notify_one();
            // A result that is not {"ok":true,...} is a failed line.
            if (out.rfind("{\"ok\":true", 0) != 0) {
                ++m_failed;
            }
            out += '\n';
            std::fwrite(out.data(), 1, out.size(), stdout);
            WipeText(out);
            if (m_progress && Clock::now() - shown > std::chrono::milliseconds(500)) {
                shown = Clock::now();
                ShowProgress(false);
            }
        }
        std::fflush(stdout);
        if (m_progress) {
            ShowProgress(true);
        }
    }

    // Lines done, lines per second and, when standard input is a file, how much of it has been read.
    void ShowProgress(bool last) const {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const auto lines = static_cast<unsigned long long>(m_written);
        std::string percent;
        if (m_inputBytes > 0) {
            const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
            if (at >= 0) {
                percent = ", " + std::to_string(static_cast<int>(100.0 * static_cast<double>(at) /
                                                                  static_cast<double>(m_inputBytes))) + "%";
            }
        }
        std::fprintf(stderr, "\rsm9: batch: %llu lines, %.0f lines/s%s%s", lines,
                     seconds > 0 ? static_cast<double>(lines) / seconds : 0.0, percent.c_str(), last ? "\n" : "");
    }

    std::vector<Slot> m_slots;
    int m_workers;
    bool m_progress;
    const ObjectSettings& m_settings;
    EngineCache m_cache;

    std::mutex m_mutex;
    std::condition_variable m_space; // the reader waits for a free slot
    std::condition_variable m_work;  // the workers wait for a line
    std::condition_variable m_done;  // the writer waits for the next result
    std::uint64_t m_read = 0;        // lines read
    std::uint64_t m_taken = 0;       // lines taken by a worker
    std::uint64_t m_written = 0;     // results written
    std::uint64_t m_failed = 0;      // of them, lines that failed (the writer's alone)
    std::size_t m_buffered = 0;      // what the lines in the ring reserve
    bool m_end = false;              // the input has ended
    std::uint64_t m_inputBytes = 0;  // the size of standard input when it is a file
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The processors this process may run on (sched_getaffinity: taskset -c 0-3 gives 4), at least 1.
int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

int RunBatch(const Invocation& invocation) {
    const OptionReader options(invocation);
    int workers = AvailableProcessors();
    if (invocation.values.count("jobs") != 0) {
        if (!options.Count("jobs", kMaxWorkers, workers)) {
            return kExitUsage;
        }
        if (workers < 1) {
            ReportError("--jobs: the number of workers is at least 1");
            return kExitUsage;
        }
    }
    // One password for the batch's encrypted key files; standard input carries the lines.
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const auto pass = invocation.values.find("pass");
    if (pass != invocation.values.end() && pass->second == "stdin") {
        ReportError("--pass: standard input carries the batch's lines (give pass:, env:, file: or fd:)");
        return kExitUsage;
    }
    std::optional<std::string> password;
    if (!ObjectOptions(invocation, *params).Password("pass", password)) {
        return kExitUsage;
    }
    const ObjectSettings settings{params.get(), password ? &*password : nullptr};
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // Blocks of 256 KiB and more (the long lines, their parsed forms and results) are mapped and unmapped on
    // their own. Otherwise the allocator raises that threshold as they are freed and then keeps them in the
    // arena of each worker, so that the resident memory would grow with the number of workers instead of
    // following what the ring holds.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Pipeline pipeline(workers, isatty(STDERR_FILENO) == 1, settings);
    pipeline.Run();
    if (pipeline.Failed() > 0) {
        std::fprintf(stderr, "sm9: batch: %llu of %llu lines failed (%d workers)\n",
                     static_cast<unsigned long long>(pipeline.Failed()),
                     static_cast<unsigned long long>(pipeline.Lines()), workers);
        if (password) {
            SecureWipe(password->data(), password->size());
        }
        return kExitRefused;
    }
    if (password) {
        SecureWipe(password->data(), password->size());
    }
    return kExitOk;
}

} // namespace quorvane
