// The R-ate pairing of GM/T 0044-2016 on the BN curve E: y^2 = x^3 + b over Fp, G2 on the sextic M-type
// twist E': y^2 = x^3 + b i over Fp2:
//   e(P, Q) = (f_{n,Q}(P) l_{nQ,pi(Q)}(P) l_{nQ+pi(Q),-pi^2(Q)}(P))^((q^12 - 1)/N),  n = |6t + 2|
// with the exponent split into (q^6 - 1)(q^2 + 1), the easy part, and (q^4 - q^2 + 1)/N, the hard part.
#include "core/pairing.h"

#include "arith/context.h"

void SM9FrobeniusConstant(ZZn2& X) {
    const Big& q = arith::Modulus();
    const Big residue = Big::Mod(q, Big(8));
    if (residue == Big(5)) {
        X = ZZn2(ZZn(0), ZZn(1));
    } else if (residue == Big(3)) {
        X = ZZn2(ZZn(1), ZZn(1));
    } else if (residue == Big(7)) {
        X = ZZn2(ZZn(2), ZZn(1));
    }
    X = X.Pow((q - Big(1)) / Big(6));
}

int SM9Pairing(ECn2& Q, ECn& P, const Big& t, const ZZn2& X, Fp12& g) {
    Q.Normalise();
    Big x, y;
    P.Get(x, y);
    const ZZn xP(x);
    const ZZn yP(y);
    return SM9FastPairing(Q, xP, yP, t, X, g) ? 1 : 0;
}

void SM9FrobeniusPoint(ECn2& A, const ZZn2& X) {
    // The point at infinity is its own image (its coordinates carry no point).
    if (A.IsInfinity()) {
        return;
    }
    ZZn2 x, y, z;
    A.GetProjective(x, y, z);
    const ZZn2 s = arith::CurrentTwist() == arith::Twist::SexticM ? X.Inverse() : X;
    ZZn2 w;
    ZZn2::Sqr(w, s);
    ZZn2::Mul(x, w, x.Conj());
    ZZn2::Mul(w, w, s);
    ZZn2::Mul(y, w, y.Conj());
    z = z.Conj();
    A.SetProjective(x, y, z);
}

// The line through A0 and B (or the tangent at A0) evaluated at P = (xP, yP), as the sparse Fp12 value
// n + c w^2 with c = c.b v (so b = 0 and c.a = 0), scaled by factors in Fp2 that the final exponentiation
// removes. With (X, Y, Z) = A0, Z3 the z-coordinate of A = A0 + B, and lambda, extra from the addition:
//   doubling:  n = Z3 Z^2 yP i + (lambda X - extra) v,  c = -(Z^2 lambda) xP v
//   addition:  n = Z3 yP i + (lambda X2 - Y2 Z3) v,     c = -lambda xP v,  B = (X2, Y2) normalised
// For the D-type twist yP takes the place of yP i and the xP term moves into the low half of b.
Fp12 SM9LineFunction(const ECn2& A0, const ECn2& A, const ECn2& B, const ZZn2& lambda, const ZZn2& extra, bool doubling,
                     const ZZn& xP, const ZZn& yP) {
    const bool mType = arith::CurrentTwist() == arith::Twist::SexticM;
    const ZZn2& Z3 = A.Z();
    ZZn2 nLow, nHigh, cHigh, t;

    if (doubling) {
        ZZn2 X, Y, Z;
        A0.GetProjective(X, Y, Z);
        ZZn2 ZZ;
        ZZn2::Sqr(ZZ, Z);
        // n.a = Z3 ZZ (yP i)
        ZZn2::Mul(t, Z3, ZZ);
        if (mType) {
            ZZn2::MulI(t, t);
        }
        ZZn2::MulFp(nLow, t, yP);
        // n.b = lambda X - extra
        ZZn2::Mul(nHigh, lambda, X);
        ZZn2::Sub(nHigh, nHigh, extra);
        // c = -(ZZ lambda) xP
        ZZn2::Mul(t, ZZ, lambda);
        ZZn2::MulFp(t, t, xP);
        ZZn2::Neg(cHigh, t);
    } else {
        ZZn2 X2, Y2, Z2;
        ECn2 normalised = B;
        if (normalised.Marker() != PointMarker::Normalised) {
            normalised.Normalise();
        }
        normalised.GetProjective(X2, Y2, Z2);
        // n.a = Z3 (yP i)
        if (mType) {
            ZZn2::MulI(t, Z3);
            ZZn2::MulFp(nLow, t, yP);
        } else {
            ZZn2::MulFp(nLow, Z3, yP);
        }
        // n.b = lambda X2 - Y2 Z3
        ZZn2::Mul(nHigh, lambda, X2);
        ZZn2::Mul(t, Y2, Z3);
        ZZn2::Sub(nHigh, nHigh, t);
        // c = -lambda xP
        ZZn2::MulFp(t, lambda, xP);
        ZZn2::Neg(cHigh, t);
    }

    Fp12 line;
    if (mType) {
        Fp4 c;
        c.SetH(cHigh);
        line.Set(Fp4(nLow, nHigh), Fp4(), c);
    } else {
        Fp4 b;
        b.Set(cHigh, ZZn2());
        line.Set(Fp4(nLow, nHigh), b, Fp4());
    }
    return line;
}

