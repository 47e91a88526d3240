// SPDX-License-Identifier: Apache-2.0
#include "object_options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "password_prompt.h"
#include "quorvane/sm9_tools.h"
#include "toolsupport/hex_text.h"
#include "toolsupport/object_forms.h"

namespace quorvane {

namespace {

// The longest input file: a ciphertext of the longest message the entry points take, as hexadecimal text
// with line breaks.
constexpr std::size_t kLongestInput = static_cast<std::size_t>(std::numeric_limits<int>::max());
// The longest file of any other object (a key, a master public key, a signature, an encapsulation, kx's r):
// the longest of them, a password-protected key with its master public key in PEM, is under 1 KiB.
constexpr std::size_t kLongestObjectFile = 64 * 1024;
// The longest password, and so the longest first line of its source.
constexpr std::size_t kLongestPassword = 1024;

std::string Describe(std::string_view option) {
    return "--" + std::string(option);
}

std::string LongerThan(std::size_t limit) {
    return "longer than " + std::to_string(limit) + " bytes";
}

// At most limit + 1 bytes of a stream: false with errno EFBIG when there are more than `limit`.
bool ReadStream(std::FILE* file, std::size_t limit, Bytes& out) {
    out.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t wanted = std::min(sizeof chunk, limit + 1 - out.size());
        const std::size_t n = std::fread(chunk, 1, wanted, file);
        out.insert(out.end(), chunk, chunk + n);
        if (out.size() > limit) {
            errno = EFBIG;
            return false;
        }
        if (n < wanted) {
            return std::ferror(file) == 0;
        }
    }
}

// The whole of a file, or of standard input for "-", of at most `limit` bytes.
bool ReadPath(const std::string& path, std::size_t limit, Bytes& out, std::string& error) {
    const bool standardInput = path == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Unbuffered, so that no more than limit + 1 bytes are read from the file (a buffer would read ahead).
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool read = ReadStream(file, limit, out);
    const int readError = errno;
    if (!standardInput) {
        std::fclose(file);
    }
    if (!read) {
        const std::string name = standardInput ? std::string("standard input") : path;
        error = readError == EFBIG ? name + " is " + LongerThan(limit) : "cannot read " + name + ": " + std::strerror(readError);
        SecureWipe(out.data(), out.size());
    }
    return read;
}

// The first line of a descriptor, read a byte at a time so that nothing after its line break is taken (the
// writer may stay open, or what follows may be for another reader). Without the line break: up to the end.
// False with "" in `error` past kLongestPassword bytes, or with the reason when the read fails.
bool ReadPasswordLine(int fd, std::string& line, std::string& error) {
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (n == 0 || c == '\n') {
            break;
        }
        if (line.size() == kLongestPassword) {
            error = "the password is " + LongerThan(kLongestPassword);
            return false;
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// Hexadecimal text: only digits and blank space, and at least one digit.
bool LooksLikeHexText(const Bytes& data) {
    bool digit = false;
    for (const std::uint8_t b : data) {
        if (std::isxdigit(b) != 0) {
            digit = true;
        } else if (b != ' ' && b != '\t' && b != '\r' && b != '\n') {
            return false;
        }
    }
    return digit;
}

bool WriteFile(const Invocation& invocation, const std::string& path, const std::uint8_t* data, std::size_t size,
               SM9FileAccess access, std::string_view option = "out-file") {
    if (path == "-") {
        if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) {
            ReportError("--" + std::string(option) + ": cannot write standard output: " + std::strerror(errno));
            return false;
        }
        return true;
    }
    std::string error;
    SM9FileRefusal refusal = SM9FileRefusal::None;
    if (!SM9WriteFileSafely(path, data, size, access, invocation.values.count("force") != 0, error, refusal)) {
        ReportError("--" + std::string(option) + ": " + error);
        return false;
    }
    return true;
}

// The words of the PEM label of each kind (after an optional "ENCRYPTED ").
std::string_view LabelOf(SM9Kind kind) {
    switch (kind) {
    case SM9Kind::Msk:
        return "MASTER KEY";
    case SM9Kind::SignMasterPublic:
        return "SM9 SIGN MASTER PUBLIC KEY";
    case SM9Kind::EncMasterPublic:
        return "SM9 ENC MASTER PUBLIC KEY";
    case SM9Kind::SignKey:
        return "SM9 SIGN PRIVATE KEY";
    case SM9Kind::EncKey:
        return "SM9 ENC PRIVATE KEY";
    case SM9Kind::ExchKey:
        return "SM9 EXCH PRIVATE KEY";
    case SM9Kind::Signature:
        return "SM9 SIGNATURE";
    case SM9Kind::Ciphertext:
        return "SM9 CIPHERTEXT";
    case SM9Kind::Encapsulation:
        return "SM9 KEY ENCAPSULATION";
    default:
        return "";
    }
}

// Whether a PEM label is one of `kind`: the master key blocks of both master keys for ks.
bool LabelFits(const std::string& label, SM9Kind kind) {
    std::string bare = label.rfind("ENCRYPTED ", 0) == 0 ? label.substr(10) : label;
    if (kind == SM9Kind::Msk) {
        return bare == "SM9 SIGN MASTER KEY" || bare == "SM9 ENC MASTER KEY";
    }
    return !LabelOf(kind).empty() && bare == LabelOf(kind);
}

// The PEM blocks of a text: label and the byte range from BEGIN to the end of END.
struct PemBlock {
    std::string label;
    std::size_t begin, end;
};
std::vector<PemBlock> PemBlocks(const Bytes& data) {
    static constexpr std::string_view kBegin = "-----BEGIN ";
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::vector<PemBlock> blocks;
    for (std::size_t at = text.find(kBegin); at != std::string_view::npos; at = text.find(kBegin, at + 1)) {
        const std::size_t close = text.find("-----", at + kBegin.size());
        if (close == std::string_view::npos) {
            break;
        }
        const std::string label(text.substr(at + kBegin.size(), close - at - kBegin.size()));
        const std::string endLine = "-----END " + label + "-----";
        const std::size_t end = text.find(endLine, close);
        if (end == std::string_view::npos) {
            break;
        }
        blocks.push_back({label, at, end + endLine.size()});
    }
    return blocks;
}

// The names of the name=HEX line an option takes: the name the tool writes the kind under, the option's own
// name, and R (kx-pre's) for kx's ra and rb.
std::vector<std::string> LineNamesOf(SM9Kind kind, std::string_view option) {
    std::vector<std::string> names = {std::string(option)};
    if (kind != SM9Kind::Unknown) {
        names.emplace_back(OutputName(kind));
    }
    if (option == "ra" || option == "rb") {
        names.emplace_back("R");
    }
    return names;
}

// The name=HEX lines of a text, when every line that is not blank is one.
bool AssignmentLines(const Bytes& data, std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text(data.begin(), data.end());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string::npos ||
            line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") < equals ||
            line.find_first_not_of("0123456789abcdefABCDEF", equals + 1) != std::string::npos) {
            SecureWipe(text.data(), text.size());
            SecureWipe(line.data(), line.size());
            return false;
        }
        lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        SecureWipe(line.data(), line.size());
    }
    SecureWipe(text.data(), text.size());
    return !lines.empty();
}

} // namespace

