#pragma once
// Street names written along a street's pieces. Pieces of one class are
// chained where one ends at the next one's start without turning back;
// each chain gets the name as often as it holds it, evenly spaced, with
// every glyph turned to the path and its box centred on it. The text
// reads left to right whichever way the street was drawn; an Arabic name
// is shaped and runs right to left. One-way chains get an arrow centred
// in every gap between names that holds one.
#include <cstdint>

#include "common/containers/GVector.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GMapRenderer;
class NameGrid;
struct StreetPiece;

// The chains of the pieces, each a list of pieces in path order.
void chain_pieces(const GVector<StreetPiece*>& pieces, GVector<GVector<const StreetPiece*>>& chains);

// How a name of n characters at font size s fits a chain of length L
// (1/256 pixel): text length T = (s / 2 << 8) n; r repetitions, spacing S
// and lead-in G. r is 0 when L < T.
struct NameFit {
  int64_t text = 0;
  int64_t repetitions = 0;
  int64_t spacing = 0;
  int64_t lead_in = 0;
};
NameFit fit_name(int64_t length, int32_t size, uint32_t n);

// Writes name[0 .. length - 1] along every chain of the pieces in the
// colour; names whose cells the grid has taken are left out. Arrows in
// the one-way arrow colour when arrows is set.
void draw_street_names(GMapRenderer& renderer, NameGrid& grid, const GVector<StreetPiece*>& pieces,
                       const char16_t* name, uint32_t length, uint32_t colour, bool arrows);

}  // namespace zcore