Fp12 SM9LineStep(ECn2& A, const ECn2& B, const ZZn& xP, const ZZn& yP) {
    const ECn2 A0 = A;
    ZZn2 lambda, extra;
    const bool doubling = A.AddWithLine(B, lambda, extra);
    if (A.IsInfinity()) {
        return Fp12::One();
    }
    return SM9LineFunction(A0, A, B, lambda, extra, doubling, xP, yP);
}

namespace {

// (q^4 - q^2 + 1)/N by a fixed addition chain in the powers f^(q^j) and f^(t^k); every inverse of a
// cyclotomic value is its conjugate.
void HardPart(const Fp12& r, const Big& t, const ZZn2& X, Fp12& g) {
    const Big minusT = -t;
    Fp12 x0, x1, x2, x3, x4, x5, t0;

    g = r;
    t0 = g;
    t0.PowQ(X);

    x0 = t0;
    x0.PowQ(X);
    x0 *= (g * t0);
    x0.PowQ(X);

    x1 = Inverse(g);

    x4 = Pow(g, minusT);
    x3 = x4;
    x3.PowQ(X);

    x2 = Pow(x4, minusT);
    x5 = Inverse(x2);
    t0 = Pow(x2, minusT);

    x2.PowQ(X);
    x4 *= Inverse(x2);
    x2.PowQ(X);

    g = t0;
    g.PowQ(X);
    t0 *= g;

    t0 *= t0;
    t0 *= x4;
    t0 *= x5;

    g = x3 * x5;
    g *= t0;
    t0 *= x2;
    g *= g;
    g *= t0;
    g *= g;

    t0 = g * x1;
    g *= x0;
    t0 *= t0;
    t0 *= g;
    g = t0;
}

} // namespace

bool SM9MillerLoop(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& f) {
    // Both arguments at infinity (P reads as (0, 0), which is not on y^2 = x^3 + 5): there is no Miller
    // value, and the pairing reports failure. The loop below would instead give one, so this is decided here.
    if (Q.IsInfinity() && xP.IsZero() && yP.IsZero()) {
        return false;
    }

    ECn2 Qn = Q;
    if (Qn.Marker() == PointMarker::General) {
        Qn.Normalise();
    }

    Big n = Big(6) * t + Big(2);
    if (n.Sign() < 0) {
        n = -n;
    }
    const int nb = n.Bits();

    ECn2 A = Qn;
    Fp12& r = f;
    r = Fp12::One();
    r.MarkUnitary(true);
    r.MarkMiller(true);

    for (int i = nb - 2; i >= 0; --i) {
        r *= r;
        r *= SM9LineStep(A, A, xP, yP);
        if (n.Bit(i)) {
            r *= SM9LineStep(A, Qn, xP, yP);
        }
    }

    ECn2 KA = Qn;
    SM9FrobeniusPoint(KA, X);
    if (t.Sign() < 0) {
        A = -A;
        r.Conj();
    }
    r *= SM9LineStep(A, KA, xP, yP);
    SM9FrobeniusPoint(KA, X);
    KA = -KA;
    r *= SM9LineStep(A, KA, xP, yP);

    return !r.IsZero();
}

void SM9FinalExponentiation(const Fp12& f, const Big& t, const ZZn2& X, Fp12& g) {
    // Easy part: r^((q^6 - 1)(q^2 + 1)), after which r lies in the cyclotomic subgroup.
    Fp12 r = f;
    Fp12 t0 = r;
    r.Conj();
    r *= Inverse(t0);
    r.MarkUnitary(false);
    r.MarkMiller(false);
    t0 = r;
    r.PowQ(X);
    r.PowQ(X);
    r *= t0;
    r.MarkUnitary(true);
    r.MarkMiller(false);

    HardPart(r, t, X, g);
}

bool SM9FastPairing(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& g) {
    Fp12 f;
    if (!SM9MillerLoop(Q, xP, yP, t, X, f)) {
        return false;
    }
    SM9FinalExponentiation(f, t, X, g);
    return true;
}
