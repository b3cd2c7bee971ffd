#pragma once
// What the download tests of the image-tile and elevation layers share: the
// loopback server, the render globals, a manager over an empty dataset that
// online asks the loopback server as map server ("map.localhost") and as
// elevation host ("dem.localhost"), and the disk-cache files of the tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "mapdata/ManagerFixture.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/gfx/RenderGlobals.h"
#include "support/LoopbackHttpServer.h"

namespace zgeo_test {

class LoopbackDownloadTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(zcore::init_render_globals(), 0u);
    ASSERT_TRUE(server.ok());
  }
  void TearDown() override {
    server.set_responder(nullptr);
    zcore::release_render_globals();
    ManagerTest::TearDown();
  }

  // "<name>.localhost:<port>": a host name that reaches the loopback server.
  std::string loopback_host(const std::string& name) const {
    return name + ".localhost:" + std::to_string(server.port());
  }

  // Starts the manager over an empty dataset, online on the loopback hosts
  // or offline.
  zcore::Status start(zcore::GMapDataManager& manager, bool online) {
    if (online) {
      manager.set_map_server_host(loopback_host("map").c_str());
      manager.set_elevation_host(loopback_host("dem").c_str());
      manager.set_map_server_timeout_ms(5000);
    }
    return init(manager, header_body({}), QNodeTree());
  }

  // The disk-cache file of a downloaded tile and sub-tile (0: none) of a
  // kind ('s' image, 'd' elevation).
  std::string cached_tile_file(uint32_t tile, uint32_t sub, char kind) const {
    char name[64];
    if (sub)
      std::snprintf(name, sizeof name, "%x/%x/%x_%x_%c.cdt", tile & 15, (tile >> 4) & 15, tile, sub, kind);
    else
      std::snprintf(name, sizeof name, "%x/%x/%x_%c.cdt", tile & 15, (tile >> 4) & 15, tile, kind);
    return files.root() + "/" + name;
  }

  LoopbackHttpServer server;
};

}  // namespace zgeo_test
