// SPDX-License-Identifier: Apache-2.0
#include "core/context.h"

#include <string>

#include "base/error.h"
#include "core/scalar.h"

namespace quorvane {

Big SM9Context::RandomBelow(const Big& n) const {
    if (n.Sign() <= 0) {
        throw SM9Failure("random bound must be positive");
    }
    return m_random.Below(n);
}

Fr SM9RandomSource::BelowN() {
    return SM9ScalarOf(Below(Fr::Modulus()));
}

void SM9TraceSink::WriteLine(std::string_view label, std::string_view value) {
    std::string line;
    line.reserve(label.size() + value.size() + 1);
    line.append(label);
    line.append(value);
    line.push_back('\n');
    Write(line);
}

void SM9Context::Trace(std::string_view label, std::string_view value) const {
    if (m_trace != nullptr) {
        m_trace->WriteLine(label, value);
    }
}

void SM9Context::TraceRaw(std::string_view text) const {
    if (m_trace != nullptr) {
        m_trace->Write(text);
    }
}

} // namespace quorvane
