/*
 * Opens the resource container first and builds the fonts only if that succeeds, returning the
 * failing step's status.
 */
#include "render/MapResources.h"

#include "common/resources/ResourceFile.h"
#include "render/text/FontList.h"

namespace zcore {

Status load_map_resources(const char16_t* path) {
  const Status opened = ResourceFile::instance().open(path);
  if (opened != kOk) return opened;
  return init_fonts(kBuiltInFontItem, kFontPartsItem, 0, nullptr);
}

}  // namespace zcore
