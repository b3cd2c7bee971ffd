/*
 * Chooses the text of a road-number label, claims its place in the label grid and hands the label
 * to the renderer's labels. The text is settled before the grid is asked, so an empty number takes
 * no cells.
 */
#include "render/layers/roadlabels/RoadNumbers.h"

#include <new>

#include "render/GMapRenderer.h"
#include "render/layers/RoadNumberLabel.h"
#include "render/layers/roadlabels/LabelGrid.h"
#include "render/layers/roadlabels/RoadLabelStats.h"

namespace zcore {
namespace {

constexpr uint32_t kMaxNumber = 15;

}  // namespace

void pick_road_number(const char16_t* text, uint32_t length, uint32_t k, uint32_t* first, uint32_t* count) {
  *first = 0;
  *count = 0;
  if (!text || length == 0) return;
  uint32_t parts = 1;
  for (uint32_t i = 0; i < length; ++i) parts += text[i] == u'/';
  // For "A1 / A7" there are two parts, so k = 3 wants part 1; the scan stops after the slash with
  // start at 4, and the trimming below moves it to 5 and leaves count at 2.
  uint32_t want = k % parts;
  uint32_t start = 0;
  for (uint32_t i = 0; i < length && want > 0; ++i) {
    if (text[i] == u'/') {
      --want;
      start = i + 1;
    }
  }
  uint32_t end = start;
  while (end < length && text[end] != u'/') ++end;
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  *first = start;
  *count = end - start < kMaxNumber ? end - start : kMaxNumber;
}

bool place_road_number(GMapRenderer& renderer, int32_t x, int32_t y, const char16_t* text, uint32_t length,
                       uint32_t road_class, bool split) {
  if (!text || length == 0) return false;
  uint32_t first = 0, count = length < kMaxNumber ? length : kMaxNumber;
  if (split) pick_road_number(text, length, road_number_choice(), &first, &count);
  if (count == 0) {
    // An empty number between two slashes: the next label takes the next one.
    if (split) advance_road_number_choice();
    return false;
  }
  if (!place_in_label_grid(renderer, x, y)) return false;
  // A label refused by the grid leaves the counter alone, so the same turn is offered to the next
  // label.
  if (split) advance_road_number_choice();
  auto* label = new (std::nothrow) RoadNumberLabel;
  if (!label) return false;
  label->point = renderer.ground_point(x, y);
  label->screen = {x, y};
  label->road_class = static_cast<uint8_t>(road_class);
  label->text = GString(text + first, count);
  renderer.labels().add_road_label(renderer, label);
  return true;
}

}  // namespace zcore
