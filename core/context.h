// SPDX-License-Identifier: Apache-2.0
#pragma once
// SM9Context: what one call carries beyond its inputs: the random source it draws from and the trace sink it
// writes to. The set-up, H1/H2 and every scheme take it as their first argument; nothing below the entry
// points keeps either in a global, so calls with different contexts can run on any number of threads at once.
#include <string_view>

#include "arith/big.h"
#include "arith/fr.h"

namespace quorvane {

// A source of uniform random numbers.
class SM9RandomSource {
public:
    virtual ~SM9RandomSource() = default;
    // Whether the source answers; the set-up checks it once per operation.
    [[nodiscard]] virtual bool Ready() = 0;
    // A number drawn uniformly from [0, n - 1] (n > 0). Throws SM9Failure (base/error.h) when the source fails.
    virtual Big Below(const Big& n) = 0;
    // A number drawn uniformly from [0, N - 1] (N the group order) as Fr, the form of a secret scalar. By
    // default Below(N), taken onto the limbs; a source that draws bytes keeps the number out of GMP.
    virtual Fr BelowN();
};

// Where the trace goes: labelled lines of public values ("label" then the value then a line end), each
// written whole in one call, and the set-up's error text "err P1 P2." without a line end.
class SM9TraceSink {
public:
    virtual ~SM9TraceSink() = default;
    virtual void Write(std::string_view text) = 0;
    // One labelled line: by default label, value and '\n' written as one piece; a structured sink takes the
    // two apart.
    virtual void WriteLine(std::string_view label, std::string_view value);
};

class SM9Context {
public:
    // trace may be null: no trace.
    SM9Context(SM9RandomSource& random, SM9TraceSink* trace) : m_random(random), m_trace(trace) {}

    // The same random source without a trace.
    SM9Context WithoutTrace() const { return SM9Context(m_random, nullptr); }
    [[nodiscard]] bool RandomReady() const { return m_random.Ready(); }
    Big RandomBelow(const Big& n) const;
    Fr RandomBelowN() const { return m_random.BelowN(); }
    // Writes label, value and '\n' as one piece.
    void Trace(std::string_view label, std::string_view value) const;
    // Writes text as it stands (no line end).
    void TraceRaw(std::string_view text) const;

private:
    SM9RandomSource& m_random;
    SM9TraceSink* m_trace;
};

} // namespace quorvane
