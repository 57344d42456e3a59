/*
 * Records old values in the undo side's deques and moves them between the undo and redo sides,
 * with one restore routine for both directions. An entry is spread over three deques: its kind
 * text, its target, and its value in the deque of that kind. The three have to be pushed and
 * popped together, since the kind text at an end decides which value deque is read there, and one
 * missed pop would pair later entries with the wrong values. A side with an entry that cannot be
 * read back is therefore emptied whole. Callers open a step, push, close it, and may then undo,
 * redo or discard it.
 */
#include "document/undo_stack.h"

#include <cstring>
#include <type_traits>

#include "document/document_port.h"
#include "platform/messages.h"

namespace {

enum class Kind { Bool, Int, Float, String, Word, Section, Unknown };

Kind kindOf(std::string_view text) {
    if (text == CUndoStack::kBool) return Kind::Bool;
    if (text == CUndoStack::kInt) return Kind::Int;
    if (text == CUndoStack::kFloat) return Kind::Float;
    if (text == CUndoStack::kString) return Kind::String;
    if (text == CUndoStack::kWord) return Kind::Word;
    if (text == CUndoStack::kSection) return Kind::Section;
    return Kind::Unknown;
}

// Calls `f` with a null pointer of the variable type of a value kind; false
// for the section kind and unknown texts, which callers handle themselves.
template <class F>
bool withValueType(Kind kind, F&& f) {
    switch (kind) {
        case Kind::Bool:
            return f(static_cast<bool*>(nullptr));
        case Kind::Int:
            return f(static_cast<int*>(nullptr));
        case Kind::Float:
            return f(static_cast<float*>(nullptr));
        case Kind::String:
            return f(static_cast<std::string*>(nullptr));
        case Kind::Word:
            return f(static_cast<std::uint16_t*>(nullptr));
        default:
            return false;
    }
}

// A bool is recorded from its byte, so a flag holding 2 is put back as 1.
bool currentValue(const bool* variable) {
    // Reading a bool whose byte is neither 0 nor 1 is undefined behaviour, so the byte is copied
    // out and tested instead.
    unsigned char byte = 0;
    std::memcpy(&byte, variable, 1);
    return byte != 0;
}
template <class T>
T currentValue(const T* variable) {
    return *variable;
}

}  // namespace

// One side's sequences, so that undo and redo, recording and trimming are
// written once for both sides.
struct CUndoStack::Side {
    // undoSide and redoSide fill these references by position. Steps and ints have the same type,
    // as do strings and kinds, so a change of order here has to be made in both functions too; the
    // compiler would accept a swap.
    std::deque<int>& steps;
    std::deque<std::uint64_t>& positions;
    std::deque<bool>& bools;
    std::deque<int>& ints;
    std::deque<float>& floats;
    std::deque<std::string>& strings;
    std::deque<std::uint16_t>& words;
    std::deque<std::shared_ptr<const SectionRecord>>& sections;
    std::deque<std::string>& kinds;
    std::deque<std::uintptr_t>& targets;

    // The argument serves for its type alone and is not dereferenced, so the null tags of
    // withValueType select a deque as well as a real variable does.
    std::deque<bool>& values(bool*) { return bools; }
    std::deque<int>& values(int*) { return ints; }
    std::deque<float>& values(float*) { return floats; }
    std::deque<std::string>& values(std::string*) { return strings; }
    std::deque<std::uint16_t>& values(std::uint16_t*) { return words; }

    // Something to act on: a completed step, and entries behind it.
    bool hasEntries() const {
        // A side whose only step is empty has a step count but no targets, so it counts as having
        // nothing, and the callers then clear it.
        const bool anyValue = !bools.empty() || !ints.empty() || !floats.empty() ||
                              !strings.empty() || !words.empty() || !sections.empty();
        return !steps.empty() && !targets.empty() && !kinds.empty() && anyValue;
    }
};

CUndoStack::Side CUndoStack::undoSide() {
    return {m_undoSteps,   m_undoFrom,  m_undoBools,    m_undoInts,  m_undoFloats,
            m_undoStrings, m_undoWords, m_undoSections, m_undoKinds, m_undoTargets};
}

