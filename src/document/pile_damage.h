#pragma once
// Damage a file's readers cannot see, found in the pile they filled: the
// bytes of point records or waves overwritten with zeros. Each is told as a
// part-read warning naming it, so opening shows it and no output that
// stands for the whole file takes the file. Only what the file itself
// shows counts: a section that starts lower or stops higher than the
// others (a tube cut low at the pile head, a blocked tube) is a shape
// measurements have; a file cut exactly where a point record ends is told
// by its reader from what the file lists (sections, points, waves).
#include <array>

#include "files/crs_hl_file.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

// Before preparation: drops the points whose record holds nothing but
// zeros (no distance, no times, no amplitude, a wave on the zero line or
// none) and counts the points whose wave lies wholly on the zero line, or
// all but a few of its samples do, although the file holds its samples;
// warns of each kind.
void DropZeroedPoints(std::array<CSamList, kSectionCount>& sections, ReadWarnings& warnings);
