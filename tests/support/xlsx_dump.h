#pragma once
// What an independent reader (openpyxl, through tests/tools/xlsx_dump.py)
// finds in an .xlsx file: sheets in order, cells with their type, value and
// look, merged ranges, column widths and row heights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numbers.h"

struct DumpedCell {
    std::string type;  // n number, s text, d date
    std::string value;
    std::string format;
    std::string fill;  // RRGGBB of a solid fill, "-" none
    bool border = false;
    std::string horizontal, vertical;
    bool wrap = false;

    double number() const { return platform::parseDouble(value).value_or(-1.0e300); }
};

// A sheet's print setup as stored.
struct DumpedPrintSetup {
    std::string orientation;  // "landscape", "portrait" or "-"
    std::string scale;        // per cent, "-" when not stored
    bool fitToPage = false;
    std::string titleRows, titleColumns;  // "1:2", "A:C"; "-" none
    std::vector<int> columnBreaks;        // 0-based first columns of the pages after the first
    std::string pageOrder;                // "overThenDown", "downThenOver" or "-"
};

struct WorkbookDump {
    struct Width {
        int first, last;  // 1-based columns
        double width;
    };
    bool ok = false;
    std::vector<std::string> sheets;
    std::map<std::string, std::map<std::string, DumpedCell>> cells;
    std::map<std::string, std::vector<std::string>> merges;
    std::map<std::string, std::vector<Width>> widths;
    std::map<std::string, std::map<int, double>> heights;
    std::map<std::string, DumpedPrintSetup> print;

    // The cell, or null when the reader found nothing there.
    const DumpedCell* cell(const std::string& sheet, const std::string& coordinate) const {
        const auto s = cells.find(sheet);
        if (s == cells.end()) return nullptr;
        const auto c = s->second.find(coordinate);
        return c == s->second.end() ? nullptr : &c->second;
    }
    // Stored width of a 1-based column; -1 when none is set.
    double widthOf(const std::string& sheet, int column) const {
        const auto s = widths.find(sheet);
        if (s == widths.end()) return -1.0;
        for (const Width& w : s->second)
            if (column >= w.first && column <= w.last) return w.width;
        return -1.0;
    }
    bool merged(const std::string& sheet, const std::string& range) const {
        const auto s = merges.find(sheet);
        if (s == merges.end()) return false;
        for (const std::string& r : s->second)
            if (r == range) return true;
        return false;
    }
};

// Excel stores a width of w characters as whole pixels of its default font
// (7 per character) plus 5 pixels of padding, counted in characters again.
inline double storedColumnWidth(double characters) {
    return (std::round(characters * 7.0) + 5.0) / 7.0;
}

// Column letters of a 1-based column: 1 A, 27 AA.
inline std::string columnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

inline std::string unescapeDumped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the workbook; rows and columns past the limits (0: none) are not
// listed, which keeps sheets of waves quick to check.
inline WorkbookDump dumpWorkbook(const std::string& path, int maxRows = 0, int maxColumns = 0) {
    std::string command =
        std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS + "/xlsx_dump.py '" + path + "'";
    if (maxRows > 0) command += " " + std::to_string(maxRows) + " " + std::to_string(maxColumns);
    WorkbookDump dump;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return dump;
    std::string output;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    dump.ok = ::pclose(pipe) == 0;
    EXPECT_TRUE(dump.ok) << command;

    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.empty()) continue;
        if (f[0] == "sheet" && f.size() == 2) {
            dump.sheets.push_back(f[1]);
        } else if (f[0] == "width" && f.size() == 5) {
            dump.widths[f[1]].push_back(
                {std::stoi(f[2]), std::stoi(f[3]), platform::parseDouble(f[4]).value_or(-1.0)});
        } else if (f[0] == "height" && f.size() == 4) {
            dump.heights[f[1]][std::stoi(f[2])] = platform::parseDouble(f[3]).value_or(-1.0);
        } else if (f[0] == "merge" && f.size() == 3) {
            dump.merges[f[1]].push_back(f[2]);
        } else if (f[0] == "print" && f.size() == 9) {
            DumpedPrintSetup& p = dump.print[f[1]];
            p.orientation = f[2];
            p.scale = f[3];
            p.fitToPage = f[4] == "1";
            p.titleRows = f[5];
            p.titleColumns = f[6];
            std::istringstream breaks(f[7] == "-" ? "" : f[7]);
            for (std::string b; std::getline(breaks, b, ',');)
                p.columnBreaks.push_back(std::stoi(b));
            p.pageOrder = f[8];
        } else if (f[0] == "cell" && f.size() == 11) {
            DumpedCell& c = dump.cells[f[1]][f[2]];
            c.type = f[3];
            c.value = unescapeDumped(f[4]);
            c.format = unescapeDumped(f[5]);
            c.fill = f[6];
            c.border = f[7] == "1";
            c.horizontal = f[8];
            c.vertical = f[9];
            c.wrap = f[10] == "1";
        }
    }
    return dump;
}
