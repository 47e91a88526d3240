// SPDX-License-Identifier: Apache-2.0
// The R-ate pairing of GM/T 0044-2016 on the BN curve E: y^2 = x^3 + b over Fp, G2 on the sextic M-type
// twist E': y^2 = x^3 + b i over Fp2:
//   e(P, Q) = (f_{n,Q}(P) l_{nQ,pi(Q)}(P) l_{nQ+pi(Q),-pi^2(Q)}(P))^((q^12 - 1)/N),  n = |6t + 2|
// with the exponent split into (q^6 - 1)(q^2 + 1), the easy part, and (q^4 - q^2 + 1)/N, the hard part.
#include "core/pairing.h"

#include "core/pairing_steps.h"

namespace quorvane {

void SM9FrobeniusConstant(ZZn2& X) {
    static constexpr ZZn2 kX(ZZn::FromPlainLimbs(arith::SM9Frobenius::kX), ZZn::Zero());
    X = kX;
}

int SM9Pairing(ECn2& Q, ECn& P, const Big& t, const ZZn2& X, Fp12& g) {
    Q.Normalise();
    ZZn xP, yP;
    P.Get(xP, yP);
    return SM9FastPairing(Q, xP, yP, t, X, g) ? 1 : 0;
}

void SM9FrobeniusPoint(ECn2& A, const ZZn2& X) {
    // The point at infinity is its own image (its coordinates carry no point).
    if (A.IsInfinity()) {
        return;
    }
    ZZn2 x, y, z;
    A.GetProjective(x, y, z);
    const ZZn2 s = ECn2::kTwist == arith::Twist::SexticM ? X.InversePublic() : X;
    ZZn2 w;
    ZZn2::Sqr(w, s);
    ZZn2::Mul(x, w, x.Conj());
    ZZn2::Mul(w, w, s);
    ZZn2::Mul(y, w, y.Conj());
    z = z.Conj();
    A.SetProjective(x, y, z);
}

namespace {

// The inverse and the power by t of the final exponentiation: for a value that may be secret (the pairing
// with a private key), and for a public one (a verifier's pairing).
struct Timing {
    Fp12 (*inverse)(const Fp12&);
    Fp12 (*pow)(const Fp12&, const Big&);
};
constexpr Timing kSecretValue{[](const Fp12& x) { return Inverse(x); },
                              [](const Fp12& x, const Big& e) { return PowFixedExponent(x, e); }};
constexpr Timing kPublicValue{[](const Fp12& x) { return InversePublic(x); },
                              [](const Fp12& x, const Big& e) { return PowPublic(x, e); }};

// (q^4 - q^2 + 1)/N by a fixed addition chain in the powers f^(q^j) and f^(t^k); every inverse of a
// cyclotomic value is its conjugate.
void HardPart(const Fp12& r, const Big& t, const ZZn2& X, Fp12& g, const Timing& timing) {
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

    x4 = timing.pow(g, minusT);
    x3 = x4;
    x3.PowQ(X);

    x2 = timing.pow(x4, minusT);
    x5 = Inverse(x2);
    t0 = timing.pow(x2, minusT);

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
    // t0 is the pairing value itself and the others its factors: for e(C, de) all of them are secret.
    for (Fp12* v : {&x0, &x1, &x2, &x3, &x4, &x5, &t0}) {
        v->Wipe();
    }
}

// The running point A of the Miller loop in homogeneous projective coordinates (x = X/Z, y = Y/Z), and P as
// the line steps take it. The doubling and addition steps below are the loop's only steps: they give the
// point and the line (as the coefficients of core/pairing_steps.h, up to a factor in Fp2, which the final
// exponentiation removes) of the standard's step, A <- A + B with the line through A and B evaluated at P,
// for the M-type twist of a curve with a = 0, without point copies and without forming the Fp12 line. The
// standard's step in its slow form is kept in the tests (tests/core/test_pairing.cpp). The doubling uses the
// twist's equation Y^2 Z = X^3 + b' Z^3, so a point off the twist gives another Miller value than the
// standard's step would (neither is a pairing value: the generator check still refuses such a P2).
static_assert(ECn2::kTwist == arith::Twist::SexticM && ECn2::kAIsZero,
              "the Miller steps are written for the M-type twist of a curve with a = 0");
static_assert(arith::SM9Curve::kB == arith::Limbs4{5, 0, 0, 0}, "3 b' = 15 i is formed by additions");

struct MillerPoint {
    ZZn2 x, y, z;
    bool infinity = false;
};

struct LinePoint {
    ZZn minusX;    // -xP
    ZZn y;         // yP
    ZZn minusTwoY; // -2 yP: (u yP) i = -2 u.b yP + u.a yP i
};

// l0 = u yP i for u in Fp2, without the product by i.
inline void TimesYi(ZZn2& l0, const ZZn2& u, const LinePoint& P) {
    ZZn::Mul(l0.real(), u.imag(), P.minusTwoY);
    ZZn::Mul(l0.imag(), u.real(), P.y);
}

// z = 3 b' x = 15 i x (b' = 5 i) by additions: 16 y - y with y = i x.
inline void TimesThreeB(ZZn2& z, const ZZn2& x) {
    ZZn2 y;
    ZZn2::MulI(y, x);
    ZZn2::Dbl(z, y);
    ZZn2::Dbl(z, z);
    ZZn2::Dbl(z, z);
    ZZn2::Dbl(z, z);
    ZZn2::Sub(z, z, y);
}

// The doubling step (a = 0) in homogeneous coordinates, its result scaled by 4 (which leaves the point as it
// is) so that no halving is needed:
//   B = Y^2, C = Z^2, E = 3 b' C, F = 3 E, H = (Y + Z)^2 - B - C = 2 Y Z,
//   X3 = 2 X Y (B - F), Y3 = (B + F)^2 - 12 E^2, Z3 = 4 B H,
// and the tangent at A times 2 Y Z: l0 = H yP i, l1 = B - E (= 3 X^3 / Z - 2 Y^2 on the twist), l5 = -3 X^2 xP.
// 3 Fp2 products and 6 squarings. A at infinity stays there and a point with y = 0 (of order 2) doubles to
// it; the line is then one.
void DoublingStep(MillerPoint& A, SM9LineCoefficients& line) {
    if (A.infinity || A.y.IsZero()) {
        A.infinity = true;
        line.one = true;
        return;
    }
    ZZn2 b, c, e, f, h, t;
    ZZn2::Sqr(b, A.y);
    ZZn2::Sqr(c, A.z);
    TimesThreeB(e, c);
    ZZn2::Sub(line.l1, b, e);
    ZZn2::Dbl(f, e);
    ZZn2::Add(f, f, e);
    // H = (Y + Z)^2 - B - C
    ZZn2::Add(h, A.y, A.z);
    ZZn2::Sqr(h, h);
    ZZn2::Sub(h, h, b);
    ZZn2::Sub(h, h, c);
    // w = 3 X^2, with the X before the doubling
    ZZn2::Sqr(t, A.x);
    ZZn2::Dbl(line.w, t);
    ZZn2::Add(line.w, line.w, t);
    // X3 = 2 X Y (B - F)
    ZZn2::Mul(t, A.x, A.y);
    ZZn2::Sub(A.x, b, f);
    ZZn2::Mul(A.x, A.x, t);
    ZZn2::Dbl(A.x, A.x);
    // Y3 = (B + F)^2 - 12 E^2
    ZZn2::Add(t, b, f);
    ZZn2::Sqr(t, t);
    ZZn2::Sqr(e, e);
    ZZn2::Dbl(f, e);
    ZZn2::Add(f, f, e);
    ZZn2::Dbl(f, f);
    ZZn2::Dbl(f, f);
    ZZn2::Sub(A.y, t, f);
    // Z3 = 4 B H
    ZZn2::Mul(A.z, b, h);
    ZZn2::Dbl(A.z, A.z);
    ZZn2::Dbl(A.z, A.z);
    line.u = h;
    line.one = false;
}

// The mixed addition step A + B for a normalised B = (x2, y2) in homogeneous coordinates:
//   theta = Y - y2 Z, lambda = X - x2 Z, C = theta^2, D = lambda^2, E = lambda D, F = Z C, G = X D,
//   H = E + F - 2 G, X3 = lambda H, Y3 = theta (G - H) - E Y, Z3 = Z E,
// and the line through A and B times lambda: l0 = lambda yP i, l1 = theta x2 - lambda y2, l5 = -theta xP.
// The other cases, which only points outside G2 reach, as the standard's step takes them: A = B is a
// doubling, A = -B gives infinity and the line one, A at infinity becomes B with the line of a sum with
// lambda = 0 and Z3 = 1 (u = 1, l1 = -y2, w = 0), and B at infinity (a multiple of Q at infinity, so A is
// there too) leaves A as it is with the line one.
void AdditionStep(MillerPoint& A, const MillerPoint& B, SM9LineCoefficients& line) {
    if (B.infinity) {
        line.one = true;
        return;
    }
    const ZZn2& x2 = B.x;
    const ZZn2& y2 = B.y;
    if (A.infinity) {
        A.x = x2;
        A.y = y2;
        A.z = ZZn2::One();
        A.infinity = false;
        line.u = ZZn2::One();
        ZZn2::Neg(line.l1, y2);
        line.w = ZZn2();
        line.one = false;
        return;
    }
    ZZn2 theta, lambda, c, d, e, t;
    ZZn2::Mul(theta, y2, A.z);
    ZZn2::Sub(theta, A.y, theta);
    ZZn2::Mul(lambda, x2, A.z);
    ZZn2::Sub(lambda, A.x, lambda);
    if (lambda.IsZero()) {
        if (theta.IsZero()) {
            DoublingStep(A, line);
        } else {
            A.infinity = true;
            line.one = true;
        }
        return;
    }
    ZZn2::Sqr(c, theta);
    ZZn2::Sqr(d, lambda);
    ZZn2::Mul(e, lambda, d);
    ZZn2::Mul(c, c, A.z);   // F = Z C
    ZZn2::Mul(d, d, A.x);   // G = X D
    ZZn2::Add(c, c, e);     // E + F
    ZZn2::Sub(c, c, d);
    ZZn2::Sub(c, c, d);     // H = E + F - 2 G
    ZZn2::Mul(A.x, lambda, c);
    ZZn2::Sub(d, d, c);     // G - H
    ZZn2::Mul(d, d, theta);
    ZZn2::Mul(t, e, A.y);
    ZZn2::Sub(A.y, d, t);
    ZZn2::Mul(A.z, A.z, e);
    // u = lambda, l1 = theta x2 - lambda y2, w = theta
    ZZn2::Mul(line.l1, theta, x2);
    ZZn2::Mul(t, lambda, y2);
    ZZn2::Sub(line.l1, line.l1, t);
    line.u = lambda;
    line.w = theta;
    line.one = false;
}

void FromPoint(const ECn2& p, MillerPoint& A) {
    A.infinity = p.IsInfinity();
    p.GetProjective(A.x, A.y, A.z);
}

// r *= the line at P: (u yP i + l1 v) + (-w xP v) w^2, 4 Fp products and the 13 Fp2 products of MulByLine. A
// line that is one leaves r as it is (its value and flags).
inline void MultiplyByLine(Fp12& r, const SM9LineCoefficients& line, const LinePoint& P) {
    if (line.one) {
        return;
    }
    ZZn2 l0, l5;
    TimesYi(l0, line.u, P);
    ZZn2::MulFp(l5, line.w, P.minusX);
    r.MulByLine(l0, line.l1, l5);
}

LinePoint MakeLinePoint(const ZZn& xP, const ZZn& yP) {
    LinePoint lineP;
    ZZn::Neg(lineP.minusX, xP);
    lineP.y = yP;
    ZZn::NegDbl(lineP.minusTwoY, yP);
    return lineP;
}

// The Miller accumulator at its start: one, with both flags (the first squaring, that of one, is skipped).
void StartAccumulator(Fp12& r) {
    r = Fp12::One();
    r.MarkUnitary(true);
    r.MarkMiller(true);
}

// The lines of the signed loop for Q, handed to sink(line) in the order they are made; sink.Square() before
// each step after the first, sink.Conjugate() where t < 0 asks for it.
template <class Sink> void SignedLoop(const ECn2& Q, const std::vector<int>& digits, const Big& t, const ZZn2& X,
                                      Sink& sink) {
    ECn2 Qn = Q;
    if (Qn.Marker() == PointMarker::General) {
        Qn.Normalise();
    }
    MillerPoint plusQ, minusQ;
    FromPoint(Qn, plusQ);
    minusQ = plusQ;
    ZZn2::Neg(minusQ.y, minusQ.y);

    MillerPoint A = plusQ;
    SM9LineCoefficients line;
    for (std::size_t i = 1; i < digits.size(); ++i) {
        if (i != 1) {
            sink.Square();
        }
        DoublingStep(A, line);
        sink.Line(line);
        const int d = digits[i];
        if (d != 0) {
            AdditionStep(A, d > 0 ? plusQ : minusQ, line);
            sink.Line(line);
        }
    }

    // The two Frobenius steps: A + pi(Q), then + (-pi^2(Q)); pi keeps a normalised point normalised.
    ECn2 KA = Qn;
    SM9FrobeniusPoint(KA, X);
    if (t.Sign() < 0) {
        ZZn2::Neg(A.y, A.y);
        sink.Conjugate();
    }
    for (int step = 0; step < 2; ++step) {
        MillerPoint K;
        FromPoint(KA, K);
        AdditionStep(A, K, line);
        sink.Line(line);
        if (step == 0) {
            SM9FrobeniusPoint(KA, X);
            KA = -KA;
        }
    }
}

// Evaluates each line at P as it comes.
struct EvaluatingSink {
    Fp12& r;
    LinePoint P;
    void Square() { r *= r; }
    void Conjugate() { r.Conj(); }
    void Line(const SM9LineCoefficients& line) { MultiplyByLine(r, line, P); }
};

// Keeps the lines.
struct StoringSink {
    std::vector<SM9LineCoefficients>& lines;
    void Square() {}
    void Conjugate() {}
    void Line(const SM9LineCoefficients& line) { lines.push_back(line); }
};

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
    MillerPoint plusQ;
    FromPoint(Qn, plusQ);

