#pragma once
// Names of the picture report's page files.
#include <string>

// The chosen file name with "-N" put before its extension ("P12.bmp" page 2
// gives "P12-2.bmp"); a name without an extension gets it at its end.
std::string PicturePageName(const std::string& chosen, int number);
