#pragma once
// The older RTX/RDA pair laid out by hand, as the instrument writes it: the
// head lines, the ray table of 538-character lines, and the wave bytes.
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace rtxfix {

// Row cells by column name (the name's first word), left-aligned.
using Row = std::map<std::string, std::string>;

// The head lines: site, line, date, unit, person, tube bottoms, step.
std::string Head();
// The ray table: its column line, then one line per row.
std::string Table(const std::vector<Row>& rows);
// A row at `depth` whose waves start at RDA byte `firstByte` (1-based), four
// samples per wave at 0.4 us.
Row RowAt(const std::string& depth, const std::string& firstByte);
// Little-endian int16 samples - 2048.
std::string Waves(std::initializer_list<int> samples);

}  // namespace rtxfix
