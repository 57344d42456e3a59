/*
 * Checks how PrintSettings is written to and read from an archive, and how its fields are reached
 * by number. Word numbers 0 to 66 follow the declaration order, while kArchiveOrder lists the
 * different order of the bytes. numbered() gives the stored words recognisable values, store()
 * turns a record into bytes, and the tests read these back either word by word or through
 * Serialize. The last test leaves the archive aside and checks PrintSettingsWord, which maps a
 * number to a pointer to the field.
 */
#include "model/print_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/archive.h"

namespace {

// Serialize is also what loads a record: the kind of archive passed in decides the direction. A
// writer here gives the bytes, and the tests pass a reader to load.
std::string store(const PrintSettings& settings) {
    platform::ArchiveWriter writer;
    settings.Serialize(writer);
    return writer.bytes();
}

// The record's int words by their number in the record's declaration order;
// 19 is the float azimuth, 21, 22, 37, 47 and 52 are texts, 66 is not stored.
int* intWord(PrintSettings& s, int word) {
    // Written out by hand so that the tests have a numbering of their own, independent of
    // PrintSettingsWord. The three curve slots take three words each, so slot i starts at 3 * i.
    // The float, the texts and numbers outside 0 to 66 give null, which numbered() relies on to
    // skip them.
    switch (word) {
        case 0:
            return &s.curveSlots[0].shown;
        case 1:
            return &s.curveSlots[0].kind;
        case 2:
            return &s.curveSlots[0].width;
        case 3:
            return &s.curveSlots[1].shown;
        case 4:
            return &s.curveSlots[1].kind;
        case 5:
            return &s.curveSlots[1].width;
        case 6:
            return &s.curveSlots[2].shown;
        case 7:
            return &s.curveSlots[2].kind;
        case 8:
            return &s.curveSlots[2].width;
        case 9:
            return &s.borderWidth;
        case 10:
            return &s.gridWidth;
        case 11:
            return &s.marginTop;
        case 12:
            return &s.marginLeft;
        case 13:
            return &s.marginBottom;
        case 14:
            return &s.marginRight;
        case 15:
            return &s.gutter;
        case 16:
            return &s.gutterPosition;
        case 17:
            return &s.pileShape;
        case 18:
            return &s.tubeCountIndex;
        case 20:
            return &s.tubeSymbols;
        case 23:
            return &s.printDataTable;
        case 24:
            return &s.printWaveTrain;
        case 25:
            return &s.printCurves;
        case 26:
            return &s.printPointTable;
        case 27:
            return &s.printGreyScale;
        case 28:
            return &s.waveTimeLine;
        case 29:
            return &s.wordEditable;
        case 30:
            return &s.waveDepthMode;
        case 31:
            return &s.waveLineWidth;
        case 32:
            return &s.tableGroups;
        case 33:
            return &s.groupRows;
        case 34:
            return &s.tableRows;
        case 35:
            return &s.sectionsPerPage;
        case 36:
            return &s.pictureFormat;
        case 38:
            return &s.decimation;
        case 39:
            return &s.printPageNumbers;
        case 40:
            return &s.pageNumberPosition;
        case 41:
            return &s.firstPageNumber;
        case 42:
            return &s.pageNumberFormat;
        case 43:
            return &s.printHeader;
        case 44:
            return &s.headerHeight;
        case 45:
            return &s.headerPosition;
        case 46:
            return &s.headerFont;
        case 48:
            return &s.printFooter;
        case 49:
            return &s.footerHeight;
        case 50:
            return &s.footerPosition;
        case 51:
            return &s.footerFont;
        case 53:
            return &s.bottomDepth;
        case 54:
            return &s.defectColumn;
        case 55:
            return &s.dashedCritical;
        case 56:
            return &s.statisticsHead;
        case 57:
            return &s.showMinimum;
        case 58:
            return &s.showDeviation;
        case 59:
            return &s.tubeMap;
        case 60:
            return &s.beforeCorrection;
        case 61:
            return &s.psdMaximum;
        case 62:
            return &s.systemDelay;
        case 63:
            return &s.reservedFlag;
        case 64:
            return &s.greyClarity;
        case 65:
            return &s.numberingDirection;
        case 66:
            return &s.criticalLines;
        default:
            return nullptr;
    }
}

constexpr int kFloatWord = 19;
const std::vector<int> kTextWords = {21, 22, 37, 47, 52};

bool isText(int word) {
    for (int t : kTextWords)
        if (t == word) return true;
    return false;
}

// Gives every stored word a value of its own: int word w holds 1000 + w,
// text word w holds "w<w>". (systemDelay, which loads as 0 or 1, gets 1.)
PrintSettings numbered() {
    PrintSettings s;
    // Stops at 65 because word 66, criticalLines, is not stored; it keeps its default.
    for (int word = 0; word <= 65; ++word) {
        if (int* field = intWord(s, word)) *field = 1000 + word;
    }
    s.systemDelay = 1;
    s.azimuth = 19.5f;
    s.directionLabel1 = "w21";
    s.directionLabel2 = "w22";
    s.instrumentModel = "w37";
    s.headerText = "w47";
    s.footerText = "w52";
    return s;
}

// The order in which the archive holds the words.
const std::vector<int> kArchiveOrder = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 30, 32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
    50, 51, 52, 31, 53, 54, 55, 56, 57, 58, 59, 60, 27, 28, 29, 64, 61, 65, 63, 26, 36, 62};

}  // namespace