    Big n = Big(6) * t + Big(2);
    if (n.Sign() < 0) {
        n = -n;
    }
    const int nb = n.Bits();
    const LinePoint lineP = MakeLinePoint(xP, yP);

    MillerPoint A = plusQ;
    Fp12& r = f;
    StartAccumulator(r);

    SM9LineCoefficients line;
    for (int i = nb - 2; i >= 0; --i) {
        // The first squaring is that of one, which the cyclotomic formula gives back exactly.
        if (i != nb - 2) {
            r *= r;
        }
        DoublingStep(A, line);
        MultiplyByLine(r, line, lineP);
        if (n.Bit(i)) {
            AdditionStep(A, plusQ, line);
            MultiplyByLine(r, line, lineP);
        }
    }

    // The two Frobenius steps: A + pi(Q), then + (-pi^2(Q)); pi keeps a normalised point normalised.
    ECn2 KA = Qn;
    SM9FrobeniusPoint(KA, X);
    if (t.Sign() < 0) {
        ZZn2::Neg(A.y, A.y);
        r.Conj();
    }
    for (int step = 0; step < 2; ++step) {
        MillerPoint K;
        FromPoint(KA, K);
        AdditionStep(A, K, line);
        MultiplyByLine(r, line, lineP);
        if (step == 0) {
            SM9FrobeniusPoint(KA, X);
            KA = -KA;
        }
    }

