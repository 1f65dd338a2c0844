/*
 * Runs WriteWholeFile against real files and checks both outcomes: on success the target holds
 * exactly the new bytes under its old permissions, and on failure the error names the cause and
 * existing content survives. The fixture gives a test a temporary folder and, where mounting is
 * permitted, a tiny disk that is already full. Listing a folder's names afterwards shows whether a
 * temporary stayed behind.
 */
#include "platform/files/whole_file.h"

#include "platform/sdk/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
 protected:
  void TearDown() override {
    // TearDown also runs after a failed ASSERT or a skip, and MNT_DETACH detaches the disk even if
    // something still holds it open.
    if (mounted_) umount2((dir_ / "disk").c_str(), MNT_DETACH);
  }
  // A 64 KiB RAM disk at dir/disk, already full; false without the right to mount.
  bool FullDisk() {
    fs::create_directories(dir_ / "disk");
    if (mount("tmpfs", (dir_ / "disk").c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    mounted_ = true;
    // The picture goes in first, while there is room. With 4 KiB pages it takes one of the disk's
    // 16, so the filler cannot fit whole; Write ignores that failure, and the disk ends up full.
    Write(dir_ / "disk" / "picture.png", "the picture from before");
    Write(dir_ / "disk" / "filler", std::string(64 * 1024, 'f'));
    return true;
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name in the folder, to see that no temporary is left.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  engine::TempFolder folder_;
  // Initialised from folder_, so it must stay declared after it.
  const fs::path dir_ = folder_.path();
  bool mounted_ = false;
};

// Larger than the whole 64 KiB disk, so it could not fit there even without the filler.
const std::vector<unsigned char> kPicture(200 * 1024, 0x5a);

TEST_F(WholeFile, ReplacesTheTargetWholeKeepingItsPermissions) {
  fs::path target = dir_ / "shot.png";
  Write(target, "older and shorter");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(WriteWholeFile(target, kPicture, error)) << error;
  EXPECT_EQ(Read(target), std::string(kPicture.begin(), kPicture.end()));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"shot.png"});
}

TEST_F(WholeFile, AFailedWriteSaysWhyAndLeavesWhatWasThere) {
  std::string error;
  // A device that is always full: written in place, and every write is checked.
  EXPECT_FALSE(WriteWholeFile("/dev/full", kPicture, error));
  EXPECT_NE(error.find("No space left"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(WriteWholeFile(dir_ / "no such folder" / "shot.png", kPicture, error));
  // With the parent folder missing, the step that fails is creating the temporary, and the message
  // has to say so.
  EXPECT_NE(error.find("temporary"), std::string::npos) << error;

  // The skip returns from the test here, after the two checks above have already run.
  if (!FullDisk()) GTEST_SKIP() << "cannot mount a small disk here (needs root)";
  error.clear();
  fs::path target = dir_ / "disk" / "picture.png";
  EXPECT_FALSE(WriteWholeFile(target, kPicture, error));
  EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  EXPECT_EQ(Read(target), "the picture from before") << "never truncated in place";
  EXPECT_EQ(Names(dir_ / "disk"), (std::vector<std::string>{"filler", "picture.png"}));
}

}  // namespace
}  // namespace engine
