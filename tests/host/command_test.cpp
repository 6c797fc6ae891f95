#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostCommand.h"
#include "support/Scratch.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string CFixtures = VK_HOST_FIXTURES;
const std::string CFakePlugin = VK_FAKE_PLUGIN;

std::string Fixture(const std::string& aName) { return CFixtures + "/" + aName; }

std::string ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& aPath, const std::string& aContent) {
  std::ofstream(aPath, std::ios::binary) << aContent;
}

class HostCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    FTrace = FScratch.Path("trace.txt");
    FScratch.Set("FAKE_QA_TRACE", FTrace);
    FScratch.Set("FAKE_QA_STRAY_RESULT", std::nullopt);
    FScratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
    FScratch.Set("LC_ALL", "C.UTF-8");
  }

  // Runs "check --plugin <fake> aArgs..." in this process.
  int Check(std::vector<std::string> aArgs, bool aProgress = false) {
    aArgs.insert(aArgs.begin(), {"check", "--plugin", CFakePlugin});
    return Run(aArgs, aProgress);
  }
  int Run(const std::vector<std::string>& aArgs, bool aProgress = false) {
    FOut.str("");
    FErr.str("");
    return QAHost::RunHostCommand(aArgs, QAHost::THostStreams{FOut, FErr, aProgress});
  }
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(FTrace));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TestSupport::TScratch FScratch;
  std::string FTrace;
  std::ostringstream FOut, FErr;
};

TEST_F(HostCommand, CallsTheEntryPointsInTheHostsOrder) {
  EXPECT_EQ(Check({Fixture("inline-1.2.xlf")}), QAHost::CExitFindings) << FErr.str();
  const std::vector<std::string> expected = {
      "declare-name",
      "declare-info",
      "functions",
      "begin 1 batch=(unset)",
      "segment 1 Norvix'e <g id=\"1\">hoşxx</g> geldiniz! | Norvix'e <g id=\"1\">hoşxx</g> geldiniz! | "
      "Welcome to <g id=\"1\">Norvix</g>!",
      "segment 1 Kaydet<x id=\"1\"/> & çık <hemen> | Kaydet<x id=\"1\"/> & çık <hemen> | Save<x id=\"1\"/>",
      "segment 1 <bpt id=\"1\"><b></bpt>Kalın<ept id=\"1\"></b></ept> <ut>{\\b0}</ut>yazı | "
      "<bpt id=\"1\"><b></bpt>Kalın<ept id=\"1\"></b></ept> <ut>{\\b0}</ut>yazı | "
      "<bpt id=\"1\"><b></bpt>Bold<ept id=\"1\"></b></ept>",
      "segment 1 İki<LF>satır <ham> | İki<LF>satır <ham> | Two lines",
      "first 1",
      "next 1",
      "next 1",
      "end 1",
  };
  EXPECT_EQ(TraceLines(), expected);
  EXPECT_EQ(FOut.str(),
            Fixture("inline-1.2.xlf") + ":5: [welcome] hoşxx\n"
            "    Norvix'e <g id=\"1\">hoşxx</g> geldiniz!\n"
            "1 finding in 1 segment (4 checked in 1 file)\n");
}

TEST_F(HostCommand, BatchOptionReachesThePlugin) {
  Check({"--batch", Fixture("segments.tsv")});
  EXPECT_THAT(TraceLines(), ::testing::Contains("begin 1 batch=1"));
}

TEST_F(HostCommand, TsvEscapesReachThePluginAsTwoCharacters) {
  EXPECT_EQ(Check({Fixture("segments.tsv")}), QAHost::CExitFindings);
  EXPECT_THAT(TraceLines(), ::testing::Contains("segment 1 Merhaba\\ndünyaxx | Merhaba\\ndünyaxx | Hello\\nworld"));
  EXPECT_THAT(FOut.str(), HasSubstr(":2: [1] ndünyaxx\n"));
}

TEST_F(HostCommand, AnsiTextIsInTheLocalesCodePage) {
  FScratch.Set("LC_ALL", "C");  // code page 1252: ç is E7, ı has no form
  Check({Fixture("inline-1.2.xlf")});
  EXPECT_THAT(ReadAll(FTrace), HasSubstr("segment 1 Kaydet<x id=\"1\"/> & çık <hemen> | Kaydet<x id=\"1\"/> & \xE7?k <hemen> |"));
}

