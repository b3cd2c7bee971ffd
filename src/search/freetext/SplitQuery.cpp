/*
 * Fixes the separators of a question and leaves the cutting to split_text.
 */
#include "search/freetext/SplitQuery.h"

#include "search/text/WideTextHelpers.h"

namespace zcore {

const char16_t query_separators[] = u" ,.\t\n";

uint32_t split_query(const char16_t* text, GVector<GString>& tokens) {
  return split_text(text, query_separators, tokens);
}

}  // namespace zcore
