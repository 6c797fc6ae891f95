/*
 * Runs the host command against a fake plug-in and compares exit status, output streams and the
 * plug-in's call trace with expected texts. Check puts the plug-in in front of a test's arguments,
 * Run hands them to RunHostCommand in this process with two string streams, and the trace is read
 * back from the scratch file named in SetUp. Shell starts the built program instead, for what
 * needs a separate process: exit codes, finding the plug-in unaided, and reading pipes. The last
 * test does without the fixture class and checks the bundled sample with the plug-in the program
 * finds itself.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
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

// Reports repeat a path as it was given, so tests build both the argument and the expected text
// through here.
std::string Fixture(const std::string& aName) { return CFixtures + "/" + aName; }

// A file that cannot be opened reads as an empty string, so a missing trace shows up as no lines.
std::string ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the content is on disk before the
// next line runs the host.
void WriteAll(const std::string& aPath, const std::string& aContent) {
  std::ofstream(aPath, std::ios::binary) << aContent;
}

// GoogleTest builds a new object for each test, so scratch folder, trace and streams are not
// shared between tests.
class HostCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    FTrace = FScratch.Path("trace.txt");
    FScratch.Set("FAKE_QA_TRACE", FTrace);
    // Cleared so that values inherited from the caller's environment cannot change the trace or
    // add results; single tests set them again after this.
    FScratch.Set("FAKE_QA_STRAY_RESULT", std::nullopt);
    FScratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
    // With a UTF-8 locale the ANSI text has the same bytes as the UTF-8 text, which the trace
    // comparisons below count on.
    FScratch.Set("LC_ALL", "C.UTF-8");
  }

  // Runs "check --plugin <fake> aArgs..." in this process.
  int Check(std::vector<std::string> aArgs, bool aProgress = false) {
    // aArgs is a copy, so the caller's list stays as it was. {"--batch", f} becomes check --plugin
    // <fake> --batch f.
    aArgs.insert(aArgs.begin(), {"check", "--plugin", CFakePlugin});
    return Run(aArgs, aProgress);
  }
  int Run(const std::vector<std::string>& aArgs, bool aProgress = false) {
    // Emptying both streams first makes them describe the latest run alone. A test that needs an
    // earlier output has to copy it before running again.
    FOut.str("");
    FErr.str("");
    return QAHost::RunHostCommand(aArgs, QAHost::THostStreams{FOut, FErr, aProgress});
  }
  // One line is one call: the plug-in writes a line feed inside a text as <LF>, so a text of two
  // lines does not split its entry.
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
  // In a segment line the second text is the ANSI form and the third is the source. The file's
  // single finding is fetched with one first call and two next calls, between the last segment and
  // end.
  const std::vector<std::string> expected = {
      "declare-name",
      "declare-info",
      "functions",
      "begin 1 batch=(unset)",
      "segment 1 Norvix'e <g id=\"1\">hoşxx</g> geldiniz! | Norvix'e <g id=\"1\">hoşxx</g> geldiniz! | "
      "Welcome to <g id=\"1\">Norvix</g>!",
      "segment 1 Kaydet<x id=\"1\"/> & çık <hemen> | Kaydet<x id=\"1\"/> & çık <hemen> | Save<x id=\"1\"/>",
      // Inline codes reach the plug-in as tags without their native content.
      "segment 1 <bpt id=\"1\"/>Kalın<ept id=\"1\"/> <ut/>yazı | <bpt id=\"1\"/>Kalın<ept id=\"1\"/> <ut/>yazı | "
      "<bpt id=\"1\"/>Bold<ept id=\"1\"/>",
      "segment 1 İki<LF>satır <ham> | İki<LF>satır <ham> | Two lines",
      "first 1",
      "next 1",
      "next 1",
      "end 1",
  };
  // Comparing the whole list catches extra and missing calls as well as a wrong order.
  EXPECT_EQ(TraceLines(), expected);
  // The report names file, line, unit id and word, then shows the target as written. The summary
  // counts segments with findings apart from those checked: 1 of 4 here.
  EXPECT_EQ(FOut.str(),
            Fixture("inline-1.2.xlf") + ":5: [welcome] hoşxx\n"
            "    Norvix'e <g id=\"1\">hoşxx</g> geldiniz!\n"
            "1 finding in 1 segment (4 checked in 1 file)\n");
}

TEST_F(HostCommand, BatchOptionReachesThePlugin) {
  Check({"--batch", Fixture("segments.tsv")});
  // Without the option the same entry reads batch=(unset), as the test above shows.
  EXPECT_THAT(TraceLines(), ::testing::Contains("begin 1 batch=1"));
}

TEST_F(HostCommand, TsvEscapesReachThePluginAsTwoCharacters) {
  EXPECT_EQ(Check({Fixture("segments.tsv")}), QAHost::CExitFindings);
  EXPECT_THAT(TraceLines(), ::testing::Contains("segment 1 Merhaba\\ndünyaxx | Merhaba\\ndünyaxx | Hello\\nworld"));
  EXPECT_THAT(FOut.str(), HasSubstr(":2: [1] ndünyaxx\n"));
}

TEST_F(HostCommand, RecordTextsAreTheWholeTextInBothForms) {
  // One-, two-, three- and four-byte characters; in a UTF-8 locale the ANSI
  // text is the same bytes.
  const std::string file = FScratch.Path("chars.tsv");
  // The emoji takes four bytes in UTF-8 but two units in UTF-16, so a length counted in the wrong
  // unit would cut the text or run past it. The source ends in the same character to show a cut at
  // its end too.
  const std::string target = "a gülüşxx \u20AC \xF0\x9F\x98\x80 \xCE\xA9xx";
  WriteAll(file, "1\tsrc \xF0\x9F\x98\x80\t" + target + "\n");
  EXPECT_EQ(Check({file}), QAHost::CExitFindings);
  EXPECT_THAT(TraceLines(), ::testing::Contains("segment 1 " + target + " | " + target + " | src \xF0\x9F\x98\x80"));
}

TEST_F(HostCommand, AnsiTextIsInTheLocalesCodePage) {
  FScratch.Set("LC_ALL", "C");  // code page 1252: ç is E7, ı has no form
  Check({Fixture("inline-1.2.xlf")});
  // In the ANSI field çık becomes the bytes E7 3F 6B, the ı replaced by a question mark, while the
  // first field keeps both letters. The source text after the last bar is left out of the
  // comparison.
  EXPECT_THAT(ReadAll(FTrace), HasSubstr("segment 1 Kaydet<x id=\"1\"/> & çık <hemen> | Kaydet<x id=\"1\"/> & \xE7?k <hemen> |"));
}

TEST_F(HostCommand, ExitStatusTellsWhatWasFound) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
  };
  const std::string clean = FScratch.Path("clean.tsv");
  WriteAll(clean, "1\tfine\tiyi\n");
  // The same 2.0 file gives findings with the default function and a clean status with Silent, so
  // the status follows the results and not the file. Naming no file at all is an error, not a
  // clean run.
  const std::vector<TCase> cases = {
      {{clean}, QAHost::CExitClean},
      {{Fixture("empty.xlf")}, QAHost::CExitError},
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
  // Run is used from here on because Check would insert the fake plug-in or the check command.
  EXPECT_EQ(Run({"check", "--plugin", FScratch.Path("none.so"), clean}), QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr("cannot load the plug-in"));
  // The maths library loads like any shared object but has none of a plug-in's entry points, which
  // must give a different message from a failed load.
  EXPECT_EQ(Run({"check", "--plugin", "/lib/x86_64-linux-gnu/libm.so.6", clean}), QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr("is not a QA plug-in"));
  EXPECT_EQ(Run({"lint", clean}), QAHost::CExitError);
}

TEST_F(HostCommand, ABrokenFileAmongGoodOnesIsReportedAndTheOthersChecked) {
  // The broken file stands in the middle, so the results from memory.tmx show that reading went on
  // after the error. The error also outranks the findings in the exit status.
  const int status = Check({Fixture("inline-1.2.xlf"), Fixture("broken.xlf"), Fixture("memory.tmx")});
  EXPECT_EQ(status, QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr(Fixture("broken.xlf") + ":7: XML error"));
  EXPECT_THAT(FOut.str(), HasSubstr("inline-1.2.xlf:5: [welcome] hoşxx"));
  EXPECT_THAT(FOut.str(), HasSubstr("memory.tmx:6: [greeting] dünyaxx"));
  // The 7 are 4 segments from inline-1.2.xlf and 3 from memory.tmx. The broken file counts among
  // the files but adds no segment, not even from the lines before its error.
  EXPECT_THAT(FOut.str(), HasSubstr("(7 checked in 3 files, 1 error)"));
  EXPECT_THAT(FOut.str(), Not(HasSubstr("Birxx")));
}

TEST_F(HostCommand, JsonEscapesEveryStringItWrites) {
  // The quote in the name makes the path itself need escaping, along with the id, the target and
  // the control character below.
  const std::string file = FScratch.Path("q\"uote.tsv");
  WriteAll(file, "id\\1\tsrc\tsay \"hixx\" \\ back\\there \x01 end\n");
  EXPECT_EQ(Check({"--format", "json", file}), QAHost::CExitFindings);
  // Spells the path as JSON has to show it; no file is written under this name.
  const std::string escapedFile = "\"" + FScratch.Path("q\\\"uote.tsv") + "\"";
  // The whole document is compared, so key order, indentation and the final line break are fixed
  // too. A finding carries a segment number, which leads to its text under targets.
  EXPECT_EQ(FOut.str(),
            "{\n"
            "  \"plugin\": \"" + CFakePlugin + "\",\n"
            "  \"function\": \"XX words\",\n"
            "  \"files\": 1,\n"
            "  \"segments\": 1,\n"
            "  \"findings\": [\n"
            "    {\"word\": \"hixx\", \"file\": " + escapedFile + ", \"id\": \"id\\\\1\", \"line\": 1, "
            "\"segment\": 1}\n"
            "  ],\n"
            "  \"targets\": [\n"
            "    {\"segment\": 1, \"target\": \"say \\\"hixx\\\" \\\\ back\\\\there \\u0001 end\"}\n"
            "  ],\n"
            "  \"errors\": []\n"
            "}\n");
}

TEST_F(HostCommand, JsonListsErrorsAndAnEmptyRun) {
  // Also covers the --format=json spelling, with an equals sign. Both inputs fail, yet a complete
  // document is still written.
  EXPECT_EQ(Check({"--format=json", Fixture("empty.xlf"), Fixture("broken.xlf")}), QAHost::CExitError);
  EXPECT_THAT(FOut.str(), HasSubstr("\"findings\": [],"));
  EXPECT_THAT(FOut.str(), HasSubstr("\"errors\": [\n    {\"file\": \"" + Fixture("empty.xlf") +
                                        "\", \"line\": 0, \"message\": \"the file is empty: it holds no XLIFF "
                                        "document\"},\n    {\"file\": \"" + Fixture("broken.xlf") +
                                        "\", \"line\": 7, \"message\": \"XML error: "));
}

TEST_F(HostCommand, TsvOutputEscapesItsSeparators) {
  EXPECT_EQ(Check({"--format", "tsv", Fixture("inline-1.2.xlf"), Fixture("segments.tsv")}), QAHost::CExitFindings);
  // The target holds one backslash before the n and the output has two, so a reader that undoes
  // the escapes does not take the pair for a line break. This format has no summary line.
  EXPECT_EQ(FOut.str(),
            "word\tfile\tid\tline\tcontext\n"
            "hoşxx\t" + Fixture("inline-1.2.xlf") + "\twelcome\t5\tNorvix'e <g id=\"1\">hoşxx</g> geldiniz!\n"
            "ndünyaxx\t" + Fixture("segments.tsv") + "\t1\t2\tMerhaba\\\\ndünyaxx\n");
}

TEST_F(HostCommand, ResultsForUnknownSegmentsAreLeftOutWithAWarning) {
  // Makes the fake return one result for a segment it was not given. The genuine finding still
  // decides the exit status.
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
  // Three runs separate the two conditions: many segments with progress on give messages, the same
  // file with progress off gives none, and neither does a file of three segments with progress on.
  // The exact threshold is not fixed here.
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
  // Number 1 is the function the traces show as "begin 1" when no --function is given; Silent is
  // the one the exit status test picks by name.
  EXPECT_THAT(FOut.str(), HasSubstr("Functions:\n  1  XX words\n  2  Silent\n"));
}

// The installed program, as a separate process.
std::string Shell(const std::string& aCommand, int& aStatus) {
  // Captures standard output; a caller that wants the error stream redirects it in the command. If
  // popen fails, aStatus keeps the value the caller gave it, which is why callers start with -1.
  std::string output;
  FILE* pipe = popen(aCommand.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // pclose waits for the shell and returns a packed wait status, so an exit code of 2 has to be
  // unpacked with WEXITSTATUS. A shell ended by a signal gives -1.
  const int status = pclose(pipe);
  aStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST_F(HostCommand, ProgramExitsWithTheStatusAndFindsThePluginBesideIt) {
  int status = -1;
  const std::string program = VK_NORVIX_QA;
  // Error output goes to a file so that out holds the report alone. Status 2 is expected although
  // messages.po has a finding, as in the in-process test with a broken file.
  const std::string out = Shell("'" + program + "' check --plugin '" + CFakePlugin + "' '" + Fixture("broken.xlf") +
                                    "' '" + Fixture("messages.po") + "' 2>'" + FScratch.Path("err.txt") + "'",
                                status);
  EXPECT_EQ(status, 2);
  EXPECT_THAT(out, HasSubstr("messages.po:16: [16] Açxx"));
  EXPECT_THAT(ReadAll(FScratch.Path("err.txt")), HasSubstr("broken.xlf:7: "));

  // No --plugin is given here, so the program has to find the plug-in itself; the path it prints
  // shows which one it took.
  const std::string info = Shell("'" + program + "' info", status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(info, HasSubstr("/plugin/NorvixQASpellerH_tr_TR.so\n"));
  EXPECT_THAT(info, HasSubstr("Name:            Spellcheck\n"));
}

// Standard input ("-", /dev/stdin), a pipe and a FIFO are read once, like a
// file: a PO file through any of them gives its entries with their lines.
TEST_F(HostCommand, StreamsAreReadOnceInEveryFormat) {
  const std::string program = "'" + std::string(VK_NORVIX_QA) + "' check --plugin '" + CFakePlugin + "' ";
  const std::string po = "'" + Fixture("messages.po") + "'";
  const std::string tsv = "'" + Fixture("segments.tsv") + "'";
  const std::string xlf = "'" + Fixture("inline-1.2.xlf") + "'";
  const std::string fifo = FScratch.Path("fifo");
  // Fatal on failure: without the FIFO, the cat below would create an ordinary file and the case
  // would pass without testing a stream.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct TCase {
    std::string Command, Expected;
  };
  // The names "-", /dev/stdin and fifo have no extension, so the format must come from the
  // content, and the bytes looked at for that cannot be read a second time. The FIFO's writer runs
  // in the background because opening it blocks until the host opens the other end.
  const TCase cases[] = {
      {program + "- < " + po, "-:16: [16] Açxx"},
      {"cat " + po + " | " + program + "-", "-:16: [16] Açxx"},
      {program + "/dev/stdin < " + po, "/dev/stdin:16: [16] Açxx"},
      {"cat " + po + " | " + program + "/dev/stdin", "/dev/stdin:16: [16] Açxx"},
      {"(cat " + po + " > '" + fifo + "' &); " + program + "'" + fifo + "'", fifo + ":16: [16] Açxx"},
      {"cat " + tsv + " | " + program + "-", "-:2: [1] ndünyaxx"},
      {"cat " + xlf + " | " + program + "-", "-:5: [welcome] hoşxx"},
  };
  for (const TCase& c : cases) {
    int status = -1;
    // A host that waits for a second read would hang, so timeout ends it after 20 seconds with a
    // status other than 1. The commands quote paths with single quotes, which lets them stand
    // inside the double quotes.
    const std::string out = Shell("timeout 20 sh -c \"" + c.Command + "\" 2>&1", status);
    EXPECT_EQ(status, 1) << c.Command << "\n" << out;
    EXPECT_THAT(out, HasSubstr(c.Expected + "\n")) << c.Command;
  }
}

// Inline codes reach the plug-in as one tag each, without their native
// content; the report shows the target as written.
TEST_F(HostCommand, InlineCodesArePassedWithoutTheirContentAndReportedAsWritten) {
  const std::string file = FScratch.Path("codes.xlf");
  // Three words end in xx: %dxx inside <ph>, altxx inside the <sub> of <it>, and sonxx inside <g>.
  // Only the last is text the plug-in gets to see, hence the single finding.
  WriteAll(file,
           "<xliff version=\"1.2\"><file><body>\n"
           "<trans-unit id=\"p\"><source>Page <ph id=\"1\">%d</ph></source>"
           "<target>Sayfa <ph id=\"1\">%dxx</ph> <it id=\"2\" pos=\"open\">&lt;i&gt;<sub>altxx</sub></it>"
           "<g id=\"3\">sonxx</g></target></trans-unit>\n"
           "</body></file></xliff>\n");
  EXPECT_EQ(Check({file}), QAHost::CExitFindings) << FErr.str();
  EXPECT_THAT(TraceLines(), ::testing::Contains("segment 1 Sayfa <ph id=\"1\"/> <it id=\"2\" pos=\"open\"/><g id=\"3\">sonxx</g> | "
                                                "Sayfa <ph id=\"1\"/> <it id=\"2\" pos=\"open\"/><g id=\"3\">sonxx</g> | "
                                                "Page <ph id=\"1\"/>"));
  EXPECT_EQ(FOut.str(), file + ":2: [p] sonxx\n"
                        "    Sayfa <ph id=\"1\">%dxx</ph> <it id=\"2\" pos=\"open\"><i><sub>altxx</sub></it>"
                        "<g id=\"3\">sonxx</g>\n"
                        "1 finding in 1 segment (1 checked in 1 file)\n");
}

// A long segment with many findings: the text report shows a window around
// each word, JSON gives the target once.
TEST_F(HostCommand, LongSegmentsAreNotRepeatedPerFinding) {
  std::string target;
  // The words kelime0xx to kelime199xx add up to 2290 bytes, far more than one report window.
  for (int i = 0; i < 200; ++i) target += "kelime" + std::to_string(i) + "xx ";
  const std::string file = FScratch.Path("long.tsv");
  WriteAll(file, "1\tsource\t" + target + "\n2\tx\tikixx \x1b[2J\n");
  EXPECT_EQ(Check({file}), QAHost::CExitFindings);
  const std::string text = FOut.str();
  EXPECT_THAT(text, HasSubstr(": [1] kelime0xx\n    kelime0xx kelime1xx"));
  // The window for kelime100xx starts inside the text and opens with an ellipsis; the one for
  // kelime0xx starts at the beginning and has none.
  EXPECT_THAT(text, HasSubstr(": [1] kelime100xx\n    \u2026"));
  // Repeating the target for each of the 200 findings would take about 458,000 bytes; the limit is
  // 50,000.
  EXPECT_LT(text.size(), 250 * 200) << "each finding shows a bounded window";
  EXPECT_THAT(text, HasSubstr("    ikixx \\x1b[2J\n"));
  EXPECT_THAT(text, Not(HasSubstr("\x1b")));

  // TSV gives each finding the text report's window, not the whole target.
  EXPECT_EQ(Check({"--format", "tsv", file}), QAHost::CExitFindings);
  const std::string tsv = FOut.str();
  EXPECT_THAT(tsv, HasSubstr("kelime0xx\t" + file + "\t1\t1\tkelime0xx kelime1xx"));
  EXPECT_THAT(tsv, HasSubstr("kelime100xx\t" + file + "\t1\t1\t\u2026"));
  EXPECT_THAT(tsv, HasSubstr("ikixx\t" + file + "\t2\t2\tikixx \x1b[2J\n"));
  std::istringstream rows(tsv);
  std::size_t count = 0;
  for (std::string row; std::getline(rows, row); ++count) EXPECT_LT(row.size(), 250u + file.size()) << row;
  // One header row, 200 findings in the first segment and one in the second.
  EXPECT_EQ(count, 202u);

  EXPECT_EQ(Check({"--format", "json", file}), QAHost::CExitFindings);
  const std::string json = FOut.str();
  // The limit is 2 * 2290 + 201 * 200 = 44,780 bytes, which leaves about 200 for each finding
  // entry.
  EXPECT_LT(json.size(), 2 * target.size() + 201 * 200) << "the target once, not once per finding";
  EXPECT_THAT(json, HasSubstr("{\"word\": \"kelime7xx\", \"file\": \"" + file + "\", \"id\": \"1\", \"line\": 1, \"segment\": 1}"));
  EXPECT_THAT(json, HasSubstr("\"targets\": [\n    {\"segment\": 1, \"target\": \"kelime0xx "));
  EXPECT_THAT(json, HasSubstr("\n    {\"segment\": 2, \"target\": \"ikixx \\u001b[2J\"}\n  ],"));
}

TEST_F(HostCommand, ErrorsQuotingTheFileCannotDriveTheTerminal) {
  const std::string file = FScratch.Path("esc\x1b[2J.po");
  // The escape character is in the file's name and in its third line, so both the path and any
  // text quoted from the file are covered.
  WriteAll(file, "msgid \"a\"\nmsgstr \"b\"\n\x1b[31mkey \"c\"\n");
  EXPECT_EQ(Check({file}), QAHost::CExitError);
  EXPECT_THAT(FErr.str(), HasSubstr("esc\\x1b[2J.po:3: "));
  EXPECT_THAT(FErr.str(), Not(HasSubstr("\x1b")));
}

TEST_F(HostCommand, HelpSaysWhatBatchReports) {
  EXPECT_EQ(Run({"--help"}), QAHost::CExitClean);
  EXPECT_THAT(FOut.str(), HasSubstr("--batch             no windows: the plug-in reports every unknown word\n"
                                    "                    except the false alarms remembered from an earlier review\n"));
  EXPECT_THAT(FOut.str(), HasSubstr("- is standard input"));
}

}  // namespace

namespace {

// The bundled sample through the real plug-in in batch mode: the misspellings
// written into it on purpose are found, and ordinary words are not.
TEST(HostWithThePlugin, SampleShowsTheMisspellingsItWasWrittenWith) {
  // This test has no SetUp behind it, so it clears the batch setting itself; batch mode then comes
  // from the option alone.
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
  // The header is taken off before the loop, or "word" would be collected as a finding.
  std::getline(lines, line);
  EXPECT_EQ(line, "word\tfile\tid\tline\tcontext");
  while (std::getline(lines, line)) words.push_back(line.substr(0, line.find('\t')));
  // Contains allows further findings, so the sample may gain text without breaking this list.
  for (const char* misspelling : {"orjinal", "malesef", "yanlız", "herkez", "yalnış", "birşey", "süpriz", "tabiki"})
    EXPECT_THAT(words, ::testing::Contains(misspelling));
  // "d" of the "%d" inside <ph> is native code, which the host does not pass.
  for (const char* word : {"dosya", "kaydet", "güncelleme", "sürüm", "ayşe", "istanbul", "https", "d"})
    EXPECT_THAT(words, Not(::testing::Contains(word)));
}

}  // namespace
