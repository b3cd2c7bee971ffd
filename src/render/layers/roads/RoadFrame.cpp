/*
 * Frees the frame's road state and looks up street entries; clear may run repeatedly, as it leaves
 * the lists and the table null.
 */
#include "render/layers/roads/RoadFrame.h"

#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {

void RoadFrame::free_plain_lists() {
  for (StreetPiece*& head : plain) StreetPiece::free_list(head);
}

void RoadFrame::clear() {
  free_plain_lists();
  streets.reset();
}

street_poly_entry_t* RoadFrame::find(uint32_t index_word, uint32_t qnr) const {
  if (!streets) return nullptr;
  // The cast relies on the table holding street_poly_entry_t entries only.
  return static_cast<street_poly_entry_t*>(streets->find({index_word, qnr}));
}

}  // namespace zcore
