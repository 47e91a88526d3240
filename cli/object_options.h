// SPDX-License-Identifier: Apache-2.0
#pragma once
// The objects of the command line. Every option that takes a key, a public key, a signature, a ciphertext or
// an encapsulation comes as --NAME H, the hexadecimal of the raw or the DER form (told apart by a strict DER
// parse), or as --NAME-file PATH (- for standard input) holding PEM text, DER bytes, raw bytes or
// hexadecimal text. An encrypted key opens with --pass SRC. Results go to standard output as name=HEX
// lines, or the main one as bytes to --out-file PATH. Every reader and writer returns false after writing
// "sm9: error: ..." to standard error; the command then returns kExitUsage.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "option_reader.h"
#include "quorvane/sm9_object_forms.h"
#include "toolsupport/safe_file.h"

namespace quorvane {

class ObjectOptions {
public:
    // `rawPointsChecked`: a raw point that is not on its curve or at infinity, or a raw ks out of range, is
    // refused here; otherwise it is read as it is and left to the operation interface, which refuses it with
    // status 2 once every option has been read (the order of the messages the commands have always had).
    ObjectOptions(const Invocation& invocation, const SM9CurveParams_SW& params, bool rawPointsChecked = false)
        : m_invocation(invocation), m_params(params), m_rawPointsChecked(rawPointsChecked) {}

    // --NAME or --NAME-file is given.
    bool Given(std::string_view name) const;
    // The object of `kind` from --NAME or --NAME-file (required).
    [[nodiscard]] bool Read(std::string_view name, SM9Kind kind, SM9Material& out) const;
    // Like Read, with dump lines for inspect; reports nothing itself. The exit code is in `code`.
    [[nodiscard]] bool ReadForInspect(std::string_view name, SM9Kind kind, SM9Material& out, der::Dump& dump,
                                      std::string& error, int& code) const;
    // The bytes of --NAME H or --NAME-file PATH (raw bytes or hexadecimal text), for values that are no SM9
    // object (kx's r).
    [[nodiscard]] bool ReadBytes(std::string_view name, Bytes& out) const;
    // The master public key `name` (ppubs or ppube) that goes with `key`: --NAME or --NAME-file, or the one
    // the key carries; both and different is an error.
    [[nodiscard]] bool MasterPublic(std::string_view name, const SM9Material& key, SM9Material& out) const;
    // The password of --pass or --out-pass SRC: pass:TEXT, env:VAR, file:PATH, fd:N or stdin (the first line
    // of a file, descriptor or standard input, read up to its line break and no further, so that a writer that
    // stays open is not waited for). At most 1 KiB: a longer one is refused after reading 1 KiB and a byte. fd:1
    // and fd:2 are refused, and fd:0 or stdin when a file option reads standard input. Absent option: nullopt
    // and true.
    [[nodiscard]] bool Password(std::string_view option, std::optional<std::string>& out) const;
    const SM9CurveParams_SW& Params() const { return m_params; }
    // Reads `fileOption` from `path` instead of the path given (a spooled standard input).
    void UsePath(const std::string& fileOption, std::string path) { m_paths[fileOption] = std::move(path); }

private:
    const std::string* Find(std::string_view option) const;
    // At most `limit` bytes from a file.
    [[nodiscard]] bool Load(std::string_view name, std::size_t limit, SM9Kind kind, Bytes& out,
                            std::string& error) const;
    // False after reporting when another option reads standard input (a "-" for a file) besides `option`.
    [[nodiscard]] bool StandardInputFree(std::string_view option) const;

    const Invocation& m_invocation;
    const SM9CurveParams_SW& m_params;
    bool m_rawPointsChecked;
    std::map<std::string, std::string, std::less<>> m_paths;
};

// The part of a file that an option of `kind` takes: of several PEM blocks, the first whose label is of the kind
// (either master key for ks; the first block for Unknown); of name=HEX lines (the tool's own output), the line named for the option (the
// kind's output name, the option's name, R for ra and rb), as its hexadecimal text. Anything else is left as
// it is. False with `error` (without the option's name) when no part fits.
[[nodiscard]] bool SelectPart(Bytes& data, SM9Kind kind, std::string_view option, std::string& error);

// The bytes of a file (at most `limit`) that an option of `kind` takes: its part (SelectPart), hexadecimal text
// decoded. False with `error` (without the option's name).
[[nodiscard]] bool LoadFilePart(const std::string& path, std::size_t limit, SM9Kind kind, std::string_view option,
                                Bytes& out, std::string& error);

// An object of `kind` from the bytes of a value (raw or DER) or from the file at `path` (its part for `option`:
// PEM, DER, raw bytes, hexadecimal text), an encrypted key opened with `password`; for the batch, which
// reports per line: false with `error`, nothing written to standard error.
[[nodiscard]] bool ReadObjectQuietly(const Bytes* value, const std::string* path, SM9Kind kind,
                                     std::string_view option, const std::string* password,
                                     const SM9CurveParams_SW& params, SM9Material& out, std::string& error);

// The parameters the object options check their points against; null after reporting.
SM9FormParameters ObjectParameters();

// --form raw|der (default raw).
[[nodiscard]] bool ReadForm(const Invocation& invocation, SM9Form& out);

// Files are written safely (toolsupport/safe_file.h): an existing --out-file is replaced only with --force.
// Private keys (and, by the caller's word, plaintexts and shared keys) are written 0600.
SM9FileAccess AccessOf(SM9Kind kind);
// Writes an object as name=HEX in `form` (raw or DER), or its bytes to --out-file when `main` and the option
// is given.
[[nodiscard]] bool WriteObject(const Invocation& invocation, std::string_view name, const SM9Material& object,
                               SM9Form form, bool main);
// Writes bytes as name=HEX, or to --out-file when `main` and the option is given.
[[nodiscard]] bool WriteData(const Invocation& invocation, std::string_view name, const Bytes& data, bool main,
                             SM9FileAccess access);
// Writes text (PEM) to standard output, or to --out-file when given.
[[nodiscard]] bool WriteText(const Invocation& invocation, const std::string& text, SM9FileAccess access);
// The same into the file of another option (--pub-out), or to standard output when it is absent.
[[nodiscard]] bool WriteTextTo(const Invocation& invocation, std::string_view option, const std::string& text,
                               SM9FileAccess access);

// Appends the PEM of an object to `text`: a private key with its master public key, encrypted under `password`
// when one is given. False after reporting.
[[nodiscard]] bool AppendPem(SM9Kind kind, const Bytes& value, const Bytes& masterPublic, const std::string* password,
                             std::string& text);
// The password of a key file being written: --out-pass, which --out-file requires. False after reporting.
[[nodiscard]] bool KeyFilePassword(const ObjectOptions& objects, const Invocation& invocation,
                                   std::optional<std::string>& out);

// The name=HEX name of a kind in the outputs of the commands: msk, ppubs, ppube, hid01, hid03, hid02, sig, ct,
// enc, point.
std::string_view OutputName(SM9Kind kind);

} // namespace quorvane
