/*
 * Hands address searches to the SqlAddrSearch it owns, then shortens the result lists. The lists
 * own their records, so whatever is cut from one is deleted here.
 */
#include "search/cityindex/AddrSearchAbs.h"

#include "search/cityindex/PlaceRecord.h"
#include "search/cityindex/SqlAddrSearch.h"
#include "search/records/AddrQuery.h"

namespace zcore {

AddrSearchAbs::AddrSearchAbs(const GString& directory) : m_imp(new SqlAddrSearch(directory)) {}

AddrSearchAbs::~AddrSearchAbs() { delete m_imp; }

uint32_t AddrSearchAbs::search(AddrQuery& query, GVector<PlaceRecord*>& results) {
  const uint32_t status = search_words(query, results);
  // A maximum of 0 means no limit.
  if (query.get_max_results() != 0) trim(results, query.get_max_results());
  return status;
}

uint32_t AddrSearchAbs::search_located(AddrQuery& query, GVector<PlaceRecord*>& results) {
  const uint32_t status = search_words(query, results);
  // Done before trimming, so that unlocated records do not use up the limit: with a maximum of 2,
  // an unlocated record followed by A and B gives A and B.
  if (status == 0) drop_unlocated(results);
  if (query.get_max_results() != 0) trim(results, query.get_max_results());
  return status;
}

uint32_t AddrSearchAbs::search_prefix(AddrQuery& query, uint32_t* total, GVector<PlaceRecord*>& results) {
  return m_imp->search_prefix(query, total, results);
}

uint32_t AddrSearchAbs::search_words(AddrQuery& query, GVector<PlaceRecord*>& results) {
  return m_imp->search_words(query, results);
}

// Cuts from the back, so the first results stay.
void AddrSearchAbs::trim(GVector<PlaceRecord*>& results, uint32_t maximum) {
  while (results.size() > maximum) {
    delete results.back();
    results.resize(results.size() - 1);
  }
}

void AddrSearchAbs::drop_unlocated(GVector<PlaceRecord*>& results) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < results.size(); ++i) {
    // kept never passes i, so records move forward in place and keep their order.
    if (results[i]->is_located()) results[kept++] = results[i];
    else delete results[i];
  }
  results.resize(kept);
}

}  // namespace zcore
