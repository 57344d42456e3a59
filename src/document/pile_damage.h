#pragma once
// Damage a file's readers cannot see, found in the pile they filled: the
// bytes of point records or waves overwritten with zeros, and a file cut
// exactly where a point record of its last section ends. Each is told as
// a part-read warning naming it, so opening shows it and no output that
// stands for the whole file takes the file.
#include <array>

#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

// Before preparation: drops the points whose record holds nothing but
// zeros (no distance, no times, no amplitude, a wave on the zero line or
// none) and counts the points whose wave lies wholly on the zero line
// although the file holds its samples; warns of each kind.
void DropZeroedPoints(std::array<CSamList, kSectionCount>& sections, ReadWarnings& warnings);

// After preparation (depths in order, fan sections turned): warns when the
// section the file holds last (the highest slot with points) stops short
// of the top that every other section reaches, by more than one and a half
// of its own steps. A tube blocked below
// some depth shortens a section at its bottom; only a file cut in the
// last section, whose points run deepest first, loses the top of it.
void CheckLastSectionTop(const std::array<CSamList, kSectionCount>& sections,
                         ReadWarnings& warnings);
