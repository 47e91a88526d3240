#include "entry_frame.h"

#include <algorithm>

#include "objects/fixed_width.h"
#include "base/wipe.h"

namespace quorvane {

__attribute__((noinline)) void SM9WipeStackBelow() {
    unsigned char area[kSM9StackWipeBytes];
    SecureWipe(area, sizeof area);
    // The area is used, so that the wipe is not dropped with it.
    asm volatile("" : : "r"(area) : "memory");
}

std::unique_ptr<SM9CurveParams_SW> SM9SetUpParameters(const SM9Context& ctx) {
    auto params = std::make_unique<SM9CurveParams_SW>();
    params->type = SM9_TYPE_CURVE_PARAMS;
    if (params->Setup(ctx) != 1) {
        return nullptr;
    }
    return params;
}

bool SM9DecodeInputG1(const unsigned char* in, ECn& point) {
    if (in == nullptr) {
        return true;
    }
    return DecodeG1(in, point);
}

bool SM9DecodeInputG2(const unsigned char* in, ECn2& point) {
    if (in == nullptr) {
        return true;
    }
    return DecodeG2(in, point);
}

bool SM9DecodeKeyG1(const unsigned char* in, ECn& point) {
    return SM9DecodeInputG1(in, point) && !point.IsInfinity();
}

bool SM9DecodeKeyG2(const unsigned char* in, ECn2& point) {
    return SM9DecodeInputG2(in, point) && !point.IsInfinity();
}

Big SM9DecodeInputBig32(const unsigned char* in) {
    if (in == nullptr) {
        return Big();
    }
    return DecodeBig32(in);
}

bool SM9UsableBytes(const unsigned char* data, int length) {
    return length >= 0 && (data != nullptr || length == 0);
}

bool SM9TakeOutputLength(int* length, int required) {
    if (length == nullptr) {
        return false;
    }
    const bool fits = *length >= required;
    *length = required;
    return fits;
}

void SM9CopyOut(unsigned char* out, const std::uint8_t* bytes, int count) {
    if (out != nullptr && count > 0) {
        std::copy(bytes, bytes + count, out);
    }
}

} // namespace quorvane
