// Where the data directory is when no --data-dir is given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/prefs/DataDirectory.h"
#include "tests/engine/prefs/TempDir.h"

namespace fl {
namespace {

// Sets or unsets an environment variable for one scope.
class EnvVar {
 public:
  // Keeps a copy of the old value before changing it, since setenv may invalidate what getenv
  // returned. A null value means unset.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // An optional tells a variable that was unset from one that was set, so the former is unset
  // again.
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectoryTest, DefaultFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/home/ann", "/xdg/data/flagline"},
      {nullptr, "/home/ann", "/home/ann/.local/share/flagline"},
      {"", "/home/ann", "/home/ann/.local/share/flagline"},
      {"relative/dir", "/home/ann", "/home/ann/.local/share/flagline"},  // relative XDG values are ignored
  };
  for (const Case& c : cases) {
    // Both guards end with the loop body, so each row starts from the surrounding environment.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DataDirectory::Default(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(DataDirectoryTest, SetOverridesTheDefaultUntilCleared) {
  EnvVar xdg("XDG_DATA_HOME", "/xdg/data");
  DataDirectory::Set("/chosen/dir");
  EXPECT_EQ(DataDirectory::Get(), "/chosen/dir");
  EXPECT_EQ(DataDirectory::PathOf("prefs.db"), "/chosen/dir/prefs.db");
  // The override is process-wide and would otherwise carry over into later tests.
  DataDirectory::Set("");
  EXPECT_EQ(DataDirectory::Get(), "/xdg/data/flagline");
}

TEST(DataDirectoryTest, EnsureCreatesMissingDirectories) {
  test::TempDir tmp;
  // None of the three levels is there yet, so Ensure has to create the parents as well as the last
  // one.
  DataDirectory::Set(tmp / "a/b/c");
  std::string error;
  EXPECT_TRUE(DataDirectory::Ensure(&error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp / "a/b/c")) << "the write probe must be cleaned up";
  DataDirectory::Set("");
}

}  // namespace
}  // namespace fl