CUndoStack::Side CUndoStack::redoSide() {
    return {m_redoSteps,   m_redoTo,    m_redoBools,    m_redoInts,  m_redoFloats,
            m_redoStrings, m_redoWords, m_redoSections, m_redoKinds, m_redoTargets};
}

CUndoStack::CUndoStack(SectionSlots& sections) : CUndoStack(sections, silentPort()) {}

// The section slots and the port are held by reference and by pointer, so both must outlive the
// stack.
CUndoStack::CUndoStack(SectionSlots& sections, DocumentPort& port)
    : m_sections(sections), m_port(&port) {}

CUndoStack::~CUndoStack() {
    ClearUndo();
    ClearRedo();
}

bool CUndoStack::MarkStep(bool begin) {
    if (begin) {
        if (m_bStepOpen) {
            m_port->showMessage(msg::kUndoBeginWhileOpen);
            return false;
        }
        m_nStepEntries = 0;
        m_bStepOpen = true;
        return true;
    }
    if (!m_bStepOpen) {
        m_port->showMessage(msg::kUndoEndWithoutBegin);
        return false;
    }
    // An empty step is kept too; closing does not trim.
    m_bStepOpen = false;
    // Example: from position 0 the first step stores 0 and leads to 1. Undo returns to 0 and hands
    // 1 to the redo side. A step recorded then leads to 2, not 1, because m_nLastPosition does not
    // go back, so a file saved at 1 is not taken for the new state.
    m_undoSteps.push_back(m_nStepEntries);
    m_undoFrom.push_back(m_nPosition);
    m_nPosition = ++m_nLastPosition;
    m_nStepEntries = 0;
    return true;
}

bool CUndoStack::beginEntry() {
    if (!m_bStepOpen) {
        m_port->showMessage(msg::kUndoPushWithoutBegin);
        return false;
    }
    ++m_nStepEntries;
    return true;
}

// Runs after the entry's deques are all filled, as trimming needs them in line. If trimming fails,
// ClearUndo removes the new entry as well and sets the open step's count to 0, so count and deques
// still agree.
void CUndoStack::endEntry() {
    LimitDepth();
    ClearRedo();
}

template <class T>
bool CUndoStack::pushValue(std::string_view kind, T* variable) {
    if (!beginEntry()) return false;
    Side undo = undoSide();
    // Undo later writes through this address, so the variable must stay alive and in place while
    // the entry is held. A member of a working section does not qualify once putSection has
    // replaced that section.
    undo.targets.push_back(reinterpret_cast<std::uintptr_t>(variable));
    undo.values(variable).push_back(currentValue(variable));
    undo.kinds.emplace_back(kind);
    endEntry();
    return true;
}

bool CUndoStack::PushBool(bool* variable) { return pushValue(kBool, variable); }
bool CUndoStack::PushInt(int* variable) { return pushValue(kInt, variable); }
bool CUndoStack::PushFloat(float* variable) { return pushValue(kFloat, variable); }
bool CUndoStack::PushString(std::string* variable) { return pushValue(kString, variable); }
bool CUndoStack::PushWord(std::uint16_t* variable) { return pushValue(kWord, variable); }

bool CUndoStack::PushSamList(const CSamList& section, int index) {
    // The index later chooses the slot a copy is put back into.
    if (index < 0 || index >= kSectionCount) return false;
    if (!beginEntry()) return false;
    m_undoTargets.push_back(static_cast<std::uintptr_t>(index));
    m_undoSections.push_back(recordOf(section, index));
    m_undoKinds.emplace_back(kSection);
    endEntry();
    return true;
}

std::shared_ptr<const SectionRecord> CUndoStack::recordOf(const CSamList& section, int index) {
    // A reference into the array, so the new record also becomes the base for the next one of this
    // section.
    std::shared_ptr<const SectionRecord>& last = m_lastRecord[static_cast<std::size_t>(index)];
    last = SectionRecord::Make(section, last);
    return last;
}

