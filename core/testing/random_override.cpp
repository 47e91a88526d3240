#include "core/testing/random_override.h"

#include <deque>

#include "base/error.h"
#include "core/random_detail.h"

class SM9ScopedRandomOverride::Source final : public sm9detail::RandomSource {
public:
    Big Next(const Big& n) override {
        (void)n;
        if (values.empty()) {
            throw SM9Failure("the test random override ran out of values");
        }
        Big value = values.front();
        values.pop_front();
        return value;
    }

    std::deque<Big> values;
    sm9detail::RandomSource* previous = nullptr;
};

SM9ScopedRandomOverride::SM9ScopedRandomOverride(std::initializer_list<Big> values) : m_source(new Source) {
    m_source->values.assign(values.begin(), values.end());
    m_source->previous = sm9detail::g_testRandomSource;
    sm9detail::g_testRandomSource = m_source;
}

SM9ScopedRandomOverride::~SM9ScopedRandomOverride() {
    sm9detail::g_testRandomSource = m_source->previous;
    delete m_source;
}

void SM9ScopedRandomOverride::Push(const Big& value) {
    m_source->values.push_back(value);
}

std::size_t SM9ScopedRandomOverride::Remaining() const {
    return m_source->values.size();
}
