// Every read of content goes through the content's FileSource: a folder on the desktop and in the
// page's packed files, a package on a phone.
#include "platform/files/file_source.h"

#include "autoplay/autoplay_command.h"
#include "data/fresh_save.h"
#include "game/game_session.h"
#include "platform/audio/audio_clip.h"
#include "platform/resources/resources.h"
#include "services/ui_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FolderSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("brick_source_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Sound" / "Deep");
    Write("main.scene.json", "{}");
    Write("Sound/Deep/zero.bin", std::string("a\0b\xff", 4));
    fs::create_directories(root_ / "Empty.json");  // a folder named like a file
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& bytes) {
    std::ofstream(root_ / file, std::ios::binary) << bytes;
  }
  fs::path root_;
};

TEST_F(FolderSourceTest, ReadsWholeFilesAndNothingElse) {
  FolderSource source(root_);
  struct Case {
    const char* file;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"main.scene.json", "{}"},
      {"Sound/Deep/zero.bin", std::string("a\0b\xff", 4)},  // bytes, not text
      {"missing.json", std::nullopt},
      {"Empty.json", std::nullopt},  // a folder is no file
      {"Sound", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(source.Read(c.file), c.bytes) << c.file;
    EXPECT_EQ(source.Exists(c.file), c.bytes.has_value()) << c.file;
  }
  EXPECT_EQ(source.List(), (std::vector<std::string>{"Sound/Deep/zero.bin", "main.scene.json"}));
  EXPECT_EQ(source.Where(), root_.string());
}

// The shipped content held in memory, as a package would hold it, with every read noted. It
// names no folder, so a read that went around it to the file system would find nothing.
class PackedContent : public FileSource {
 public:
  explicit PackedContent(const fs::path& folder) {
    FolderSource shipped(folder);
    for (const std::string& file : shipped.List()) files_[file] = *shipped.Read(file);
  }
  std::optional<std::string> Read(std::string_view file) const override {
    read_.insert(std::string(file));
    auto it = files_.find(std::string(file));
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool Exists(std::string_view file) const override { return files_.count(std::string(file)) != 0; }
  std::vector<std::string> List() const override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_) names.push_back(name);
    return names;
  }
  std::string Where() const override { return "packed content"; }
  const std::set<std::string>& read() const { return read_; }

 private:
  std::map<std::string, std::string> files_;
  mutable std::set<std::string> read_;
};

class PackedGame : public brick::FreshSave {
 protected:
  void TearDown() override {
    bound_.reset();
    session_.reset();
    brick::UIMgr::ResetInstance();
    brick::FreshSave::TearDown();
  }
  std::unique_ptr<brick::GameSession> session_;
  std::optional<ContextBinding> bound_;
};

TEST_F(PackedGame, PlaysALevelFromContentThatIsNoFolder) {
  auto packed = std::make_shared<PackedContent>(BRICK_ASSETS_DIR);
  brick::GameSession::Settings settings;
  settings.content = packed;
  session_ = brick::GameSession::Start(settings);
  ASSERT_TRUE(session_) << "the main scene did not load from the packed content";
  bound_.emplace(session_->context());
  ASSERT_EQ(Resources::root(), "packed content");
  brick::autoplay::AutoplayOptions options;
  options.levels = 1;
  std::ostringstream out, err;
  EXPECT_EQ(brick::autoplay::RunAutoplay(*session_, options, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("won"), std::string::npos) << out.str();
  // Templates, levels and sounds all came through the source.
  const std::set<std::string>& read = packed->read();
  EXPECT_TRUE(read.count("main.scene.json"));
  EXPECT_TRUE(read.count("Level/0.json"));
  EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const std::string& f) {
    return f.starts_with("Sound/");
  })) << "no sound was read through the content";
}

}  // namespace
}  // namespace engine