void CUndoStack::putSection(int index, std::unique_ptr<CSamList> section) {
    // Curves of a section in use are rebuilt; any other section keeps the
    // curve arrays that came with the copy.
    if (section->m_bShown && section->GetCount() >= 1) {
        // The classes follow from the critical values, not from the points
        // alone: the recorded ones come back instead of an empty curve.
        std::vector<float> classes = std::move(section->m_pClassCurve);
        section->ReallocCurves();
        section->BuildAmplitudeCurve();
        section->BuildTimeCurve();
        section->BuildFrequencyCurve();
        section->BuildVelocityCurve();
        section->BuildDepthCurve();
        section->BuildPsdCurve();
        section->BuildDelayCurve();
        if (!classes.empty()) section->m_pClassCurve = std::move(classes);
    }
    // The slot gets another object instead of new contents, so a pointer to the earlier section
    // must not be kept across an undo or redo. The curves are finished before the exchange.
    m_sections[static_cast<std::size_t>(index)] = std::move(section);
}

// Pops as it goes, so a false return can leave the kind or target already taken and the side out
// of line. The callers have to clear the side then and not try the next entry.
bool CUndoStack::restoreLast(Side& from, Side* to) {
    if (from.kinds.empty() || from.targets.empty()) return false;
    std::string kindText = std::move(from.kinds.back());
    from.kinds.pop_back();
    const Kind kind = kindOf(kindText);
    if (kind == Kind::Unknown) return false;
    const std::uintptr_t target = from.targets.back();
    from.targets.pop_back();

    if (kind == Kind::Section) {
        if (from.sections.empty() || target >= static_cast<std::uintptr_t>(kSectionCount)) {
            return false;
        }
        const int index = static_cast<int>(target);
        if (to) {
            // The current content has to be recorded before putSection replaces it. An empty slot
            // is recorded as a default section, so the opposite step puts back an empty section,
            // not a null pointer.
            const CSamList* current = m_sections[target].get();
            to->targets.push_back(target);
            to->sections.push_back(current ? recordOf(*current, index)
                                           : SectionRecord::Make(CSamList(), nullptr));
            to->kinds.push_back(kindText);
        }
        const std::shared_ptr<const SectionRecord> recorded = std::move(from.sections.back());
        from.sections.pop_back();
        putSection(index, recorded->Restore());
        return true;
    }

    // One body serves the five variable types: the tag's type selects the value deque and the type
    // written through the address. The overwritten value is saved first, or the opposite step
    // would hold the restored one.
    return withValueType(kind, [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto& values = from.values(tag);
        if (values.empty()) return false;
        T* variable = reinterpret_cast<T*>(target);
        if (to) {
            to->targets.push_back(target);
            to->values(tag).push_back(currentValue(variable));
            to->kinds.push_back(kindText);
        }
        *variable = std::move(values.back());
        values.pop_back();
        return true;
    });
}

bool CUndoStack::Undo(bool keepRedo) {
    Side undo = undoSide();
    Side redo = redoSide();
    if (!undo.hasEntries()) {
        ClearUndo();
        return false;
    }
    const int entries = m_undoSteps.back();
    m_undoSteps.pop_back();
    const std::uint64_t from = takePosition(m_undoFrom);
    if (keepRedo) {
        m_redoSteps.push_back(entries);
        m_redoTo.push_back(m_nPosition);
    }
    // Last entry first matters when a step records one variable twice. With 1 recorded, then 2,
    // and the variable now 3, undo writes 2 and then 1. The redo side receives 3 and then 2, so
    // redo, reading from its end, writes 2 and then 3.
    for (int k = 0; k < entries; ++k) {
        if (!restoreLast(undo, keepRedo ? &redo : nullptr)) {
            m_port->showMessage(msg::kUndoFailed);
            leaveKnownPositions();
            ClearUndo();
            // The redo step begun above is incomplete; keeping it would put
            // back entries of other steps later.
            if (keepRedo) ClearRedo();
            return false;
        }
    }
    m_nPosition = from;
    LimitDepth();
    return true;
}

