/*
 * Allocates and frees street pieces, each one memory block with the header first and a copy of its
 * points right behind it.
 */
#include "render/layers/roads/StreetPiece.h"

#include <cstring>

#include "common/memory/Mem.h"

namespace zcore {

StreetPiece* StreetPiece::make(const GfxPoint* points, uint32_t n, uint32_t road_class) {
  if (!points || n == 0 || n > kMaxPoints) return nullptr;
  void* block = nullptr;
  if (mem_alloc(sizeof(StreetPiece) + n * sizeof(GfxPoint), &block) != kOk) return nullptr;
  auto* piece = static_cast<StreetPiece*>(block);
  piece->next = nullptr;
  // Class 3 with 200 points gives 968; direction and centre dashes start clear.
  piece->word = n | (road_class & 15) << 8;
  std::memcpy(piece->points(), points, n * sizeof(GfxPoint));
  return piece;
}

void StreetPiece::free(StreetPiece* piece) {
  void* block = piece;
  if (block) mem_free(&block);
}

void StreetPiece::free_list(StreetPiece*& head) {
  while (StreetPiece* p = head) {
    // Read before the free, since next lies in the freed block.
    head = p->next;
    free(p);
  }
}

}  // namespace zcore
