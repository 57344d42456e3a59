#include "document/unkept_values.h"

#include <cmath>
#include <string_view>

#include "document/document_port.h"
#include "files/binary_kept_values.h"
#include "files/keyword_kept_values.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

bool dropsDiameter(PileValueSet dropped) { return dropped.test(bitOf(PileValue::Diameter)); }

// "原始数据文件": the kind the user knows the file as.
std::string_view kindNameOf(const UnkeptTarget& target) {
    switch (target.road) {
        case SaveRoad::ResultContainer: return msg::kUnkeptKindResultText;
        case SaveRoad::Binary:
            return target.extension == ".CHP" ? msg::kUnkeptKindBinaryResult : msg::kUnkeptKindRaw;
        case SaveRoad::RawText:
        case SaveRoad::Unknown: break;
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

// "桩长 25.00 m、设计桩径 1255 mm（…）、桩类型“预制”"
std::string droppedValuesText(const PileHeaderRecord& header, PileValueSet dropped,
                              const UnkeptTarget& target) {
    std::string text;
    for (PileValue value : kPileValues) {
        if (!dropped.test(bitOf(value))) continue;
        if (!text.empty()) text += msg::kUnkeptSeparator;
        text += msg::kPileValueNames[bitOf(value)];
        if (value == PileValue::PileType) {
            text += std::string(msg::kUnkeptTextBefore) + header.m_strPileType +
                    std::string(msg::kUnkeptTextAfter);
        } else if (value == PileValue::Diameter) {
            // A diameter read with a fraction of a millimetre shows it.
            text += " " + platform::formatC("%.7g", double(header.m_fDiameter)) +
                    std::string(msg::kUnkeptMillimetres) + std::string(msg::kUnkeptDiameterBefore) +
                    std::string(kindNameOf(target)) + std::string(msg::kUnkeptDiameterIn) +
                    std::string(diameterUnitOf(target.road)) +
                    std::string(msg::kUnkeptDiameterAfter);
        } else {
            text += " " + metresText(header.*pileValueNumber(value)) +
                    std::string(msg::kUnkeptMetres);
        }
    }
    return text;
}

// The choices after the values, by what is offered and whether the file
// may be written without them.
std::string choicesText(const UnkeptTarget& target, UnkeptOffer offer, bool writable) {
    const std::string kind(kindNameOf(target));
    std::string text;
    switch (offer) {
        case UnkeptOffer::ResultFile: text = msg::kUnkeptOfferResult; break;
        case UnkeptOffer::BinaryResult:
            text = std::string(msg::kUnkeptOfferBinaryBefore) + target.containerReasons +
                   std::string(msg::kUnkeptOfferBinaryAfter);
            break;
        case UnkeptOffer::None:
            return writable ? std::string(msg::kUnkeptYesWritesBefore) + kind +
                                  std::string(msg::kUnkeptYesWritesAfter)
                            : std::string(msg::kUnkeptNotSaved);
    }
    if (!writable) return text + std::string(msg::kUnkeptNoElseNothing);
    return text + std::string(msg::kUnkeptNoWritesBefore) + kind +
           std::string(msg::kUnkeptNoWritesAfter);
}

}  // namespace

PileValueSet valuesDroppedOn(SaveRoad road, const PileHeaderRecord& header, PileValueSet values) {
    switch (road) {
        case SaveRoad::RawText: return keywordTextDrops(header, KeywordTextKind::Raw, values);
        case SaveRoad::ResultContainer:
            return keywordTextDrops(header, KeywordTextKind::Result, values);
        case SaveRoad::Binary: return binaryFileDrops(header, values);
        case SaveRoad::Unknown: break;
    }
    return {};
}

UnkeptChoice askUnkeptValues(DocumentPort& port, const PileHeaderRecord& header,
                             PileValueSet dropped, const UnkeptTarget& target, UnkeptOffer offer) {
    const bool writable = !dropsDiameter(dropped);
    std::string question;
    if (!target.containerReasons.empty())
        question = std::string(msg::kUnkeptLeadBefore) + target.containerReasons +
                   std::string(msg::kUnkeptLeadAfter);
    question += std::string(kindNameOf(target)) + std::string(msg::kUnkeptFormatBefore) +
                target.extension + std::string(msg::kUnkeptFormatAfter) +
                std::string(msg::kUnkeptDropsBefore) + droppedValuesText(header, dropped, target) +
                choicesText(target, offer, writable);
    if (offer == UnkeptOffer::None && !writable) {
        port.showMessage(question);
        return UnkeptChoice::Cancel;
    }
    // Without an offer 是 writes the file without the values.
    const UnkeptChoice yes =
        offer == UnkeptOffer::None ? UnkeptChoice::WriteWithout : UnkeptChoice::Instead;
    const bool threeWays = offer != UnkeptOffer::None && writable;
    switch (port.ask(question, threeWays ? PortButtons::YesNoCancel : PortButtons::YesNo)) {
        case PortAnswer::Yes: return yes;
        case PortAnswer::No: return threeWays ? UnkeptChoice::WriteWithout : UnkeptChoice::Cancel;
        default: return UnkeptChoice::Cancel;
    }
}
