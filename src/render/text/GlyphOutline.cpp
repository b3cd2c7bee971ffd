/*
 * Copies FreeType outlines into arrays of the program's own allocator and frees them again. A
 * one-off copy allocates arrays of the exact size, while the reusable copy keeps its arrays
 * between calls and grows them only when an outline has more points or contours than they hold.
 * Both end in copy_arrays, which expects the room to be there already.
 */
#include "render/text/GlyphOutline.h"

#include <cstring>
#include <type_traits>

#include "common/memory/Mem.h"

namespace zcore {
namespace {

using ContourType = std::remove_pointer_t<decltype(FT_Outline::contours)>;

size_t point_count(const FT_Outline& o) { return o.n_points > 0 ? static_cast<size_t>(o.n_points) : 0; }
size_t contour_count(const FT_Outline& o) { return o.n_contours > 0 ? static_cast<size_t>(o.n_contours) : 0; }

void copy_arrays(const FT_Outline& from, FT_Outline* to) {
  const size_t n = point_count(from), c = contour_count(from);
  if (n) {
    std::memcpy(to->points, from.points, n * sizeof(FT_Vector));
    std::memcpy(to->tags, from.tags, n);
  }
  if (c) std::memcpy(to->contours, from.contours, c * sizeof(ContourType));
  to->n_points = from.n_points;
  to->n_contours = from.n_contours;
  // The arrays are ours, never FreeType's to free.
  to->flags = from.flags & ~FT_OUTLINE_OWNER;
}

}  // namespace

void outline_free(FT_Outline* outline) {
  mem_free(&outline->points);
  mem_free(&outline->tags);
  mem_free(&outline->contours);
  *outline = FT_Outline{};
}

bool outline_copy(const FT_Outline& from, FT_Outline* to) {
  *to = FT_Outline{};
  const size_t n = point_count(from), c = contour_count(from);
  // `to` was emptied first, so that the cleanup on failure cannot meet pointers left over from
  // earlier.
  if (mem_alloc(n * sizeof(FT_Vector), &to->points) != 0 || mem_alloc(n, &to->tags) != 0 ||
      mem_alloc(c * sizeof(ContourType), &to->contours) != 0) {
    outline_free(to);
    return false;
  }
  copy_arrays(from, to);
  return true;
}

bool outline_copy_into(const FT_Outline& from, FT_Outline* to, uint32_t* points, uint32_t* contours) {
  const size_t n = point_count(from), c = contour_count(from);
  if (n > *points) {
    // The capacity is raised only after both arrays have grown: if the tags fail, the old count
    // stands and the next larger outline grows both again.
    if (mem_realloc(n * sizeof(FT_Vector), &to->points) != 0 || mem_realloc(n, &to->tags) != 0) return false;
    *points = static_cast<uint32_t>(n);
  }
  if (c > *contours) {
    if (mem_realloc(c * sizeof(ContourType), &to->contours) != 0) return false;
    *contours = static_cast<uint32_t>(c);
  }
  copy_arrays(from, to);
  return true;
}

}  // namespace zcore