// The sum is 61 * 4 = 244 bytes for the numbers, 4 * 4 = 16 for the empty texts and 4 + 2 * 7 = 18
// for the model name, which makes 278. A field added to the archive changes this total and breaks
// the format.
TEST(PrintSettings, DefaultsTakeTwoHundredSeventyEightBytes) {
    // 60 ints, 1 float, and five texts: four empty (3 marker bytes + 1 length
    // byte) and "TKZ-MW7" (4 + 7 UTF-16 units).
    EXPECT_EQ(store(PrintSettings{}).size(), 278u);
}

TEST(PrintSettings, ArchiveHoldsTheWordsInTheirStoredOrder) {
    const PrintSettings source = numbered();
    const std::string bytes = store(source);
    platform::ArchiveReader reader(bytes);
    // Each word has to be read with its own type, because the reader advances by the size of what
    // it is asked for. One word out of place makes the value there wrong, and a wrong type would
    // shift those after it.
    for (int word : kArchiveOrder) {
        SCOPED_TRACE(word);
        if (word == kFloatWord) {
            float value = 0;
            reader.io(value);
            EXPECT_EQ(value, 19.5f);
        } else if (isText(word)) {
            std::string value;
            reader.io(value);
            EXPECT_EQ(value, "w" + std::to_string(word));
        } else {
            std::int32_t value = 0;
            reader.io(value);
            // Word 62 is systemDelay, which numbered() sets to 1 instead of 1062.
            EXPECT_EQ(value, word == 62 ? 1 : 1000 + word);
        }
    }
    EXPECT_TRUE(reader.atEnd());
    // Together with atEnd, this ties the table to the archive: 67 words less the unstored
    // criticalLines.
    EXPECT_EQ(kArchiveOrder.size(), 66u);
}

TEST(PrintSettings, StoreThenLoadGivesEveryStoredField) {
    // The defaults cover empty texts, and the numbered record covers two fields swapped between
    // storing and loading, which equal defaults could hide.
    for (const PrintSettings& source : {PrintSettings{}, numbered()}) {
        const std::string bytes = store(source);
        PrintSettings loaded;
        loaded.marginTop = -5;  // overwritten by the load
        platform::ArchiveReader reader(bytes);
        loaded.Serialize(reader);
        EXPECT_TRUE(reader.atEnd());
        PrintSettings expected = source;
        // criticalLines has no place in the bytes, so the expected value is fixed at 1 and not
        // taken from the source.
        expected.criticalLines = 1;
        EXPECT_EQ(loaded, expected);
    }
}

TEST(PrintSettings, CriticalLinesIsNeitherStoredNorLoaded) {
    PrintSettings source;
    source.criticalLines = 0;
    const std::string bytes = store(source);
    // A source with criticalLines at 0 has to give the same bytes as a default record, so the
    // setting leaves no trace in the archive.
    EXPECT_EQ(bytes, store(PrintSettings{}));
    PrintSettings loaded;
    platform::ArchiveReader reader(bytes);
    loaded.Serialize(reader);
    EXPECT_EQ(loaded.criticalLines, 1);
}

