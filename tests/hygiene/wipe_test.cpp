// Memory that held a secret is wiped before it is released.
//
// This binary replaces the global operator new and delete and installs GMP's allocation functions
// (mp_set_memory_functions), so that it sees every heap block the library releases: GMP's limbs (freed, or
// left behind when GMP moves a number to a larger block), and every C++ object and buffer. While a watch is
// armed, each released block is searched for the secrets the test knows, in every form they take in
// memory: big-endian bytes, GMP's little-endian limbs, the Montgomery limbs of a field element, and the
// hexadecimal text. A block that still holds one is a finding.
//
// The stack is checked apart: it is cleared below the caller before each entry point and searched after
// it for every form of the secrets, the bytes and text of fixed-size buffers as well as the limbs and
// Montgomery limbs that the arithmetic keeps in its own temporaries.
#include <gmp.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "arith/big.h"
#include "common/hex.h"
#include "objects/api/entry_frame.h"
#include "secret_scenario.h"

namespace {

using hygiene::Bytes;

// The watch lives in fixed storage, so that arming and recording allocate nothing.
constexpr int kMaxPatterns = 4096;
constexpr int kMaxFindings = 1024;
constexpr std::size_t kMaxPattern = 64;

struct Pattern {
    std::array<std::uint8_t, kMaxPattern> bytes;
    std::size_t size;
    int secret; // index into the armed secret names
};

struct Finding {
    int secret;
    const char* release; // how the block was released
};

Pattern g_patterns[kMaxPatterns];
int g_patternCount = 0;
Finding g_findings[kMaxFindings];
int g_findingCount = 0;
bool g_findingsLost = false; // more findings than the storage holds
bool g_armed = false;
long g_blocksSeen = 0;

void Scan(const void* block, std::size_t size, const char* release) {
    if (!g_armed || block == nullptr) {
        return;
    }
    g_armed = false; // nothing below allocates, but be sure the watch never watches itself
    ++g_blocksSeen;
    const auto* p = static_cast<const std::uint8_t*>(block);
    for (int i = 0; i < g_patternCount; ++i) {
        const Pattern& pattern = g_patterns[i];
        if (pattern.size <= size && memmem(p, size, pattern.bytes.data(), pattern.size) != nullptr) {
            if (g_findingCount < kMaxFindings) {
                g_findings[g_findingCount++] = {pattern.secret, release};
            } else {
                g_findingsLost = true;
            }
        }
    }
    g_armed = true;
}

// GMP's allocation functions. A block GMP moves to a larger one is released by the move: it is scanned
// as it stands, as the C library's realloc would leave it.
void* GmpAllocate(std::size_t size) {
    void* p = std::malloc(size);
    if (p == nullptr) {
        std::abort(); // GMP cannot take a failure here
    }
    return p;
}

void* GmpReallocate(void* old, std::size_t oldSize, std::size_t newSize) {
    void* p = GmpAllocate(newSize);
    std::memcpy(p, old, oldSize < newSize ? oldSize : newSize);
    Scan(old, oldSize, "GMP realloc (the old block)");
    std::free(old);
    return p;
}

void GmpFree(void* p, std::size_t size) {
    Scan(p, size, "GMP free");
    std::free(p);
}

const bool g_gmpHooked = [] {
    mp_set_memory_functions(GmpAllocate, GmpReallocate, GmpFree);
    return true;
}();

// The forms of a secret in memory.
std::vector<Bytes> MemoryForms(const hygiene::Secret& secret) {
    std::vector<Bytes> forms{secret.value};
    const auto limbs = [](const Bytes& bigEndian) {
        Bytes le(bigEndian.rbegin(), bigEndian.rend()); // GMP limbs on a little-endian machine
        while (!le.empty() && le.back() == 0) {
            le.pop_back();
        }
        return le;
    };
    const auto text = [](const Bytes& value) {
        const std::string hex = testsupport::ToHex(value);
        const std::string stripped = hex.substr(std::min(hex.find_first_not_of('0'), hex.size()));
        return Bytes(stripped.begin(), stripped.end());
    };
    if (secret.kind != hygiene::SecretKind::ByteString) {
        forms.push_back(limbs(secret.value));
    }
    if (secret.kind == hygiene::SecretKind::Coordinate) {
        forms.push_back(limbs(hygiene::MontgomeryForm(secret.value)));
    }
    forms.push_back(text(secret.value));
    return forms;
}

// Arms the watch with the secrets for the lifetime of the object.
class Watch {
public:
    explicit Watch(const std::vector<hygiene::Secret>& secrets) {
        g_patternCount = 0;
        g_findingCount = 0;
        for (std::size_t s = 0; s < secrets.size(); ++s) {
            for (const Bytes& form : MemoryForms(secrets[s])) {
                // Short forms (a number with many zero limbs) would match by chance; the test's secrets are
                // random, so every form is long.
                EXPECT_GE(form.size(), 16u) << secrets[s].name;
                EXPECT_LT(g_patternCount, kMaxPatterns);
                if (form.size() < 16 || g_patternCount >= kMaxPatterns) {
                    continue;
                }
                Pattern& p = g_patterns[g_patternCount++];
                p.size = std::min(form.size(), kMaxPattern);
                std::copy(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(p.size), p.bytes.begin());
                p.secret = static_cast<int>(s);
            }
        }
    }
    ~Watch() { g_armed = false; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void Arm() { g_armed = true; }
    void Disarm() { g_armed = false; }
};

// A 256-bit secret number with no zero byte.
Bytes SecretBytes(std::uint8_t seed) {
    Bytes b(32);
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<std::uint8_t>(0x80 | ((seed * 37 + i * 11) & 0x7F));
    }
    return b;
}

hygiene::Secret NumberSecret(const std::string& name, const Bytes& value) {
    return {name, hygiene::SecretKind::Number, value};
}

// Runs `body` under the watch and gives back its findings as "secret: release" lines.
std::vector<std::string> FindingsOf(Watch& watch, const std::vector<hygiene::Secret>& secrets,
                                    const std::function<void()>& body) {
    const int before = g_findingCount;
    watch.Arm();
    body();
    watch.Disarm();
    EXPECT_FALSE(g_findingsLost) << "more findings than the watch can hold";
    std::vector<std::string> lines;
    for (int i = before; i < g_findingCount; ++i) {
        lines.push_back(secrets[static_cast<std::size_t>(g_findings[i].secret)].name + ": " + g_findings[i].release);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// Every finding of a case fails its test: no released block may hold a secret.
void ExpectNoFindings(const std::string& where, const std::vector<std::string>& findings) {
    for (const std::string& f : findings) {
        ADD_FAILURE() << where << " releases a block that still holds " << f;
    }
}

// Big itself: whatever happens to a Big that holds a secret, the limbs it releases hold nothing of it.
// (a and b are 256-bit secrets; each case runs under the watch.)
TEST(WipeTest, BigReleasesNoSecretLimbs) {
    const Bytes a = SecretBytes(1), b = SecretBytes(2);
    const Big A = Big::FromBytes(a.data(), a.size()), B = Big::FromBytes(b.data(), b.size());
    const Big product = A * B;
    const Big N = Big::Pow(Big(2), 255) + Big(95); // an odd modulus
    const std::vector<hygiene::Secret> secrets{NumberSecret("a", a), NumberSecret("b", b)};
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"destroyed", [&] { const Big x = A; }},
        {"move-assigned over",
         [&] {
             Big x = A;
             x = Big(7);
         }},
        {"copy-assigned a smaller value",
         [&] {
             Big x = A;
             const Big one(1);
             x = one;
         }},
        {"copy-assigned into a smaller block",
         [&] {
             Big x(1);
             x = A;
         }},
        {"added to in place",
         [&] {
             Big x = A;
             x += B;
         }},
        {"multiplied in place",
         [&] {
             Big x = A;
             x *= B;
         }},
        {"reduced in place",
         [&] {
             Big x = product;
             x %= B;
         }},
        {"a product of two (operator*)", [&] { const Big x = A * B; }},
        {"Mod", [&] { const Big x = Big::Mod(product, B); }},
        {"PowMod", [&] { const Big x = Big::PowMod(A, B, N); }},
        {"InverseMod",
         [&] {
             Big x;
             (void)Big::InverseMod(A, N, x);
         }},
    };
    Watch watch(secrets);
    for (const Case& c : cases) {
        const long seen = g_blocksSeen;
        const std::vector<std::string> findings = FindingsOf(watch, secrets, c.run);
        EXPECT_GT(g_blocksSeen, seen) << c.name << ": the watch saw no block released";
        ExpectNoFindings(c.name, findings);
    }
}

// The check itself: a block released with a secret in it is found, in each form.
TEST(WipeTest, AnUnwipedBlockIsFound) {
    const Bytes a = SecretBytes(3);
    const std::vector<hygiene::Secret> secrets{NumberSecret("a", a)};
    Watch watch(secrets);
    const std::vector<Bytes> forms = MemoryForms(secrets[0]);
    ASSERT_EQ(forms.size(), 3u); // bytes, limbs, text
    for (const Bytes& form : forms) {
        auto* block = new std::uint8_t[form.size() + 8]();
        std::copy(form.begin(), form.end(), block + 3);
        EXPECT_EQ(FindingsOf(watch, secrets, [&] { delete[] block; }), std::vector<std::string>{"a: operator delete"});
    }
    void* limbs = GmpAllocate(32);
    std::memcpy(limbs, forms[1].data(), forms[1].size());
    EXPECT_EQ(FindingsOf(watch, secrets, [&] { GmpFree(limbs, 32); }), std::vector<std::string>{"a: GMP free"});
}

// The scenario's secrets, learned from a first run (every value in it follows from the seed).
const hygiene::ScenarioResult& Learned() {
    static const hygiene::ScenarioResult* learned = [] {
        std::printf("scenario seed %llu\n", static_cast<unsigned long long>(hygiene::kScenarioSeed));
        return new hygiene::ScenarioResult(hygiene::RunScenario(
            hygiene::kScenarioSeed, [](const std::string&, const std::function<int()>& call) { call(); }));
    }();
    return *learned;
}

// The ten entry points: no block released during a call holds any secret of the scenario.
TEST(WipeTest, EntryPointsReleaseNoSecret) {
    const hygiene::ScenarioResult& learned = Learned();
    ASSERT_FALSE(HasFailure());
    Watch watch(learned.secrets);
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    const hygiene::ScenarioResult watched =
        hygiene::RunScenario(hygiene::kScenarioSeed, [&](const std::string& entry, const std::function<int()>& call) {
            calls.emplace_back(entry, FindingsOf(watch, learned.secrets, [&] { call(); }));
        });
    EXPECT_EQ(watched.outputs, learned.outputs) << "the two runs of the scenario differ";
    EXPECT_GT(g_blocksSeen, 1000) << "the watch saw hardly any block released";
    for (const auto& [entry, findings] : calls) {
        ExpectNoFindings(entry, findings);
    }
}

// The stack after each entry point: the stack that the call used holds none of the scenario's secrets in any
// form, neither the bytes and text of fixed-size buffers (keys, derived keys, the inputs of the key
// derivation) nor the limbs of the arithmetic's temporaries (the window table of a scalar multiplication,
// the factors of a pairing value). The stack below the caller is cleared before each call and searched
// after it.
constexpr std::size_t kStackDepth = 64 * 1024;
constexpr std::size_t kOwnFrame = 1024; // the frame of the clearing and searching functions themselves

// The lowest address of the caller's frame, less the frame of the function asking.
__attribute__((noinline)) std::uintptr_t StackTop() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - kOwnFrame;
}

