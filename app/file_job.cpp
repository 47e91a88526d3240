// SPDX-License-Identifier: Apache-2.0
#include "file_job.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quorvane/sm9_api_profiles.h"
#include "quorvane/sm9_object_forms.h"
#include "quorvane/sm9_stream.h"
#include "quorvane/sm9_tools.h"
#include "toolsupport/safe_file.h"
#include "ui_text.h"

namespace quorvane {

namespace {

// The size of the pieces read; between two of them a job looks whether it has been cancelled.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kC1Bytes = 64;
constexpr std::size_t kC3Bytes = 32;
constexpr std::size_t kHeadBytes = kC1Bytes + kC3Bytes;

// A buffer wiped when released: pieces of messages and plaintexts pass through it.
struct WipedBuffer {
    explicit WipedBuffer(std::size_t size) : bytes(size) {}
    ~WipedBuffer() { SecureWipe(bytes.data(), bytes.size()); }
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    std::vector<std::uint8_t> bytes;
};

QString FromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

// Opens job.input; its length is the progress bar's total.
bool OpenInput(QFile& file, FileJob& job, std::uint64_t& length) {
    file.setFileName(job.input);
    if (!file.open(QIODevice::ReadOnly)) {
        job.detail = job.input + UiText::tr("：") + file.errorString();
        return false;
    }
    length = static_cast<std::uint64_t>(file.size());
    job.control.total = length;
    return true;
}

// The target's temporary file (the file dialog has asked before an existing target is replaced).
std::unique_ptr<SM9SafeFile> CreateOutput(bool secret, FileJob& job) {
    std::string error;
    SM9FileRefusal refusal = SM9FileRefusal::None;
    auto file = SM9SafeFile::Create(QFile::encodeName(job.output).toStdString(),
                                    secret ? SM9FileAccess::Private : SM9FileAccess::Public, true, error, refusal);
    if (!file) {
        job.detail = FromLocal(error);
    }
    return file;
}

// Opens job.input and the temporary file of job.output.
std::unique_ptr<SM9SafeFile> OpenBoth(QFile& in, std::uint64_t& length, bool secret, FileJob& job) {
    return OpenInput(in, job, length) ? CreateOutput(secret, job) : nullptr;
}

bool Written(bool ok, const std::string& error, FileJob& job) {
    if (!ok) {
        job.detail = FromLocal(error);
    }
    return ok;
}

// Why a piece could not be read: the file's error, or its end before the length it had when the job began.
QString ReadFailure(const QFile& in, bool ended, const FileJob& job) {
    return job.input + UiText::tr("：") + (ended ? UiText::tr("文件在读取时变短了") : in.errorString());
}

// Runs a stream over `length` bytes of `in` from where it stands: update for each piece read, final at the end,
// the output of each appended to `out` when there is one. The bytes read are counted in the job's control;
// before each piece the job stops (SM9_FAILED, job.cancelled) once it has been cancelled.
template <class Update, class Final>
int Pump(QFile& in, std::uint64_t length, SM9SafeFile* out, FileJob& job, Update update, Final final) {
    WipedBuffer piece(kPieceBytes);
    WipedBuffer result(SM9_StreamUpdateBound(kPieceBytes));
    std::uint64_t left = length;
    for (;;) {
        if (job.control.cancelled.load()) {
            job.cancelled = true;
            return SM9_FAILED;
        }
        const auto want = static_cast<qint64>(std::min<std::uint64_t>(left, kPieceBytes));
        const qint64 got = want == 0 ? 0 : in.read(reinterpret_cast<char*>(piece.bytes.data()), want);
        if (got < 0 || (want > 0 && got == 0)) {
            job.detail = ReadFailure(in, got == 0, job);
            return SM9_FAILED;
        }
        std::size_t outLen = result.bytes.size();
        const int status = got == 0 ? final(result.bytes.data(), &outLen)
                                    : update(piece.bytes.data(), static_cast<std::size_t>(got), result.bytes.data(),
                                             &outLen);
        if (status != SM9_OK) {
            return status;
        }
        std::string error;
        if (out != nullptr && outLen > 0 && !Written(out->Write(result.bytes.data(), outLen, error), error, job)) {
            return SM9_FAILED;
        }
        left -= static_cast<std::uint64_t>(got);
        job.control.done += static_cast<std::uint64_t>(got);
        if (got == 0) {
            return SM9_OK;
        }
    }
}

// Pump over the whole of job.input for a stream that writes nothing as it goes (signing, verification):
// update(data, n) for each piece, final() at the end.
template <class Update, class Final>
int PumpInput(FileJob& job, Update update, Final final) {
    QFile in;
    std::uint64_t length = 0;
    if (!OpenInput(in, job, length)) {
        return SM9_FAILED;
    }
    return Pump(
        in, length, nullptr, job,
        [&](const std::uint8_t* data, std::size_t n, std::uint8_t*, std::size_t* outLen) {
            *outLen = 0;
            return update(data, n);
        },
        [&](std::uint8_t*, std::size_t* outLen) {
            *outLen = 0;
            return final();
        });
}

// Puts the output in place once the job has succeeded; SM9_FAILED with the reason when that fails.
int Commit(int status, SM9SafeFile& out, FileJob& job) {
    if (status != SM9_OK) {
        return status;
    }
    std::string error;
    SM9FileRefusal refusal = SM9FileRefusal::None;
    return Written(out.Commit(error, refusal), error, job) ? SM9_OK : SM9_FAILED;
}

// Where C2 lies in a ciphertext file and its C1 || C3: the raw form C1 || C3 || C2, or DER (recognised as sm9
// recognises it: a SEQUENCE whose length is the file's). False with job.detail (status SM9_BAD_INPUT) otherwise.
bool ReadCiphertextHead(QFile& in, FileJob& job, std::uint8_t (&head)[kHeadBytes], std::uint64_t& c2Offset,
                        std::uint64_t& c2Length) {
    const auto total = static_cast<std::uint64_t>(in.size());
    std::uint8_t start[kSM9CiphertextDerHeadBytes] = {};
    const qint64 got = in.read(reinterpret_cast<char*>(start), sizeof start);
    if (got < static_cast<qint64>(kHeadBytes)) {
        job.detail = UiText::tr("密文文件太短：不足 96 字节。");
        return false;
    }
    const std::size_t lengthBytes = start[1] & 0x7F;
    std::uint64_t derLength = 0;
    for (std::size_t i = 0; i < lengthBytes && 2 + i < sizeof start; ++i) {
        derLength = (derLength << 8) | start[2 + i];
    }
    if (start[0] == 0x30 && start[1] > 0x80 && start[1] <= 0x88 && derLength == total - 2 - lengthBytes) {
        const auto params = SM9FormatParameters();
        SM9CiphertextDerHead der;
        std::string error;
        if (!params || !SM9ReadCiphertextDerHead(start, static_cast<std::size_t>(got), total, *params, der, error)) {
            job.detail = UiText::tr("读作 %1 时：%2").arg(QStringLiteral("DER"), FromLocal(error));
            return false;
        }
        if (der.enType != job.cipherMode) {
            job.detail = UiText::tr("DER 密文的 EnType 为 %1，与所选的加密模式不同。").arg(der.enType);
            return false;
        }
        std::copy(der.c1c3.begin(), der.c1c3.end(), head);
        c2Offset = der.c2Offset;
        c2Length = der.c2Length;
        return true;
    }
    // Text is read only from a box, in memory: a file this large is taken in one of the binary forms.
    const bool text = std::memcmp(start, "-----", 5) == 0 ||
                      std::all_of(start, start + 16, [](std::uint8_t b) { return std::isxdigit(b) != 0 || std::isspace(b) != 0; });
    if (text) {
        job.detail = UiText::tr("文件看来是 PEM 或十六进制文本；这样大的密文文件须为原始形式（C1‖C3‖C2）或 DER。");
        return false;
    }
    std::copy_n(start, kHeadBytes, head);
    c2Offset = kHeadBytes;
    c2Length = total - kHeadBytes;
    return true;
}

} // namespace

int EncryptFile(const unsigned char* ppube, const unsigned char* id, int idLen, FileJob& job) {
    QFile in;
    std::uint64_t length = 0;
    const auto out = OpenBoth(in, length, false, job);
    if (!out) {
        return SM9_FAILED;
    }
    std::uint8_t head[kHeadBytes] = {};
    int c1Len = kC1Bytes;
    SM9_EncryptStream* stream = nullptr;
    int status =
        SM9_EncryptStreamNew(ppube, id, idLen, job.cipherMode, SM9_MAC_SM3, length, head, &c1Len, &stream);
    std::string error;
    // C1, room for C3, then C2 as it comes; C3 takes its place at offset 64 at the end.
    if (status == SM9_OK && !Written(out->Write(head, sizeof head, error), error, job)) {
        status = SM9_FAILED;
    }
    std::uint8_t c3[kC3Bytes] = {};
    if (status == SM9_OK) {
        status = Pump(
            in, length, out.get(), job,
            [&](const std::uint8_t* data, std::size_t n, std::uint8_t* o, std::size_t* oLen) {
                return SM9_EncryptStreamUpdate(stream, data, n, o, oLen);
            },
            [&](std::uint8_t* o, std::size_t* oLen) {
                int c3Len = kC3Bytes;
                return SM9_EncryptStreamFinal(stream, o, oLen, c3, &c3Len);
            });
    }
    if (status == SM9_OK && !Written(out->WriteAt(kC1Bytes, c3, kC3Bytes, error), error, job)) {
        status = SM9_FAILED;
    }
    SM9_EncryptStreamFree(stream);
    return Commit(status, *out, job);
}

int DecryptFile(const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
                FileJob& job) {
    QFile in;
    std::uint64_t length = 0;
    const auto out = OpenBoth(in, length, true, job);
    if (!out) {
        return SM9_FAILED;
    }
    std::uint8_t head[kHeadBytes];
    std::uint64_t c2Offset = 0;
    std::uint64_t c2Length = 0;
    if (!ReadCiphertextHead(in, job, head, c2Offset, c2Length)) {
        return SM9_BAD_INPUT;
    }
    job.control.total = c2Length;
    if (!in.seek(static_cast<qint64>(c2Offset))) {
        job.detail = job.input + UiText::tr("：") + in.errorString();
        return SM9_FAILED;
    }
    SM9_DecryptStream* stream = nullptr;
    int status = SM9_DecryptStreamNew(ppube, de03, id, idLen, job.cipherMode, SM9_MAC_SM3, head, c2Length, &stream);
    if (status == SM9_OK) {
        // The plaintext goes into the temporary file, which becomes the target only when C3 has matched.
        status = Pump(
            in, c2Length, out.get(), job,
            [&](const std::uint8_t* data, std::size_t n, std::uint8_t* o, std::size_t* oLen) {
                return SM9_DecryptStreamUpdate(stream, data, n, o, oLen);
            },
            [&](std::uint8_t* o, std::size_t* oLen) { return SM9_DecryptStreamFinal(stream, o, oLen); });
    }
    SM9_DecryptStreamFree(stream);
    return Commit(status, *out, job);
}

int SignFile(const unsigned char* ppubs, const unsigned char* ds, unsigned char* sig, int* sigLen, FileJob& job) {
    SM9_SignStream* stream = nullptr;
    int status = SM9_SignStreamNew(ppubs, ds, &stream);
    if (status == SM9_OK) {
        status = PumpInput(
            job, [&](const std::uint8_t* data, std::size_t n) { return SM9_SignStreamUpdate(stream, data, n); },
            [&] { return SM9_SignStreamFinal(stream, sig, sigLen); });
    }
    SM9_SignStreamFree(stream);
    return status;
}

int VerifyFile(const unsigned char* ppubs, const unsigned char* id, int idLen, const unsigned char* sig,
               FileJob& job) {
    SM9_VerifyStream* stream = nullptr;
    int status = SM9_VerifyStreamNew(ppubs, id, idLen, &stream);
    if (status == SM9_OK) {
        status = PumpInput(
            job, [&](const std::uint8_t* data, std::size_t n) { return SM9_VerifyStreamUpdate(stream, data, n); },
            [&] { return SM9_VerifyStreamFinal(stream, sig); });
    }
    SM9_VerifyStreamFree(stream);
    return status;
}

int CopyFile(bool secret, FileJob& job) {
    QFile in;
    std::uint64_t length = 0;
    const auto out = OpenBoth(in, length, secret, job);
    if (!out) {
        return SM9_FAILED;
    }
    const int status = Pump(
        in, length, out.get(), job,
        [](const std::uint8_t* data, std::size_t n, std::uint8_t* o, std::size_t* oLen) {
            std::copy_n(data, n, o);
            *oLen = n;
            return SM9_OK;
        },
        [](std::uint8_t*, std::size_t* oLen) {
            *oLen = 0;
            return SM9_OK;
        });
    return Commit(status, *out, job);
}

} // namespace quorvane