bool SelectPart(Bytes& data, SM9Kind kind, std::string_view option, std::string& error) {
    const std::vector<PemBlock> blocks = PemBlocks(data);
    if (blocks.size() > 1) {
        std::string labels;
        for (const PemBlock& block : blocks) {
            // A kind not given (convert, inspect) takes the first block.
            if (kind == SM9Kind::Unknown || LabelFits(block.label, kind)) {
                Bytes part(data.begin() + static_cast<std::ptrdiff_t>(block.begin),
                           data.begin() + static_cast<std::ptrdiff_t>(block.end));
                SecureWipe(data.data(), data.size());
                data.swap(part);
                return true;
            }
            labels += (labels.empty() ? "" : ", ") + block.label;
        }
        error = "holds no block for " + Describe(option) + " (it holds " + labels + ")";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> lines;
    if (!blocks.empty() || !AssignmentLines(data, lines)) {
        return true; // one object, in whatever form: for the object reader
    }
    const std::vector<std::string> names = LineNamesOf(kind, option);
    for (const std::string& name : names) {
        for (auto& [lineName, hex] : lines) {
            if (lineName == name) {
                SecureWipe(data.data(), data.size());
                data.assign(hex.begin(), hex.end());
                for (auto& [n, h] : lines) {
                    SecureWipe(h.data(), h.size());
                }
                return true;
            }
        }
    }
    std::string found;
    for (auto& [lineName, hex] : lines) {
        found += (found.empty() ? "" : ", ") + lineName + "=";
        SecureWipe(hex.data(), hex.size());
    }
    error = "has no line " + names.front() + "=... for " + Describe(option) + " (it has " + found + ")";
    return false;
}

namespace {

const std::string* OutFile(const Invocation& invocation) {
    const auto it = invocation.values.find("out-file");
    return it == invocation.values.end() ? nullptr : &it->second;
}

} // namespace

bool LoadFilePart(const std::string& path, std::size_t limit, SM9Kind kind, std::string_view option, Bytes& out,
                  std::string& error) {
    Bytes data;
    if (!ReadPath(path, limit, data, error)) {
        return false;
    }
    // A file of several PEM blocks or of name=HEX lines: the part this option needs.
    if (!SelectPart(data, kind, option, error)) {
        error = path + " " + error;
        SecureWipe(data.data(), data.size());
        return false;
    }
    if (LooksLikeHexText(data)) {
        const std::string text(data.begin(), data.end());
        SecureWipe(data.data(), data.size());
        const HexTextResult result = ParseHexText(text, out);
        if (!result.ok()) {
            error = "hexadecimal text with an " + std::string(HexTextStatusText(result.status));
            return false;
        }
        return true;
    }
    out = std::move(data);
    return true;
}

const std::string* ObjectOptions::Find(std::string_view option) const {
    const auto replaced = m_paths.find(option);
    if (replaced != m_paths.end()) {
        return &replaced->second;
    }
    const auto it = m_invocation.values.find(option);
    return it == m_invocation.values.end() ? nullptr : &it->second;
}

bool ObjectOptions::Given(std::string_view name) const {
    return Find(name) != nullptr || Find(std::string(name) + "-file") != nullptr;
}

bool ObjectOptions::Load(std::string_view name, std::size_t limit, SM9Kind kind, Bytes& out,
                         std::string& error) const {
    const std::string fileOption = std::string(name) + "-file";
    const std::string* hex = Find(name);
    const std::string* path = Find(fileOption);
    if (hex != nullptr && path != nullptr) {
        error = "give only one of " + Describe(name) + " and " + Describe(fileOption);
        return false;
    }
    if (hex == nullptr && path == nullptr) {
        error = Describe(name) + " is required (or " + Describe(fileOption) + ")";
        return false;
    }
    if (hex != nullptr) {
        const HexTextResult result = ParseHexText(*hex, out);
        if (!result.ok()) {
            error = Describe(name) + ": " + HexTextStatusText(result.status);
            if (result.status == HexTextStatus::BadCharacter) {
                error += " at character " + std::to_string(result.position + 1);
            }
            return false;
        }
        return true;
    }
    if (!LoadFilePart(*path, limit, kind, name, out, error)) {
        error = Describe(fileOption) + ": " + error;
        return false;
    }
    return true;
}

bool ObjectOptions::ReadForInspect(std::string_view name, SM9Kind kind, SM9Material& out, der::Dump& dump,
                                   std::string& error, int& code) const {
    code = kExitUsage;
    Bytes data;
    // A ciphertext (or an object of any kind, which may be one) is as long as its message; the others are small.
    const bool small = kind != SM9Kind::Ciphertext && kind != SM9Kind::Unknown;
    if (!Load(name, small ? kLongestObjectFile : kLongestInput, kind, data, error)) {
        return false;
    }
    // The password is read only for a key that is encrypted.
    const SM9PasswordPrompt prompt = [this](std::string& password) {
        std::optional<std::string> given;
        if (Find("pass") == nullptr) {
            // On a terminal the password is asked for, without echo; otherwise --pass is needed.
            std::string typed, error;
            if (!TerminalAvailable()) {
                return SM9PasswordAnswer::None;
            }
            if (!PromptPassword("Password: ", false, typed, error)) {
                ReportError("--pass: " + error);
                return SM9PasswordAnswer::Failed;
            }
            password.swap(typed);
            return SM9PasswordAnswer::Given;
        }
        if (!Password("pass", given)) {
            return SM9PasswordAnswer::Failed; // reported
        }
        password.swap(*given);
        return SM9PasswordAnswer::Given;
    };
    const SM9DecodeStatus status = SM9ReadObject(data, kind, prompt, m_params, out, error, &dump);
    SecureWipe(data.data(), data.size());
    if (status == SM9DecodeStatus::NeedsPassword && Find("pass") == nullptr) {
        error = "the key is encrypted and there is no terminal to ask on: give its password with --pass SRC";
    }
    if (status != SM9DecodeStatus::Ok) {
        return false;
    }
    code = kExitOk;
    return true;
}

bool ObjectOptions::Read(std::string_view name, SM9Kind kind, SM9Material& out) const {
    der::Dump dump;
    std::string error;
    int code = kExitOk;
    if (ReadForInspect(name, kind, out, dump, error, code)) {
        return true;
    }
    if (!m_rawPointsChecked && out.form == SM9Form::Raw && !out.failedField.empty() &&
        out.value.size() >= SM9RawSize(kind)) {
        return true;
    }
    if (!error.empty()) {
        // Errors of the options themselves name them already; those of the content get the option's name.
        const std::string source = Find(name) != nullptr ? std::string(name) : std::string(name) + "-file";
        ReportError(error.rfind("--", 0) == 0 ? error : Describe(source) + ": " + error);
    }
    return false;
}

bool ObjectOptions::ReadBytes(std::string_view name, Bytes& out) const {
    std::string error;
    if (!Load(name, kLongestObjectFile, SM9Kind::Unknown, out, error)) {
        ReportError(error);
        return false;
    }
    return true;
}

bool ObjectOptions::MasterPublic(std::string_view name, const SM9Material& key, SM9Material& out) const {
    const SM9Kind kind = name == "ppubs" ? SM9Kind::SignMasterPublic : SM9Kind::EncMasterPublic;
    if (Given(name)) {
        if (!Read(name, kind, out)) {
            return false;
        }
        if (!key.masterPublic.empty() && key.masterPublic != out.value) {
            ReportError(Describe(name) + " is not the master public key that the key file carries");
            return false;
        }
        return true;
    }
    if (key.masterPublic.empty()) {
        ReportError(Describe(name) + " (or " + Describe(std::string(name) + "-file") +
                    ") is required: the key does not carry its master public key");
        return false;
    }
    out.kind = kind;
    out.value = key.masterPublic;
    return true;
}

bool ObjectOptions::Password(std::string_view option, std::optional<std::string>& out) const {
    const std::string* source = Find(option);
    out.reset();
    if (source == nullptr) {
        return true;
    }
    const std::string_view text = *source;
    if (text.empty()) {
        // --out-pass without a value: asked for on the terminal, twice.
        std::string typed, error;
        if (!PromptPassword("Password for the file: ", option == "out-pass", typed, error)) {
            ReportError(Describe(option) + ": " + error +
                        (TerminalAvailable() ? "" : ": give the password as " + Describe(option) + " SRC"));
            return false;
        }
        out = std::move(typed);
        return true;
    }
    auto after = [&text](std::string_view prefix) { return text.substr(prefix.size()); };
    std::string password;
    std::string error;
    bool read = true;
    if (text.rfind("pass:", 0) == 0) {
        password = std::string(after("pass:"));
    } else if (text.rfind("env:", 0) == 0) {
        const char* value = std::getenv(std::string(after("env:")).c_str());
        if (value == nullptr) {
            ReportError(Describe(option) + ": the environment variable " + std::string(after("env:")) + " is not set");
            return false;
        }
        password = value;
    } else if (text.rfind("file:", 0) == 0) {
        const std::string path(after("file:"));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ReportError(Describe(option) + ": cannot open " + path + ": " + std::strerror(errno));
            return false;
        }
        read = ReadPasswordLine(fd, password, error);
        ::close(fd);
    } else if (text.rfind("fd:", 0) == 0 || text == "stdin") {
        int fd = 0;
        if (text != "stdin") {
            const std::string number(after("fd:"));
            char* end = nullptr;
            const long value = std::strtol(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || value < 0 || value > 65535) {
                ReportError(Describe(option) + ": fd:" + number + " is not a file descriptor number");
                return false;
            }
            fd = static_cast<int>(value);
        }
        if (fd == 1 || fd == 2) {
            ReportError(Describe(option) + ": fd:" + std::to_string(fd) + " is standard " +
                        (fd == 1 ? "output" : "error") + ", which carries no password");
            return false;
        }
        if (fd == 0 && !StandardInputFree(option)) {
            return false; // reported
        }
        read = ReadPasswordLine(fd, password, error);
        if (!read && error.rfind("the password", 0) != 0) {
            error = (fd == 0 ? std::string("cannot read standard input: ")
                             : "cannot read the file descriptor " + std::to_string(fd) + ": ") +
                    error;
        }
    } else {
        ReportError(Describe(option) + ": expected pass:TEXT, env:VAR, file:PATH, fd:N or stdin");
        return false;
    }
    if (read && password.size() > kLongestPassword) {
        read = false;
        error = "the password is " + LongerThan(kLongestPassword);
    }
    if (read && password.empty()) {
        read = false;
        error = "no password";
    }
    if (!read) {
        SecureWipe(password.data(), password.size());
        ReportError(Describe(option) + ": " + error);
        return false;
    }
    out = std::move(password);
    return true;
}

