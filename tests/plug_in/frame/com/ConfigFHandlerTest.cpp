/*
 * Reads and writes values through ConfigFHandler against a ZMAP.INI that SetUp places in the
 * Windows folder of a temporary root, so no real configuration is touched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/ConfigFHandler.h"
#include "support/TempDir.h"
#include "zwin/Root.h"

namespace {

using zplugin::ConfigFHandler;

class ConfigFHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zwin_set_root(m_root.path().c_str());
    std::filesystem::create_directories(m_root.path("C/Windows"));
    std::ofstream(m_root.path("C/Windows/ZMAP.INI"))
        << "[SETTINGS]\ncacheSize=64\nlong=" << std::string(300, 'v') << "\n";
  }
  // This runs before m_root is destroyed, so the root never points to a deleted folder.
  void TearDown() override { zwin_set_root(nullptr); }
  zgeo_test::TempDir m_root;
};

TEST_F(ConfigFHandlerTest, ReadsAndWritesTheIniFile) {
  auto config = std::make_unique<ConfigFHandler>();
  EXPECT_EQ(config->getINIValue("cacheSize", "SETTINGS", "C:\\Windows\\ZMAP.INI"), "64");
  // A bare file name is looked up in the Windows folder; an absent key or section gives an empty
  // text.
  EXPECT_EQ(config->getINIValue("online", "SETTINGS", "ZMAP.INI"), "");
  EXPECT_EQ(config->getINIValue("cacheSize", "OTHER", "ZMAP.INI"), "");
  // The stored value has 300 characters, and the read cuts it to 254.
  EXPECT_EQ(config->getINIValue("long", "SETTINGS", "ZMAP.INI"), std::string(254, 'v'));
  EXPECT_NE(config->setINIValue("0", "online", "SETTINGS", "ZMAP.INI"), 0);
  EXPECT_EQ(config->getINIValue("online", "SETTINGS", "C:\\Windows\\ZMAP.INI"), "0");
  EXPECT_EQ(config->setINIValue("1", "k", "S", "Q:\\missing\\folder\\x.ini"), 0);
  EXPECT_EQ(sizeof(ConfigFHandler), 1u);
}

}  // namespace
