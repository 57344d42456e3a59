#pragma once
// The document's undo and redo history. An operation that changes pile data
// at the user's request records the old values first, as one step:
//
//   MarkStep(true); Push...(every variable and section it will change);
//   MarkStep(false); then the change.
//
// A caller that cancels afterwards drops the step (DiscardLastStep) or puts
// the old values back without a redo step (Undo(false)).
//
// The stack also names the pile's state by a position: closing a step leads
// to a position never used before, undo goes back to the one its step
// started from, redo forward to the one it led to. The document compares it
// with the position its file was saved at.
//
// Each side keeps parallel sequences, one per value kind, plus the kind text
// and the target of every entry and the entry count of every step; undo and
// redo work from their ends, the depth limit drops from their fronts. A
// section entry holds a record of the section (document/section_record.h),
// never changed while held: a deep copy whose wave samples are shared
// copy-on-write, or, for a section whose points kept their count and waves
// since its last copy, that copy shared and only the values that changed. A
// section unchanged since its last record shares that record, so a step
// over sections that did not change costs pointers alone.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "document/section_record.h"
#include "document/section_slots.h"
#include "model/sam_list.h"

class DocumentPort;

// Steps each side keeps after trimming. Trimming runs after every recorded
// entry and after undo, redo and discard, not when a step closes, so right
// after a step closes the undo side can hold one more.
inline constexpr int kUndoDepth = 30;

class CUndoStack {
public:
    // Section entries are put back into `sections`; messages go to `port`.
    explicit CUndoStack(SectionSlots& sections);
    CUndoStack(SectionSlots& sections, DocumentPort& port);
    ~CUndoStack();
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;

    void SetPort(DocumentPort& port) { m_port = &port; }

    // true begins a step, false ends it. A begin while a step is open and an
    // end while none is open show their message and return false; the open
    // step stays open.
    bool MarkStep(bool begin);

    // Record the variable's current value into the open step; false (with a
    // message) when no step is open. Every recorded entry empties the redo
    // side. A bool is read as its byte: any nonzero byte is put back as 1.
    bool PushBool(bool* variable);
    bool PushInt(int* variable);
    bool PushFloat(float* variable);
    bool PushString(std::string* variable);
    bool PushWord(std::uint16_t* variable);
    // Records `section` as the old content of working section `index`
    // (0..17; another index is refused and nothing is recorded).
    bool PushSamList(const CSamList& section, int index);

    // Puts the last step back, last entry first. With keepRedo the values it
    // overwrites become a redo step. False, after emptying the undo side,
    // when there is nothing to put back.
    bool Undo(bool keepRedo);
    // Puts the last redo step back and makes it an undo step again.
    bool Redo();
    // Drops the last step without putting anything back: the position goes
    // back to where the step started, as the caller either put the values
    // back itself or marks the change it keeps as made outside the history.
    bool DiscardLastStep();
    // Clearing keeps the position: the pile stays as it is.
    void ClearUndo();
    void ClearRedo();
    // Drops the oldest steps of each side beyond kUndoDepth.
    bool LimitDepth();

    bool CanUndo() const { return !m_undoSteps.empty(); }
    bool CanRedo() const { return !m_redoSteps.empty(); }

    // The pile's state as the history knows it (see above).
    std::uint64_t Position() const { return m_nPosition; }

    // Kind texts of the entries.
    static constexpr std::string_view kBool = "bool";
    static constexpr std::string_view kInt = "int";
    static constexpr std::string_view kFloat = "float";
    static constexpr std::string_view kString = "cstring";
    static constexpr std::string_view kWord = "word";
    static constexpr std::string_view kSection = "CSamList";

    // Undo side. The frame's undo enabling reads the step sizes; the rest is
    // the stack's own and public only so the sequences can be inspected.
    std::deque<int> m_undoSteps;  // entries per completed step, oldest first
    std::deque<std::uint64_t> m_undoFrom;  // position each step started from
    int m_nStepEntries = 0;       // entries recorded since the open step began
    bool m_bStepOpen = false;
    std::deque<bool> m_undoBools;
    std::deque<int> m_undoInts;
    std::deque<float> m_undoFloats;
    std::deque<std::string> m_undoStrings;
    std::deque<std::uint16_t> m_undoWords;
    std::deque<std::shared_ptr<const SectionRecord>> m_undoSections;
    std::deque<std::string> m_undoKinds;
    // The variable's address, or the section index in the same slot.
    std::deque<std::uintptr_t> m_undoTargets;

    // Redo side: the same shapes, no open step.
    std::deque<bool> m_redoBools;
    std::deque<int> m_redoInts;
    std::deque<float> m_redoFloats;
    std::deque<std::string> m_redoStrings;
    std::deque<std::uint16_t> m_redoWords;
    std::deque<std::shared_ptr<const SectionRecord>> m_redoSections;
    std::deque<std::string> m_redoKinds;
    std::deque<std::uintptr_t> m_redoTargets;
    std::deque<int> m_redoSteps;
    std::deque<std::uint64_t> m_redoTo;  // position each step leads to

private:
    struct Side;
    Side undoSide();
    Side redoSide();

    template <class T>
    bool pushValue(std::string_view kind, T* variable);
    bool beginEntry();
    void endEntry();
    // Moves one entry (the last of `from`) back into the document; with `to`
    // the value it overwrites is appended there. False for an entry the stack
    // cannot read back.
    bool restoreLast(Side& from, Side* to);
    bool dropEntry(Side& side, bool fromFront);
    bool trim(Side& side);
    static void clear(Side& side);
    // The pile matches no state the history knows (a step that failed
    // halfway): a position never used before.
    void leaveKnownPositions() { m_nPosition = ++m_nLastPosition; }
    // The last position of a side's sequence, taken off it; a fresh one when
    // the sequence holds none.
    std::uint64_t takePosition(std::deque<std::uint64_t>& positions);
    void putSection(int index, std::unique_ptr<CSamList> section);
    // A record of working section `index` for an entry, made from the last
    // record taken of it (shared whole when the section still matches it).
    std::shared_ptr<const SectionRecord> recordOf(const CSamList& section, int index);

    SectionSlots& m_sections;
    // The last record taken of each working section, kept after its entry is
    // dropped so that a step recorded again after a discard can share it.
    std::array<std::shared_ptr<const SectionRecord>, kSectionCount> m_lastRecord;
    DocumentPort* m_port;
    std::uint64_t m_nPosition = 0;
    std::uint64_t m_nLastPosition = 0;
};
