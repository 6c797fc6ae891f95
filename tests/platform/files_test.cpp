// Files and folders on real files in a scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "support/Scratch.h"

namespace {

namespace fs = std::filesystem;

// The tests count on folders "home" and "tmp" already being in the scratch root: they write into
// them or expect them to exist without creating them.
class FilesTest : public ::testing::Test {
 protected:
  // Returns the full path so that a call can stand inside another one. The stream creates no
  // folders, so the parent must exist, and it cuts an existing file to the new content. Binary
  // mode keeps the bytes as given.
  std::string Write(const std::string& aName, const std::string& aContent) {
    const std::string path = FScratch.Path(aName);
    std::ofstream(path, std::ios::binary) << aContent;
    return path;
  }
  TestSupport::TScratch FScratch;
};

TEST_F(FilesTest, ExistsAndSizeTellFilesFromFoldersAndMissingOnes) {
  const std::string file = Write("f.txt", "12345");
  const std::string link = FScratch.Path("link");
  fs::create_symlink(file, link);
  const std::string folder = FScratch.Path("home");
  const std::string missing = FScratch.Path("missing");

  EXPECT_TRUE(Platform::FileExists(file));
  // A link to a file counts as a file, because the target decides.
  EXPECT_TRUE(Platform::FileExists(link));
  EXPECT_FALSE(Platform::FileExists(folder));
  EXPECT_FALSE(Platform::FileExists(missing));
  EXPECT_FALSE(Platform::FileExists(""));
  EXPECT_TRUE(Platform::DirectoryExists(folder));
  EXPECT_FALSE(Platform::DirectoryExists(file));
  EXPECT_FALSE(Platform::DirectoryExists(missing));
  EXPECT_EQ(Platform::FileSize(file), 5);
  EXPECT_EQ(Platform::FileSize(Write("empty", "")), 0);
  // A missing file and a folder both give -1, which keeps them apart from an empty file's 0.
  EXPECT_EQ(Platform::FileSize(missing), -1);
  EXPECT_EQ(Platform::FileSize(folder), -1);
}

TEST_F(FilesTest, FileAgeIsTheModificationTimeTruncatedTo32Bits) {
  const std::string file = Write("f.txt", "x");
  auto setTime = [&](time_t aSeconds) {
    // The first entry is the access time and the second the modification time; only the second
    // matters to FileAge.
    const timespec times[2] = {{aSeconds, 0}, {aSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  setTime(1700000000);
  EXPECT_EQ(Platform::FileAge(file), 1700000000);
  setTime(5000000000);  // past 2038: only the low 32 bits are kept
  // 5000000000 - 4294967296 = 705032704, so the expected age is a positive number that looks like
  // an earlier date.
  EXPECT_EQ(Platform::FileAge(file), static_cast<int32_t>(static_cast<uint32_t>(5000000000 & 0xFFFFFFFF)));
  EXPECT_EQ(Platform::FileAge(FScratch.Path("missing")), -1);
}

TEST_F(FilesTest, ForceDirectoriesCreatesEveryMissingParent) {
  const std::string deep = FScratch.Path("a/b/c/d");
  EXPECT_TRUE(Platform::ForceDirectories(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(Platform::ForceDirectories(deep + "/"));  // existing, with a trailing slash
  // "a" and "a/b" exist from the call above, so only "e" is new; the doubled slash must not count
  // as a folder with an empty name.
  EXPECT_TRUE(Platform::ForceDirectories(FScratch.Path("a//b/e")));

  Write("plain", "x");
  // A regular file can neither serve as a parent nor pass for the folder itself.
  EXPECT_FALSE(Platform::ForceDirectories(FScratch.Path("plain/sub")));
  EXPECT_FALSE(Platform::ForceDirectories(FScratch.Path("plain")));
  EXPECT_FALSE(Platform::ForceDirectories(""));
}

TEST_F(FilesTest, DeleteRemoveAndRenameReportTheSystemsReason) {
  const std::string file = Write("f.txt", "x");
  EXPECT_TRUE(Platform::RenameFile(file, FScratch.Path("g.txt")));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(Platform::DeleteFile(FScratch.Path("g.txt")));
  EXPECT_FALSE(fs::exists(FScratch.Path("g.txt")));

  // The rename above moved this file away, so both calls that follow fail on a missing source. The
  // reason is read straight after each failure, before another call can replace it.
  EXPECT_FALSE(Platform::DeleteFile(file));
  EXPECT_EQ(Platform::LastErrorText(), "No such file or directory");
  EXPECT_FALSE(Platform::RenameFile(file, FScratch.Path("h.txt")));
  EXPECT_EQ(Platform::LastErrorText(), "No such file or directory");

  Write("home/inside", "x");
  // Removal is not recursive: the folder goes only after the file inside it has been deleted.
  EXPECT_FALSE(Platform::RemoveDirectory(FScratch.Path("home")));
  EXPECT_EQ(Platform::LastErrorText(), "Directory not empty");
  EXPECT_TRUE(Platform::DeleteFile(FScratch.Path("home/inside")));
  EXPECT_TRUE(Platform::RemoveDirectory(FScratch.Path("home")));
}

TEST_F(FilesTest, ReadFileReturnsTheExactBytes) {
  std::string content(200000, '\0');
  // 7 is odd, so i * 7 modulo 256 runs through all 256 byte values, zero bytes and line ends among
  // them; i = 37 gives 259, stored as 3. A read that stopped at a zero byte or translated line
  // ends would show here.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  EXPECT_EQ(Platform::ReadFile(Write("bin", content)), content);
  // An empty file is a successful read of nothing, unlike the missing file below, which gives no
  // value at all.
  EXPECT_EQ(Platform::ReadFile(Write("empty", "")), std::string());
  EXPECT_EQ(Platform::ReadFile(FScratch.Path("missing")), std::nullopt);
}

TEST_F(FilesTest, ReadFileWithALimitRefusesLargerFilesUnread) {
  // Sparse files: their size costs no disk and no memory unless read.
  auto sparse = [&](const std::string& aName, off_t aSize) {
    const std::string path = FScratch.Path(aName);
    // The cases reuse one name, so O_TRUNC drops the previous size before ftruncate sets the new
    // one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, aSize), 0);
    close(fd);
    return path;
  };
  // The limit is inclusive: 256 bytes pass a limit of 256 and 257 do not. The 5 GiB case needs a
  // 64-bit comparison: 5368709120 cut to 32 bits is 1073741824, which would pass below UINT32_MAX.
  struct TCase {
    off_t Size;
    uint64_t Limit;
    bool Read;
  } cases[] = {
      {0, 0, true}, {256, 256, true}, {257, 256, false}, {off_t{2} << 30, 1u << 20, false}, {off_t{5} << 30, UINT32_MAX, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Size) + " bytes, limit " + std::to_string(c.Limit));
    const std::string path = sparse("sparse", c.Size);
    const std::optional<std::string> content = Platform::ReadFile(path, c.Limit);
    EXPECT_EQ(content.has_value(), c.Read);
    // A missing value alone does not tell why a read failed; this flag must be set for a refusal
    // by size and clear after a successful read.
    EXPECT_EQ(Platform::LastErrorIsTooLarge(), !c.Read);
    if (content) {
      EXPECT_EQ(content->size(), static_cast<size_t>(c.Size));
    }
    EXPECT_EQ(Platform::FileSize(path), c.Size);  // left as it is
  }
  // Without a limit of its own a read stops at the general one.
  EXPECT_EQ(Platform::ReadFile(sparse("sparse", Platform::CMaxReadSize + 1)), std::nullopt);
  EXPECT_TRUE(Platform::LastErrorIsTooLarge());
  // Endless input that reports no size stops at the limit.
  EXPECT_EQ(Platform::ReadFile("/dev/zero", 1u << 20), std::nullopt);
  // The device's reported size cannot reveal that it is too large, so the limit has to hold while
  // bytes are being read, not just in a check beforehand.
  EXPECT_TRUE(Platform::LastErrorIsTooLarge());
  EXPECT_EQ(Platform::ReadFile(FScratch.Path("missing"), 10), std::nullopt);
  EXPECT_FALSE(Platform::LastErrorIsTooLarge());
}

// What the replace hook does in the test below: another writer's save.
std::string GOtherWriterContent;
// Writes beside the target and renames over it, so the path then names a different file, as after
// a real save. Clearing the content makes it act once per case; with empty content it does
// nothing.
void OtherWriterSaves(const std::string& aPath) {
  if (GOtherWriterContent.empty()) return;
  std::ofstream(aPath + ".other", std::ios::binary) << GOtherWriterContent;
  fs::rename(aPath + ".other", aPath);
  GOtherWriterContent.clear();
}

TEST_F(FilesTest, ReplaceIfUnchangedNeverWritesOverAFileItDidNotRead) {
  // The hook is global state that outlives this test's fixture, so it is taken out again at the
  // end; other tests replace files too.
  Platform::SetReplaceHookForTests(&OtherWriterSaves);
  struct TCase {
    const char* Name;
    bool ExistsBefore;
    const char* OtherWriter;  // what another writer saves during the replace; "" nothing
    Platform::TReplaceResult Result;
    const char* After;
  } cases[] = {
      {"unchanged", true, "", Platform::TReplaceResult::Replaced, "mine"},
      {"replaced meanwhile", true, "theirs", Platform::TReplaceResult::Changed, "theirs"},
      {"still missing", false, "", Platform::TReplaceResult::Replaced, "mine"},
      {"created meanwhile", false, "theirs", Platform::TReplaceResult::Changed, "theirs"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = FScratch.Path(std::string("cas/") + c.Name);
    fs::create_directories(FScratch.Path("cas"));
    // Left at its default for the cases without a file, where it stands for "there was none": the
    // replace then succeeds only if the path is still missing.
    Platform::TFileStamp read;
    if (c.ExistsBefore) {
      Write(std::string("cas/") + c.Name, "old");
      ASSERT_EQ(Platform::ReadFile(path, 100, &read), "old");
      EXPECT_TRUE(read.Exists);
      EXPECT_EQ(read, Platform::GetFileStamp(path));
    }
    // Set after the stamp was taken, so the other save falls between this writer's read and its
    // replace.
    GOtherWriterContent = c.OtherWriter;
    std::string error;
    EXPECT_EQ(Platform::ReplaceFileIfUnchanged(path, "mine", read, &error), c.Result) << error;
    EXPECT_EQ(Platform::ReadFile(path), c.After);
  }
  // No temporary of a refused replace stays.
  EXPECT_EQ(Platform::ListFiles(FScratch.Path("cas")).size(), std::size(cases));
  // A rewrite gives a new stamp.
  const Platform::TFileStamp before = Platform::GetFileStamp(FScratch.Path("cas/unchanged"));
  // The content is again "mine", so the stamp must differ even when the bytes do not. The hook is
  // still installed but has no content left to write.
  ASSERT_TRUE(Platform::ReplaceFileAtomically(FScratch.Path("cas/unchanged"), "mine"));
  EXPECT_NE(Platform::GetFileStamp(FScratch.Path("cas/unchanged")), before);
  EXPECT_FALSE(Platform::GetFileStamp(FScratch.Path("cas")).Exists);  // a folder is no file
  Platform::SetReplaceHookForTests(nullptr);
}

// A byte that is not part of valid UTF-8 becomes the code unit 0xDC00 plus the byte, so 0xFD turns
// into U+DCFD and can be turned back. The bytes ED B3 BD would themselves decode to U+DCFD; if
// accepted as a character, they would come back as the single byte FD, a different name. They are
// therefore escaped one by one.
TEST(FileNamesTest, BytesOfAnEightBitNameSurviveAsText) {
  struct {
    std::string Name;
    std::u16string Text;
  } cases[] = {
      {"plain", u"plain"},
      {"T\xC4\xB1p", u"T\u0131p"},                     // UTF-8 reads as UTF-8
      {"T\xFDp", u"T\xDCFDp"},                          // a Latin-5 byte, kept
      {"\xC4\xB1\xFD\xC4", u"\u0131\xDCFD\xDCC4"},   // mixed, and a cut sequence
      {"\xF0\x9F\x98\x80", u"\U0001F600"},             // a pair's low half is no escape
      {"\xED\xB3\xBD", u"\xDCED\xDCB3\xDCBD"},        // an encoded surrogate is no UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Platform::TextFromFileName(c.Name), c.Text);
    // The way back must give the identical bytes, or a file listed under its text could not be
    // opened again.
    EXPECT_EQ(Platform::FileNameFromText(c.Text), c.Name);
  }
  // A lone surrogate outside the escapes has no name form but U+FFFD, as in ToUtf8.
  EXPECT_EQ(Platform::FileNameFromText(u"\xD800"), "\xEF\xBF\xBD");
}

TEST_F(FilesTest, ListFilesGivesSortedNamesOfRegularFilesOnly) {
  Write("tmp/b.txt", "");
  Write("tmp/a.txt", "");
  Write("tmp/C.txt", "");
  fs::create_directory(FScratch.Path("tmp/folder"));
  fs::create_symlink(FScratch.Path("tmp/a.txt"), FScratch.Path("tmp/link"));
  fs::create_symlink(FScratch.Path("tmp/folder"), FScratch.Path("tmp/folderlink"));
  // The order is by byte value, so "C" (0x43) comes before "a" (0x61). Links are judged by their
  // target: the one to a file is listed, the one to a folder is not.
  const std::vector<std::string> expected = {"C.txt", "a.txt", "b.txt", "link"};
  EXPECT_EQ(Platform::ListFiles(FScratch.Path("tmp")), expected);
  EXPECT_EQ(Platform::ListFiles(FScratch.Path("tmp/")), expected);
  // A missing folder gives the same empty list as a folder without files.
  EXPECT_TRUE(Platform::ListFiles(FScratch.Path("missing")).empty());
}

TEST_F(FilesTest, ReplaceFileAtomicallyWritesNewAndReplacesOldFilesLeavingNoTemporary) {
  const std::string path = FScratch.Path("tmp/data.txt");
  // Filled beforehand to show that a successful save does not touch the caller's error text.
  std::string error = "untouched";
  ASSERT_TRUE(Platform::ReplaceFileAtomically(path, "first", &error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(Platform::ReadFile(path), "first");

  chmod(path.c_str(), 0640);
  // The length is given because the literal holds a zero byte; without it the string would end
  // after "sec".
  ASSERT_TRUE(Platform::ReplaceFileAtomically(path, std::string("sec\0nd", 6)));
  EXPECT_EQ(Platform::ReadFile(path), std::string("sec\0nd", 6));
  struct stat info {};
  stat(path.c_str(), &info);
  // The new content arrives as a new file renamed into place, so the old mode has to be carried
  // over to it.
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the replaced file's permissions are kept";
  ASSERT_TRUE(Platform::ReplaceFileAtomically(path, ""));
  EXPECT_EQ(Platform::FileSize(path), 0);
  EXPECT_EQ(Platform::ListFiles(FScratch.Path("tmp")), std::vector<std::string>{"data.txt"});
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileWholeAndRemovesTheTemporary) {
  const std::string path = Write("tmp/data.txt", "old content");
  // Limit file sizes so the write fails half-way, like a full disk.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges. Of the 29
  // bytes to write, at most 4 fit. With SIGXFSZ ignored, the write then fails with an error
  // instead of the signal ending the process.
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool ok = Platform::ReplaceFileAtomically(path, "new content that does not fit", &error);
  // Restored before any expectation runs, since the limit covers the whole process and would also
  // cut off test output sent to a file.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "File too large");
  // The reason must survive the removal of the temporary, which happens after the failed write.
  EXPECT_EQ(Platform::LastErrorText(), "File too large");
  EXPECT_EQ(Platform::ReadFile(path), "old content");
  EXPECT_EQ(Platform::ListFiles(FScratch.Path("tmp")), std::vector<std::string>{"data.txt"});
}

TEST_F(FilesTest, ReplaceFileAtomicallyFailsWhereNoFileCanBe) {
  std::string error;
  EXPECT_FALSE(Platform::ReplaceFileAtomically(FScratch.Path("missing/data.txt"), "x", &error));
  EXPECT_EQ(error, "No such file or directory");
  // A folder in the way stays a folder.
  fs::create_directory(FScratch.Path("tmp/sub"));
  EXPECT_FALSE(Platform::ReplaceFileAtomically(FScratch.Path("tmp/sub"), "x", &error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_TRUE(fs::is_directory(FScratch.Path("tmp/sub")));
  // ListFiles leaves out folders, so an empty list means that no temporary remained beside "sub".
  EXPECT_TRUE(Platform::ListFiles(FScratch.Path("tmp")).empty());
  // An empty path is refused as well, here without an error string to fill.
  EXPECT_FALSE(Platform::ReplaceFileAtomically("", "x"));
}

}  // namespace
