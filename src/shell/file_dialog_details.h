#pragma once
// Qt's own file dialog writes its size and date columns by the desktop's
// locale ("16 Dec", "74.1 KiB" on an English desktop) and a folder's kind
// untranslated ("Folder"). Every text the user sees is Chinese: the
// program's prompts write those columns by its own locale (Chinese, see
// decimal_point.h), whole.
class QFileDialog;

void writeDetailsInChinese(QFileDialog& dialog);
