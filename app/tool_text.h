// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts of the shared tools code in the window's language. The object listing and the error details of
// the decoders and of the file writer are written in English by code that knows nothing of Qt; the window
// matches each against the tools' phrasings (translation context "sm9tools", the English sentences with %1
// for their variable parts) and shows the phrasing's translation with its parts translated in turn. Under
// English the phrasings have no translation, so a text comes back as it was.
#include <QString>

#include <string>

namespace quorvane {

// One message of the tools (an error detail, a field name, a verdict).
QString ToolText(const std::string& text);
QString ToolText(const QString& text);

// The object listing of the format page: each line, and each column of its table, as ToolText gives it.
QString ToolListing(const std::string& listing);

} // namespace quorvane
