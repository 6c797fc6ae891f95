// What the text report shows of a target: one line, no control characters
// that could drive the terminal, and a window around the word when the
// target is long.
#include <gtest/gtest.h>

#include <string>

#include "host/HostInput.h"
#include "host/HostReport.h"

namespace {

TEST(HostReportText, OneLineEscapesLineBreaksAndTerminalControls) {
  struct TCase {
    std::string Text, Shown;
  };
  const TCase cases[] = {
      {"düz metin", "düz metin"},
      {"iki\nsatır\r\tsekme", "iki\\nsatır\\r\\tsekme"},
      {"renk \x1b[31mkırmızı\x1b[0m", "renk \\x1b[31mkırmızı\\x1b[0m"},
      {"zil\a sil\x7f", "zil\\x07 sil\\x7f"},
      {"C1 \xC2\x9B" "2J son", "C1 \\u009b2J son"},  // CSI as one character
      {"Latin-1 \xC2\xA0\xC3\xA7", "Latin-1 \xC2\xA0\xC3\xA7"},  // no-break space and ç stay
  };
  for (const TCase& c : cases) EXPECT_EQ(QAHost::OneLine(c.Text), c.Shown) << c.Text;
}

TEST(HostReportText, LongTargetsShowAWindowAroundTheWord) {
  const std::string before(150, 'a'), after(150, 'b');
  const std::string target = before + " Yanlızxx " + after;
  const std::string window = QAHost::TargetWindow(target, "yanlızxx", 0);
  EXPECT_EQ(window, "\u2026" + std::string(59, 'a') + " Yanlızxx " + std::string(59, 'b') + "\u2026");

  // The second finding of a word in one segment shows its second place.
  const std::string twice = std::string(100, 'c') + " hataxx " + std::string(100, 'd') + " hataxx " +
                            std::string(100, 'e');
  EXPECT_NE(QAHost::TargetWindow(twice, "hataxx", 0).find("c hataxx d"), std::string::npos);
  EXPECT_NE(QAHost::TargetWindow(twice, "hataxx", 1).find("d hataxx e"), std::string::npos);

  // Short targets are shown whole; a word not found shows the start.
  EXPECT_EQ(QAHost::TargetWindow("Kısa \x1b metin", "yok", 0), "Kısa \\x1b metin");
  const std::string unknown = QAHost::TargetWindow(target, "yok", 0);
  EXPECT_EQ(unknown, std::string(120, 'a') + "\u2026");
  // Capitals fold as the plug-in's lower-case key: İ, Ç, Ş, Ğ, Ö, Ü.
  const std::string turkish = before + " İÇŞĞÖÜxx " + after;
  EXPECT_NE(QAHost::TargetWindow(turkish, "içşğöüxx", 0).find(" İÇŞĞÖÜxx "), std::string::npos);
}

TEST(HostReportText, WindowsNeverCutACharacter) {
  // Four-byte characters (surrogate pairs in UTF-16) around the cut points.
  std::string emoji;
  for (int i = 0; i < 150; ++i) emoji += "\xF0\x9F\x98\x80";
  const std::string window = QAHost::TargetWindow(emoji + " sözxx " + emoji, "sözxx", 0);
  EXPECT_NE(window.find(" sözxx "), std::string::npos);
  // Valid UTF-8 throughout, no replacement character: every character whole.
  EXPECT_TRUE(QAHost::Detail::IsValidUtf8(window));
  EXPECT_EQ(window.find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(window.substr(0, 7), "\u2026\xF0\x9F\x98\x80");
}

}  // namespace
