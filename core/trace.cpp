#include "core/trace.h"

#include <iostream>
#include <string>

namespace {
// Where the trace goes: a stream, or a caller's function (set through the C interface), or nowhere.
std::ostream* g_traceSink = &std::cout;
SM9TraceFunction g_traceFunction = nullptr;
void* g_traceUser = nullptr;

// A stream gets the text as it stands; a function gets it without its line end.
void WriteWhole(const std::string& text) {
    if (g_traceFunction != nullptr) {
        std::string line = text;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        g_traceFunction(line.c_str(), g_traceUser);
        return;
    }
    if (g_traceSink == nullptr) {
        return;
    }
    g_traceSink->write(text.data(), static_cast<std::streamsize>(text.size()));
    g_traceSink->flush();
}
} // namespace

void SM9SetTraceSink(std::ostream* sink) {
    g_traceSink = sink;
    g_traceFunction = nullptr;
    g_traceUser = nullptr;
}

void SM9SetTraceFunction(SM9TraceFunction function, void* user) {
    g_traceSink = nullptr;
    g_traceFunction = function;
    g_traceUser = user;
}

std::ostream* SM9TraceSink() {
    return g_traceSink;
}

void SM9Trace(std::string_view label, std::string_view value) {
    std::string line;
    line.reserve(label.size() + value.size() + 1);
    line.append(label);
    line.append(value);
    line.push_back('\n');
    WriteWhole(line);
}

void SM9TraceRaw(std::string_view text) {
    WriteWhole(std::string(text));
}
