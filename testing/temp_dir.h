// A fresh directory under /tmp for one test, removed with everything in it.
//
//   TempDir dir;
//   dir.write("pz.ini", "[shaixuan]\r\nje1=10\r\n");
//   EXPECT_EQ(dir.read("pz.ini"), "...");
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qtf {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/qtf_app_test_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }
  // The file's bytes; empty when it is missing.
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

}  // namespace qtf