bool ObjectOptions::StandardInputFree(std::string_view option) const {
    for (const auto& [name, value] : m_invocation.values) {
        if (value == "-" && name != "out-file" && name.size() > 5 && name.substr(name.size() - 5) == "-file") {
            ReportError(Describe(option) + ": standard input already carries --" + name);
            return false;
        }
    }
    return true;
}

bool ReadObjectQuietly(const Bytes* value, const std::string* path, SM9Kind kind, std::string_view option,
                       const std::string* password, const SM9CurveParams_SW& params, SM9Material& out,
                       std::string& error) {
    Bytes data;
    if (path != nullptr) {
        if (!LoadFilePart(*path, kLongestObjectFile, kind, option, data, error)) {
            return false;
        }
    } else {
        data = *value;
    }
    const SM9PasswordPrompt prompt = [password](std::string& given) {
        if (password == nullptr) {
            return SM9PasswordAnswer::None;
        }
        given = *password;
        return SM9PasswordAnswer::Given;
    };
    const SM9DecodeStatus status = SM9ReadObject(data, kind, prompt, params, out, error, nullptr);
    SecureWipe(data.data(), data.size());
    if (status == SM9DecodeStatus::NeedsPassword) {
        error = "the key is encrypted: give its password with --pass SRC";
    }
    return status == SM9DecodeStatus::Ok;
}

