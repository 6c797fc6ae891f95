// Input that the host cannot pass as it stands gets a clear error with its
// line: a NUL (which would cut the zero-terminated text short), a character
// reference to no character, a file too large or endless.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "host/HostInput.h"
#include "support/Scratch.h"

namespace {

// Writing a std::string puts out its full size, embedded NULs included, and binary mode leaves
// line ends alone. The temporary stream closes at the end of the statement, so the file is
// complete when the caller reads it.
void WriteAll(const std::string& aPath, const std::string& aContent) {
  std::ofstream(aPath, std::ios::binary) << aContent;
}

std::string Xliff(const std::string& aTarget, const std::string& aVersion = "1.2") {
  return "<xliff version=\"" + aVersion + "\">\n<file><body>\n<trans-unit id=\"1\"><source>a</source><target>ok" +
         "</target></trans-unit>\n<trans-unit id=\"2\"><source>b</source>\n<target>" + aTarget +
         "</target></trans-unit>\n</body></file></xliff>\n";
}

std::string Xliff2(const std::string& aTarget) {
  return "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\"><file id=\"f\">\n<unit id=\"1\">"
         "<segment><source>a</source>\n<target>" + aTarget + "</target></segment></unit>\n</file></xliff>\n";
}

TEST(HostInputBadText, NulAndNoCharacterAreErrorsWithTheirLine) {
  struct TCase {
    const char* Name;
    const char* File;
    std::string Content;
    // The line, counted from 1, where the bad character stands, not where its entry begins.
    uint32_t Line;
    const char* Message;
  };
  // Texts with a raw NUL are given with their length, 20 and 45 bytes, because a std::string made
  // from the literal alone would end at the NUL. 1114112 is 0x110000, one past the last code
  // point, and the long digit run exceeds 32 bits, so a value that wrapped around would go
  // unnoticed.
  const TCase cases[] = {
      {"raw NUL in TSV", "a.tsv", std::string("1\ta\tb\n2\tc\tbir\0ikixx\n", 20), 2, "NUL character"},
      {"raw NUL in PO", "a.po", std::string("msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\0e\"\n", 45), 5,
       "NUL character"},
      {"octal NUL in PO", "a.po", "msgid \"a\"\nmsgstr \"bir\\000ikixx\"\n", 2, "NUL character"},
      {"short octal NUL in PO", "a.po", "msgid \"a\"\nmsgstr \"bir\"\n\"\\0ikixx\"\n", 3, "NUL character"},
      {"hex NUL in PO", "a.po", "msgid \"a\\x00 b\"\nmsgstr \"bir\"\n", 1, "NUL character"},
      {"&#0; in XML", "a.xlf", Xliff("bir&#0;ikixx"), 5, "NUL character"},
      {"&#x000; in XML", "a.xlf", Xliff("bir&#x000;ikixx"), 5, "NUL character"},
      {"raw NUL in XML", "a.xlf", Xliff(std::string("bir\0iki", 7)), 5, "NUL character"},
      {"surrogate reference", "a.xlf", Xliff("s&#xD800;x"), 5, "&#xD800; names no character"},
      {"beyond U+10FFFF", "a.tmx", Xliff("&#1114112;"), 5, "&#1114112; names no character"},
      {"a long digit run", "a.xlf", Xliff("&#x00000000000000000000000001F600000000000;"), 5, "names no character"},
      {"<cp/> of a surrogate", "a.xlf", Xliff2("a<cp hex=\"DC00\"/>b"), 3, "<cp hex=\"DC00\"/> names no character"},
      {"<cp/> of NUL", "a.xlf", Xliff2("a<cp hex=\"0000\"/>b"), 3, "names no character"},
  };
  TestSupport::TScratch scratch;
  for (const TCase& c : cases) {
    const std::string path = scratch.Path(c.File);
    WriteAll(path, c.Content);
    const QAHost::TFileInput input = QAHost::ReadInputFile(path);
    EXPECT_TRUE(input.Segments.empty()) << c.Name;
    ASSERT_EQ(input.Errors.size(), 1u) << c.Name;
    EXPECT_EQ(input.Errors[0].Line, c.Line) << c.Name;
    // Compares a part only, as the message may say more around it.
    EXPECT_NE(input.Errors[0].Message.find(c.Message), std::string::npos) << c.Name << ": " << input.Errors[0].Message;
  }
}

TEST(HostInputBadText, LookalikesOfANulAreText) {
  struct TCase {
    const char* Name;
    const char* File;
    std::string Content;
    std::string Target;
  };
  // The first PO text holds two backslashes and a 0, which read as one backslash and a plain 0.
  // Octal 101 is 65, the letter A. Comments and CDATA do not expand references, so &#0; vanishes
  // in the one and stays as five characters in the other.
  const TCase cases[] = {
      {"escaped backslash before 0 in PO", "a.po", "msgid \"a\"\nmsgstr \"x\\\\0y\"\n", "x\\0y"},
      {"octal 101 in PO", "a.po", "msgid \"a\"\nmsgstr \"x\\101\"\n", "xA"},
      {"NUL escape in a PO comment", "a.po", "# \"\\0\"\nmsgid \"a\"\nmsgstr \"b\"\n", "b"},
      {"&#0; in an XML comment", "a.xlf", Xliff("a<!-- &#0; -->b"), "ab"},
      {"&#0; in CDATA", "a.xlf", Xliff("<![CDATA[&#0;]]>"), "&#0;"},
      {"&#10; and &#x1F600;", "a.xlf", Xliff("a&#10;b&#x1F600;"), "a\nb\xF0\x9F\x98\x80"},
      {"<cp/> of a tab, as its character", "a.xlf", Xliff2("a<cp hex=\"0009\"/>b"), "a<cp hex=\"0009\"/>b"},
  };
  TestSupport::TScratch scratch;
  for (const TCase& c : cases) {
    const std::string path = scratch.Path(c.File);
    WriteAll(path, c.Content);
    const QAHost::TFileInput input = QAHost::ReadInputFile(path);
    // The streamed text is evaluated only when the check fails, so Errors[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(input.Ok()) << c.Name << ": " << input.Errors[0].Message;
    ASSERT_FALSE(input.Segments.empty()) << c.Name;
    // The tested target is in the last unit, after the good one that Xliff() puts first.
    EXPECT_EQ(input.Target(input.Segments.back()), c.Target) << c.Name;
  }
  // The character of <cp/> is what the plug-in gets.
  const std::string path = scratch.Path("cp.xlf");
  WriteAll(path, Xliff2("a<cp hex=\"0009\"/>b"));
  const QAHost::TFileInput input = QAHost::ReadInputFile(path);
  ASSERT_EQ(input.Segments.size(), 1u);
  // Target() keeps the element as written, while Checked() has it replaced by the character it
  // names, here a tab.
  EXPECT_EQ(input.Checked(input.Segments[0]), "a\tb");
}

TEST(HostInputLimits, TooLargeAndEndlessInputIsAnError) {
  TestSupport::TScratch scratch;
  QAHost::TReadOptions small;
  small.MaxInputSize = 1 << 20;

  // A regular file is refused by its size, before it is read.
  const std::string sparse = scratch.Path("huge.tsv");
  WriteAll(sparse, "1\ta\tb\n");
  // Growing the file with truncate() adds zeros without writing them. Those NULs must not be what
  // is reported: the single error is about the size.
  ASSERT_EQ(truncate(sparse.c_str(), 4 << 20), 0);
  // An endless stream is cut at the limit.
  for (const std::string& path : {sparse, std::string("/dev/zero")}) {
    const QAHost::TFileInput input = QAHost::ReadInputFile(path, small);
    EXPECT_TRUE(input.Segments.empty()) << path;
    ASSERT_EQ(input.Errors.size(), 1u) << path;
    EXPECT_EQ(input.Errors[0].Message, "the file is larger than 1 MiB, the most norvix-qa reads") << path;
  }
  // Up to the limit is read.
  ASSERT_EQ(truncate(sparse.c_str(), 6), 0);
  EXPECT_EQ(QAHost::ReadInputFile(sparse, small).Segments.size(), 1u);
}

// A stream is read in pieces and stops at the same limit, with the same
// message, as a regular file of the same size; what it held is kept whole,
// in a store of its size (a string grown as it reads ends up to twice that).
TEST(HostInputLimits, APipeIsCutAtTheLimitOfAFile) {
  TestSupport::TScratch scratch;
  QAHost::TReadOptions options;
  options.MaxInputSize = 3 << 20;
  // Lines of a TSV file, the last one padded to exactly aSize bytes.
  const auto content = [](std::size_t aSize) {
    std::string text;
    // Stops 64 bytes or less short of the size. A line here takes at most 27 bytes for six-digit
    // numbers, so after the 12 bytes that start the last line there is still room for padding, and
    // the subtraction below cannot go under zero.
    for (int n = 1; text.size() + 64 < aSize; ++n) text += std::to_string(n) + "\tsource\thedef " + std::to_string(n) + "\n";
    text += "last\tsource\t";
    // One byte is held back for the closing line break.
    text += std::string(aSize - text.size() - 1, 'z');
    return text + "\n";
  };
  // The writer may meet a reader that stopped: a broken pipe, not a signal.
  const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
  // A pipe holds only a limited amount, so the writing is done by a second thread while this one
  // reads. The thread refers to aContent, which is valid because it is joined before the return.
  const auto throughPipe = [&](const std::string& aContent) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::thread writer([&aContent, fd = fds[1]] {
      // write() may take less than it was given, so the loop goes on from what was done. An error,
      // such as a broken pipe, ends it.
      for (std::size_t done = 0; done < aContent.size();) {
        const ssize_t n = write(fd, aContent.data() + done, std::min<std::size_t>(aContent.size() - done, 100000));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      // Closing the write end is what tells the reader that the stream is over.
      close(fd);
    });
    QAHost::TFileInput input = QAHost::ReadInputFile("/dev/fd/" + std::to_string(fds[0]), options);
    // Must come before join(): if the reader stopped at the limit, the writer can be stuck on a
    // full pipe, and its write fails only when no read end is open any more.
    close(fds[0]);
    writer.join();
    return input;
  };
  struct TCase {
    const char* Name;
    std::size_t Size;
    bool Read;
  };
  // The second size is 2.5 MiB plus an odd rest, so it does not end on a round boundary. The next
  // two stand on either side of the limit: 3145728 bytes are read, 3145729 are refused.
  const TCase cases[] = {
      {"less than one piece", 5000, true},
      {"several pieces", (5 << 19) + 12345, true},
      {"exactly the limit", 3 << 20, true},
      {"one byte beyond", (3 << 20) + 1, false},
      {"far beyond", 8 << 20, false},
  };
  for (const TCase& c : cases) {
    const std::string text = content(c.Size);
    const QAHost::TFileInput piped = throughPipe(text);
    const std::string file = scratch.Path("same.tsv");
    WriteAll(file, text);
    const QAHost::TFileInput stored = QAHost::ReadInputFile(file, options);
    if (!c.Read) {
      EXPECT_TRUE(piped.Segments.empty()) << c.Name;
      ASSERT_EQ(piped.Errors.size(), 1u) << c.Name;
      ASSERT_EQ(stored.Errors.size(), 1u) << c.Name;
      EXPECT_EQ(piped.Errors[0].Message, stored.Errors[0].Message) << c.Name;
      EXPECT_EQ(piped.Errors[0].Message, "the file is larger than 3 MiB, the most norvix-qa reads") << c.Name;
      continue;
    }
    ASSERT_TRUE(piped.Ok()) << c.Name << ": " << piped.Errors[0].Message;
    ASSERT_EQ(piped.Segments.size(), stored.Segments.size()) << c.Name;
    EXPECT_EQ(piped.Store, stored.Store) << c.Name;
    EXPECT_EQ(piped.Target(piped.Segments.back()), std::string(piped.Target(piped.Segments.back()).size(), 'z'));
    // Allows 16 bytes beyond the content, so a store that grew by doubling would go over.
    EXPECT_LE(piped.Store.capacity(), text.size() + 16) << c.Name;
  }
  // The way a signal is handled counts for the whole process, so it is put back for the cases that
  // follow.
  std::signal(SIGPIPE, oldHandler);
}

}  // namespace
