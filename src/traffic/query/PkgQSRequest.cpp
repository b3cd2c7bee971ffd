/*
 * Stores the request's keys and copies its name if strnlen finds the NUL within the array's size;
 * otherwise the name stays zero-filled.
 */
#include "traffic/query/PkgQSRequest.h"

#include <cstring>

namespace zcore::internal {

PkgQSRequest::PkgQSRequest(const char* request_name, uint32_t first_key, uint32_t second_key, uint32_t request_flag)
    : first(first_key), second(second_key), flag(request_flag) {
  if (!request_name) return;
  const size_t n = strnlen(request_name, kNameBytes);
  if (n >= kNameBytes) return;
  std::memcpy(name, request_name, n);
  name[n] = '\0';
}

}  // namespace zcore::internal
