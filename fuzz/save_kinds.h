#pragma once
// The file kinds a pile can be saved as, shared by the fuzz targets that
// save what opened: the name saved under, and the file that save writes (a
// *.CHS save writes the container of its name).
#include <array>
#include <utility>

namespace fuzzsaves {

constexpr std::array<std::pair<const char*, const char*>, 5> kSaves = {{{"s.CHT", "s.CHT"},
                                                                        {"s.CHZ", "s.CHZ"},
                                                                        {"s.CT", "s.CT"},
                                                                        {"s.CHP", "s.CHP"},
                                                                        {"t.CHS", "t.CHP"}}};

}  // namespace fuzzsaves
