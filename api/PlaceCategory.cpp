/*
 * Defines the category name constants from the same list that feeds the id map, so the two cannot
 * drift apart.
 */
#include "zgeo/PlaceCategory.h"

#include "PlaceCategoryList.h"

namespace zgeo {

#define ZGEO_CATEGORY_CONSTANT(constant, text, id) const char* const PlaceCategory::constant = text;
ZGEO_PLACE_CATEGORIES(ZGEO_CATEGORY_CONSTANT)
#undef ZGEO_CATEGORY_CONSTANT

}  // namespace zgeo
