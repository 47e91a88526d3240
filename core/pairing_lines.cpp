#include "core/pairing_lines.h"

#include "arith/big.h"
#include "core/pairing.h"

namespace {

// The BN parameter t of the system curve and its Frobenius constant, made once.
const Big& SystemT() {
    static const Big t = [] {
        Big value;
        (void)Big::FromHex("600000000058F98A", value);
        return value;
    }();
    return t;
}

const ZZn2& SystemFrobeniusConstant() {
    static const ZZn2 X = [] {
        ZZn2 value;
        SM9FrobeniusConstant(value);
        return value;
    }();
    return X;
}

// The Miller value of e(P, Q) on affine P (false when it is zero or both are at infinity).
bool MillerValue(const ECn2& Q, const ECn& P, Fp12& f) {
    ECn p = P;
    ZZn xP, yP;
    p.Get(xP, yP);
    return SM9MillerLoop(Q, xP, yP, SystemT(), SystemFrobeniusConstant(), f);
}

} // namespace

SM9G2Lines::SM9G2Lines(const ECn2& Q) : m_q(Q) {
    if (m_q.Marker() == PointMarker::General) {
        m_q.Normalise();
    }
}

void SM9G2Lines::Wipe() {
    m_q.Wipe();
}

bool SM9PairingWithLines(const SM9G2Lines& lines, const ECn& P, Fp12& g) {
    Fp12 f;
    if (!MillerValue(lines.Point(), P, f)) {
        return false;
    }
    SM9FinalExponentiation(f, SystemT(), SystemFrobeniusConstant(), g);
    return true;
}

bool SM9PairingProduct(const SM9G2Lines& lines1, const ECn& P1, const SM9G2Lines& lines2, const ECn& P2, Fp12& g) {
    Fp12 f1, f2;
    if (!MillerValue(lines1.Point(), P1, f1) || !MillerValue(lines2.Point(), P2, f2)) {
        return false;
    }
    f1 *= f2;
    SM9FinalExponentiation(f1, SystemT(), SystemFrobeniusConstant(), g);
    return true;
}