    return !r.IsZero();
}

// The non-adjacent form from the bits of n: a run of ones ...0111 becomes 100(-1), digit by digit with a
// carry, least significant first.
std::vector<int> SM9MillerDigits(const Big& t) {
    Big n = Big(6) * t + Big(2);
    if (n.Sign() < 0) {
        n = -n;
    }
    const int nb = n.Bits();
    std::vector<int> digits;
    int carry = 0;
    for (int i = 0; i < nb || carry != 0; ++i) {
        const int next = i + 1 < nb ? static_cast<int>(n.Bit(i + 1)) : 0;
        const int bit = (i < nb ? static_cast<int>(n.Bit(i)) : 0) + carry;
        // bit + 2 next is the value of the two low bits left, 0..4; an odd value takes the digit that leaves
        // a multiple of 4.
        int d = 0;
        if ((bit & 1) != 0) {
            d = ((bit + 2 * next) & 3) == 1 ? 1 : -1;
        }
        carry = (bit - d) >> 1;
        digits.push_back(d);
    }
    return {digits.rbegin(), digits.rend()};
}

void SM9SignedMillerLines(const ECn2& Q, const std::vector<int>& digits, const Big& t, const ZZn2& X,
                          std::vector<SM9LineCoefficients>& lines) {
    lines.clear();
    StoringSink sink{lines};
    SignedLoop(Q, digits, t, X, sink);
}

void SM9MillerLoopFromLines(const std::vector<int>& digits, bool negativeT, const SM9LinesAt* inputs, int count,
                            Fp12& f) {
    LinePoint points[2];
    for (int j = 0; j < count; ++j) {
        points[j] = MakeLinePoint(inputs[j].xP, inputs[j].yP);
    }
    StartAccumulator(f);
    std::size_t k = 0;
    auto multiplyAll = [&] {
        for (int j = 0; j < count; ++j) {
            MultiplyByLine(f, inputs[j].lines[k], points[j]);
        }
        ++k;
    };
    for (std::size_t i = 1; i < digits.size(); ++i) {
        if (i != 1) {
            f *= f;
        }
        multiplyAll();
        if (digits[i] != 0) {
            multiplyAll();
        }
    }
    if (negativeT) {
        f.Conj();
    }
    multiplyAll();
    multiplyAll();
}

bool SM9SignedMillerLoop(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& f) {
    if (Q.IsInfinity() && xP.IsZero() && yP.IsZero()) {
        return false;
    }
    StartAccumulator(f);
    EvaluatingSink sink{f, MakeLinePoint(xP, yP)};
    SignedLoop(Q, SM9MillerDigits(t), t, X, sink);
    return !f.IsZero();
}

namespace {

void FinalExponentiation(const Fp12& f, const Big& t, const ZZn2& X, Fp12& g, const Timing& timing) {
    // Easy part: r^((q^6 - 1)(q^2 + 1)), after which r lies in the cyclotomic subgroup.
    Fp12 r = f;
    Fp12 t0 = r;
    r.Conj();
    r *= timing.inverse(t0);
    r.MarkUnitary(false);
    r.MarkMiller(false);
    t0 = r;
    r.PowQk(X, 2);
    r *= t0;
    r.MarkUnitary(true);
    r.MarkMiller(false);

    HardPart(r, t, X, g, timing);
}

} // namespace

void SM9FinalExponentiation(const Fp12& f, const Big& t, const ZZn2& X, Fp12& g) {
    FinalExponentiation(f, t, X, g, kSecretValue);
}

void SM9FinalExponentiationPublic(const Fp12& f, const Big& t, const ZZn2& X, Fp12& g) {
    FinalExponentiation(f, t, X, g, kPublicValue);
}

bool SM9FastPairing(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& g) {
    Fp12 f;
    if (!SM9SignedMillerLoop(Q, xP, yP, t, X, f)) {
        return false;
    }
    SM9FinalExponentiation(f, t, X, g);
    return true;
}

bool SM9FastPairingPublic(const ECn2& Q, const ZZn& xP, const ZZn& yP, const Big& t, const ZZn2& X, Fp12& g) {
    Fp12 f;
    if (!SM9SignedMillerLoop(Q, xP, yP, t, X, f)) {
        return false;
    }
    SM9FinalExponentiationPublic(f, t, X, g);
    return true;
}

} // namespace quorvane
