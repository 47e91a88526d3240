// SPDX-License-Identifier: Apache-2.0
#include "message_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "quorvane/sm9_object_forms.h"
#include "quorvane/sm9_stream.h"
#include "quorvane/sm9_tools.h"
#include "toolsupport/hex_text.h"

namespace quorvane {

namespace {

constexpr std::size_t kHeadBytes = 96; // C1 || C3
constexpr std::size_t kC1Bytes = 64;
constexpr std::size_t kC3Bytes = 32;

std::string Errno() {
    return std::strerror(errno);
}

// A buffer of kPieceBytes wiped when released (pieces of messages and plaintexts pass through it).
struct PieceBuffer {
    explicit PieceBuffer(std::size_t size = kPieceBytes) : bytes(size) {}
    ~PieceBuffer() { SecureWipe(bytes.data(), bytes.size()); }
    std::vector<std::uint8_t> bytes;
};

} // namespace

PieceSource::PieceSource(int fd, std::unique_ptr<SM9SafeFile> spool) : m_fd(fd), m_spool(std::move(spool)) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        m_lengthKnown = true;
        m_length = static_cast<std::uint64_t>(st.st_size);
    }
}

PieceSource::~PieceSource() {
    if (m_fd > STDERR_FILENO && !m_spool) {
        close(m_fd);
    }
}

bool PieceSource::Read(std::uint8_t* out, std::size_t capacity, std::size_t& got, std::string& error) {
    got = 0;
    if (!m_viewHead.empty()) {
        // The raw view of a DER ciphertext: C1 || C3 from memory, then C2 from the file, up to its end.
        if (m_viewAt < kHeadBytes) {
            got = std::min<std::size_t>(capacity, kHeadBytes - static_cast<std::size_t>(m_viewAt));
            std::copy_n(m_viewHead.begin() + static_cast<std::ptrdiff_t>(m_viewAt), got, out);
            m_viewAt += got;
            return true;
        }
        capacity = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_length - m_viewAt));
    }
    if (m_memory != nullptr) {
        got = std::min(capacity, m_memory->size() - m_at);
        std::copy(m_memory->begin() + static_cast<std::ptrdiff_t>(m_at),
                  m_memory->begin() + static_cast<std::ptrdiff_t>(m_at + got), out);
        m_at += got;
        return true;
    }
    for (;;) {
        const ssize_t n = read(m_fd, out, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            m_viewAt += got;
            return true;
        }
        if (errno != EINTR) {
            error = "cannot read: " + Errno();
            return false;
        }
    }
}

bool PieceSource::ReadExactly(std::uint8_t* out, std::size_t size, std::string& error) {
    while (size > 0) {
        std::size_t got = 0;
        if (!Read(out, size, got, error)) {
            return false;
        }
        if (got == 0) {
            error = "the input ends early";
            return false;
        }
        out += got;
        size -= got;
    }
    return true;
}

bool PieceSource::Seek(std::uint64_t offset) {
    if (!m_viewHead.empty()) {
        m_viewAt = std::min(offset, m_length);
        const std::uint64_t inFile = m_viewC2Offset + (m_viewAt < kHeadBytes ? 0 : m_viewAt - kHeadBytes);
        return lseek(m_fd, static_cast<off_t>(inFile), SEEK_SET) >= 0;
    }
    if (m_memory != nullptr) {
        m_at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, m_memory->size()));
        return true;
    }
    return lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool PieceSource::ViewAsRaw(const Bytes& c1c3, std::uint64_t c2Offset, std::uint64_t c2Length) {
    if (m_fd < 0 || c1c3.size() != kHeadBytes) {
        return false;
    }
    m_viewHead = c1c3;
    m_viewC2Offset = c2Offset;
    m_length = kHeadBytes + c2Length;
    m_lengthKnown = true;
    return Seek(0);
}

