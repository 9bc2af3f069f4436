// STUB: replaced by the text storage.
#include "records/text.h"

// Storage accounting keeps no count here: reserving and releasing do nothing, and the amount used
// reads as 0.
void reserve_text_storage(int) {}
void release_text_storage(int) {}
int text_storage_used() { return 0; }
Text::Text(TextView bytes) : bytes_(bytes) {}
Text::Text(const Text& other) = default;
Text::Text(Text&& other) noexcept = default;
Text& Text::operator=(const Text& other) = default;
Text& Text::operator=(Text&& other) noexcept = default;
Text::~Text() = default;
// Compares the viewed contents, so separately built texts can be equal.
bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
