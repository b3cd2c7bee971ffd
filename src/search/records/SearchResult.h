#pragma once
// A place found by the tile or the online place search: its head (position,
// name, phone), category, address and the further fields an online reply
// may carry. Every member is an engine string, an engine vector, a plain
// record of those or a plain word, so results may live in GVector by value
// (relocated bytewise).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/records/AddrRecord.h"
#include "common/records/PoiRecord.h"
#include "common/text/GString.h"

namespace zcore {

class SearchResult {
 public:
  // Head strings, url and reply text without value, the lists empty, the
  // numbers 0 except reply index and reply flag (-1).
  SearchResult();
  // Strings share their values, the address is assigned, the lists are
  // copied element by element.
  SearchResult(const SearchResult& other);
  SearchResult& operator=(const SearchResult& other);
  ~SearchResult();

  // Reuse while decoding: x, y and category 0; name, phone, url and reply
  // text own empty values; the address cleared; reply number 0, reply
  // index and flag -1; both lists emptied with their storage freed.
  void clear();

  PoiRecord head;              // x, y, name, phone
  uint32_t category = 0;       // place category id (16 bits are written)
  AddrRecord address;
  GString url;
  uint32_t reply_number = 0;   // online reply only; 0 when absent
  int32_t reply_index = -1;    // online reply only; -1 when absent
  GString reply_text;          // online reply only
  int32_t reply_flag = -1;     // low byte set by an online reply; -1 when absent
  GVector<GString> first_texts;   // online reply, one entry per field
  GVector<GString> second_texts;  // online reply
};

using SearchResultList = GVector<SearchResult>;

}  // namespace zcore
