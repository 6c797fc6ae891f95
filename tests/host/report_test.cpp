// What the text report shows of a target: one line, no control characters
// that could drive the terminal, and a window around the word when the
// target is long.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// All the findings of a long target at once: each window stands around the
// place that successive searches from the start give (each after the end of
// the one before; the last place when asked for more), found here by
// std::string::find on a lower-case text.
TEST(HostReportText, WindowsOfManyFindingsStandAroundTheirPlaces) {
  const char* pieces[] = {"ab", "aba", "b", "abab", "ba", "baab", "c", "ca"};
  std::string target;
  for (unsigned n = 1; target.size() < 6000; n = n * 1103515245u + 12345u)
    target += std::string(pieces[(n >> 16) % 8]) + ((n >> 8) % 3 ? " " : "");
  std::string upper = target;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c == 'a' ? 'A' : c; });
  const std::vector<std::string> words = {"ab", "aba", "b", "abab", "ba", "baab", "ca", "cab", "bb", "aaa", "abcd"};
  std::vector<QAHost::TWindowRequest> requests;
  std::vector<std::size_t> places;  // npos: not in the target
  for (const std::string& word : words)
    for (std::size_t occurrence = 0; occurrence < 40; occurrence += occurrence < 5 ? 1 : 7) {
      std::size_t at = std::string::npos;
      for (std::size_t from = 0, n = 0; n <= occurrence; ++n) {
        const std::size_t found = target.find(word, from);
        if (found == std::string::npos) break;
        at = found;
        from = found + word.size();
      }
      requests.push_back({word, occurrence});
      places.push_back(at);
    }
  // Capitals in the target fold as the plug-in's lower-case key.
  const std::vector<QAHost::TWindowRange> windows = QAHost::TargetWindows(upper, requests);
  ASSERT_EQ(windows.size(), requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const std::string what = std::string(requests[i].Word) + " #" + std::to_string(requests[i].Occurrence);
    const QAHost::TWindowRange& window = windows[i];
    EXPECT_LE(window.End, target.size()) << what;
    if (places[i] == std::string::npos) {
      EXPECT_EQ(window.Begin, 0u) << what;
      continue;
    }
    const std::size_t end = places[i] + requests[i].Word.size();
    EXPECT_LE(window.Begin, places[i]) << what;
    EXPECT_LE(places[i], window.Begin + 60) << what;
    EXPECT_LE(end, window.End) << what;
    EXPECT_LE(window.End, std::max(end, window.Begin + 120) + 60) << what;
    // One at a time, the same window.
    std::string alone = window.Begin > 0 ? "\u2026" : "";
    alone += upper.substr(window.Begin, window.End - window.Begin);
    if (window.End < upper.size()) alone += "\u2026";
    EXPECT_EQ(QAHost::TargetWindow(upper, requests[i].Word, requests[i].Occurrence), alone) << what;
  }
}

}  // namespace
