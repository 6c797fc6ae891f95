// Message boxes through the replaceable sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/Scratch.h"

namespace {

using namespace Platform;

// Sends standard error to a file for the object's life.
class TStderrCapture {
 public:
  // Pending output is flushed first so that it still reaches the real standard error. dup keeps
  // that target in FSaved. After dup2, descriptor 2 holds the file open by itself, so closing the
  // stream ends nothing but the extra descriptor.
  explicit TStderrCapture(const std::string& aPath) : FPath(aPath) {
    std::fflush(stderr);
    FSaved = dup(2);
    std::FILE* file = std::fopen(aPath.c_str(), "w");
    dup2(fileno(file), 2);
    std::fclose(file);
  }
  ~TStderrCapture() { Restore(); }
  // Ends the capture before reading, so the file is complete, and anything written later goes to
  // the real standard error.
  std::string Text() {
    Restore();
    return ReadFile(FPath).value_or("<unreadable>");
  }

 private:
  // Flushes while descriptor 2 still points to the file, then puts the old target back. Setting
  // FSaved to -1 makes a second call, such as the destructor's after Text, do nothing.
  void Restore() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    dup2(FSaved, 2);
    close(FSaved);
    FSaved = -1;
  }
  std::string FPath;
  int FSaved = -1;
};

TEST(MessageBoxTest, DefaultSinkWritesToStandardErrorAndAgrees) {
  TestSupport::TScratch scratch;
  TStderrCapture capture(scratch.Path("stderr.txt"));
  EXPECT_EQ(MessageBox(u"Sözlük yüklenemedi", u"Vesku Norvix SpellChecker", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBox(u"Sure?", u"Q", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBox(u"Save?", u"Q", MB_YESNOCANCEL), IDYES);
  EXPECT_EQ(MessageBox(u"Go on?", u"Q", MB_OKCANCEL | MB_ICONWARNING), IDOK);
  // Each box gives one line, caption first, in UTF-8: ö (U+00F6) becomes the bytes C3 B6.
  EXPECT_EQ(capture.Text(),
            "Vesku Norvix SpellChecker: S\xC3\xB6zl\xC3\xBCk y\xC3\xBCklenemedi\n"
            "Q: Sure?\nQ: Save?\nQ: Go on?\n");
}

TEST(MessageBoxTest, InstalledSinkReceivesEverythingAndCanBeRemoved) {
  struct TCall {
    std::u16string Text, Caption;
    uint32_t Flags;
  };
  std::vector<TCall> calls;
  const TMessageBoxSink previous = SetMessageBoxSink([&](const std::u16string& aText, const std::u16string& aCaption,
                                                         uint32_t aFlags) {
    calls.push_back({aText, aCaption, aFlags});
    // The default sink answers MB_YESNO with IDYES, so IDNO can only have come from here.
    return int(IDNO);
  });
  EXPECT_FALSE(previous) << "the default sink is no installed one";
  EXPECT_EQ(MessageBox(u"text", u"caption", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Text, u"text");
  EXPECT_EQ(calls[0].Caption, u"caption");
  EXPECT_EQ(calls[0].Flags, uint32_t(MB_YESNO | MB_ICONQUESTION));

  // Returns the sink being removed. The lambda refers to the local calls, so it must not stay
  // installed after this test.
  const TMessageBoxSink mine = SetMessageBoxSink(nullptr);
  EXPECT_TRUE(mine);
  TestSupport::TScratch scratch;
  TStderrCapture capture(scratch.Path("stderr.txt"));
  EXPECT_EQ(MessageBox(u"again", u"c", MB_YESNO), IDYES);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(capture.Text(), "c: again\n");
}

TEST(MessageBoxTest, ASinkMayShowAnotherMessage) {
  int depth = 0;
  // The sink calls MessageBox from within itself, so a plain lock held around the sink would hang
  // here. Adding 10 shows that the inner answer travelled back through the outer call.
  SetMessageBoxSink([&](const std::u16string& aText, const std::u16string&, uint32_t) -> int {
    ++depth;
    if (aText == u"outer") return MessageBox(u"inner", u"c") + 10;
    return IDCANCEL;
  });
  EXPECT_EQ(MessageBox(u"outer", u"c"), IDCANCEL + 10);
  EXPECT_EQ(depth, 2);
  SetMessageBoxSink(nullptr);
}

}  // namespace
