#pragma once
// The section the views show: the document's current one.
class CSamList;
class CVeltorDoc;

// The current section, or null when no file is open (or the index is
// damaged).
CSamList* CurrentSection(const CVeltorDoc& doc);
