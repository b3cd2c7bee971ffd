/*
 * Creates, frees and hands on plain address records whose texts are raw heap pointers. A record
 * has no destructor, so clearing a list frees no text by itself; that is what lets a list be
 * forgotten after its records were appended elsewhere.
 */
#include "search/records/AddrResult.h"

#include <cstring>

#include "common/memory/Mem.h"

namespace zcore {

AddrResult empty_addr_result() {
  AddrResult result;
  std::memset(&result, 0, sizeof result);
  return result;
}

char16_t* take_text(GString& text) { return text.take_buffer(); }

void free_addr_result_texts(AddrResult& result) {
  mem_free(&result.street);
  mem_free(&result.postal_code);
  mem_free(&result.district);
  mem_free(&result.city);
}

void free_addr_results(AddrResultList& list) {
  // The texts go first, because the clear drops the only pointers to them.
  free_addr_results_from(list, 0);
  list.clear();
}

void free_addr_results_from(AddrResultList& list, uint32_t from) {
  for (uint32_t i = from; i < list.size(); ++i) free_addr_result_texts(list[i]);
}

uint32_t append_addr_results(AddrResultList& to, const AddrResultList& from, uint32_t n) {
  if (n > from.size()) n = from.size();
  if (n == 0) return 0;
  return to.insert(to.size(), n, from.data());
}

void forget_addr_results(AddrResultList& list) { list.clear(); }

}  // namespace zcore
