/*
 * Turns a street's pieces and its name into glyphs drawn along the road. Pieces are joined into
 * chains, the name is laid out at the chain's font size, the chain is flattened into one path, and
 * a walker steps along it by glyph advances. A repetition is tested against the name grid as a
 * whole before it is drawn and marked, so names drawn earlier win over later ones. Arrows come
 * last, in the gaps the spacing leaves. Distances are in 1/256 pixel and unit directions in 16.16.
 */
#include "render/layers/roadlabels/StreetNames.h"

#include <algorithm>

#include "common/geometry/GeoMath.h"
#include "render/GMapRenderer.h"
#include "render/draw/OnewayArrow.h"
#include "render/draw/PieceWalker.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roadlabels/NameGrid.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/layers/roads/RoadColours.h"
#include "render/layers/roads/StreetPiece.h"
#include "render/text/ArabicShaper.h"
#include "render/text/GGlyphPath.h"
#include "render/text/GlyphLookup.h"

namespace zcore {
namespace {

constexpr int64_t kNameGap = 32768;   // 128 pixels between repetitions
constexpr int64_t kLeadIn = 2560;      // 10 pixels when the spacing leaves none
constexpr uint32_t kMaxGlyphs = 2 * kMaxShapedLength;

bool is_arabic(char16_t c) { return c >= 0x0600 && c <= 0x06FF; }
bool same_point(const GfxPoint& a, const GfxPoint& b) { return a.x == b.x && a.y == b.y; }

// Whether b follows a: a ends where b starts, and the segments meeting
// there point the same way.
bool follows(const StreetPiece& a, const StreetPiece& b) {
  if (a.road_class() != b.road_class() || a.count() < 2 || b.count() < 2) return false;
  const GfxPoint* pa = a.points();
  const GfxPoint* pb = b.points();
  const GfxPoint& end = pa[a.count() - 1];
  if (!same_point(end, pb[0])) return false;
  const int64_t ax = end.x - pa[a.count() - 2].x, ay = end.y - pa[a.count() - 2].y;
  const int64_t bx = pb[1].x - pb[0].x, by = pb[1].y - pb[0].y;
  // The dot product is positive for turns below 90 degrees: (10, 0) followed by (5, 5) gives 50
  // and joins, while (10, 0) followed by (0, 5) gives 0 and does not.
  return ax * bx + ay * by > 0;
}

// A glyph of the name in reading order (left to right on the page): null
// for a space or a missing glyph, which only advance.
struct PlacedGlyph {
  GGlyphPath* glyph;
  int32_t advance;  // 1/256 pixel
};

// The name's glyphs left to right: an Arabic name has its words and each
// word's shaped glyphs in reverse.
uint32_t name_glyphs(const char16_t* name, uint32_t length, int32_t size, PlacedGlyph* out) {
  uint32_t n = 0;
  // The first character alone decides the order of the words for the whole name.
  const bool rtl = length > 0 && is_arabic(name[0]);
  uint32_t font = 0;
  // A space is half the size wide and a missing glyph five eighths: at size 12 that is 1536 (6
  // pixels) and 1920 (7.5 pixels).
  const int32_t space = size * 128;
  const int32_t missing = size * 160;
  // Words in logical order, then reversed for right-to-left names.
  struct Span {
    uint32_t first, count;
  };
  // Each span uses up at least one character of the clamped name, so the spans cannot outgrow this
  // array.
  Span words[kMaxGlyphs];
  uint32_t word_count = 0;
  PlacedGlyph logical[kMaxGlyphs];
  uint32_t total = 0;
  uint32_t i = 0;
  length = std::min(length, kMaxShapedLength);
  while (i < length && total < kMaxGlyphs) {
    if (name[i] == u' ') {
      // A space is a span of its own, so reversing the spans keeps the gaps between the words.
      words[word_count++] = {total, 1};
      logical[total++] = {nullptr, space};
      ++i;
      continue;
    }
    uint32_t end = i;
    while (end < length && name[end] != u' ') ++end;
    const uint32_t first = total;
    // The test is made per word, so a Latin word inside an Arabic name keeps its letter order and
    // only changes its place among the words.
    if (is_arabic(name[i])) {
      uint32_t shaped[kMaxGlyphs];
      const uint32_t m = shape_arabic(&font, name + i, end - i, shaped, kMaxGlyphs);
      for (uint32_t k = 0; k < m && total < kMaxGlyphs; ++k) {
        // The shaped glyphs are read from the last to the first, which puts the word in page order
        // before the words themselves are reversed.
        GGlyphPath* g = lookup_glyph(&font, shaped[m - 1 - k], 0);
        logical[total++] = {g, g ? g->advance(size) : missing};
      }
    } else {
      for (uint32_t k = i; k < end && total < kMaxGlyphs; ++k) {
        GGlyphPath* g = lookup_glyph(&font, 0, name[k]);
        logical[total++] = {g, g ? g->advance(size) : missing};
      }
    }
    words[word_count++] = {first, total - first};
    i = end;
  }
  for (uint32_t w = 0; w < word_count; ++w) {
    const Span& s = words[rtl ? word_count - 1 - w : w];
    for (uint32_t k = 0; k < s.count; ++k) out[n++] = logical[s.first + k];
  }
  return n;
}

// One chain as a single path, with the one-way direction of each segment.
struct ChainPath {
  GVector<GfxPoint> points;
  GVector<uint8_t> direction;  // per segment
  int64_t length = 0;
};

void build_path(const GVector<const StreetPiece*>& chain, bool reversed, ChainPath& out) {
  for (uint32_t c = 0; c < chain.size(); ++c) {
    const StreetPiece& p = *chain[reversed ? chain.size() - 1 - c : c];
    const uint32_t n = p.count();
    for (uint32_t k = 0; k < n; ++k) {
      const GfxPoint& pt = p.points()[reversed ? n - 1 - k : k];
      // Adjoining pieces share their joint, so the repeated point is dropped; this also removes
      // segments of no length.
      if (out.points.size() > 0 && same_point(out.points[out.points.size() - 1], pt)) continue;
      // The direction is stored with the point that ends a segment, so there is one entry fewer
      // than there are points, and entry k belongs to the segment from point k to k + 1.
      if (out.points.size() > 0) out.direction.push_back(static_cast<uint8_t>(p.direction()));
      out.points.push_back(pt);
    }
  }
  for (uint32_t k = 1; k < out.points.size(); ++k) {
    // This is the plain length of the segments, without the walker's vertex costs.
    out.length += hypot_scaled(out.points[k].x - out.points[k - 1].x, out.points[k].y - out.points[k - 1].y);
  }
}

// The segment the walk is on after `distance` (the walker's measure: each
// vertex crossed costs kVertexCost).
uint32_t segment_at(const ChainPath& path, int64_t distance) {
  int64_t at = 0;
  for (uint32_t k = 0; k + 1 < path.points.size(); ++k) {
    at += hypot_scaled(path.points[k + 1].x - path.points[k].x, path.points[k + 1].y - path.points[k].y);
    if (distance < at) return k;
    at += PieceWalker::kVertexCost;
  }
  // A distance beyond the end counts as the last segment.
  return path.points.size() >= 2 ? path.points.size() - 2 : 0;
}

struct GlyphSpot {
  GfxPoint at;   // on the path, 24.8
  GfxPoint dir;  // unit direction, 16.16
};

void draw_arrow(GGfx& gfx, const ChainPath& path, int64_t centre, int32_t arrow_length, int32_t width,
                bool backwards) {
  PieceWalker walker(path.points.data(), path.points.size());
  GVector<GfxPoint> scratch;
  // The arrow's tail lies half its length before the centre; a start at or below 0 needs no step,
  // as the walker begins there.
  const int64_t start = centre - arrow_length / 2;
  if (start > 0 && !walker.step(static_cast<int32_t>(start), scratch)) return;
  GVector<GfxPoint> out;
  if (!walker.step(arrow_length, out) || out.size() < 2) return;
  GfxPoint pts[kArrowPoints];
  uint32_t n = 0;
  for (uint32_t k = 0; k < out.size() && n < kArrowPoints - 1; ++k) pts[n++] = out[k];
  // When the stretch has more points than the arrow can take, the last slot goes to the stretch's
  // true end, so that the arrow keeps its reach and loses only detail in the middle.
  if (out.size() >= kArrowPoints) pts[n++] = out[out.size() - 1];
  draw_oneway_arrow(gfx, pts, n, width, backwards, oneway_arrow_colour());
}

void draw_chain(GMapRenderer& renderer, NameGrid& grid, const GVector<const StreetPiece*>& chain,
                const PlacedGlyph* glyphs, uint32_t glyph_count, uint32_t chars, uint32_t colour, bool arrows) {
  GGfx* gfx = renderer.gfx();
  const RoadFrame& f = renderer.road_frame();
  const uint32_t road_class = chain[0]->road_class();
  const int32_t size = road_class < RoadFrame::kClasses ? f.font_size[road_class] : 0;
  if (!gfx || size <= 0) return;
  const GfxPoint& first = chain[0]->points()[0];
  const StreetPiece& last_piece = *chain[chain.size() - 1];
  // A chain whose first point lies right of its last is walked backwards so that the text reads
  // left to right; with equal x it keeps its drawn order.
  const bool reversed = first.x > last_piece.points()[last_piece.count() - 1].x;
  ChainPath path;
  build_path(chain, reversed, path);
  if (path.points.size() < 2) return;
  // The fit is an estimate from the character count, while the walk below uses the real advances,
  // so a name can still run off the path.
  const NameFit fit = fit_name(path.length, size, chars);
  if (fit.repetitions == 0) return;

  int64_t name_advance = 0;
  for (uint32_t g = 0; g < glyph_count; ++g) name_advance += glyphs[g].advance;

  // Glyphs are drawn about the middle of their line (the baseline half a
  // size below it); capitals then reach 0.23 of the size above the middle
  // and small letters 0.23 below it. Lifting the line by 0.09 of the size
  // centres a name of capitals and small letters on the path.
  const int32_t drop = -size * 24;
  PieceWalker walker(path.points.data(), path.points.size());
  GVector<GfxPoint> scratch;
  GlyphSpot spots[kMaxGlyphs];
  int64_t walked = 0;
  for (int64_t k = 0; k < fit.repetitions; ++k) {
    // The walker is shared by the repetitions and steps are relative, so the distance already
    // walked is subtracted; a name wider than its slot makes the next one start where the walk
    // stands.
    const int64_t start = k * fit.spacing + fit.lead_in;
    if (start > walked && !walker.step(static_cast<int32_t>(start - walked), scratch)) break;
    walked = std::max(walked, start);
    bool complete = true;
    bool free = true;
    for (uint32_t g = 0; g < glyph_count; ++g) {
      spots[g] = {walker.position(), walker.direction()};
      const int32_t half = glyphs[g].advance / 2;
      const GfxPoint centre{spots[g].at.x + static_cast<int32_t>((int64_t{spots[g].dir.x} * half) >> 16),
                            spots[g].at.y + static_cast<int32_t>((int64_t{spots[g].dir.y} * half) >> 16)};
      // The cell tested is that of the glyph's middle; spaces and missing glyphs take no cell and
      // cannot block the name.
      if (glyphs[g].glyph && grid.taken(centre.x, centre.y)) free = false;
      // A glyph without advance still moves by 1, and walked grows by the same amount, which keeps
      // both in step.
      if (!walker.step(std::max(glyphs[g].advance, 1), scratch)) {
        // Running out of path on the last glyph is accepted, since its position is already known;
        // running out earlier drops this name and ends the repetitions.
        complete = g + 1 == glyph_count;
        break;
      }
      walked += std::max(glyphs[g].advance, 1);
    }
    if (!complete) break;
    if (!free) {
      ++road_label_stats().names_refused;
      // The walker has already passed the refused name, so the next repetition goes on from there.
      continue;
    }
    ++road_label_stats().names_placed;
    for (uint32_t g = 0; g < glyph_count; ++g) {
      if (!glyphs[g].glyph) continue;
      const GlyphSpot& s = spots[g];
      const int32_t half = glyphs[g].advance / 2;
      // Marking waits until the whole name has passed the test; otherwise neighbouring letters
      // sharing a cell would block their own name.
      grid.mark(s.at.x + static_cast<int32_t>((int64_t{s.dir.x} * half) >> 16),
                s.at.y + static_cast<int32_t>((int64_t{s.dir.y} * half) >> 16));
      // Across the path, downwards in the text's frame: (-dir.y, dir.x).
      const int64_t ox = s.at.x - ((int64_t{s.dir.y} * drop) >> 16);
      // On a level path, dir = (65536, 0), size 12 gives a drop of -288, which lifts the glyph by
      // 1.125 pixels.
      const int64_t oy = s.at.y + ((int64_t{s.dir.x} * drop) >> 16);
      gfx->draw_glyph_transformed(static_cast<int32_t>(ox >> 8), static_cast<int32_t>(oy >> 8), glyphs[g].glyph,
                                  size, colour, s.dir.x, s.dir.y);
      ++road_label_stats().glyphs;
    }
  }

  const uint32_t direction = chain[0]->direction();
  if (!arrows || direction == 0) return;
  const int32_t w = road_class < RoadFrame::kWidthClasses ? f.width[road_class] : 0;
  const int32_t fill = w - 2;
  if (fill <= 0) return;
  const int32_t arrow_length = size * 256;
  // Reversing the path swaps the sense: direction 2 points backwards on a path in drawn order and
  // forwards on a reversed one.
  const bool backwards = (direction == 2) != reversed;
  // Gaps: before the first name, between names, after the last.
  for (int64_t k = 0; k <= fit.repetitions; ++k) {
    // A gap begins at the previous name's real end, from the summed advances and not from the
    // estimate in fit_name.
    const int64_t from = k == 0 ? 0 : (k - 1) * fit.spacing + fit.lead_in + name_advance;
    const int64_t to = k == fit.repetitions ? path.length : k * fit.spacing + fit.lead_in;
    // The gap must exceed the arrow by 4 pixels: at size 12 the arrow takes 3072, so gaps below
    // 4096 stay empty.
    if (to - from < arrow_length + 1024) continue;
    const int64_t centre = (from + to) / 2;
    // Chains are joined without regard to one-way direction, so a gap may lie on a piece that
    // differs from the first; it gets no arrow.
    if (path.direction[segment_at(path, centre)] != direction) continue;
    draw_arrow(*gfx, path, centre, arrow_length, fill * 3 / 2, backwards);
  }
}

}  // namespace

void chain_pieces(const GVector<StreetPiece*>& pieces, GVector<GVector<const StreetPiece*>>& chains) {
  const uint32_t n = pieces.size();
  GVector<uint8_t> used;
  used.resize(n, 0);
  auto has_predecessor = [&](uint32_t i) {
    for (uint32_t j = 0; j < n; ++j) {
      // Pieces already in a chain no longer count as predecessors. If A is followed by both B and
      // C and its chain takes B, then C may start a chain of its own.
      if (j != i && !used[j] && follows(*pieces[j], *pieces[i])) return true;
    }
    return false;
  };
  for (uint32_t pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 0; i < n; ++i) {
      // First the chains that start somewhere; then what is left (rings).
      if (used[i] || (pass == 0 && has_predecessor(i))) continue;
      GVector<const StreetPiece*> chain;
      uint32_t at = i;
      used[at] = 1;
      chain.push_back(pieces[at]);
      for (;;) {
        uint32_t next = n;
        for (uint32_t j = 0; j < n && next == n; ++j) {
          // The lowest unused index wins where several pieces follow, so the order of the input
          // decides at forks.
          if (!used[j] && follows(*pieces[at], *pieces[j])) next = j;
        }
        if (next == n) break;
        used[next] = 1;
        chain.push_back(pieces[next]);
        at = next;
      }
      chains.push_back(chain);
    }
  }
}

