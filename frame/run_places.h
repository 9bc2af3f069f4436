// The places of the run that every converter shares and its manual page names: the
// dialog's column, the typed characters a new file's name keeps, and the statements that
// open the two files and read an old record, which the run and the check number alike.
#pragma once

constexpr int PROMPT_COLUMN = 12;    // where the dialog's questions start
constexpr int TARGET_NAME_KEPT = 8;  // typed characters kept before the extension
constexpr int OPEN_OLD_FILE_STATEMENT = 150;
constexpr int OPEN_NEW_FILE_STATEMENT = 160;
constexpr int READ_OLD_RECORD_STATEMENT = 240;
