#pragma once
// The point-wave export's file: the picture of one point drawn by CBMPOut
// and written as a 1-bit BMP. Messages go through the document's port.
#include <string>

class CVeltorDoc;
class DocumentPort;

// Draws point `point` of section `section` of `doc` and writes it to
// `path`. False after the message "该点数据为空" (no such point or no wave)
// or "error!" (the file could not be written; nothing is left at `path`).
bool WritePointWavePicture(const CVeltorDoc& doc, const std::string& path, int section, int point,
                           DocumentPort& port);
