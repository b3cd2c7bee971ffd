/*
 * Starts a question with empty texts; the numbers come from the member initialisers.
 */
#include "search/records/AddrQuery.h"

namespace zcore {

AddrQuery::AddrQuery() {
  m_country.set_empty();
  m_area.set_empty();
  m_city.set_empty();
  m_street.set_empty();
}

}  // namespace zcore
