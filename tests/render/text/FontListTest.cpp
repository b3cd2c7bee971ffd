// The font list: the built-in face from resource item 0, faces from files
// and the fonts folder, replacement, limits and refused fonts.
#include <gtest/gtest.h>

#include <cstring>

#include "render/FontTestSupport.h"
#include "common/memory/Mem.h"
#include "common/resources/ResourceFile.h"
#include "render/text/FontFolder.h"
#include "render/text/GlyphLookup.h"
#include "render/gfx/RasterSet.h"
#include "render/text/TextState.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

// Drives the global font list from start-up through appending, replacing, refusing and filling to
// release. Tests fill slot 0 through load_container, init_fonts or load_fonts, then check
// statuses, the face count and the family names by slot. The list, the glyph cache and the render
// state belong together, so several tests also check that a replaced face, a failed start-up or a
// release clears what depended on it.
class FontListTest : public zgeo_test::FontTest {};

// Gives an empty string for a slot without a face or a face without a name, so a failed load shows
// up as a mismatch instead of a null dereference.
std::string family(uint32_t slot) {
  FT_Face face = font_face(slot);
  return face && face->family_name ? face->family_name : "";
}

TEST_F(FontListTest, MapResourcesOpenTheBuiltInFaceFromItemZero) {
  ASSERT_EQ(load_container(zgeo_test::font_container(zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path()))), kOk);
  ASSERT_EQ(font_count(), 1u);
  EXPECT_EQ(family(0), "DejaVu Sans");
  EXPECT_NE(text_state().fonts[0].buffer, nullptr);  // the face reads the item's bytes
  EXPECT_EQ(font_face(0)->size->metrics.x_ppem, 16);
  EXPECT_NE(raster_set(), nullptr);  // the render state is built with the fonts
  EXPECT_EQ(text_state().glyphs.bucket_count(), 256u);
  EXPECT_EQ(text_state().glyphs.size(), 0u);
  // Item 29 was read with it, 4-byte aligned, into the container's parts block.
  const MemBlock& parts = ResourceFile::instance().parts_block();
  // Two directory entries come first, then the parts padded to 4 bytes: 5 bytes take 8 and 2 bytes
  // take 4.
  ASSERT_EQ(parts.size(), 2 * sizeof(ResourcePart) + 8 + 4);
  const auto* directory = reinterpret_cast<const ResourcePart*>(parts.data());
  // The directory keeps the unpadded sizes, 5 and 2, not the 8 and 4 bytes the parts occupy.
  EXPECT_EQ(directory[0].size, 5u);
  EXPECT_EQ(directory[1].size, 2u);
  EXPECT_EQ(std::memcmp(directory[1].data, zgeo_test::font_parts()[1].data(), 2), 0);
}

TEST_F(FontListTest, StartUpFailuresGiveTheirStatus) {
  const Bytes dejavu = zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path());
  struct Case {
    const char* name;
    Bytes container;
    Status expected;
  };
  zgeo_fixtures::ResourceWriter no_font;
  no_font.add_parts(1, kFontPartsItem, zgeo_test::font_parts());
  // An absent item gives kNotFound, while an item 0 that is there but does not open as a face
  // gives 1. The cases run back to back with no release between them.
  const Case cases[] = {
      {"no item 29", zgeo_test::font_container(dejavu, false), kNotFound},
      {"no item 0", no_font.build(), kNotFound},
      {"item 0 is no font", zgeo_test::font_container(Bytes(4096, 0x5A)), 1},
      {"item 0 is a truncated font", zgeo_test::font_container(Bytes(dejavu.begin(), dejavu.begin() + 64)), 1},
      {"not a container", Bytes(64, 0), kBadMagic},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load_container(c.container), c.expected) << c.name;
    EXPECT_EQ(font_count(), 0u) << c.name;
  }
  // A refused face releases the render state: nothing is left to draw with.
  EXPECT_EQ(load_container(zgeo_test::font_container(Bytes(4096, 0x5A))), 1u);
  EXPECT_EQ(raster_set(), nullptr);
  EXPECT_FALSE(text_state_ready());
  // Even a good file is refused here, because appending needs a start-up that succeeded.
  EXPECT_EQ(load_font_file(zgeo_fixtures::dejavu_sans_path().c_str(), -1), kFontLoadFailed);
}

