// The bundled sample through the built plug-in in batch mode, as ./run checks
// it: with the Turkish rules it reports the misspellings written into it on
// purpose and nothing else; without them, also the pieces of placeholders,
// paths and addresses that the plain tokenizer cuts out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostCommand.h"
#include "support/Scratch.h"

namespace {

// The findings' words, sorted.
std::vector<std::string> SampleFindings(TestSupport::TScratch& aScratch, const char* aRules) {
  aScratch.Set("NORVIX_SPELLER_TURKISH_RULES", std::string(aRules));
  std::ostringstream out, err;
  const int status = QAHost::RunHostCommand(
      {"check", "--plugin", VK_PLUGIN_FILE, "--batch", "--format", "tsv", VK_SAMPLE_FILE},
      QAHost::THostStreams{out, err, false});
  EXPECT_EQ(status, 1) << err.str();
  EXPECT_EQ(err.str(), "");
  aScratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
  std::vector<std::string> words;
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) words.push_back(line.substr(0, line.find('\t')));
  std::sort(words.begin(), words.end());
  return words;
}

TEST(Sample, WithTheTurkishRulesReportsThePlantedMisspellingsAndLittleElse) {
  TestSupport::TScratch scratch;
  // The nine misspellings planted in the sample (3'de for 3'te, said "üç");
  // "önizleme" is one too (the norm writes "ön izleme"). Nothing else: the
  // acronyms and the unit "pt" that the dictionary does not know are copied
  // from the source.
  EXPECT_THAT(SampleFindings(scratch, "1"),
              ::testing::ElementsAre("3'de", "birşey", "herkez", "malesef", "orjinal", "süpriz", "tabiki", "yalnış",
                                     "yanlız", "önizleme"));
  // Without the rules: the same, and the pieces of %1$s, {count},
  // {query}, ~/.config/defne/settings.ini and <zeynep.kaya@example.com>; the
  // suffix of 3'de alone is a word. (The %d of the sample stands in inline
  // codes, which the host passes as tags without their content.)
  EXPECT_THAT(SampleFindings(scratch, "0"),
              ::testing::ElementsAre("DOCX", "GNU", "GPL", "HTML", "ODT", "PDF", "birşey", "count", "example", "herkez", "malesef", "orjinal", "pt", "query", "s", "s", "settings",
                                     "süpriz", "tabiki", "yalnış", "yanlız", "zeynep", "önizleme"));
}

}  // namespace