NameFit fit_name(int64_t length, int32_t size, uint32_t n) {
  NameFit fit;
  fit.text = static_cast<int64_t>(size / 2) * 256 * n;
  if (n == 0 || size <= 0 || length < fit.text) return fit;
  // At size 12 and 10 characters the text is 15360; a length of 100000 holds 100000 / 48128 = 2
  // names, with spacing 50000 and lead-in 17320. A shorter chain that still holds the text gets
  // one name.
  fit.repetitions = std::max<int64_t>(length / (fit.text + kNameGap), 1);
  fit.spacing = length / fit.repetitions;
  fit.lead_in = (fit.spacing - fit.text) / 2;
  if (fit.lead_in == 0) fit.lead_in = kLeadIn;
  return fit;
}

void draw_street_names(GMapRenderer& renderer, NameGrid& grid, const GVector<StreetPiece*>& pieces,
                       const char16_t* name, uint32_t length, uint32_t colour, bool arrows) {
  if (!name || length == 0 || pieces.empty()) return;
  const RoadFrame& f = renderer.road_frame();
  GVector<GVector<const StreetPiece*>> chains;
  chain_pieces(pieces, chains);
  for (const GVector<const StreetPiece*>& chain : chains) {
    // The first piece can speak for the chain, since chains are never empty and joined pieces
    // share a class.
    const uint32_t road_class = chain[0]->road_class();
    const int32_t size = road_class < RoadFrame::kClasses ? f.font_size[road_class] : 0;
    if (size <= 0) continue;
    PlacedGlyph glyphs[kMaxGlyphs];
    // The glyphs are laid out again for each chain because their advances depend on its size.
    const uint32_t count = name_glyphs(name, length, size, glyphs);
    draw_chain(renderer, grid, chain, glyphs, count, length, colour, arrows);
  }
}

}  // namespace zcore