TEST_F(FontListTest, BuiltInFaceFromAFileWhenNoItemIsGiven) {
  ASSERT_EQ(init_fonts(-1, -1, 0, zgeo_fixtures::amiri_path().c_str()), kOk);
  ASSERT_EQ(font_count(), 1u);
  EXPECT_EQ(family(0), "Amiri");
  EXPECT_EQ(text_state().fonts[0].buffer, nullptr);
  // A second start-up that fails does not keep the first one's face: the count drops from 1 to 0.
  EXPECT_EQ(init_fonts(-1, -1, 0, "/nonexistent/font.ttf"), 1u);
  EXPECT_EQ(font_count(), 0u);
}

TEST_F(FontListTest, FilesAreAppendedOrReplaceASlot) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  ASSERT_EQ(load_font_file(zgeo_fixtures::amiri_path().c_str(), -1), kOk);
  ASSERT_EQ(load_font_file(zgeo_test::dejavu("DejaVuSerif.ttf").c_str(), 7), kOk);  // past the end: appended
  ASSERT_EQ(font_count(), 3u);
  EXPECT_EQ(family(1), "Amiri");
  EXPECT_EQ(family(2), "DejaVu Serif");

  uint32_t font = 0;
  // Puts a glyph of the old face in the cache. Keys hold the slot number and not the face, so a
  // glyph kept past the replacement would be served for the new face.
  ASSERT_NE(lookup_glyph(&font, 0, 'A'), nullptr);
  EXPECT_EQ(text_state().glyphs.size(), 1u);
  ASSERT_EQ(load_font_file(zgeo_test::dejavu("DejaVuSansMono.ttf").c_str(), 0), kOk);
  EXPECT_EQ(font_count(), 3u);
  EXPECT_EQ(family(0), "DejaVu Sans Mono");
  EXPECT_EQ(text_state().fonts[0].buffer, nullptr);  // the item's bytes went with the old face
  EXPECT_EQ(text_state().glyphs.size(), 0u);         // every cached glyph was deleted
}

TEST_F(FontListTest, RefusedFilesLeaveTheListUnchanged) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  dir.write("garbage.ttf", Bytes(1000, 0xEE));
  dir.write("empty.ttf", {});
  const Bytes dejavu = zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path());
  dir.write("cut.ttf", Bytes(dejavu.begin(), dejavu.begin() + 200));
  // Each bad file is tried as an append (-1) and as a replacement of slot 0. The replacement must
  // fail before the old face is given up, which the family check at the end shows.
  for (const char* name : {"garbage.ttf", "empty.ttf", "cut.ttf", "missing.ttf"}) {
    EXPECT_EQ(load_font_file(dir.path(name).c_str(), -1), kFontLoadFailed) << name;
    EXPECT_EQ(load_font_file(dir.path(name).c_str(), 0), kFontLoadFailed) << name;
  }
  EXPECT_EQ(load_font_file(nullptr, -1), kFontLoadFailed);
  ASSERT_EQ(font_count(), 1u);
  EXPECT_EQ(family(0), "DejaVu Sans");
}