TEST_F(HostCommand, ExitStatusTellsWhatWasFound) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
  };
  const std::string clean = FScratch.Path("clean.tsv");
  WriteAll(clean, "1\tfine\tiyi\n");
  const std::vector<TCase> cases = {
      {{clean}, QAHost::CExitClean},
      {{Fixture("empty.xlf")}, QAHost::CExitClean},
      {{Fixture("inline-2.0.xlf")}, QAHost::CExitFindings},
      {{"--function", "Silent", Fixture("inline-2.0.xlf")}, QAHost::CExitClean},
      {{"--function", "Nope", Fixture("inline-2.0.xlf")}, QAHost::CExitError},
      {{FScratch.Path("missing.po")}, QAHost::CExitError},
      {{"--format", "xml", clean}, QAHost::CExitError},
      {{"--frobnicate", clean}, QAHost::CExitError},
      {{}, QAHost::CExitError},
  };
  for (const TCase& c : cases) {
    std::string args;
    for (const auto& a : c.Args) args += a + " ";
    EXPECT_EQ(Check(c.Args), c.Status) << args << "\n" << FErr.str();
  }
  EXPECT_EQ(Run({"check", "--plugin", FScratch.Path("none.so"), clean}), QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr("cannot load the plug-in"));
  EXPECT_EQ(Run({"check", "--plugin", "/lib/x86_64-linux-gnu/libm.so.6", clean}), QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr("is not a QA plug-in"));
  EXPECT_EQ(Run({"lint", clean}), QAHost::CExitError);
}

TEST_F(HostCommand, ABrokenFileAmongGoodOnesIsReportedAndTheOthersChecked) {
  const int status = Check({Fixture("inline-1.2.xlf"), Fixture("broken.xlf"), Fixture("memory.tmx")});
  EXPECT_EQ(status, QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr(Fixture("broken.xlf") + ":7: XML error"));
  EXPECT_THAT(FOut.str(), HasSubstr("inline-1.2.xlf:5: [welcome] hoşxx"));
  EXPECT_THAT(FOut.str(), HasSubstr("memory.tmx:6: [greeting] dünyaxx"));
  EXPECT_THAT(FOut.str(), HasSubstr("(7 checked in 3 files, 1 error)"));
  EXPECT_THAT(FOut.str(), Not(HasSubstr("Birxx")));
}

TEST_F(HostCommand, JsonEscapesEveryStringItWrites) {
  const std::string file = FScratch.Path("q\"uote.tsv");
  WriteAll(file, "id\\1\tsrc\tsay \"hixx\" \\ back\\there \x01 end\n");
  EXPECT_EQ(Check({"--format", "json", file}), QAHost::CExitFindings);
  const std::string escapedFile = "\"" + FScratch.Path("q\\\"uote.tsv") + "\"";
  EXPECT_EQ(FOut.str(),
            "{\n"
            "  \"plugin\": \"" + CFakePlugin + "\",\n"
            "  \"function\": \"XX words\",\n"
            "  \"files\": 1,\n"
            "  \"segments\": 1,\n"
            "  \"findings\": [\n"
            "    {\"word\": \"hixx\", \"file\": " + escapedFile + ", \"id\": \"id\\\\1\", \"line\": 1, "
            "\"target\": \"say \\\"hixx\\\" \\\\ back\\\\there \\u0001 end\"}\n"
            "  ],\n"
            "  \"errors\": []\n"
            "}\n");
}

TEST_F(HostCommand, JsonListsErrorsAndAnEmptyRun) {
  EXPECT_EQ(Check({"--format=json", Fixture("empty.xlf"), Fixture("broken.xlf")}), QAHost::CExitError);
  EXPECT_THAT(FOut.str(), HasSubstr("\"findings\": [],"));
  EXPECT_THAT(FOut.str(), HasSubstr("\"errors\": [\n    {\"file\": \"" + Fixture("broken.xlf") +
                                        "\", \"line\": 7, \"message\": \"XML error: "));
}

TEST_F(HostCommand, TsvOutputEscapesItsSeparators) {
  EXPECT_EQ(Check({"--format", "tsv", Fixture("inline-1.2.xlf"), Fixture("segments.tsv")}), QAHost::CExitFindings);
  EXPECT_EQ(FOut.str(),
            "word\tfile\tid\tline\ttarget\n"
            "hoşxx\t" + Fixture("inline-1.2.xlf") + "\twelcome\t5\tNorvix'e <g id=\"1\">hoşxx</g> geldiniz!\n"
            "ndünyaxx\t" + Fixture("segments.tsv") + "\t1\t2\tMerhaba\\\\ndünyaxx\n");
}

