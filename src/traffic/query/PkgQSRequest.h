#pragma once
// A named package request of the query service: "tmcinfo" (the text of an
// event code) or "tmcquant" (the text of a quantifier key), each under a
// text selector, with a flag.
#include <cstdint>

#include "traffic/query/QSRequestBase.h"

namespace zcore::internal {

class PkgQSRequest : public QSRequestBase {
 public:
  static constexpr uint32_t kNameBytes = 32;  // 31 characters and the NUL

  // A name of 32 characters or more is refused: the request keeps an
  // empty name and is_valid() is false (nothing encodes it).
  PkgQSRequest(const char* name, uint32_t first, uint32_t second, uint32_t flag);

  bool is_valid() const { return name[0] != '\0'; }

  uint32_t first;
  uint32_t second;
  uint32_t flag;
  char name[kNameBytes] = {};
};

}  // namespace zcore::internal
