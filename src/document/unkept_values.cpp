#include "document/unkept_values.h"

#include <cmath>
#include <string_view>

#include "document/document_port.h"
#include "files/binary_kept_values.h"
#include "files/keyword_kept_values.h"
#include "files/result_text.h"
#include "files/written_geometry.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

static_assert(msg::kPileValueNames.size() == kPileValueCount);

bool dropsDiameter(PileValueSet dropped) { return dropped.test(bitOf(PileValue::Diameter)); }

// "原始数据文件": the kind the user knows the file as.
std::string_view kindNameOf(const UnkeptTarget& target) {
    switch (target.road) {
        case SaveRoad::ResultContainer:
            return msg::kUnkeptKindResultText;
        case SaveRoad::Binary:
            return target.extension == ".CHP" ? msg::kUnkeptKindBinaryResult : msg::kUnkeptKindRaw;
        case SaveRoad::RawText:
        case SaveRoad::Unknown:
            break;
    }
    return msg::kUnkeptKindRaw;
}

// The texts hold the diameter in metres to the centimetre, the binary
// format in whole millimetres.
std::string_view diameterUnitOf(SaveRoad road) {
    return road == SaveRoad::Binary ? msg::kUnkeptWholeMillimetres : msg::kUnkeptCentimetres;
}

// A length as the form shows it ("25.00"), or with every digit it has
// when that would show another number ("5.555").
std::string metresText(float metres) {
    const bool twoDecimals =
        static_cast<float>(std::round(double(metres) * 100.0) / 100.0) == metres;
    return platform::formatC(twoDecimals ? "%.2f" : "%.7g", double(metres));
}

std::string quoted(const std::string& text) {
    return std::string(msg::kUnkeptTextBefore) + text + std::string(msg::kUnkeptTextAfter);
}

// One field as the question names it: "桩长 25.00 m", "设计桩径 1255 mm（…）",
// "桩类型“预制”".
std::string valueText(const PileHeaderRecord& header, const PileValueRow& row,
                      const UnkeptTarget& target) {
    const std::string name(msg::kPileValueNames[bitOf(row.value)]);
    switch (row.kind) {
        case PileValueKind::Metres:
            return name + " " + metresText(header.*row.number) + std::string(msg::kUnkeptMetres);
        case PileValueKind::Millimetres:
            // A diameter read with a fraction of a millimetre shows it.
            return name + " " + platform::formatC("%.7g", double(header.*row.number)) +
                   std::string(msg::kUnkeptMillimetres) + std::string(msg::kUnkeptDiameterBefore) +
                   std::string(kindNameOf(target)) + std::string(msg::kUnkeptDiameterIn) +
                   std::string(diameterUnitOf(target.road)) +
                   std::string(msg::kUnkeptDiameterAfter);
        case PileValueKind::Text:
            return name + quoted(header.*row.text);
        case PileValueKind::Standard:
            return name + quoted(GetStandardCode(header));
        case PileValueKind::FanHeld:
        case PileValueKind::Judgement:
            break;
    }
    return name;
}

// "保存不了分析输出信息栏中的：桩长 25.00 m、…[，也保存不了扇形测量…]"
std::string droppedValuesText(const PileHeaderRecord& header, PileValueSet dropped,
                              const UnkeptTarget& target) {
    std::string fields, beyondForm;
    for (const PileValueRow& row : kPileValueRows) {
        if (!dropped.test(bitOf(row.value))) continue;
        const bool formField =
            row.kind != PileValueKind::FanHeld && row.kind != PileValueKind::Judgement;
        std::string& list = formField ? fields : beyondForm;
        if (!list.empty()) list += msg::kUnkeptSeparator;
        list += formField ? valueText(header, row, target)
                          : std::string(msg::kPileValueNames[bitOf(row.value)]);
    }
    std::string text =
        fields.empty() ? std::string() : std::string(msg::kUnkeptDropsBefore) + fields;
    if (!beyondForm.empty())
        text += std::string(fields.empty() ? msg::kUnkeptFanDropsAlone : msg::kUnkeptFanDropsAlso) +
                beyondForm;
    return text;
}

// The choices after the values, by what is offered and whether the file
// may be written without them.
std::string choicesText(const UnkeptTarget& target, UnkeptOffer offer, bool writable) {
    const std::string kind(kindNameOf(target));
    std::string text;
    switch (offer) {
        case UnkeptOffer::ResultFile:
            text = msg::kUnkeptOfferResult;
            break;
        case UnkeptOffer::BinaryResult:
            text = std::string(msg::kUnkeptOfferBinaryBefore) + target.containerReasons +
                   std::string(msg::kUnkeptOfferBinaryAfter);
            break;
        case UnkeptOffer::None:
            if (!writable) return std::string(msg::kUnkeptNotSaved) + target.savesTakingThePile;
            return std::string(msg::kUnkeptYesWritesBefore) + kind +
                   std::string(target.endsPile ? msg::kUnkeptYesWritesAfterEnding
                                               : msg::kUnkeptYesWritesAfter);
    }
    if (!writable) return text + std::string(msg::kUnkeptNoElseNothing);
    return text + std::string(msg::kUnkeptNoWritesBefore) + kind +
           std::string(target.endsPile ? msg::kUnkeptNoWritesAfterEnding
                                       : msg::kUnkeptNoWritesAfter);
}

// A shown section's amplitudes are divided by its instrument's divisor,
// which only the binary header has a field for: reopened from a text, every
// amplitude and the figures judged from them would be higher.
bool dividesAmplitudes(std::span<CSamList* const, kSectionCount> sections) {
    for (const CSamList* section : sections)
        if (section && section->m_bShown && section->m_bAmpDivisor &&
            section->m_fAmpDivisor != 0.0f && section->m_fAmpDivisor != 1.0f)
            return true;
    return false;
}

