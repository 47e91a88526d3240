// SPDX-License-Identifier: Apache-2.0
// Files as sm9 handles them: messages and ciphertexts read and written in pieces (larger than one piece, from
// files and from standard input, both modes) give back the message byte for byte; a ciphertext with one byte of
// C2 changed exits 1 leaving neither the target nor a temporary file; plaintexts 0600, ciphertexts after the
// umask; an existing target kept without --force; a symbolic link refused; a write that fails (a file size limit
// standing in for a full disk) leaves no file; an unknown option last on the line is named.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/scratch_directory.h"
#include "sm9_process.h"

namespace clitest {
namespace {

using testsupport::FileContents;
using testsupport::ScratchDirectory;

void Put(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Keys of Bob under a fresh master key, made once.
struct Keys {
    std::string ppube, ppubs, hid01, hid03;
};
const Keys& Bob() {
    static const Keys keys = [] {
        const RunResult master = RunSm9({"genmaster"});
        const RunResult user = RunSm9({"userkey", "--msk", Value(master.out, "msk"), "--id-text", "Bob"});
        return Keys{Value(master.out, "ppube"), Value(master.out, "ppubs"), Value(user.out, "hid01"),
                    Value(user.out, "hid03")};
    }();
    return keys;
}

// More than one piece of 1 MiB, and not a whole number of SM4 blocks.
std::string LargeMessage() {
    std::mt19937 gen(20261231);
    std::string text(2 * (1 << 20) + 12345, '\0');
    for (char& c : text) {
        c = static_cast<char>(gen());
    }
    return text;
}

std::vector<std::string> Encrypt(const std::string& mode, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"encrypt", "--ppube", Bob().ppube, "--id-text", "Bob", "--mode", mode};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Decrypt(const std::string& mode, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"decrypt",   "--ppube", Bob().ppube, "--key", Bob().hid03,
                                     "--id-text", "Bob",     "--mode",    mode};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(FilesInPieces, EncryptAndDecryptFilesAndStandardInputInBothModes) {
    const std::string message = LargeMessage();
    for (const std::string mode : {"kdf", "sm4"}) {
        SCOPED_TRACE(mode);
        ScratchDirectory dir("quorvane-files");
        Put(dir / "m", message);
        const mode_t old = umask(022);
        RunResult r = RunSm9(Encrypt(mode, {"--msg-file", dir / "m", "--out-file", dir / "ct"}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ModeOf(dir / "ct"), 0644u);
        // C1 || C3 || C2 with C2 as long as the message, or padded to whole blocks.
        const std::size_t c2 = mode == "kdf" ? message.size() : (message.size() / 16 + 1) * 16;
        EXPECT_EQ(FileContents(dir / "ct").size(), 96 + c2);
        r = RunSm9(Decrypt(mode, {"--ct-file", dir / "ct", "--out-file", dir / "p"}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ModeOf(dir / "p"), 0600u);
        EXPECT_TRUE(FileContents(dir / "p") == message);
        // Standard input on both sides: the message spooled, the ciphertext read as it comes.
        r = RunSm9(Encrypt(mode, {"--msg-file", "-", "--out-file", "-"}), message);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const RunResult back = RunSm9(Decrypt(mode, {"--ct-file", "-", "--out-file", "-"}), r.out);
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_TRUE(back.out == message);
        umask(old);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ct", "m", "p"}));
    }
}

TEST(FilesInPieces, SignAndVerifyAFileAndStandardInput) {
    ScratchDirectory dir("quorvane-files");
    const std::string message = LargeMessage();
    Put(dir / "m", message);
    const RunResult s = RunSm9({"sign", "--ppubs", Bob().ppubs, "--key", Bob().hid01, "--msg-file", dir / "m"});
    ASSERT_EQ(s.exitCode, 0) << s.err;
    const std::string sig = Value(s.out, "sig");
    const std::vector<std::string> verify = {"verify", "--ppubs", Bob().ppubs, "--id-text",
                                             "Bob",    "--sig",   sig,         "--msg-file"};
    auto with = [&](const std::string& path) {
        std::vector<std::string> args = verify;
        args.push_back(path);
        return args;
    };
    EXPECT_EQ(RunSm9(with(dir / "m")).out, "valid\n");
    EXPECT_EQ(RunSm9(with("-"), message).out, "valid\n");
    std::string changed = message;
    changed[message.size() - 1] ^= 1;
    const RunResult invalid = RunSm9(with("-"), changed);
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_EQ(invalid.out, "invalid\n");
}

TEST(FilesInPieces, AChangedByteOfC2LeavesNothingBehind) {
    ScratchDirectory dir("quorvane-files");
    Put(dir / "m", LargeMessage());
    for (const std::string mode : {"kdf", "sm4"}) {
        ASSERT_EQ(RunSm9(Encrypt(mode, {"--msg-file", dir / "m", "--out-file", dir / "ct"})).exitCode, 0);
        std::string ct = FileContents(dir / "ct");
        ct[96 + ct.size() / 2] ^= 0x10;
        Put(dir / "ct", ct);
        const RunResult r = RunSm9(Decrypt(mode, {"--ct-file", dir / "ct", "--out-file", dir / "p"}));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("integrity value does not match"), std::string::npos) << r.err;
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ct", "m"}));
        unlink((dir / "ct").c_str());
    }
}

TEST(FilesWrittenSafely, ExistingTargetsLinksAndFailedWrites) {
    ScratchDirectory dir("quorvane-files");
    Put(dir / "p", "mine");
    const std::string ct = Value(RunSm9(Encrypt("kdf", {"--msg-text", "secret"})).out, "ct");
    // Kept without --force (exit 2), replaced with it.
    RunResult r = RunSm9(Decrypt("kdf", {"--ct", ct, "--out-file", dir / "p"}));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("exists (give --force to replace it)"), std::string::npos) << r.err;
    EXPECT_EQ(FileContents(dir / "p"), "mine");
    r = RunSm9(Decrypt("kdf", {"--ct", ct, "--out-file", dir / "p", "--force"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(FileContents(dir / "p"), "secret");
    EXPECT_EQ(ModeOf(dir / "p"), 0600u);
    // A symbolic link, even with --force: what it names is untouched.
    ASSERT_EQ(symlink((dir / "p").c_str(), (dir / "link").c_str()), 0);
    r = RunSm9(Decrypt("kdf", {"--ct", ct, "--out-file", dir / "link", "--force"}));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
    EXPECT_EQ(FileContents(dir / "p"), "secret");
    // A write that fails: a file size limit of 64 KiB (ulimit -f counts 512-byte blocks in sh) for a ciphertext
    // of 2 MiB.
    Put(dir / "m", LargeMessage());
    r = clitest::Run("/bin/sh", {"-c", "ulimit -f 128 && exec \"$0\" \"$@\"", SM9_BINARY, "encrypt", "--ppube",
                                 Bob().ppube, "--id-text", "Bob", "--msg-file", dir / "m", "--out-file", dir / "big"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link", "m", "p"}));
}

// The tool reads what it writes: kx-pre's file on both sides of kx, userkey's lines as key files.
TEST(OwnOutputs, KxPreFilesFeedKxOnBothSidesAndTheKeysAgree) {
    ScratchDirectory dir("quorvane-files");
    const RunResult master = RunSm9({"genmaster"});
    const std::string ppube = Value(master.out, "ppube");
    Put(dir / "alice.keys", RunSm9({"userkey", "--msk", Value(master.out, "msk"), "--id-text", "Alice"}).out);
    Put(dir / "bob.keys", RunSm9({"userkey", "--msk", Value(master.out, "msk"), "--id-text", "Bob"}).out);
    ASSERT_EQ(RunSm9({"kx-pre", "--ppube", ppube, "--peer-id-text", "Bob", "--out-file", dir / "a.pre"}).exitCode, 0);
    ASSERT_EQ(RunSm9({"kx-pre", "--ppube", ppube, "--peer-id-text", "Alice", "--out-file", dir / "b.pre"}).exitCode, 0);
    EXPECT_EQ(ModeOf(dir / "a.pre"), 0600u);
    auto kx = [&](const std::string& keys, const std::string& own, const std::string& role, const std::string& out,
                  const std::string& klen) {
        return RunSm9({"kx",          "--ppube",   ppube,         "--key-file", dir / keys, "--ida-text", "Alice",
                       "--idb-text",  "Bob",       "--klen",      klen,         "--r-file", dir / own,    "--ra-file",
                       dir / "a.pre", "--rb-file", dir / "b.pre", "--role",     role,       "--out-file", dir / out});
    };
    const RunResult a = kx("alice.keys", "a.pre", "initiator", "ska", "24");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const RunResult b = kx("bob.keys", "b.pre", "responder", "skb", "24");
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(FileContents(dir / "ska").size(), 24u);
    EXPECT_TRUE(FileContents(dir / "ska") == FileContents(dir / "skb"));
    EXPECT_EQ(ModeOf(dir / "ska"), 0600u);
    // The confirmation values agree too: S1 = SB and SA = S2.
    EXPECT_EQ(Value(a.out, "s1"), Value(b.out, "sb"));
    EXPECT_EQ(Value(a.out, "sa"), Value(b.out, "s2"));

    // Errors that say what is wrong: klen 0 and above the maximum; Bob's key on Alice's side.
    for (const std::string klen : {"0", "1048577"}) {
        const RunResult r = kx("alice.keys", "a.pre", "initiator", "none", klen);
        EXPECT_EQ(r.exitCode, 2) << klen;
        EXPECT_NE(r.err.find("--klen"), std::string::npos) << r.err;
    }
    const RunResult swapped = kx("bob.keys", "b.pre", "initiator", "none", "16");
    EXPECT_EQ(swapped.exitCode, 2);
    EXPECT_NE(swapped.err.find("is the key-exchange key (hid 02) of 'Bob', the responder"), std::string::npos)
        << swapped.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.pre", "alice.keys", "b.pre", "bob.keys", "ska", "skb"}));
}

TEST(OwnOutputs, KeyFilesOfAnotherIdentityOrKindAndEmptyPasswords) {
    ScratchDirectory dir("quorvane-files");
    const RunResult master = RunSm9({"genmaster"});
    const std::string ppube = Value(master.out, "ppube");
    Put(dir / "bob.keys", RunSm9({"userkey", "--msk", Value(master.out, "msk"), "--id-text", "Bob"}).out);
    const std::string ct =
        Value(RunSm9({"encrypt", "--ppube", ppube, "--id-text", "Bob", "--msg-text", "hi"}).out, "ct");
    // userkey's lines as a key file: the hid03 line.
    RunResult r = RunSm9({"decrypt", "--ppube", ppube, "--key-file", dir / "bob.keys", "--id-text", "Bob", "--ct", ct});
    EXPECT_EQ(Value(r.out, "msg"), "6869") << r.err;
    r = RunSm9({"decrypt", "--ppube", ppube, "--key-file", dir / "bob.keys", "--id-text", "Alice", "--ct", ct});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is not the encryption key (hid 03) of 'Alice'"), std::string::npos) << r.err;
    // An encrypted key file: with its password, another identity is named as such, not as a wrong password.
    ASSERT_EQ(RunSm9({"convert", "--in-file", dir / "bob.keys", "--type", "enc-key", "--ppube", ppube, "--to", "pem",
                      "--out-pass", "pass:pw", "--out-file", dir / "bob.pem"})
                  .exitCode,
              0);
    EXPECT_EQ(ModeOf(dir / "bob.pem"), 0600u);
    r = RunSm9({"decrypt", "--key-file", dir / "bob.pem", "--pass", "pass:pw", "--id-text", "Alice", "--ct", ct});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("opens with its password, but is not the encryption key (hid 03) of 'Alice'"),
              std::string::npos)
        << r.err;
    r = RunSm9({"decrypt", "--key-file", dir / "bob.pem", "--pass", "stdin", "--id-text", "Bob", "--ct", ct}, "\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "sm9: error: --pass: no password\n");
    // No --pass and no terminal (the child has none): exit 2 naming --pass.
    r = clitest::Run("/usr/bin/setsid",
                     {SM9_BINARY, "decrypt", "--key-file", dir / "bob.pem", "--id-text", "Bob", "--ct", ct});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--pass"), std::string::npos) << r.err;
}

// The PEM blocks of a file, each opened with OpenSSL's PKCS#8 routines under `password`: label and algorithm.
// PBES2's PRF here is HMAC-SM3 (1.2.156.10197.1.401.2), which OpenSSL does not name: registered for SM3.
std::vector<std::pair<std::string, std::string>> OpenBlocks(const std::string& path, const char* password) {
    static const bool registered = [] {
        int nid = OBJ_txt2nid("1.2.156.10197.1.401.2");
        if (nid == NID_undef) {
            nid = OBJ_create("1.2.156.10197.1.401.2", "hmacWithSM3-files", "hmacWithSM3 (files test)");
        }
        return EVP_PBE_alg_add_type(EVP_PBE_TYPE_PRF, nid, -1, NID_sm3, nullptr) == 1;
    }();
    EXPECT_TRUE(registered);
    std::vector<std::pair<std::string, std::string>> blocks;
    BIO* bio = BIO_new_file(path.c_str(), "r");
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    while (bio != nullptr && PEM_read_bio(bio, &name, &header, &data, &length) == 1) {
        const unsigned char* p = data;
        X509_SIG* sig = d2i_X509_SIG(nullptr, &p, length);
        PKCS8_PRIV_KEY_INFO* info =
            sig != nullptr ? PKCS8_decrypt(sig, password, static_cast<int>(std::strlen(password))) : nullptr;
        std::string algorithm = "(does not open)";
        const ASN1_OBJECT* object = nullptr;
        if (info != nullptr && PKCS8_pkey_get0(&object, nullptr, nullptr, nullptr, info) == 1) {
            char text[80];
            OBJ_obj2txt(text, sizeof text, object, 1);
            algorithm = text;
        }
        blocks.emplace_back(name, algorithm);
        PKCS8_PRIV_KEY_INFO_free(info);
        X509_SIG_free(sig);
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
    }
    BIO_free(bio);
    return blocks;
}

TEST(KeyFiles, GenmasterAndUserkeyFilesOpenInTheToolAndBlockByBlockInOpenSSL) {
    ScratchDirectory dir("quorvane-files");
    RunResult r = RunSm9(
        {"genmaster", "--out-file", dir / "master.pem", "--out-pass", "pass:m-pw", "--pub-out", dir / "master.pub"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ModeOf(dir / "master.pem"), 0600u);
    const std::string ppube = Value(r.out, "ppube");
    r = RunSm9({"userkey", "--msk-file", dir / "master.pem", "--pass", "pass:m-pw", "--id-text", "Bob", "--out-file",
                dir / "bob.pem", "--out-pass", "pass:b-pw"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ModeOf(dir / "bob.pem"), 0600u);
    using Blocks = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(OpenBlocks(dir / "master.pem", "m-pw"),
              (Blocks{{"ENCRYPTED SM9 SIGN MASTER KEY", "1.2.156.10197.1.302.1"},
                      {"ENCRYPTED SM9 ENC MASTER KEY", "1.2.156.10197.1.302.3"}}));
    EXPECT_EQ(OpenBlocks(dir / "bob.pem", "b-pw"),
              (Blocks{{"ENCRYPTED SM9 SIGN PRIVATE KEY", "1.2.156.10197.1.302.1"},
                      {"ENCRYPTED SM9 EXCH PRIVATE KEY", "1.2.156.10197.1.302.2"},
                      {"ENCRYPTED SM9 ENC PRIVATE KEY", "1.2.156.10197.1.302.3"}}));
    EXPECT_EQ(OpenBlocks(dir / "bob.pem", "wrong")[0].second, "(does not open)");
    // The tool's own commands take the blocks they need: the encryption key to decrypt, the signing key to sign.
    const std::string ct = Value(
        RunSm9({"encrypt", "--ppube-file", dir / "master.pub", "--id-text", "Bob", "--msg-text", "hi"}).out, "ct");
    r = RunSm9({"decrypt", "--key-file", dir / "bob.pem", "--pass", "pass:b-pw", "--id-text", "Bob", "--ct", ct});
    EXPECT_EQ(Value(r.out, "msg"), "6869") << r.err;
    r = RunSm9({"sign", "--key-file", dir / "bob.pem", "--pass", "pass:b-pw", "--msg-text", "x"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(RunSm9({"verify", "--ppubs-file", dir / "master.pub", "--id-text", "Bob", "--msg-text", "x", "--sig",
                      Value(r.out, "sig")})
                  .out,
              "valid\n");
    // convert --pub of either file gives the master public keys of --pub-out.
    for (const auto& [file, password] : {std::pair{"master.pem", "pass:m-pw"}, std::pair{"bob.pem", "pass:b-pw"}}) {
        r = RunSm9({"convert", "--in-file", dir / file, "--pass", password, "--pub"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, FileContents(dir / "master.pub")) << file;
    }
    EXPECT_EQ(
        Value(RunSm9({"convert", "--in-file", dir / "master.pem", "--pass", "pass:m-pw", "--pub", "--to", "raw"}).out,
              "ppube"),
        ppube);
    // Without --out-pass a key file is not written.
    r = RunSm9({"genmaster", "--out-file", dir / "other.pem"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--out-pass"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"bob.pem", "master.pem", "master.pub"}));
}

TEST(FilesWrittenSafely, AnUnknownOptionLastOnTheLineIsNamed) {
    const RunResult r = RunSm9({"sign", "--ppubs", "00", "--bogus"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--bogus is not an option of sign"), std::string::npos) << r.err;
}

} // namespace
} // namespace clitest