TEST_F(HostCommand, ResultsForUnknownSegmentsAreLeftOutWithAWarning) {
  FScratch.Set("FAKE_QA_STRAY_RESULT", "1");
  EXPECT_EQ(Check({Fixture("segments.tsv")}), QAHost::CExitFindings);
  EXPECT_THAT(FErr.str(), HasSubstr("warning: 1 result(s) named a segment that was not passed in"));
  EXPECT_THAT(FOut.str(), Not(HasSubstr("stray")));
}

TEST_F(HostCommand, ProgressIsShownForLongRunsOnly) {
  std::string many;
  for (int i = 1; i <= 600; ++i) many += std::to_string(i) + "\tx\ty\n";
  const std::string file = FScratch.Path("many.tsv");
  WriteAll(file, many);
  Check({file}, true);
  EXPECT_THAT(FErr.str(), HasSubstr("passing segment 600 of 600"));
  Check({file}, false);
  EXPECT_EQ(FErr.str(), "");
  Check({Fixture("segments.tsv")}, true);
  EXPECT_EQ(FErr.str(), "");
}

TEST_F(HostCommand, InfoShowsTheDeclaration) {
  EXPECT_EQ(Run({"info", "--plugin", CFakePlugin}), QAHost::CExitClean);
  EXPECT_THAT(FOut.str(), HasSubstr("Name:            Fake\n"));
  EXPECT_THAT(FOut.str(), HasSubstr("Description:     Finds xx\n"));
  EXPECT_THAT(FOut.str(), HasSubstr("Reads text as:   ANSI, UTF-16\n"));
  EXPECT_THAT(FOut.str(), HasSubstr("Functions:\n  1  XX words\n  2  Silent\n"));
}

// The installed program, as a separate process.
std::string Shell(const std::string& aCommand, int& aStatus) {
  std::string output;
  FILE* pipe = popen(aCommand.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  aStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST_F(HostCommand, ProgramExitsWithTheStatusAndFindsThePluginBesideIt) {
  int status = -1;
  const std::string program = VK_NORVIX_QA;
  const std::string out = Shell("'" + program + "' check --plugin '" + CFakePlugin + "' '" + Fixture("broken.xlf") +
                                    "' '" + Fixture("messages.po") + "' 2>'" + FScratch.Path("err.txt") + "'",
                                status);
  EXPECT_EQ(status, 2);
  EXPECT_THAT(out, HasSubstr("messages.po:16: [16] Açxx"));
  EXPECT_THAT(ReadAll(FScratch.Path("err.txt")), HasSubstr("broken.xlf:7: "));

  const std::string info = Shell("'" + program + "' info", status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(info, HasSubstr("/plugin/NorvixQASpellerH_tr_TR.so\n"));
  EXPECT_THAT(info, HasSubstr("Name:            Spellcheck\n"));
}

}  // namespace

namespace {

// The bundled sample through the real plug-in in batch mode: the misspellings
// written into it on purpose are found, and ordinary words are not.
TEST(HostWithThePlugin, SampleShowsTheMisspellingsItWasWrittenWith) {
  TestSupport::TScratch scratch;
  scratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
  int status = -1;
  const std::string out = Shell("'" + std::string(VK_NORVIX_QA) + "' check --batch --format tsv '" +
                                    std::string(VK_SAMPLE_FILE) + "' 2>'" + scratch.Path("err.txt") + "'",
                                status);
  EXPECT_EQ(status, 1) << ReadAll(scratch.Path("err.txt"));
  std::vector<std::string> words;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "word\tfile\tid\tline\ttarget");
  while (std::getline(lines, line)) words.push_back(line.substr(0, line.find('\t')));
  for (const char* misspelling : {"orjinal", "malesef", "yanlız", "herkez", "yalnış", "birşey", "süpriz", "tabiki"})
    EXPECT_THAT(words, ::testing::Contains(misspelling));
  for (const char* word : {"dosya", "kaydet", "güncelleme", "sürüm", "ayşe", "istanbul", "https"})
    EXPECT_THAT(words, Not(::testing::Contains(word)));
}

}  // namespace
