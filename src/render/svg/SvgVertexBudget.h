#pragma once
// An AGG vertex source that passes on at most a shared number of vertices,
// then ends the path: one budget bounds the work of a whole drawing,
// whatever a document asks for.
#include <agg_basics.h>

#include <cstdint>

namespace zcore {

template <class Source>
class SvgVertexBudget {
 public:
  SvgVertexBudget(Source& source, uint64_t& left) : m_source(&source), m_left(&left) {}
  void rewind(unsigned path_id) { m_source->rewind(path_id); }
  unsigned vertex(double* x, double* y) {
    if (*m_left == 0) return agg::path_cmd_stop;
    --*m_left;
    return m_source->vertex(x, y);
  }

 private:
  Source* m_source;
  uint64_t* m_left;
};

}  // namespace zcore
