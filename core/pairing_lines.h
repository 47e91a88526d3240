#pragma once
// Pairings with a fixed G2 argument, for work that pairs many G1 points with the same G2 point (P2, Ppub-s, a
// user's key): SM9G2Lines holds what the Miller loop needs of Q once, and a product of two pairings shares one
// final exponentiation. Every value equals SM9Pairing's on the system curve (with its t and Frobenius
// constant).
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "core/fp12.h"

class SM9G2Lines {
public:
    explicit SM9G2Lines(const ECn2& Q);
    const ECn2& Point() const { return m_q; }
    // Zeroes what was computed from Q (for a private key).
    void Wipe();

private:
    ECn2 m_q;
};

// g <- e(P, Q) for the Q of `lines`. False when the Miller value is zero (g unchanged).
[[nodiscard]] bool SM9PairingWithLines(const SM9G2Lines& lines, const ECn& P, Fp12& g);
// g <- e(P1, Q1) e(P2, Q2) with one final exponentiation. False when a Miller value is zero (g unchanged).
[[nodiscard]] bool SM9PairingProduct(const SM9G2Lines& lines1, const ECn& P1, const SM9G2Lines& lines2, const ECn& P2,
                                     Fp12& g);
