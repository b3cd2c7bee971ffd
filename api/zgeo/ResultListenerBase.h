#pragma once
// The receiver of a stream of results between a search's public listener
// and the searches behind it: the count that follows, each result, the end
// code.
#include <cstdint>

#include "zgeo/ErrorCode.h"
#include "zgeo/Export.h"

namespace zgeo::internal {

template <class Result>
class ZGEO_API ResultListenerBase {
 public:
  virtual ~ResultListenerBase() = default;
  virtual void on_begin(uint32_t count) = 0;
  virtual void on_result(const Result& result) = 0;
  virtual void on_end(ErrorCode code) = 0;
};

}  // namespace zgeo::internal