bool SpoolSource(PieceSource& in, std::string_view option, std::unique_ptr<PieceSource>& out) {
    std::string error;
    auto spool = SM9SafeFile::CreateUnnamed(error);
    if (!spool) {
        ReportError("--" + std::string(option) + ": " + error);
        return false;
    }
    PieceBuffer buffer;
    for (;;) {
        std::size_t got = 0;
        if (!in.Read(buffer.bytes.data(), buffer.bytes.size(), got, error)) {
            ReportError("--" + std::string(option) + ": standard input: " + error);
            return false;
        }
        if (got == 0) {
            break;
        }
        if (!spool->Write(buffer.bytes.data(), got, error)) {
            ReportError("--" + std::string(option) + ": " + error);
            return false;
        }
    }
    const int spoolFd = spool->Descriptor();
    if (lseek(spoolFd, 0, SEEK_SET) < 0) {
        ReportError("--" + std::string(option) + ": cannot read the temporary file back: " + Errno());
        return false;
    }
    out = std::make_unique<PieceSource>(spoolFd, std::move(spool));
    return true;
}

bool OpenMessage(const Invocation& invocation, bool needLength, Bytes& held, std::unique_ptr<PieceSource>& out) {
    const auto path = invocation.values.find("msg-file");
    if (path == invocation.values.end()) {
        const OptionReader options(invocation);
        if (!options.Message(held)) {
            return false;
        }
        out = std::make_unique<PieceSource>(held);
        return true;
    }
    if (invocation.values.count("msg") != 0 || invocation.values.count("msg-text") != 0) {
        ReportError("give only one of --msg, --msg-text and --msg-file");
        return false;
    }
    if (path->second == "-") {
        if (needLength) {
            PieceSource in(STDIN_FILENO);
            return SpoolSource(in, "msg-file", out);
        }
        out = std::make_unique<PieceSource>(STDIN_FILENO);
        return true;
    }
    const int fd = open(path->second.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportError("--msg-file: cannot open " + path->second + ": " + Errno());
        return false;
    }
    auto opened = std::make_unique<PieceSource>(fd);
    if (needLength && !opened->LengthKnown()) {
        // A pipe or a device named by its path: spooled like standard input.
        return SpoolSource(*opened, "msg-file", out);
    }
    out = std::move(opened);
    return true;
}

std::unique_ptr<ResultSink> ResultSink::Open(const Invocation& invocation, std::string_view name,
                                             SM9FileAccess access) {
    const auto path = invocation.values.find("out-file");
    std::string error;
    SM9FileRefusal refusal = SM9FileRefusal::None;
    if (path != invocation.values.end() && path->second != "-") {
        auto file = SM9SafeFile::Create(path->second, access, invocation.values.count("force") != 0, error, refusal);
        if (!file) {
            ReportError("--out-file: " + error);
            return nullptr;
        }
        return std::unique_ptr<ResultSink>(new ResultSink(std::move(file), "", true));
    }
    auto spool = SM9SafeFile::CreateUnnamed(error);
    if (!spool) {
        ReportError(error);
        return nullptr;
    }
    const bool binary = path != invocation.values.end();
    return std::unique_ptr<ResultSink>(new ResultSink(std::move(spool), std::string(name), binary));
}

bool ResultSink::CiphertextAsDer(int enType, std::uint64_t c2Length) {
    m_derEnType = enType;
    m_derC1C3.assign(kHeadBytes, 0);
    m_derC2Length = c2Length;
    Bytes head;
    std::string error;
    if (!SM9CiphertextDerPrefix(enType, m_derC1C3.data(), c2Length, head, error)) {
        ReportError(error);
        return false;
    }
    m_derHeadLength = head.size();
    return true;
}

bool ResultSink::WriteFile(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (!m_file->WriteAt(offset, data, size, error)) {
        ReportError((m_name.empty() ? "--out-file: " : "") + error);
        return false;
    }
    return true;
}

bool ResultSink::WriteDer(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    if (offset < kHeadBytes) {
        // C1 or C3: the head again, with what has changed.
        const std::size_t inHead = std::min<std::size_t>(size, kHeadBytes - static_cast<std::size_t>(offset));
        std::copy_n(data, inHead, m_derC1C3.begin() + static_cast<std::ptrdiff_t>(offset));
        Bytes head;
        std::string error;
        if (!SM9CiphertextDerPrefix(m_derEnType, m_derC1C3.data(), m_derC2Length, head, error) ||
            head.size() != m_derHeadLength) {
            ReportError("the DER head of the ciphertext: " + (error.empty() ? "its length changed" : error));
            return false;
        }
        if (!WriteFile(0, head.data(), head.size())) {
            return false;
        }
        offset += inHead;
        data += inHead;
        size -= inHead;
    }
    return size == 0 || WriteFile(m_derHeadLength + (offset - kHeadBytes), data, size);
}

