#pragma once
// Wiping of secrets: the stores go through a volatile pointer, so the compiler cannot drop them as dead
// writes to memory that is about to be released or go out of scope.
#include <cstddef>

void SecureWipe(void* p, std::size_t n);
