#include "files/keyword_kept_values.h"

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

}  // namespace

PileValueSet keywordTextDrops(const PileHeaderRecord& header, KeywordTextKind kind,
                              PileValueSet values) {
    PileHeaderRecord written = header;
    const std::string text = headerSectionsText(written, kind) + "\r\n";
    CCrsHlFile file(pathOfKind(kind));
    file.LoadText(platform::utf8ToGbk(text));
    PileHeaderRecord back = withUnreadablePileValues(header);
    file.ReadHeaderPara(back);
    return differingPileValues(header, back, values);
}
