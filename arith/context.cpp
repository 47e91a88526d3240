// The process-wide arithmetic state: modulus with its Montgomery constants, curve and twist.
#include "arith/context.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "arith/detail/montgomery.h"
#include "arith/detail/state.h"

namespace arith::detail {

MontgomeryModulus g_montgomery{};

ArithState& State() {
    static ArithState state;
    return state;
}

} // namespace arith::detail

namespace arith {

namespace {

using detail::State;

// -q0^-1 mod 2^64 by Newton's iteration: each step doubles the number of correct low bits (q0 odd, and
// q0 itself is correct to 3 bits as its own inverse mod 8).
std::uint64_t NegInverse64(std::uint64_t q0) {
    std::uint64_t inv = q0;
    for (int i = 0; i < 5; ++i) {
        inv *= 2 - q0 * inv;
    }
    return 0 - inv;
}

// Whether the processor has mulx (BMI2) and adcx/adox (ADX): CPUID leaf 7, EBX bits 8 and 19.
bool HasMulxAdx() {
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    return (ebx & (1u << 8)) != 0 && (ebx & (1u << 19)) != 0;
#else
    return false;
#endif
}

// Recomputes the Fp forms of the curve coefficients and b' of the twist for the current modulus.
void RefreshCurveConstants() {
    detail::ArithState& s = State();
    s.aFp = ZZn(s.a);
    s.bFp = ZZn(s.b);
    s.aIsZero = s.aFp.IsZero();
    if (s.twist == Twist::SexticM) {
        // b' = b i
        s.twistB = ZZn2(ZZn(), s.bFp);
    } else {
        // b' = b / i = -(b / 2) i, since i^2 = -2
        s.twistB = ZZn2(ZZn(), -(s.bFp * ZZn(2).Inverse()));
    }
}

} // namespace

bool SetModulus(const Big& q) {
    if (q < Big(5) || !q.IsOdd() || q.Bits() > 256 || Big::Mod(q, Big(8)) != Big(5)) {
        return false;
    }
    detail::ArithState& s = State();
    s.q = q;
    q.ToLimbs4(detail::g_montgomery.q);
    detail::g_montgomery.qInv = NegInverse64(detail::g_montgomery.q[0]);
    static const bool mulxAdx = HasMulxAdx();
    detail::g_montgomery.mulxAdx = mulxAdx;
    const Big r = Big::Pow(Big(2), 256);
    Big::Mod(r, q).ToLimbs4(s.r1);
    Big::Mod(r * r, q).ToLimbs4(s.r2);
    RefreshCurveConstants();
    return true;
}

bool SetCurve(const Big& a, const Big& b, const Big& q) {
    if (!SetModulus(q)) {
        return false;
    }
    detail::ArithState& s = State();
    s.a = a;
    s.b = b;
    RefreshCurveConstants();
    return true;
}

void SetTwist(Twist twist) {
    State().twist = twist;
    if (!State().q.IsZero()) {
        RefreshCurveConstants();
    }
}

const Big& Modulus() {
    return State().q;
}
const Big& CurveA() {
    return State().a;
}
const Big& CurveB() {
    return State().b;
}
Twist CurrentTwist() {
    return State().twist;
}

} // namespace arith
