// The image-tile host setting: a pattern with one three-digit hexadecimal
// field, by default made from the map server's host.
#include <gtest/gtest.h>

#include <string>

#include "mapdata/store/GMapDataManager.h"

namespace {

TEST(ImageTileHost, DefaultReplacesTheMapServersFirstLabel) {
  struct Case {
    const char* map_server;
    const char* tiles;
  } cases[] = {{"maps.example.com", "t%03x.example.com"},
               {"localhost:8080", "t%03x.localhost:8080"},
               {"a.b.localhost:81", "t%03x.b.localhost:81"}};
  for (const Case& c : cases) {
    zcore::GMapDataManager manager;
    // The first label makes way for the field, so maps.example.com gives t%03x.example.com. A host
    // without a dot, such as localhost:8080, has no label to give up and is kept whole behind the
    // field.
    manager.set_map_server_host(c.map_server);
    EXPECT_EQ(manager.image_tile_host(), c.tiles) << c.map_server;
  }
}

TEST(ImageTileHost, PatternsNeedOneThreeDigitHexField) {
  // Exactly one %03x or %03X is wanted. A doubled %% passes as a plain percent sign, while a
  // second field, another width or conversion, and a lone % at the end are refused.
  struct Case {
    const char* pattern;
    bool taken;
  } cases[] = {{"t%03x.localhost:8080", true},
               {"img%03X.example.com", true},
               {"t%03x.example.com/100%%", true},
               {"tiles.example.com", false},
               {"t%03x.t%03x.example.com", false},
               {"t%x.example.com", false},
               {"t%04x.example.com", false},
               {"t%03d.example.com", false},
               {"t%s%03x.example.com", false},
               {"t%03x.example.com%", false}};
  for (const Case& c : cases) {
    zcore::GMapDataManager manager;
    manager.set_map_server_host("map.example.org");
    // A known pattern is set first, to show that a refused one leaves the earlier value in place.
    ASSERT_TRUE(manager.set_image_tile_host("k%03x.kept.org"));
    EXPECT_EQ(manager.set_image_tile_host(c.pattern), c.taken) << c.pattern;
    EXPECT_EQ(manager.image_tile_host(), c.taken ? c.pattern : "k%03x.kept.org") << c.pattern;
  }
  zcore::GMapDataManager manager;
  manager.set_map_server_host("map.example.org");
  // Without a pattern of its own set here, the return to the default in the next step would not
  // show.
  ASSERT_TRUE(manager.set_image_tile_host("k%03x.kept.org"));
  EXPECT_TRUE(manager.set_image_tile_host(""));
  EXPECT_EQ(manager.image_tile_host(), "t%03x.example.org") << "empty: the default again";
  EXPECT_TRUE(manager.set_image_tile_host(nullptr));
}

}  // namespace
