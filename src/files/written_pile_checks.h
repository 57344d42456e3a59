#pragma once
// What the writers check before a file is placed, so that no save writes a
// pile its readers would refuse to open.
#include <optional>
#include <span>
#include <string_view>

class CSamList;
class PileHeaderRecord;

// True when the section's analysed range holds a point with a wave: a save
// of the ranges alone takes its pile length from such a section, whose
// points then all lie within it when the file is opened again.
bool rangeHoldsWave(const CSamList& section);

// The pile length a save of the analysed ranges alone writes: each section's
// range is written from its own last point up, so the longest range among
// the shown sections whose range holds a wave (m), that no section's points
// lie below it when the file is opened again; nothing when none has one.
std::optional<float> analysedRangesLength(std::span<CSamList* const, 18> sections);

// Throws msg::kDepthGridTooLarge when the pile length and point spacing
// the file will carry make a depth grid the open refuses (more than
// kMaxGridPoints points, or a length that is no number).
void checkDepthGridFits(const PileHeaderRecord& written);

// Why a keyword text cannot carry the pile so that its readers take it back
// (the text of the refusal), or nothing when it can: data in sections
// 10..17, a tube count outside 2..5 (the section list needs 1..10 sections,
// the header 0..5 tubes), or a depth grid the open refuses.
std::optional<std::string_view> keywordTextRefusal(const PileHeaderRecord& header,
                                                   std::span<CSamList* const, 18> sections);
// Throws that refusal as a FileError.
void checkKeywordTextCarries(const PileHeaderRecord& header,
                             std::span<CSamList* const, 18> sections);

// A keyword text's readers take its waves as 512 or 1024 samples long;
// other lengths are written padded with the zero line to the next of the
// two, so that the waves and their rows still pair up when read back.
void fitSamplesToKeywordText(PileHeaderRecord& written);
