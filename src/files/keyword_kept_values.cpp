#include "files/keyword_kept_values.h"

#include <limits>
#include <string>

#include "files/crs_hl_file.h"
#include "platform/text_codec.h"

namespace {

// A main path that the writer and the reader take for a text of `kind`.
std::string pathOfKind(KeywordTextKind kind) {
    switch (kind) {
        case KeywordTextKind::Raw: return "pile.CHT";
        case KeywordTextKind::Result: return "pile.CHS";
        case KeywordTextKind::Plain: break;
    }
    return "pile.txt";
}

// `header` with every pile value set to what no reading gives (a value
// runs to its line's end, so it never holds CR LF), so that a value the
// text does not read stays different from the pile's own.
PileHeaderRecord withUnreadableValues(const PileHeaderRecord& header) {
    PileHeaderRecord marked = header;
    for (PileValue value : kPileValues)
        if (float PileHeaderRecord::*number = pileValueNumber(value))
            marked.*number = std::numeric_limits<float>::quiet_NaN();
    marked.m_strPileType = "\r\n";
    return marked;
}

}  // namespace

PileValueSet keywordTextDrops(const PileHeaderRecord& header, KeywordTextKind kind,
                              PileValueSet values) {
    PileHeaderRecord written = header;
    const std::string text = headerSectionsText(written, kind) + "\r\n";
    CCrsHlFile file(pathOfKind(kind));
    file.LoadText(platform::utf8ToGbk(text));
    PileHeaderRecord back = withUnreadableValues(header);
    file.ReadHeaderPara(back);
    PileValueSet dropped;
    for (PileValue value : kPileValues)
        if (values.test(bitOf(value)) && !samePileValue(header, back, value))
            dropped.set(bitOf(value));
    return dropped;
}
