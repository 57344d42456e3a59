#pragma once
// An int index or count, as the program keeps them, as the size_t the
// standard containers take.
#include <cstddef>

inline std::size_t at(int i) { return static_cast<std::size_t>(i); }
