// SPDX-License-Identifier: Apache-2.0
#pragma once
// What sm9 convert and sm9 inspect do, for both tools: an SM9 object read from any of its forms (an encrypted
// key opened with a password asked for only then), listed field by field, and written in another form. The
// forms themselves are those of quorvane/sm9_object_forms.h; each tool adds only where the values and the password
// come from and how it reports.
#include <functional>
#include <string>
#include <string_view>

#include "quorvane/sm9_object_forms.h"

namespace quorvane {

// The answer of a password prompt: a password, none (the key stays closed), or a failure the prompt has
// reported itself.
enum class SM9PasswordAnswer { Given, None, Failed };
using SM9PasswordPrompt = std::function<SM9PasswordAnswer(std::string& password)>;

// Decodes `data` (PEM text, DER or raw bytes) as SM9DecodeObject does, with `dump` when not null. An encrypted
// key opens with the password of `prompt`, asked for only then and wiped after: NeedsPassword when the prompt
// gives none (or fails: `error` is then empty), WrongPassword with no dump when it does not open.
[[nodiscard]] SM9DecodeStatus SM9ReadObject(const SM9Bytes& data, SM9Kind kind, const SM9PasswordPrompt& prompt,
                                            const SM9CurveParams_SW& params, SM9Material& out, std::string& error,
                                            der::Dump* dump);

// The listing of sm9 inspect: "object:" and "form:" lines for a valid object, the fields as tab-separated
// columns (offset, tag, length, field, value, verdict), then "valid" or "invalid: <error>".
std::string SM9InspectListing(const SM9Material& material, const der::Dump& dump, bool valid, const std::string& error);

// What a conversion may not do: encrypt an object that is not a private key, encrypt the raw form (it has no
// room for it), or write a private key PEM in plain unless that is asked for.
enum class SM9ConversionCheck { Ok, PasswordForPublic, PasswordForRaw, PlainPrivatePem };
SM9ConversionCheck SM9CheckConversion(const SM9Material& material, SM9Form target, bool password, bool plainAllowed);

// Writes `material` in `target`: raw and DER bytes in `bytes` (a private key with a password as an encrypted
// PrivateKeyInfo, fresh salt and IV), PEM in `pem`. False with the reason otherwise.
[[nodiscard]] bool SM9ConvertObject(const SM9Material& material, SM9Form target, const std::string* password,
                                    SM9Bytes& bytes, std::string& pem, std::string& error);

} // namespace quorvane
