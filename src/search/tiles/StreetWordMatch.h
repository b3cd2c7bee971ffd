#pragma once
// The comparison of one sorted street-index word with the words of the
// searched street.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

enum class WordMatch : uint8_t {
  kMatch,    // a word equals the name: collect its segments
  kNext,     // no word equals it, some word is greater: try the next name
  kEndWalk,  // every compared word is smaller (or none was compared): later
             // names are greater still
};

// Compares the words in order, skipping those flagged (street-type
// keywords). A word after the third shorter than 3 units ends the
// comparison; a one-unit word other than the first is compared over the
// name's whole length, every other word over the smaller of its length and
// the prefix length, unit by unit as unsigned codes.
WordMatch compare_words_with_name(const GVector<char16_t*>& words, const GVector<uint8_t>& skip,
                                  const char16_t* name, uint32_t prefix_length);

}  // namespace zcore