SM9FormParameters ObjectParameters() {
    auto params = SM9FormatParameters();
    if (!params) {
        ReportError("set-up of the system parameters failed");
    }
    return params;
}

bool ReadForm(const Invocation& invocation, SM9Form& out) {
    const OptionReader options(invocation);
    int form = 0;
    if (!options.Choice("form", {"raw", "der"}, 0, form)) {
        return false;
    }
    out = form == 0 ? SM9Form::Raw : SM9Form::Der;
    return true;
}

SM9FileAccess AccessOf(SM9Kind kind) {
    switch (kind) {
    case SM9Kind::Msk:
    case SM9Kind::SignKey:
    case SM9Kind::ExchKey:
    case SM9Kind::EncKey:
        return SM9FileAccess::Private;
    default:
        return SM9FileAccess::Public;
    }
}

bool WriteObject(const Invocation& invocation, std::string_view name, const SM9Material& object, SM9Form form,
                 bool main) {
    Bytes bytes;
    std::string error;
    if (form == SM9Form::Der) {
        if (!SM9EncodeDer(object, bytes, error)) {
            ReportError(error);
            return false;
        }
    } else {
        bytes = object.value;
    }
    const bool written = WriteData(invocation, name, bytes, main, AccessOf(object.kind));
    SecureWipe(bytes.data(), bytes.size());
    return written;
}