// Whether a file written on `road` and opened on `reopened` gives back the
// critical values typed by hand on the shown sections: the result text
// carries one entry of each curve (TypedValuesCarried), and opening a raw
// file clears the typed flags, as every reader of one does.
bool givesBackTypedValues(SaveRoad road, OpenRoad reopened, const CheckedValues& pile) {
    if (road == SaveRoad::ResultContainer && !TypedValuesCarried(pile.header, pile.sections).keepsAll)
        return false;
    PileHeaderRecord opened = pile.header;
    if (OpensAsRaw(reopened)) ClearRawFileTypedValues(opened);
    for (size_t slot = 0; slot < kSectionCount; ++slot) {
        const CSamList* section = pile.sections[slot];
        if (!section || !section->m_bShown) continue;
        for (const CurveRanges PileHeaderRecord::*block :
             {&PileHeaderRecord::m_velRange, &PileHeaderRecord::m_timeRange,
              &PileHeaderRecord::m_freqRange, &PileHeaderRecord::m_ampRange,
              &PileHeaderRecord::m_psdRange})
            if ((pile.header.*block)[slot].m_bManual != (opened.*block)[slot].m_bManual)
                return false;
    }
    return true;
}

// What a file written on `road` gives back, read over `readInto`; the pile
// itself when the writer refuses it (the save then says why).
PileHeaderRecord givenBack(SaveRoad road, const PileHeaderRecord& header,
                           const PileHeaderRecord& readInto) {
    switch (road) {
        case SaveRoad::RawText:
            return keywordTextGivesBack(header, KeywordTextKind::Raw, readInto);
        case SaveRoad::ResultContainer:
            return keywordTextGivesBack(header, KeywordTextKind::Result, readInto);
        case SaveRoad::Binary:
            return binaryFileGivesBack(header, readInto).value_or(header);
        case SaveRoad::Unknown:
            break;
    }
    return header;
}

// The header as the form shows it: a tested length below 0 (none held) is
// the one worked out from the points.
PileHeaderRecord asShown(PileHeaderRecord header, std::optional<float> workedOut) {
    if (header.m_fTestedLength < 0.0f && workedOut) header.m_fTestedLength = *workedOut;
    return header;
}

}  // namespace

PileValueSet valuesDroppedOn(SaveRoad road, OpenRoad reopened, const CheckedValues& pile) {
    if (road == SaveRoad::Unknown) return {};
    PileValueSet dropped = differingPileValues(
        asShown(pile.header, pile.workedOutTestedLength),
        asShown(givenBack(road, pile.header, pile.baseline), pile.workedOutTestedLength),
        headerPileValues());
    if (road == SaveRoad::Binary && holdsFanWithTransmitterHeld(pile.sections))
        dropped.set(bitOf(PileValue::FanTransmitterHeld));
    if (!givesBackTypedValues(road, reopened, pile))
        dropped.set(bitOf(PileValue::TypedCriticalValues));
    if (road != SaveRoad::Binary && dividesAmplitudes(pile.sections))
        dropped.set(bitOf(PileValue::AmpDivisor));
    if (road != SaveRoad::Binary && pile.standard &&
        !WholePileSectionsCarried(*pile.standard, pile.sections, pile.header))
        dropped.set(bitOf(PileValue::WholePileSections));
    return dropped;
}

PileHeaderRecord baselineOfOpened(const PileHeaderRecord& opened, SaveRoad road) {
    const PileHeaderRecord unread = withUnreadablePileValues(opened);
    const PileValueSet held =
        differingPileValues(unread, givenBack(road, opened, unread), headerPileValues());
    PileHeaderRecord baseline = opened;
    copyPileValues(baseline, PileHeaderRecord(), held);
    return baseline;
}

UnkeptChoice askUnkeptValues(DocumentPort& port, const CheckedValues& pile, PileValueSet dropped,
                             const UnkeptTarget& target, UnkeptOffer offer) {
    const PileHeaderRecord header = asShown(pile.header, pile.workedOutTestedLength);
    const bool writable = !dropsDiameter(dropped);
    std::string question;
    if (!target.containerReasons.empty())
        question = std::string(msg::kUnkeptLeadBefore) + target.containerReasons +
                   std::string(msg::kUnkeptLeadAfter);
    question += std::string(kindNameOf(target)) + std::string(msg::kUnkeptFormatBefore) +
                target.extension + std::string(msg::kUnkeptFormatAfter) +
                droppedValuesText(header, dropped, target) + choicesText(target, offer, writable);
    if (offer == UnkeptOffer::None && !writable) {
        port.showMessage(question);
        return UnkeptChoice::Cancel;
    }
    // Without an offer 是 writes the file without the values.
    const UnkeptChoice yes =
        offer == UnkeptOffer::None ? UnkeptChoice::WriteWithout : UnkeptChoice::Instead;
    const bool threeWays = offer != UnkeptOffer::None && writable;
    // Enter takes 是 only where it keeps every value (the result file); the
    // binary result drops what the text was chosen for (the areas just
    // marked, the model, the fan's held transmitter), and a file written
    // without the values loses them.
    const bool noFirst = offer != UnkeptOffer::ResultFile;
    const PortButtons buttons =
        threeWays ? (noFirst ? PortButtons::YesNoCancelDefaultNo : PortButtons::YesNoCancel)
                  : (noFirst ? PortButtons::YesNoDefaultNo : PortButtons::YesNo);
    switch (port.ask(question, buttons)) {
        case PortAnswer::Yes:
            return yes;
        case PortAnswer::No:
            return threeWays ? UnkeptChoice::WriteWithout : UnkeptChoice::Cancel;
        default:
            return UnkeptChoice::Cancel;
    }
}
