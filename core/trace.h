#pragma once
// The trace sink. Set-up, the schemes and H1/H2 write labelled lines of public values ("label" then the
// value then a line end). Each line is written whole in one call. Standard output by default; a caller
// may redirect it to another stream or switch it off with nullptr.
#include <ostream>
#include <string_view>

void SM9SetTraceSink(std::ostream* sink);
// Sends each trace line, without its line end, to function(line, user) instead of a stream.
using SM9TraceFunction = void (*)(const char* line, void* user);
void SM9SetTraceFunction(SM9TraceFunction function, void* user);
std::ostream* SM9TraceSink();

// Writes label, value and '\n' as one piece.
void SM9Trace(std::string_view label, std::string_view value);
// Writes text as it stands (no line end).
void SM9TraceRaw(std::string_view text);

// Redirects the trace for the lifetime of the object and restores the previous sink afterwards.
class SM9ScopedTraceSink {
public:
    explicit SM9ScopedTraceSink(std::ostream* sink) : m_previous(SM9TraceSink()) { SM9SetTraceSink(sink); }
    ~SM9ScopedTraceSink() { SM9SetTraceSink(m_previous); }
    SM9ScopedTraceSink(const SM9ScopedTraceSink&) = delete;
    SM9ScopedTraceSink& operator=(const SM9ScopedTraceSink&) = delete;

private:
    std::ostream* m_previous;
};
