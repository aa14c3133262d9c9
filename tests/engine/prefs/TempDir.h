/*
 * Gives a test a private directory and whole-file byte access: the constructor creates it and
 * records its path, operator/ names entries inside, and the destructor deletes the tree.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fl::test {

struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/flagline-prefs-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    // With ec a failed removal is not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace fl::test
