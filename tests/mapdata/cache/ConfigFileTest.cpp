/*
 * Checks how five version values and a cache byte total travel between process-wide state and
 * "config.cfg" in a temporary root folder. Each test starts from cleared state, sets up the file
 * or the process values, calls load or save, and then compares what is in memory or on disk.
 * Loading writes straight into the process record, so tests that need proof of a read first put
 * other values there. Expected file bytes come from the fixture writer, which keeps the layout
 * independent of the code under test.
 */
#include "mapdata/cache/ConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/core/ProcessState.h"
#include "fixtures/ConfigFileWriter.h"
#include "mapdata/online/GMapDataVersion.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::VersionValues;

namespace {

class ConfigFileTest : public ::testing::Test {
 protected:
  // The version record and the total outlive a test, so they are cleared before it and again after
  // it.
  void SetUp() override { reset_process_state(); }
  void TearDown() override { reset_process_state(); }

  GString root() const { return GString(dir.u16().c_str()); }

  zgeo_test::TempDir dir;
};

VersionValues current() {
  const GMapDataVersion& v = process_data_version();
  return {v.values[0], v.values[1], v.values[2], v.values[3], v.values[4]};
}

}  // namespace

TEST_F(ConfigFileTest, ProcessRecordStartsUnknown) {
  EXPECT_FALSE(process_data_version().is_known());
  EXPECT_EQ(current(), (VersionValues{255, 255, 255, 255, 0}));
  EXPECT_EQ(process_cache_total(), 0u);
  process_data_version().values[0] = 3;
  set_process_cache_total(99);
  reset_process_state();
  EXPECT_EQ(current(), (VersionValues{255, 255, 255, 255, 0}));
  EXPECT_EQ(process_cache_total(), 0u);
}

TEST_F(ConfigFileTest, ReadsBothFormsAndShortFiles) {
  const VersionValues stored = {3, 1, 9, 4, 5};
  // The current form is a 20-byte record, a 4-byte marker and an 8-byte total, 32 bytes in all;
  // the cuts below at 10, 20, 24 and 31 bytes end inside or just after each part. The total needs
  // more than 32 bits, so losing its upper half would show.
  const Bytes current_form = zgeo_fixtures::config_file(stored, 0x123456789ull);
  const struct {
    const char* name;
    std::optional<Bytes> file;  // none: no file
    VersionValues values;
    uint64_t total;
    bool complete;
  } cases[] = {
      {"no file", std::nullopt, {255, 255, 7, 7, 7}, 0, false},
      {"empty file", Bytes{}, {255, 255, 7, 7, 7}, 0, false},
      {"cut record", Bytes(current_form.begin(), current_form.begin() + 10), {255, 255, 7, 7, 7}, 0, false},
      {"record only", Bytes(current_form.begin(), current_form.begin() + 20), stored, 0, false},
      {"older form, total 1000", zgeo_fixtures::config_file_old_form(stored, 1000), stored, 1000, true},
      {"marker without total", Bytes(current_form.begin(), current_form.begin() + 24), stored, 0, false},
      {"cut 64-bit total", Bytes(current_form.begin(), current_form.end() - 1), stored, 0, false},
      {"current form", current_form, stored, 0x123456789ull, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Values 2 to 4 of an earlier record stay when the file gives none.
    process_data_version() = GMapDataVersion{{1, 1, 7, 7, 7}};
    set_process_cache_total(555);
    // Nothing deletes the file between cases, so the case without a file has to stay first.
    if (c.file) dir.write("config.cfg", *c.file);
    // A status other than kOk does not mean nothing was loaded: 20 bytes already give all five
    // values, with the total set to 0.
    const Status s = load_config_file(root());
    EXPECT_EQ(s == kOk, c.complete) << s;
    EXPECT_EQ(current(), c.values);
    EXPECT_EQ(process_cache_total(), c.total);
  }
}

TEST_F(ConfigFileTest, SaveWritesTheCurrentFormAndReadsBack) {
  process_data_version() = GMapDataVersion{{3, 1, 9, 0, 0}};
  // Cut to 32 bits this total would read back as 1000.
  set_process_cache_total(0x100000000ull + 1000);
  ASSERT_EQ(save_config_file(root()), kOk);
  EXPECT_EQ(dir.read("config.cfg"), zgeo_fixtures::config_file({3, 1, 9, 0, 0}, 0x100000000ull + 1000));

  // Clearing the state here makes the values checked below come from the file, not from the
  // assignments above.
  reset_process_state();
  ASSERT_EQ(load_config_file(root()), kOk);
  EXPECT_EQ(current(), (VersionValues{3, 1, 9, 0, 0}));
  EXPECT_EQ(process_cache_total(), 0x100000000ull + 1000);

  // An older file is replaced by the current form.
  dir.write("config.cfg", zgeo_fixtures::config_file_old_form({1, 2, 3, 4, 5}, 77));
  ASSERT_EQ(load_config_file(root()), kOk);
  ASSERT_EQ(save_config_file(root()), kOk);
  EXPECT_EQ(dir.read("config.cfg"), zgeo_fixtures::config_file({1, 2, 3, 4, 5}, 77));
}

TEST_F(ConfigFileTest, SaveReplacesTheFileWhole) {
  // A temporary file left by a process killed while saving is overwritten.
  dir.write("config.cfg", zgeo_fixtures::config_file({1, 1, 1, 1, 1}, 5));
  dir.write("config.cfg.tmp", Bytes(7, 0xEE));
  process_data_version() = GMapDataVersion{{3, 1, 9, 0, 0}};
  set_process_cache_total(4242);
  ASSERT_EQ(save_config_file(root()), kOk);
  EXPECT_EQ(dir.read("config.cfg"), zgeo_fixtures::config_file({3, 1, 9, 0, 0}, 4242));
  EXPECT_FALSE(std::filesystem::exists(dir.path("config.cfg.tmp")));
}

TEST_F(ConfigFileTest, SaveIntoAMissingFolderFails) {
  // Saving does not create the root folder.
  EXPECT_EQ(save_config_file(GString(dir.u16("missing").c_str())), kOpenFailed);
}