bool ResultSink::Write(const std::uint8_t* data, std::size_t size) {
    if (!WriteAt(m_at, data, size)) {
        return false;
    }
    m_at += size;
    return true;
}

bool ResultSink::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    return m_derEnType >= 0 ? WriteDer(offset, data, size) : WriteFile(offset, data, size);
}

bool ResultSink::Restart() {
    const int fd = m_file->Descriptor();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) < 0) {
        ReportError("cannot empty the temporary file: " + Errno());
        return false;
    }
    m_at = 0;
    return true;
}

bool ResultSink::Commit() {
    std::string error;
    if (m_name.empty()) {
        SM9FileRefusal refusal = SM9FileRefusal::None;
        if (!m_file->Commit(error, refusal)) {
            ReportError("--out-file: " + error);
            return false;
        }
        return true;
    }
    // Printed from the unnamed file: as bytes, or as name=HEX written a piece at a time.
    const int fd = m_file->Descriptor();
    if (lseek(fd, 0, SEEK_SET) < 0) {
        ReportError("cannot read the temporary file back: " + Errno());
        return false;
    }
    PieceSource back(fd);
    PieceBuffer buffer;
    if (!m_binary) {
        std::cout << m_name << '=';
    }
    for (;;) {
        std::size_t got = 0;
        if (!back.Read(buffer.bytes.data(), buffer.bytes.size(), got, error)) {
            ReportError("the temporary file: " + error);
            return false;
        }
        if (got == 0) {
            break;
        }
        if (m_binary) {
            std::cout.write(reinterpret_cast<const char*>(buffer.bytes.data()), static_cast<std::streamsize>(got));
        } else {
            std::string hex = FormatHexText(buffer.bytes.data(), got);
            std::cout << hex;
            SecureWipe(hex.data(), hex.size());
        }
    }
    if (!m_binary) {
        std::cout << '\n';
    }
    std::cout.flush();
    m_file->Discard();
    if (!std::cout) {
        ReportError("cannot write standard output");
        return false;
    }
    return true;
}

namespace {

// Whether the first bytes of a large ciphertext file are text: PEM or hexadecimal.
bool LooksLikeText(const std::uint8_t* start, std::size_t n) {
    if (n >= 5 && std::memcmp(start, "-----", 5) == 0) {
        return true;
    }
    return std::all_of(start, start + n, [](std::uint8_t b) { return std::isxdigit(b) != 0 || std::isspace(b) != 0; });
}

// Whether they are a DER SEQUENCE whose length is the file's.
bool LooksLikeDer(const std::uint8_t* start, std::size_t n, std::uint64_t fileLength) {
    if (n < 2 || start[0] != 0x30 || start[1] <= 0x80 || start[1] > 0x88) {
        return false;
    }
    const std::size_t lengthBytes = start[1] & 0x7F;
    if (n < 2 + lengthBytes) {
        return false;
    }
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < lengthBytes; ++i) {
        length = (length << 8) | start[2 + i];
    }
    return length == fileLength - 2 - lengthBytes;
}

// A large DER-shaped ciphertext file read as the object reader reads it: DER when its head passes, else raw
// when its first 64 bytes are a point (C1), else refused with the DER's reason. False after reporting.
bool OpenDerCiphertext(const std::uint8_t* start, std::size_t n, const SM9CurveParams_SW& params, PieceSource& file,
                       SM9Material& ct) {
    SM9CiphertextDerHead head;
    std::string error;
    if (SM9ReadCiphertextDerHead(start, n, file.Length(), params, head, error)) {
        if (!file.ViewAsRaw(head.c1c3, head.c2Offset, head.c2Length)) {
            ReportError("--ct-file: " + Errno());
            return false;
        }
        ct.kind = SM9Kind::Ciphertext;
        ct.form = SM9Form::Der;
        ct.enType = head.enType;
        return true;
    }
    SM9Material c1;
    std::string pointError;
    if (SM9DecodeObject(start, kC1Bytes, SM9Kind::G1Point, nullptr, params, c1, pointError) == SM9DecodeStatus::Ok) {
        ct.kind = SM9Kind::Ciphertext;
        ct.enType = -1;
        return true;
    }
    ReportError("--ct-file: " + error);
    return false;
}

} // namespace