__attribute__((noinline, no_sanitize_address)) void ClearStackBelow() {
    auto* top = reinterpret_cast<volatile std::uint8_t*>(StackTop());
    for (std::size_t i = 1; i <= kStackDepth; ++i) {
        *(top - i) = 0;
    }
}

// Leaves `pattern` some kilobytes down the stack, as a callee's buffer would.
__attribute__((noinline)) void LeaveOnTheStack(const Bytes& pattern) {
    volatile std::uint8_t pad[4096];
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pad[i] = pattern[i];
    }
    pad[sizeof pad - 1] = 0;
}

// Patterns (each at least two bytes) looked for in the stack below the caller. The index by the first two
// bytes is built beforehand, so that a search reads the stack once and calls nothing that would write it.
class StackSearch {
public:
    explicit StackSearch(std::vector<Bytes> patterns) : m_patterns(std::move(patterns)), m_byPrefix(65536) {
        for (std::size_t i = 0; i < m_patterns.size(); ++i) {
            m_byPrefix[static_cast<std::size_t>(m_patterns[i][0] << 8 | m_patterns[i][1])].push_back(i);
        }
        m_found.assign(m_patterns.size(), 0);
    }

    // Sets found(i) for every pattern found; returns how many are.
    __attribute__((noinline, no_sanitize_address)) int Search() {
        const auto* top = reinterpret_cast<const std::uint8_t*>(StackTop());
        const std::uint8_t* bottom = top - kStackDepth;
        int count = 0;
        std::fill(m_found.begin(), m_found.end(), 0);
        for (const std::uint8_t* p = bottom; p + 1 < top; ++p) {
            for (const std::size_t i : m_byPrefix[static_cast<std::size_t>(p[0] << 8 | p[1])]) {
                const Bytes& pattern = m_patterns[i];
                std::size_t k = 2;
                while (k < pattern.size() && p + k < top && p[k] == pattern[k]) {
                    ++k;
                }
                if (k == pattern.size() && m_found[i] == 0) {
                    m_found[i] = 1;
                    ++count;
                }
            }
        }
        return count;
    }
    bool found(std::size_t i) const { return m_found[i] != 0; }

private:
    std::vector<Bytes> m_patterns;
    std::vector<std::vector<std::size_t>> m_byPrefix;
    std::vector<int> m_found;
};