bool CUndoStack::Redo() {
    Side undo = undoSide();
    Side redo = redoSide();
    if (!redo.hasEntries()) {
        ClearRedo();
        return false;
    }
    const int entries = m_redoSteps.back();
    m_redoSteps.pop_back();
    const std::uint64_t to = takePosition(m_redoTo);
    // The step is pushed back with the same entry count, as each restored entry appends exactly
    // one to the undo side. The redo side is not cleared here, so further redo steps stay
    // available.
    m_undoSteps.push_back(entries);
    m_undoFrom.push_back(m_nPosition);
    for (int k = 0; k < entries; ++k) {
        if (!restoreLast(redo, &undo)) {
            m_port->showMessage(msg::kUndoFailed);
            leaveKnownPositions();
            ClearUndo();
            // The rest of the broken redo step would misalign the side too.
            ClearRedo();
            return false;
        }
    }
    m_nPosition = to;
    LimitDepth();
    return true;
}

bool CUndoStack::DiscardLastStep() {
    Side undo = undoSide();
    if (!undo.hasEntries()) {
        ClearUndo();
        return false;
    }
    const int entries = m_undoSteps.back();
    m_undoSteps.pop_back();
    // Only the current position goes back; the number the dropped step led to is not given out
    // again.
    m_nPosition = takePosition(m_undoFrom);
    for (int k = 0; k < entries; ++k) {
        if (!dropEntry(undo, false)) {
            m_port->showMessage(msg::kUndoFailed);
            ClearUndo();
            return false;
        }
    }
    LimitDepth();
    return true;
}

bool CUndoStack::dropEntry(Side& side, bool fromFront) {
    if (side.kinds.empty() || side.targets.empty()) return false;
    const Kind kind = kindOf(fromFront ? side.kinds.front() : side.kinds.back());
    // The value goes first because only its deque is still unchecked. If it is empty, the function
    // returns false with target and kind untouched; otherwise both are known to hold an entry.
    auto dropOne = [fromFront](auto& sequence) {
        if (sequence.empty()) return false;
        if (fromFront) {
            sequence.pop_front();
        } else {
            sequence.pop_back();
        }
        return true;
    };
    const bool dropped =
        kind == Kind::Section
            ? dropOne(side.sections)
            : withValueType(kind, [&](auto* tag) { return dropOne(side.values(tag)); });
    if (!dropped) return false;
    dropOne(side.targets);
    dropOne(side.kinds);
    return true;
}

// The oldest step's entries lie at the fronts, so its count tells how many to drop. With 31 steps
// and a front count of 3, three entries go and 30 steps remain. Entries of an open step lie at the
// back and are not yet counted in steps.
bool CUndoStack::trim(Side& side) {
    while (side.steps.size() > static_cast<std::size_t>(kUndoDepth)) {
        const int entries = side.steps.front();
        for (int k = 0; k < entries; ++k) {
            if (!dropEntry(side, true)) return false;
        }
        side.steps.pop_front();
        if (!side.positions.empty()) side.positions.pop_front();
    }
    return true;
}

bool CUndoStack::LimitDepth() {
    Side redo = redoSide();
    // A trim that fails partway has already dropped some of a step's entries while its count
    // remains, so only clearing that side brings the deques back into line.
    if (!trim(redo)) {
        m_port->showMessage(msg::kUndoTrimFailed);
        ClearRedo();
        return false;
    }
    Side undo = undoSide();
    if (!trim(undo)) {
        m_port->showMessage(msg::kUndoTrimFailed);
        ClearUndo();
        return false;
    }
    return true;
}

void CUndoStack::clear(Side& side) {
    side.steps.clear();
    side.positions.clear();
    side.bools.clear();
    side.ints.clear();
    side.floats.clear();
    side.strings.clear();
    side.words.clear();
    side.sections.clear();
    side.kinds.clear();
    side.targets.clear();
}

std::uint64_t CUndoStack::takePosition(std::deque<std::uint64_t>& positions) {
    // A fresh number equals no position given out before, so the state cannot be mistaken for the
    // saved one.
    if (positions.empty()) return ++m_nLastPosition;
    const std::uint64_t last = positions.back();
    positions.pop_back();
    return last;
}

void CUndoStack::ClearUndo() {
    Side undo = undoSide();
    clear(undo);
    // Without this the last records would keep their section copies in memory after the history is
    // gone.
    for (auto& last : m_lastRecord) last.reset();
    m_nStepEntries = 0;  // an open step stays open
}

void CUndoStack::ClearRedo() {
    Side redo = redoSide();
    clear(redo);
}
