#include "core/trace.h"

#include <iostream>
#include <string>

namespace {
std::ostream* g_traceSink = &std::cout;

void WriteWhole(const std::string& text) {
    if (g_traceSink == nullptr) {
        return;
    }
    g_traceSink->write(text.data(), static_cast<std::streamsize>(text.size()));
    g_traceSink->flush();
}
} // namespace

void SM9SetTraceSink(std::ostream* sink) {
    g_traceSink = sink;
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
