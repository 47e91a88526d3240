#pragma once
// Wiping of secrets: explicit_bzero, a zero fill the compiler may not drop as a dead store to memory that
// is about to be released or go out of scope.
#include <cstddef>

void SecureWipe(void* p, std::size_t n);
