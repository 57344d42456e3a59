#pragma once
// The content of a data-table page for the editable Word report: the same
// sections, statistics head, ordinals and values as the printed page, as
// texts for the Word table writer (office/word_data_table.h).
#include "office/word_data_table.h"
#include "pages/wave_train_page.h"

namespace pages {

// Page `page` of the data-table group.
office::WordDataPage WordDataTableContent(const PageContext& context, int page);

}  // namespace pages