bool OpenCiphertext(const Invocation& invocation, ObjectOptions& objects, std::unique_ptr<PieceSource>& source,
                    SM9Material& ct) {
    const auto path = invocation.values.find("ct-file");
    std::unique_ptr<PieceSource> file;
    if (path != invocation.values.end() && invocation.values.count("ct") == 0) {
        if (path->second == "-") {
            PieceSource in(STDIN_FILENO);
            if (!SpoolSource(in, "ct-file", file)) {
                return false;
            }
        } else {
            const int fd = open(path->second.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                ReportError("--ct-file: cannot open " + path->second + ": " + Errno());
                return false;
            }
            file = std::make_unique<PieceSource>(fd);
            if (!file->LengthKnown()) {
                auto opened = std::move(file);
                if (!SpoolSource(*opened, "ct-file", file)) {
                    return false;
                }
            }
        }
        if (file->Length() > kStreamedObjectBytes) {
            std::uint8_t start[kSM9CiphertextDerHeadBytes];
            std::string error;
            if (!file->ReadExactly(start, sizeof start, error) || !file->Seek(0)) {
                ReportError("--ct-file: " + (error.empty() ? Errno() : error));
                return false;
            }
            // The raw form and DER in pieces; PEM and hexadecimal text through the object reader, in memory.
            if (LooksLikeDer(start, sizeof start, file->Length())) {
                if (!OpenDerCiphertext(start, sizeof start, objects.Params(), *file, ct)) {
                    return false;
                }
                source = std::move(file);
                return true;
            }
            if (!LooksLikeText(start, 16)) {
                ct.kind = SM9Kind::Ciphertext;
                ct.enType = -1;
                source = std::move(file);
                return true;
            }
        }
        // Through the object reader: a spooled file under its descriptor's name.
        if (file->Spooled()) {
            objects.UsePath("ct-file", "/proc/self/fd/" + std::to_string(file->Descriptor()));
        }
    }
    if (!objects.Read("ct", SM9Kind::Ciphertext, ct)) {
        return false;
    }
    source = std::make_unique<PieceSource>(ct.value);
    return true;
}

int SignPieces(const Bytes& ppubs, const Bytes& ds, PieceSource& source, Bytes& sig, std::string& readError) {
    SM9_SignStream* stream = nullptr;
    int status = SM9_SignStreamNew(ppubs.data(), ds.data(), &stream);
    PieceBuffer buffer;
    while (status == SM9_OK) {
        std::size_t got = 0;
        if (!source.Read(buffer.bytes.data(), buffer.bytes.size(), got, readError)) {
            status = SM9_FAILED;
            break;
        }
        if (got == 0) {
            sig.resize(96);
            int sigLen = 96;
            status = SM9_SignStreamFinal(stream, sig.data(), &sigLen);
            break;
        }
        status = SM9_SignStreamUpdate(stream, buffer.bytes.data(), got);
    }
    SM9_SignStreamFree(stream);
    return status;
}

int VerifyPieces(const Bytes& ppubs, const Bytes& id, PieceSource& source, const Bytes& sig, std::string& readError) {
    SM9_VerifyStream* stream = nullptr;
    int status = SM9_VerifyStreamNew(ppubs.data(), id.data(), static_cast<int>(id.size()), &stream);
    PieceBuffer buffer;
    while (status == SM9_OK) {
        std::size_t got = 0;
        if (!source.Read(buffer.bytes.data(), buffer.bytes.size(), got, readError)) {
            status = SM9_FAILED;
            break;
        }
        if (got == 0) {
            status = SM9_VerifyStreamFinal(stream, sig.data());
            break;
        }
        status = SM9_VerifyStreamUpdate(stream, buffer.bytes.data(), got);
    }
    SM9_VerifyStreamFree(stream);
    return status;
}

