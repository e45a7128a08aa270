// Writing a file whole: the destination is replaced by a new file in one step, and a failed
// write leaves the destination as it was and nothing else behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quor_art.h"

namespace {

namespace fs = std::filesystem;

class WriteWholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quorart-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
  }
  static std::vector<uint8_t> Read(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Read(in);
  }
  static void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

TEST_F(WriteWholeFile, ReplacesTheDestinationByANewFile) {
  const fs::path dest = dir_ / "movie.qor";
  const std::vector<uint8_t> old = Bytes(10000, 1), fresh = Bytes(300, 9);
  Write(dest, old);
  // A reader that opened the old file keeps reading all of it: the new bytes go to a new file
  // that takes the name, the old one is never cut short or overwritten.
  std::ifstream reader(dest, std::ios::binary);
  std::string error;
  ASSERT_TRUE(quor::art::WriteWholeFile(dest.string(), fresh, &error)) << error;
  EXPECT_EQ(Read(dest), fresh);
  EXPECT_EQ(Read(reader), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"movie.qor"});
  // With the permissions of any file this user makes.
  Write(dir_ / "plain", old);
  EXPECT_EQ(fs::status(dest).permissions(), fs::status(dir_ / "plain").permissions());
}

TEST_F(WriteWholeFile, AFailedWriteLeavesTheDestinationAsItWas) {
  const std::vector<uint8_t> old = Bytes(5000, 3);
  const struct {
    const char* name;
    bool existing;
    const char* reason;
  } kCases[] = {
      {"new.qor", false, "cannot write"},       // the file grows past the size limit
      {"old.qor", true, "cannot write"},        // likewise, over an existing file
      {"missing/x.qor", false, "cannot create"},  // no such folder
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dest = dir_ / c.name;
    if (c.existing) Write(dest, old);
    // In a child process, so that its file-size limit (a write fails once a file would pass
    // 4096 bytes) stays there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
      std::string error;
      if (quor::art::WriteWholeFile(dest.string(), Bytes(100000, 5), &error)) _exit(1);
      _exit(error.find(c.reason) != std::string::npos && error.find(dest.filename().string()) != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it succeeded, 2: its error text does not say what failed";
    EXPECT_EQ(fs::exists(dest), c.existing);
    if (c.existing) {
      EXPECT_EQ(Read(dest), old);
    }
    EXPECT_EQ(Names(), c.existing ? std::vector<std::string>{"old.qor"} : std::vector<std::string>{});
    fs::remove(dest);
  }
}

}  // namespace
