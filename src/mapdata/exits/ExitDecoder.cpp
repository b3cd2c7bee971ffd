/*
 * Reads a name block and checks it holds enough texts for the records that will index it.
 */
#include "mapdata/exits/ExitDecoder.h"

#include "mapdata/names/GNameTable.h"

namespace zcore {

Status ExitDecoder::read_names(GBitReader& r, GNameTable& names, uint64_t need) const {
  const Status s = names.read(r, m_context.encoding);
  if (s != kOk) return s;
  return r.overrun() || names.count() < need ? kCorruptRecord : kOk;
}

}  // namespace zcore