bool WriteData(const Invocation& invocation, std::string_view name, const Bytes& data, bool main,
               SM9FileAccess access) {
    const std::string* path = OutFile(invocation);
    if (main && path != nullptr) {
        return WriteFile(invocation, *path, data.data(), data.size(), access);
    }
    PrintValue(name, data);
    return true;
}

bool WriteText(const Invocation& invocation, const std::string& text, SM9FileAccess access) {
    return WriteTextTo(invocation, "out-file", text, access);
}

bool WriteTextTo(const Invocation& invocation, std::string_view option, const std::string& text,
                 SM9FileAccess access) {
    const auto path = invocation.values.find(option);
    if (path != invocation.values.end()) {
        return WriteFile(invocation, path->second, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                         access, option);
    }
    std::cout << text;
    return true;
}

bool AppendPem(SM9Kind kind, const Bytes& value, const Bytes& masterPublic, const std::string* password,
               std::string& text) {
    SM9Material object;
    object.kind = kind;
    object.value = value;
    object.masterPublic = masterPublic;
    SM9Bytes bytes;
    std::string pem, error;
    const bool made = SM9ConvertObject(object, SM9Form::Pem, password, bytes, pem, error);
    if (!made) {
        ReportError(error);
    }
    text += pem;
    SecureWipe(pem.data(), pem.size());
    SecureWipe(bytes.data(), bytes.size());
    return made;
}

bool KeyFilePassword(const ObjectOptions& objects, const Invocation& invocation, std::optional<std::string>& out) {
    if (invocation.values.count("out-pass") == 0) {
        ReportError("--out-pass SRC is required with --out-file: key files are written encrypted (--out-pass "
                    "without a value asks on the terminal)");
        return false;
    }
    return objects.Password("out-pass", out);
}

std::string_view OutputName(SM9Kind kind) {
    switch (kind) {
    case SM9Kind::SignKey:
        return "hid01";
    case SM9Kind::ExchKey:
        return "hid02";
    case SM9Kind::EncKey:
        return "hid03";
    case SM9Kind::G1Point:
    case SM9Kind::G2Point:
        return "point";
    default:
        return SM9KindName(kind);
    }
}

} // namespace quorvane
