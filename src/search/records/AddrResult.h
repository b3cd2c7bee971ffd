#pragma once
// One answer of an address search as the geocoders hand it on: a plain
// record copied bit for bit that owns four heap texts (from mem_alloc).
// Whoever holds the record in a list owns its texts: copying records into
// another list moves the ownership, and the list that gave them away is
// then emptied without freeing (forget_addr_results), so that each text is
// freed exactly once.
#include <cstdint>
#include <type_traits>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

// A further point of an online reply, packed map coordinates.
struct AddrResultPoint {
  uint32_t x;
  uint32_t y;
};

struct AddrResult {
  AddrResultPoint extra_points[4];  // points 1 to 4 of an online reply
  uint32_t x;                       // packed position of the answer
  uint32_t y;
  char16_t* street;       // also the display text of a country answer
  char16_t* postal_code;
  char16_t* district;
  char16_t* city;         // for city answers: name, then " (", region and ")"
  int32_t house_number;   // -1 for none in city answers; shown only when > 0
  AddrResultPoint more_points[2];  // points 5 and 6 of an online reply
  uint32_t score;         // higher is better
  uint32_t distance;      // metres from the search centre, filled before sorting
  uint32_t reserved;
};

static_assert(std::is_trivially_copyable_v<AddrResult>, "AddrResult is copied bit for bit");
static_assert(std::is_standard_layout_v<AddrResult>);

using AddrResultList = GVector<AddrResult>;

// A record with every field 0 and every text null.
AddrResult empty_addr_result();

// Hands the string's text over as a heap text for an AddrResult field: a
// string without value first gets the empty text, a shared value its own
// copy; the string is left without buffer. Null only when memory is
// missing.
char16_t* take_text(GString& text);

// Frees the four texts of one record and nulls them.
void free_addr_result_texts(AddrResult& result);

// Frees the texts of every record and empties the list.
void free_addr_results(AddrResultList& list);

// Frees the texts of the records from index `from` to the end (nulling
// them); the list keeps its records.
void free_addr_results_from(AddrResultList& list, uint32_t from);

// Appends the first n records of from to to, bit for bit: to then owns
// their texts, and from must be forgotten. n is cut to from's size.
// Answers 0, or kGrowthFailed when to cannot grow (nothing appended).
uint32_t append_addr_results(AddrResultList& to, const AddrResultList& from, uint32_t n);

// Empties the list without freeing any text.
void forget_addr_results(AddrResultList& list);

}  // namespace zcore
