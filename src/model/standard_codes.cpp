/*
 * Converts between a pile's standard index and its code text, falling back to the default standard
 * in both directions.
 */
#include "model/standard_codes.h"

#include <string>

#include "model/pile_header_record.h"
#include "platform/text_codec.h"

std::string_view standardCodeText(int index) {
    // Row n - 1 must hold standard n; normalizing first keeps the subscript within 0..9.
    return kStandardCodes[normalizedStandard(index) - 1].codeText;
}

std::string GetStandardCode(const PileHeaderRecord& header) {
    return std::string(standardCodeText(header.m_nStandard));
}

void ParseStandardCode(PileHeaderRecord& header, std::string_view text) {
    const std::string lowered = platform::asciiLower(text);
    for (const StandardCode& code : kStandardCodes) {
        const bool codeMatches = lowered == platform::asciiLower(code.compactCode);
        // Blanks in `text` are not removed, so a code matches only in its compact spelling. The
        // empty check keeps an empty text from matching a row without a field word.
        const bool wordMatches = !code.fieldWord.empty() && text == code.fieldWord;
        if (codeMatches || wordMatches) {
            header.m_nStandard = code.index;
            return;
        }
    }
    header.m_nStandard = kDefaultStandard;
}
