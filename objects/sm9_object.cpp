#include "objects/sm9_object.h"

#include <cstring>
#include <vector>

int SM9Object::ExportChecked(int format, std::uint8_t* buffer, int capacity) {
    if (buffer == nullptr || capacity < ExportSize(format)) {
        return 0;
    }
    return Export(format, buffer, capacity);
}

int SM9Object::Equals(SM9Object& other) {
    const int size = ExportSize(SM9_FORMAT_TAGGED);
    if (size != other.ExportSize(SM9_FORMAT_TAGGED)) {
        return 0;
    }
    if (size == 0) {
        return 1;
    }
    std::vector<std::uint8_t> mine(static_cast<std::size_t>(size));
    std::vector<std::uint8_t> theirs(static_cast<std::size_t>(size));
    Export(SM9_FORMAT_TAGGED, mine.data(), size);
    other.Export(SM9_FORMAT_TAGGED, theirs.data(), size);
    const bool same = std::memcmp(mine.data(), theirs.data(), mine.size()) == 0;
    // The encodings may hold private keys.
    volatile std::uint8_t* a = mine.data();
    volatile std::uint8_t* b = theirs.data();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        a[i] = 0;
        b[i] = 0;
    }
    return same ? 1 : 0;
}
