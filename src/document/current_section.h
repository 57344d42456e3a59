#pragma once
// The document's current section, as the edits of its points take it.
class CSamList;
class CVeltorDoc;

// Null while no section is current.
CSamList* currentSection(const CVeltorDoc& doc);

// One undo step holding the current section as it is now.
void recordCurrentSection(CVeltorDoc& doc);