// Runs a cipher stream over the source piece by piece into the sink: update for each piece read, final once the
// source ends, each one's output written as it comes. The first status other than SM9_OK ends it; a failed read
// or write gives SM9_FAILED with ioError set.
template <class Update, class Final>
int PumpPieces(PieceSource& source, ResultSink& sink, std::string& ioError, Update update, Final final) {
    PieceBuffer in;
    PieceBuffer out(SM9_StreamUpdateBound(kPieceBytes));
    for (;;) {
        std::size_t got = 0;
        if (!source.Read(in.bytes.data(), in.bytes.size(), got, ioError)) {
            return SM9_FAILED;
        }
        std::size_t outLen = out.bytes.size();
        const int status = got == 0 ? final(out.bytes.data(), &outLen)
                                    : update(in.bytes.data(), got, out.bytes.data(), &outLen);
        if (status != SM9_OK) {
            return status;
        }
        if (!sink.Write(out.bytes.data(), outLen)) {
            ioError = kReported;
            return SM9_FAILED;
        }
        if (got == 0) {
            return SM9_OK;
        }
    }
}

int EncryptPieces(const Bytes& ppube, const Bytes& id, int mode, int mac, PieceSource& source, ResultSink& sink,
                  std::string& ioError) {
    std::uint8_t head[kHeadBytes] = {};
    int c1Len = kC1Bytes;
    SM9_EncryptStream* stream = nullptr;
    int status = SM9_EncryptStreamNew(ppube.data(), id.data(), static_cast<int>(id.size()), mode, mac, source.Length(),
                                      head, &c1Len, &stream);
    const bool begun = status == SM9_OK;
    // C3 takes its place after C2, at offset 64.
    if (status == SM9_OK && !sink.Write(head, sizeof head)) {
        status = SM9_FAILED;
        ioError = kReported;
    }
    std::uint8_t c3[kC3Bytes];
    if (status == SM9_OK) {
        status = PumpPieces(
            source, sink, ioError,
            [&](const std::uint8_t* in, std::size_t inLen, std::uint8_t* out, std::size_t* outLen) {
                return SM9_EncryptStreamUpdate(stream, in, inLen, out, outLen);
            },
            [&](std::uint8_t* out, std::size_t* outLen) {
                int c3Len = kC3Bytes;
                return SM9_EncryptStreamFinal(stream, out, outLen, c3, &c3Len);
            });
    }
    if (status == SM9_OK && !sink.WriteAt(kC1Bytes, c3, kC3Bytes)) {
        status = SM9_FAILED;
        ioError = kReported;
    }
    if (begun && status == SM9_BAD_INPUT && ioError.empty()) {
        // The stream refuses a total that is not the length it was given: the file changed while it was read.
        ioError = "the message changed while it was read";
    }
    SM9_EncryptStreamFree(stream);
    return status;
}

int DecryptPieces(const Bytes& ppube, const Bytes& de03, const Bytes& id, int mode, int mac, PieceSource& source,
                  ResultSink& sink, std::string& ioError) {
    std::uint8_t head[kHeadBytes];
    if (!source.Seek(0) || !sink.Restart() || !source.ReadExactly(head, sizeof head, ioError)) {
        if (ioError.empty()) {
            ioError = kReported;
        }
        return SM9_FAILED;
    }
    SM9_DecryptStream* stream = nullptr;
    int status = SM9_DecryptStreamNew(ppube.data(), de03.data(), id.data(), static_cast<int>(id.size()), mode, mac,
                                      head, source.Length() - kHeadBytes, &stream);
    if (status == SM9_OK) {
        status = PumpPieces(
            source, sink, ioError,
            [&](const std::uint8_t* in, std::size_t inLen, std::uint8_t* out, std::size_t* outLen) {
                return SM9_DecryptStreamUpdate(stream, in, inLen, out, outLen);
            },
            [&](std::uint8_t* out, std::size_t* outLen) { return SM9_DecryptStreamFinal(stream, out, outLen); });
    }
    SM9_DecryptStreamFree(stream);
    return status;
}

} // namespace quorvane
