#pragma once
// What the writers check before a file is placed, so that no save writes a
// pile its readers would refuse to open.
#include <span>

class CSamList;
class PileHeaderRecord;

// True when the section's analysed range holds a point with a wave: a save
// of the ranges alone takes its pile length from such a section, whose
// points then all lie within it when the file is opened again.
bool rangeHoldsWave(const CSamList& section);

// Throws msg::kDepthGridTooLarge when the pile length and point spacing
// the file will carry make a depth grid the open refuses (more than
// kMaxGridPoints points, or a length that is no number).
void checkDepthGridFits(const PileHeaderRecord& written);

// Throws the FileError refusing a pile that a keyword text cannot carry so
// that its readers take it back: data in sections 10..17, or a tube count
// outside 2..5 (the section list needs 1..10 sections, the header 0..5 tubes).
void checkKeywordTextCarries(const PileHeaderRecord& header,
                             std::span<CSamList* const, 18> sections);

// A keyword text's readers take its waves as 512 or 1024 samples long;
// other lengths are written padded with the zero line to the next of the
// two, so that the waves and their rows still pair up when read back.
void fitSamplesToKeywordText(PileHeaderRecord& written);