TEST_F(FontListTest, FacesFromMemoryAreCopied) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Bytes amiri = zgeo_test::font_bytes(zgeo_fixtures::amiri_path());
  ASSERT_EQ(load_font_memory(amiri.data(), static_cast<uint32_t>(amiri.size()), -1), kOk);
  std::fill(amiri.begin(), amiri.end(), 0);  // the list holds its own copy
  // The lookup starts at slot 1 because DejaVu Sans in slot 0 also has this letter; the check that
  // font is still 1 rules out a fallback hiding a broken Amiri.
  uint32_t font = 1;
  EXPECT_NE(lookup_glyph(&font, 0, 0x0628), nullptr);
  EXPECT_EQ(font, 1u);
  // The caller's buffer is all zeros by now, so it no longer opens as a font.
  EXPECT_EQ(load_font_memory(amiri.data(), static_cast<uint32_t>(amiri.size()), -1), kFontLoadFailed);
  EXPECT_EQ(load_font_memory(nullptr, 100, -1), kFontLoadFailed);
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0, 1);
    const Bytes dejavu = zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path());
    // The bytes are a valid font, so only the failed allocation can cause this refusal.
    EXPECT_EQ(load_font_memory(dejavu.data(), static_cast<uint32_t>(dejavu.size()), -1), kFontLoadFailed);
  }
  EXPECT_EQ(font_count(), 2u);
}

TEST_F(FontListTest, TheListHoldsAtMostTwoHundredFiftySixFaces) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  const std::string mono = zgeo_test::dejavu("DejaVuSansMono.ttf");
  while (font_count() < kMaxFonts) ASSERT_EQ(load_font_file(mono.c_str(), -1), kOk);
  EXPECT_EQ(load_font_file(mono.c_str(), -1), kFontLoadFailed);
  EXPECT_EQ(font_count(), kMaxFonts);
  // Slot 255 is the last of the 256, so this replaces a face and needs no free slot.
  EXPECT_EQ(load_font_file(mono.c_str(), 255), kOk);  // replacing still works
}

TEST_F(FontListTest, TheFontsFolderAddsEveryTtfFileItCanOpen) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  dir.write("Amiri.TTF", zgeo_test::font_bytes(zgeo_fixtures::amiri_path()));
  dir.write("serif.ttf", zgeo_test::font_bytes(zgeo_test::dejavu("DejaVuSerif.ttf")));
  dir.write("broken.ttf", Bytes(300, 1));
  dir.write("mono.otf", zgeo_test::font_bytes(zgeo_test::dejavu("DejaVuSansMono.ttf")));
  dir.write("notes.txt", {'h', 'i'});
  // Amiri.TTF and serif.ttf count, as the extension is matched in either case. broken.ttf does not
  // open, and mono.otf is passed over for its extension although it holds a usable font.
  EXPECT_EQ(load_font_folder(dir.u16().c_str()), 2u);
  ASSERT_EQ(font_count(), 3u);
  EXPECT_EQ(family(0), "DejaVu Sans");
  // The order in which a folder lists its files is not fixed, so either order is accepted.
  const std::string added[] = {family(1), family(2)};
  EXPECT_TRUE((added[0] == "Amiri" && added[1] == "DejaVu Serif") || (added[0] == "DejaVu Serif" && added[1] == "Amiri"));
  EXPECT_EQ(load_font_folder(dir.u16("missing").c_str()), 0u);
  EXPECT_EQ(load_font_folder(nullptr), 0u);
}

TEST_F(FontListTest, ReleaseClosesEveryFaceAndTheRenderState) {
  load_fonts(zgeo_fixtures::dejavu_sans_path(), {zgeo_fixtures::amiri_path()});
  uint32_t font = 0;
  ASSERT_NE(lookup_glyph(&font, 0, 'x'), nullptr);
  release_fonts();
  EXPECT_EQ(font_count(), 0u);
  EXPECT_EQ(text_state().glyphs.size(), 0u);
  EXPECT_FALSE(text_state_ready());
  EXPECT_EQ(raster_set(), nullptr);
  // With no faces left the lookup must return null, not the glyph cached before the release.
  EXPECT_EQ(lookup_glyph(&font, 0, 'x'), nullptr);
  release_fonts();  // twice is harmless
  // And the list comes back on the next start-up.
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  EXPECT_EQ(font_count(), 1u);
}

}  // namespace