TEST(PrintSettings, StoredSystemDelayLoadsAsZeroOrOne) {
    // Each pair is the value put in the source and the value after the round trip. Any nonzero
    // number, negative ones included, comes back as 1. The first pair names its type so that the
    // braced ones can follow it.
    for (const auto& [stored, expected] : {std::pair{7, 1}, {-3, 1}, {0, 0}, {1, 1}}) {
        PrintSettings source;
        source.systemDelay = stored;
        const std::string bytes = store(source);
        PrintSettings loaded;
        platform::ArchiveReader reader(bytes);
        loaded.Serialize(reader);
        EXPECT_EQ(loaded.systemDelay, expected) << stored;
    }
}

TEST(PrintSettings, ShortArchiveThrowsAndKeepsWhatWasRead) {
    const std::string bytes = store(numbered());
    // Cut inside the int right after the second direction label.
    const std::size_t cut = 19 * 4 + 4 + 4 + 2 * (4 + 2 * 3) + 2;
    PrintSettings loaded;
    // The cut comes to 76 + 4 + 4 + 20 + 2 = 106 bytes: words 0 to 18, the azimuth, tubeSymbols,
    // both labels of 10 bytes each, and half of printDataTable. The reader therefore runs out in
    // the middle of a number, not between two words.
    platform::ArchiveReader reader(std::string_view(bytes).substr(0, cut));
    EXPECT_THROW(loaded.Serialize(reader), platform::ArchiveError);
    // Loading assigns the fields as it goes and does not roll back, so a caller that catches the
    // error holds a partly loaded record.
    EXPECT_EQ(loaded.tubeSymbols, 1020);
    EXPECT_EQ(loaded.directionLabel2, "w22");
    EXPECT_EQ(loaded.printDataTable, 0);  // not reached: the default stays
}

// Every word number reaches its own field, and together they cover the whole
// record: changing any one field through its word makes the records differ.
TEST(PrintSettingsWords, SixtySevenDistinctFields) {
    PrintSettings settings;
    std::set<std::ptrdiff_t> offsets;
    for (int word = 0; word < kPrintSettingsWords; ++word) {
        SCOPED_TRACE(word);
        // A new copy for each word keeps the earlier changes out of the comparison below.
        PrintSettings changed = settings;
        std::visit(
            [&](auto* field) {
                // The distance from the start of the record is stored, not the address, because
                // the copy is a new object on each pass. Two numbers leading to the same field
                // would give the same distance, and the set would end up smaller than 67.
                offsets.insert(reinterpret_cast<const char*>(field) -
                               reinterpret_cast<const char*>(&changed));
                using Field = std::remove_pointer_t<decltype(field)>;
                // The branch is chosen at compile time because the lambda is instantiated for
                // every pointer type in the variant, and adding "x" to a number would not compile.
                if constexpr (std::is_same_v<Field, std::string>)
                    *field += "x";
                else
                    *field += 7;
            },
            PrintSettingsWord(changed, word));
        // This also shows that operator== takes the field into account, including criticalLines,
        // which the archive leaves out.
        EXPECT_NE(changed, settings);
    }
    EXPECT_EQ(offsets.size(), 67u);
    // Distinct fields alone would still allow two numbers to be swapped, so a few are tied to
    // their fields by address. Word 7 is 3 * 2 + 1, the second member of slot 2.
    EXPECT_EQ(std::get<int*>(PrintSettingsWord(settings, 35)), &settings.sectionsPerPage);
    EXPECT_EQ(std::get<float*>(PrintSettingsWord(settings, 19)), &settings.azimuth);
    EXPECT_EQ(std::get<std::string*>(PrintSettingsWord(settings, 37)), &settings.instrumentModel);
    EXPECT_EQ(std::get<int*>(PrintSettingsWord(settings, 65)), &settings.numberingDirection);
    EXPECT_EQ(std::get<int*>(PrintSettingsWord(settings, 7)), &settings.curveSlots[2].kind);
    // 67 is the first number past the end, and -1 the last before the start.
    EXPECT_THROW(PrintSettingsWord(settings, 67), std::out_of_range);
    EXPECT_THROW(PrintSettingsWord(settings, -1), std::out_of_range);
}
