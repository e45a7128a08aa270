// Running the command-line tools in a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace quor::test {

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quor-tools-test-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs a shell command line in the folder with quorenc's path for "%q", quorpan's for "%p"
  // and quormix's for "%m"; standard error goes to Errors().
  int Run(std::string command) {
    for (auto [mark, program] :
         {std::pair{"%q", QUORENC_PATH}, std::pair{"%p", QUORPAN_PATH}, std::pair{"%m", QUORMIX_PATH}})
      for (size_t at; (at = command.find(mark)) != std::string::npos;) command.replace(at, 2, program);
    const int status = std::system(("cd " + dir_.string() + " && (" + command + ") 2>err").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const {
    std::ifstream in(dir_ / "err");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace quor::test
