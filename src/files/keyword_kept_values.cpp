/*
 * Finds which pile values a keyword text loses by building the header sections in memory, reading
 * them back and comparing the result with the original header.
 */
#include "files/keyword_kept_values.h"

#include <string>

#include "files/crs_hl_file.h"
#include "platform/text_codec.h"

namespace {

// A main path that the writer and the reader take for a text of `kind`.
std::string pathOfKind(KeywordTextKind kind) {
    switch (kind) {
        case KeywordTextKind::Raw:
            return "pile.CHT";
        case KeywordTextKind::Result:
            return "pile.CHS";
        case KeywordTextKind::Plain:
            break;
    }
    return "pile.txt";
}

}  // namespace

PileHeaderRecord keywordTextGivesBack(const PileHeaderRecord& header, KeywordTextKind kind,
                                      PileHeaderRecord readInto) {
    // Writing may set the integrity class, so it works on a copy.
    PileHeaderRecord written = header;
    const std::string text = headerSectionsText(written, kind) + "\r\n";
    CCrsHlFile file(pathOfKind(kind));
    file.LoadText(platform::utf8ToGbk(text));
    file.ReadHeaderPara(readInto);
    return readInto;
}

PileValueSet keywordTextDrops(const PileHeaderRecord& header, KeywordTextKind kind,
                              PileValueSet values) {
    // A value without a key keeps what the read started from; starting from `header` itself would
    // make such a loss compare as equal.
    return differingPileValues(
        header, keywordTextGivesBack(header, kind, withUnreadablePileValues(header)), values);
}