TEST(WipeTest, EntryPointsLeaveNoSecretOnTheStack) {
    const hygiene::ScenarioResult& learned = Learned();
    ASSERT_FALSE(HasFailure());
    std::vector<Bytes> patterns;
    std::vector<std::string> names;
    for (const hygiene::Secret& secret : learned.secrets) {
        const std::vector<Bytes> forms = MemoryForms(secret);
        for (std::size_t f = 0; f < forms.size(); ++f) {
            patterns.push_back(forms[f]);
            names.push_back(secret.name + " (form " + std::to_string(f) + ")");
        }
    }
    // The search itself: a pattern left on the stack below is found.
    StackSearch probe({patterns[0]});
    ClearStackBelow();
    LeaveOnTheStack(patterns[0]);
    EXPECT_EQ(probe.Search(), 1) << "the search does not see the stack";

    // And the wipe of the entry points' frame removes what a callee left.
    ClearStackBelow();
    LeaveOnTheStack(patterns[0]);
    SM9WipeStackBelow();
    EXPECT_EQ(probe.Search(), 0) << "the stack wipe of the entry points leaves a callee's buffer";

    StackSearch search(patterns);
    hygiene::RunScenario(hygiene::kScenarioSeed, [&](const std::string& entry, const std::function<int()>& call) {
        ClearStackBelow();
        call();
        if (search.Search() > 0) {
            for (std::size_t i = 0; i < patterns.size(); ++i) {
                EXPECT_FALSE(search.found(i)) << entry << " leaves " << names[i] << " on the stack";
            }
        }
    });
}

} // namespace

// Every allocation of the binary goes through malloc, so that a release can be scanned with its size.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        Scan(p, malloc_usable_size(p), "operator delete");
        std::free(p);
    }
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
