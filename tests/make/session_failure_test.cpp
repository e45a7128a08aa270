// When things go wrong: a temporary file that cannot be made, a destination in use, a rename that
// fails, a disk that fills up, memory that cannot be had. The existing destination is never lost.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "jov_file.h"
#include "make_fixture.h"

namespace quor::test {
namespace {

class SessionFailure : public MakeTest {
 protected:
  void WriteFile(const std::string& name, const std::string& text) {
    JovFile* f = JovFileCreate(0, Path(name).c_str());
    ASSERT_NE(f, nullptr);
    JovFilePutNB(f, text.data(), uint32_t(text.size()));
    JovFileClose(f);
  }
  std::string Text(const std::string& name) {
    const auto b = ReadBytes(Path(name));
    return {b.begin(), b.end()};
  }
};

TEST_F(SessionFailure, NoTemporaryFileNoSession) {
  const Clip clip = MakeClip(ClipKind::kFlat, 16, 16, 1);
  const std::string missing = "no/such/folder/m.qor";
  const MakeRun run = Make(missing, clip);
  EXPECT_FALSE(run.made);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].rfind("Couldn't create temporary file.\n\nSome possible reasons", 0), 0u);
}

TEST_F(SessionFailure, ADestinationInUseKeepsTheMovieUnderItsTemporaryName) {
  // Held by a program that is writing it and shares it with nobody.
  JovFile* holder = JovFileCreate(0, Path("busy2.qor").c_str());
  ASSERT_NE(holder, nullptr);
  const MakeRun run = Make("busy2.qor", MakeClip(ClipKind::kFlat, 16, 16, 2));
  JovFileClose(holder);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0], "Quor couldn't overwrite, '" + Path("busy2.qor") + "', so the new Quor file is called: '" +
                                 Path("busy2.qor.tmp") + "'.");
  EXPECT_TRUE(DecodeMovie(Path("busy2.qor.tmp"), false).opened);
}

TEST_F(SessionFailure, AnExistingDestinationIsReplacedWhole) {
  WriteFile("m.qor", "old movie");
  const MakeRun run = Make("m.qor", MakeClip(ClipKind::kFlat, 16, 16, 2));
  EXPECT_TRUE(run.messages.empty());
  EXPECT_TRUE(DecodeMovie(Path("m.qor"), false).opened);
  EXPECT_FALSE(std::filesystem::exists(Path("m.qor.tmp")));
}

TEST_F(SessionFailure, ARenameThatFailsIsReported) {
  WriteFile("keep.qor", "old movie");
  static std::vector<std::string> said;
  said.clear();
  auto status = [](int32_t code, QuorMakeSession*, const char* text) -> int32_t {
    if (code == QUOR_MAKE_MESSAGE) said.push_back(text);
    return 0;
  };
  std::vector<uint8_t> picture(16 * 16 * 4, 100);
  QuorMakeSession* s = QuorMake(Path("keep.qor").c_str(), 64, 16, 16, 1, 0, 0, 25, 1, 0, nullptr, 2, status);
  ASSERT_NE(s, nullptr);
  QuorMakePutVideo(s, 1000, 10000, 0, picture.data());
  // The temporary file disappears before the end; the session learns of it at the rename.
  std::filesystem::remove(Path("keep.qor.tmp"));
  QuorMakeClose(s, 0);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Quor couldn't rename the temporary file.");
  EXPECT_EQ(Text("keep.qor"), "old movie");
}

TEST_F(SessionFailure, AFullDiskFailsTheSessionAndKeepsTheOldMovie) {
  WriteFile("full.qor", "old movie");
  const Clip clip = MakeClip(ClipKind::kNoise, 64, 64, 20);
  // In a child process whose files may not grow past 20000 bytes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const MakeRun run = Make("full.qor", clip);
    const bool told = run.messages.size() == 1 && run.messages[0].rfind("Couldn't write the temporary file.", 0) == 0;
    _exit(run.made && told ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Text("full.qor"), "old movie");
  EXPECT_FALSE(std::filesystem::exists(Path("full.qor.tmp")));
}

// Hooks that refuse every block above a size: the session's one block cannot be had.
void* QUOR_CALL Refusing(uint32_t bytes) { return bytes > 100000 ? reinterpret_cast<void*>(~uintptr_t(0)) : nullptr; }

TEST_F(SessionFailure, NoMemoryForTheSession) {
  JovSetMemory(Refusing, nullptr);
  const MakeRun run = Make("mem.qor", MakeClip(ClipKind::kFlat, 640, 480, 1));
  JovSetMemory(nullptr, nullptr);
  EXPECT_FALSE(run.made);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0], "Out of memory!");
  EXPECT_FALSE(std::filesystem::exists(Path("mem.qor.tmp")));
}

}  // namespace
}  // namespace quor::test
