// The check run of the "Turkish" function, driven like the host drives it,
// with the real speller, the real dictionary and the review dialog headless.
#include <algorithm>
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Application.h"
#include "forms/Form.h"
#include "lang/UHunSpell.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "plugin/UNVSpeller.h"
#include "speller/UAddendumFiles.h"
#include "support/Scratch.h"
#include "ui/UProgressDialog.h"
#include "ui/USpellerConfirmDialog.h"

namespace {

using TDialog = TSpellerConfirmDialog;

// Takes ints because values such as 0xA5 do not fit a signed char and would be refused as
// narrowing in a braced list of char.
std::string Bytes(std::initializer_list<int> aBytes) {
  std::string out;
  for (int b : aBytes) out.push_back(static_cast<char>(b));
  return out;
}

// Writes the low byte of each code unit first and no byte order mark: ş (U+015F) becomes the bytes
// 5F 01.
std::string Utf16(const std::u16string& aText) {
  std::string out;
  for (char16_t c : aText) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
  return out;
}

// Binary mode keeps "\r\n" and NUL bytes as given. The temporary stream closes at the end of the
// statement, so the content is written out before the next call reads the file.
void WriteAll(const std::string& aPath, const std::string& aContent) {
  std::ofstream(aPath, std::ios::binary) << aContent;
}

std::vector<std::u16string> Decoded(const std::string& aContent) {
  std::vector<std::u16string> words;
  WordListFile::Decode(aContent, [&](const std::u16string& aWord) { words.push_back(aWord); });
  return words;
}

// ---- the two files -------------------------------------------------------------------------

TEST(SpellerSettingsFile, EncodesTheDocumentedLayout) {
  // 0x25 sets bits 0, 2 and 5, a mix that differs from the default 7. The 16 bytes compared first
  // and the 240 zeros after them make up the 256.
  const std::string content = TSpellerSettings::Encode(TDialog::wmAccept, TNVSpellerOptions::FromByte(0x25));
  ASSERT_EQ(content.size(), 256u);
  EXPECT_EQ(content.substr(0, 16), Bytes({0xA5, 0x5A, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0x25, 0, 0, 0}));
  EXPECT_EQ(content.substr(16), std::string(240, '\0'));
}

TEST(SpellerSettingsFile, DecodeTakesOnlyWhatIsValid) {
  // Taken is what Decode returns; Mode and Options are what the options hold afterwards, also when
  // the content is refused.
  struct TCase {
    const char* Name;
    std::string Content;
    bool Taken;
    TDialog::TWorkingMode Mode;
    uint8_t Options;
  };
  // A settings file with chosen fields: magic at 0, mode at 4, option count at 8 and option bits
  // at 12, the last two as four bytes, low byte first. A count of 0x80000000 thus puts 0x80 into
  // byte 11.
  const auto file = [](int aMode, uint32_t aCount, uint32_t aBits, uint16_t aMagic = 0x5AA5) {
    std::string c(256, '\0');
    c[0] = static_cast<char>(aMagic & 0xFF), c[1] = static_cast<char>(aMagic >> 8);
    c[4] = static_cast<char>(aMode);
    for (int i = 0; i < 4; ++i) c[8 + i] = static_cast<char>(aCount >> (8 * i)), c[12 + i] = static_cast<char>(aBits >> (8 * i));
    return c;
  };
  // The size must be exactly 256. An option count below 1 still lets the mode through but leaves
  // the options at 7. Bits beyond the six options are dropped, so 0xFFFFFFFF gives 0x3F, and a
  // mode byte of 5 counts as wmAccept.
  const std::vector<TCase> cases = {
      {"255 bytes", file(0, 6, 1).substr(0, 255), false, TDialog::wmAccept, 7},
      {"257 bytes", file(0, 6, 1) + "x", false, TDialog::wmAccept, 7},
      {"any magic", file(0, 6, 0x18, 0x1234), true, TDialog::wmDiscard, 0x18},
      {"option count 0", file(0, 0, 0x3F), true, TDialog::wmDiscard, 7},
      {"negative option count", file(0, 0x80000000u, 0x3F), true, TDialog::wmDiscard, 7},
      {"all 32 bits", file(1, 6, 0xFFFFFFFFu), true, TDialog::wmAccept, 0x3F},
      {"mode byte 5", file(5, 6, 0), true, TDialog::wmAccept, 0},
  };
  for (const TCase& c : cases) {
    // Fresh options for each case, preset to wmAccept and 7. The refused contents carry mode 0 and
    // bits 1, so taking even a part of them would show.
    TDialog::TOptions options;
    options.WorkingMode = TDialog::wmAccept;
    options.Speller = TNVSpellerOptions::FromByte(7);
    EXPECT_EQ(TSpellerSettings::Decode(c.Content, options), c.Taken) << c.Name;
    EXPECT_EQ(options.WorkingMode, c.Mode) << c.Name;
    EXPECT_EQ(options.Speller.ToByte(), c.Options) << c.Name;
  }
}

TEST(SpellerWordListFile, DecodeSplitsOnLineBreaksAndStopsAtNul) {
  // A run of breaks in any mix of \r and \n separates words once, and breaks at the start or end
  // add no empty word.
  EXPECT_EQ(Decoded(Utf16(u"abc\r\n\r\ndef")), (std::vector<std::u16string>{u"abc", u"def"}));
  EXPECT_EQ(Decoded(Utf16(u"\n\rşey\rx\n")), (std::vector<std::u16string>{u"şey", u"x"}));
  EXPECT_EQ(Decoded(Utf16(u"abc") + "d"), (std::vector<std::u16string>{u"abc"})) << "7 bytes are 3 code units";
  // The length 5 is given because a string made from the bare literal would already end at its
  // NUL, and Decode would never see one.
  EXPECT_EQ(Decoded(Utf16(std::u16string(u"ab\0cd", 5))), (std::vector<std::u16string>{u"ab"}));
  EXPECT_TRUE(Decoded("").empty());
}

TEST(SpellerWordListFile, EncodeWritesTextsInListOrder) {
  TUnknownWordList list;
  // Added in reverse to show that the list sorts. By code unit "Zeta" would come first (Z is 0x5A,
  // a is 0x61), so the expected order also shows that case does not decide it. The last word gets
  // its line break too.
  list.Add(u"Zeta", nullptr);
  list.Add(u"alfa", nullptr);
  EXPECT_EQ(WordListFile::Encode(list), Utf16(u"alfa\r\nZeta\r\n"));
}

// ---- the check run -------------------------------------------------------------------------

class SpellerRun : public ::testing::Test {
 protected:
  // Clears the batch variable first, so that a value inherited from the environment cannot turn
  // the review tests into batch runs. The message sink collects texts and answers OK at once, so
  // no message waits for a user.
  void SetUp() override {
    FScratch.Set("NORVIX_SPELLER_BATCH", std::nullopt);
    Vesku::Lang::SetPluginModuleFolder(Platform::FromUtf8(VK_PLUGIN_DIR));
    Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string&, uint32_t) {
      Messages.push_back(aText);
      return Platform::IDOK;
    });
    FDeclare = std::make_unique<TDeclareSpeller>();
    SettingsFile = TDeclareSpeller::GetSettingsFileName();
    WordListFileName = TDeclareSpeller::GetWordListFileName();
    ASSERT_FALSE(SettingsFile.empty());
  }
  // The speller goes first, while the sink still catches whatever its destruction may say. The
  // sink and the modal handler hold a pointer to this fixture, so both must be removed before it
  // dies.
  void TearDown() override {
    FDeclare.reset();
    Forms::Application->SetShowModalHandler(nullptr);
    Platform::SetMessageBoxSink(nullptr);
    Vesku::Lang::SetPluginModuleFolder(u"");
  }

  // The review, as the user would end it.
  void OnReview(std::function<void(TDialog&)> aUser) {
    // The handler keeps its own copy of aUser, since it runs long after OnReview has returned.
    // Reviews counts every modal form, but only the review dialog is passed to the user.
    Forms::Application->SetShowModalHandler([this, aUser](Forms::TCustomForm& aForm) {
      ++Reviews;
      if (auto* dialog = dynamic_cast<TDialog*>(&aForm)) aUser(*dialog);
    });
  }

  // One run over the targets; the results as (text, index of the segment).
  std::vector<std::pair<std::u16string, int>> RunOver(const std::vector<std::u16string>& aTargets) {
    // Leaves the run open: the caller looks at the state it needs and then calls F1ProcessEnd,
    // which is where the settings and the word list are saved. Takes at most 16 targets, one for
    // each element of FIds.
    FDeclare->F1ProcessBegin(nullptr);
    for (std::size_t i = 0; i < aTargets.size(); ++i)
      FDeclare->F1ProcessSegment(TQASegmentInfo{nullptr, nullptr, u"", aTargets[i].c_str(), &FIds[i]});
    std::vector<std::pair<std::u16string, int>> results;
    for (TQAPluginResult* r = FDeclare->F1GetFirstResult(); r; r = FDeclare->F1GetNextResult()) {
      const TQAPluginResultOptions options = *r->Options;  // packed: read the fields by value
      EXPECT_EQ(static_cast<int>(options.StructVersion), 0);
      EXPECT_EQ(static_cast<int32_t>(options.Sorted), -1);
      EXPECT_EQ(static_cast<int32_t>(options.Groupable), -1);
      // The segment's id is an address inside FIds, so the distance from its start is the index:
      // &FIds[2] gives 2. The text is copied, so the results can still be compared after the run
      // has ended.
      results.emplace_back(r->Text, static_cast<int>(static_cast<int*>(r->SegId) - FIds));
    }
    EXPECT_EQ(FDeclare->F1GetNextResult(), nullptr) << "after the last result";
    return results;
  }

  // Declared before FDeclare so that it is destroyed after it: the speller's files and environment
  // outlive the speller.
  TestSupport::TScratch FScratch;
  std::unique_ptr<TDeclareSpeller> FDeclare;
  std::string SettingsFile, WordListFileName;
  std::vector<std::u16string> Messages;
  int Reviews = 0;
  // Only the addresses serve, as segment ids; the values are never read.
  int FIds[16] = {};
};

// Four unknown occurrences under two keys: "yanlız" twice in segment 0 and once, capitalized, in
// segment 1; "HERKEZ" in segment 2.
const std::vector<std::u16string> CTargets = {u"Bu yanlız bir deneme, yanlız.", u"Yanlız değil.", u"HERKEZ geldi."};
using TResults = std::vector<std::pair<std::u16string, int>>;

TEST_F(SpellerRun, FirstRunStartsFromTheDefaults) {
  // No segment follows: the defaults and the progress window must be there from the beginning of
  // the run, not from the first text.
  FDeclare->F1ProcessBegin(nullptr);
  EXPECT_EQ(FDeclare->Options().WorkingMode, TDialog::wmAccept);
  EXPECT_EQ(FDeclare->Options().Speller.ToByte(), 7);
  EXPECT_EQ(FDeclare->Confirmed().Count(), 0);
  EXPECT_EQ(FDeclare->Discarded().Count(), 0);
  EXPECT_NE(ProgressDialog, nullptr);
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(ProgressDialog, nullptr);
}

TEST_F(SpellerRun, BatchReportsEveryOccurrenceByKeyAndLeavesTheFiles) {
  FScratch.Set("NORVIX_SPELLER_BATCH", "1");
  const TResults results = RunOver(CTargets);
  // The order is by key first, so segment 2 comes before segment 0, and within a key by segment.
  // "Yanlız" of segment 1 is reported as its key "yanlız", while the all-capitals "HERKEZ" keeps
  // its form.
  EXPECT_EQ(results, (TResults{{u"HERKEZ", 2}, {u"yanlız", 0}, {u"yanlız", 0}, {u"yanlız", 1}}));
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(Reviews, 0) << "nothing else drives the dialog in batch mode";
  EXPECT_FALSE(Platform::FileExists(SettingsFile));
  EXPECT_FALSE(Platform::FileExists(WordListFileName));
  EXPECT_EQ(FDeclare->Options().WorkingMode, TDialog::wmAccept) << "the remembered mode stays";
}

TEST_F(SpellerRun, BatchLeavesOutRememberedFalseAlarmsOnly) {
  FScratch.Set("NORVIX_SPELLER_BATCH", "1");
  // The stored mode decides what the word list means: under wmDiscard its words are false alarms,
  // under wmAccept real misspellings.
  const std::string settings = TSpellerSettings::Encode(TDialog::wmDiscard, TNVSpellerOptions::FromByte(7));
  WriteAll(SettingsFile, settings);
  WriteAll(WordListFileName, Utf16(u"yanlız\r\n"));
  // The one remembered word takes away three of the four occurrences, the capitalized one
  // included.
  EXPECT_EQ(RunOver(CTargets), (TResults{{u"HERKEZ", 2}}));
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(Platform::ReadFile(SettingsFile), settings);
  EXPECT_EQ(Platform::ReadFile(WordListFileName), Utf16(u"yanlız\r\n"));

  // Remembered real misspellings are no false alarms.
  WriteAll(SettingsFile, TSpellerSettings::Encode(TDialog::wmAccept, TNVSpellerOptions::FromByte(7)));
  // The word list on disk is unchanged and only the mode differs, so all four occurrences are
  // back. It also shows that each run reads the files anew.
  EXPECT_EQ(RunOver(CTargets).size(), 4u);
  FDeclare->F1ProcessEnd();
}

TEST_F(SpellerRun, OkInRealMisspellingsModeWithNothingMovedReportsNothingAndRemembers) {
  OnReview([](TDialog& aDialog) { aDialog.SetModalResult(Forms::mrOk); });
  // In this mode only words the user has moved to the confirmed list are reported, so an untouched
  // list gives no results.
  EXPECT_TRUE(RunOver(CTargets).empty());
  EXPECT_EQ(Reviews, 1);
  EXPECT_EQ(FDeclare->ModalResult(), 1);
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(Platform::ReadFile(SettingsFile), TSpellerSettings::Encode(TDialog::wmAccept, TNVSpellerOptions::FromByte(7)));
  // With no words to remember the file is still written, with zero bytes; a list left over from an
  // earlier run would otherwise come back.
  EXPECT_EQ(Platform::ReadFile(WordListFileName), "");
}

TEST_F(SpellerRun, RememberedFilesThatAreLinksStayLinks) {
  // Former fault: saving replaced each link with a plain file.
  const std::filesystem::path kept = FScratch.Root() / "kept";
  std::filesystem::create_directories(kept);
  // Mode and options both differ from the defaults, so finding them in the saved file proves that
  // they were read through the link.
  std::string settings = TSpellerSettings::Encode(TDialog::wmDiscard, TNVSpellerOptions::FromByte(0));
  settings[0] = 0x34;  // any magic is read; the written file has the right one
  WriteAll((kept / "settings").string(), settings);
  std::filesystem::create_symlink(kept / "settings", SettingsFile);
  std::filesystem::create_symlink(kept / "words", WordListFileName);  // its target does not exist yet
  OnReview([](TDialog& aDialog) { aDialog.SetModalResult(Forms::mrOk); });
  RunOver(CTargets);
  FDeclare->F1ProcessEnd();
  EXPECT_TRUE(std::filesystem::is_symlink(SettingsFile));
  EXPECT_TRUE(std::filesystem::is_symlink(WordListFileName));
  EXPECT_EQ(Platform::ReadFile((kept / "settings").string()),
            TSpellerSettings::Encode(TDialog::wmDiscard, TNVSpellerOptions::FromByte(0)));
  // Saving through a link without a target creates the target instead of failing or replacing the
  // link.
  EXPECT_TRUE(Platform::FileExists((kept / "words").string()));
}

TEST_F(SpellerRun, FalseAlarmsAreRememberedAndLeftOutOfTheNextRun) {
  // First run: the user switches to False Alarms and moves every word there.
  OnReview([](TDialog& aDialog) {
    // The mode must be set before the words are moved: the same action fills the false alarms
    // under wmDiscard and the confirmed words under wmAccept.
    aDialog.SetWorkingMode(TDialog::wmDiscard);
    aDialog.ActionDiscardAllExecute(nullptr);
    aDialog.SetModalResult(Forms::mrOk);
  });
  EXPECT_TRUE(RunOver(CTargets).empty());
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(Platform::ReadFile(SettingsFile), TSpellerSettings::Encode(TDialog::wmDiscard, TNVSpellerOptions::FromByte(7)));
  // One entry for each key, not for each occurrence: four occurrences leave two words.
  EXPECT_EQ(Decoded(*Platform::ReadFile(WordListFileName)), (std::vector<std::u16string>{u"HERKEZ", u"yanlız"}));

  // Second run in the same load: starts from what the first wrote.
  OnReview([](TDialog& aDialog) { aDialog.SetModalResult(Forms::mrOk); });
  // "HERKEZ" and "yanlız" are left out as remembered. "herkez" has a key of its own, so the
  // remembered capitals do not cover it.
  EXPECT_EQ(RunOver({u"HERKEZ yanlız herkez"}), (TResults{{u"herkez", 0}}));
  EXPECT_EQ(FDeclare->Options().WorkingMode, TDialog::wmDiscard);
  FDeclare->F1ProcessEnd();
}

#ifndef _WIN32  // a file-size limit stands in for a full disk
TEST_F(SpellerRun, RememberingThatFailsIsSaidOnceAndTheOldFilesStay) {
  const std::string settings = TSpellerSettings::Encode(TDialog::wmAccept, TNVSpellerOptions::FromByte(3));
  WriteAll(SettingsFile, settings);
  WriteAll(WordListFileName, Utf16(u"eski\r\n"));
  OnReview([](TDialog& aDialog) {
    aDialog.ActionDiscardAllExecute(nullptr);  // every word confirmed: a list to remember
    aDialog.SetModalResult(Forms::mrOk);
  });
  // The review is over before the limit is set, so the limit meets only the saving in
  // F1ProcessEnd.
  RunOver(CTargets);
  // The signal's default action would kill the test process. Ignored, it lets the write fail with
  // EFBIG, whose text "File too large" is looked for below.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit full = old;
  // The settings take 256 bytes and the two words 32 (16 code units with their line breaks). Only
  // the soft limit is lowered, so the process may raise it again without privileges.
  full.rlim_cur = 8;  // neither file fits: a full disk
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  FDeclare->F1ProcessEnd();
  // Restored before any check, because the limit holds for every file this process writes.
  setrlimit(RLIMIT_FSIZE, &old);
  // Former fault: nothing was said.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find(u"not remembered"), std::u16string::npos);
  EXPECT_NE(Messages[0].find(u"File too large"), std::u16string::npos);
  // The old content is intact, so a failed save must not have truncated the file it was to
  // replace.
  EXPECT_EQ(Platform::ReadFile(SettingsFile), settings);
  EXPECT_EQ(Platform::ReadFile(WordListFileName), Utf16(u"eski\r\n"));

  // The plug-in's folder cannot be made: a file stands in its place.
  Messages.clear();
  const std::filesystem::path plugInFolder = std::filesystem::path(SettingsFile).parent_path();
  std::filesystem::remove_all(plugInFolder);
  WriteAll(plugInFolder.string(), "");
  // The review handler from above is still installed, so this run ends with OK and tries to save
  // as well.
  RunOver(CTargets);
  FDeclare->F1ProcessEnd();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find(u"Cannot create the folder"), std::u16string::npos) << Platform::ToUtf8(Messages[0]);
}

TEST_F(SpellerRun, RememberedFilesLargerThanAnyRealOneAreNotRead) {
  FScratch.Set("NORVIX_SPELLER_BATCH", "1");
  // Sparse: the sizes cost no disk.
  WriteAll(SettingsFile, "");
  // 2 GiB; the 64-bit operand is needed because the shift would overflow a 32-bit int.
  std::filesystem::resize_file(SettingsFile, uint64_t{2} << 30);
  WriteAll(WordListFileName, Utf16(u"yanl\u0131z\r\n"));
  // Two bytes are one code unit, so this is the smallest excess that keeps the size even. The file
  // still begins with a valid word, which would show up in Confirmed if it were read.
  std::filesystem::resize_file(WordListFileName, WordListFile::CMaxFileSize + 2);
  FDeclare->F1ProcessBegin(nullptr);
  EXPECT_EQ(FDeclare->Options().Speller.ToByte(), 7);  // the defaults stay
  EXPECT_EQ(FDeclare->Confirmed().Count(), 0);
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(std::filesystem::file_size(SettingsFile), uint64_t{2} << 30);
  EXPECT_EQ(std::filesystem::file_size(WordListFileName), WordListFile::CMaxFileSize + 2);
  // Files that are too large are passed over silently.
  EXPECT_TRUE(Messages.empty());
}
#endif

// An addendum that cannot be written is saved after the review and again at
// the end of the run: the user hears of it once.
TEST_F(SpellerRun, AnAddendumThatCannotBeSavedIsSaidOnce) {
  const std::string folder = FScratch.Path("addendums") + "/";
  Platform::ForceDirectories(folder);
  Platform::WriteSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey, CAddendumsDirValue,
                               Platform::FromUtf8(folder));
  // Made anew after the setting is written, because the speller from SetUp was created before the
  // addendum folder was known.
  FDeclare = std::make_unique<TDeclareSpeller>();
  const TVkAddendumFilesList& addendums = *FDeclare->Options().Addendums;
  WriteAll(Platform::ToUtf8(addendums.IndexFileName()), Utf16(u"1Tip\r\n"));
  // A folder in the file's place: no file can be renamed over it.
  Platform::ForceDirectories(folder + Platform::ToUtf8(addendums.BaseName()) + "Tip.txt");
  OnReview([](TDialog& aDialog) {
    // A failed ASSERT leaves only this lambda, not the test, but it keeps GetAddendum(0) from
    // being called on an empty list.
    ASSERT_EQ(aDialog.Options().Addendums->AddendumCount(), 1);
    // The added word gives the addendum a change to save, which is what makes the run attempt the
    // write.
    aDialog.Options().Addendums->GetAddendum(0)->Add(u"yanl\u0131z");
    aDialog.SetModalResult(Forms::mrOk);
  });
  RunOver(CTargets);
  FDeclare->F1ProcessEnd();
  // Former fault: the same message after the review and at the end of the run.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find(u"Cannot create file"), std::u16string::npos);
}

TEST_F(SpellerRun, CancelReportsNothingAndRemembersNothing) {
  OnReview([](TDialog& aDialog) {
    aDialog.SetWorkingMode(TDialog::wmDiscard);
    aDialog.SetModalResult(Forms::mrCancel);
  });
  EXPECT_TRUE(RunOver(CTargets).empty());
  // The mode chosen in the dialog is taken over only on OK, so the switch to wmDiscard is lost
  // with the cancel.
  EXPECT_EQ(FDeclare->Options().WorkingMode, TDialog::wmAccept);
  FDeclare->F1ProcessEnd();
  EXPECT_FALSE(Platform::FileExists(SettingsFile));
  EXPECT_FALSE(Platform::FileExists(WordListFileName));
}

TEST_F(SpellerRun, CancelInTheProgressWindowIgnoresTheRest) {
  OnReview([](TDialog& aDialog) { aDialog.SetModalResult(Forms::mrOk); });
  FDeclare->F1ProcessBegin(nullptr);
  FDeclare->F1ProcessSegment(TQASegmentInfo{nullptr, nullptr, u"", u"yanlız", &FIds[0]});
  ASSERT_NE(ProgressDialog, nullptr);
  ProgressDialog->SetUserCancel(true);
  // This segment is dropped: the count stays at the one segment taken before the cancel, and even
  // that one's unknown word leads to neither a review nor a result.
  FDeclare->F1ProcessSegment(TQASegmentInfo{nullptr, nullptr, u"", u"herkez", &FIds[1]});
  EXPECT_EQ(FDeclare->Segments().size(), 1u);
  EXPECT_EQ(FDeclare->F1GetFirstResult(), nullptr);
  EXPECT_EQ(FDeclare->F1GetNextResult(), nullptr);
  EXPECT_EQ(Reviews, 0);
  EXPECT_NE(ProgressDialog, nullptr) << "the window stays for the run's end";
  FDeclare->F1ProcessEnd();
  EXPECT_EQ(ProgressDialog, nullptr);
  EXPECT_FALSE(Platform::FileExists(SettingsFile));
}

TEST_F(SpellerRun, EveryResultTextStaysValidUntilTheRunEnds) {
  // A host may keep the text pointer of each result and read them all after
  // the last call; "Yanlız" is keyed by a lower-case form it does not hold as
  // its text, so its key has storage of its own.
  FScratch.Set("NORVIX_SPELLER_BATCH", "1");
  const std::vector<std::u16string> targets = {u"Yanlız değil.", u"yanlız", u"HERKEZ geldi."};
  FDeclare->F1ProcessBegin(nullptr);
  for (std::size_t i = 0; i < targets.size(); ++i)
    FDeclare->F1ProcessSegment(TQASegmentInfo{nullptr, nullptr, u"", targets[i].c_str(), &FIds[i]});
  std::vector<const char16_t*> kept;
  for (TQAPluginResult* r = FDeclare->F1GetFirstResult(); r; r = FDeclare->F1GetNextResult()) kept.push_back(r->Text);
  ASSERT_EQ(kept.size(), 3u);
  // The pointers are first read here, after the call that returned null but before F1ProcessEnd,
  // where their validity ends.
  std::vector<std::u16string> texts(kept.begin(), kept.end());
  // Sorted so that the check is about the texts alone, not about the order of the results.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"HERKEZ", u"yanlız", u"yanlız"}));
  FDeclare->F1ProcessEnd();
}

TEST_F(SpellerRun, AnsiTargetsAreReadWhenNoWideTextComes) {
  FScratch.Set("NORVIX_SPELLER_BATCH", "1");
  FScratch.Set("LC_ALL", "tr_TR.UTF-8");
  FDeclare->F1ProcessBegin(nullptr);
  // Both wide texts are null here, where the other tests pass wide ones; the narrow target is then
  // the text that is checked.
  FDeclare->F1ProcessSegment(TQASegmentInfo{nullptr, "herkez geldi", nullptr, nullptr, &FIds[3]});
  TQAPluginResult* result = FDeclare->F1GetFirstResult();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::u16string(result->Text), u"herkez");
  // The host gets back the very pointer it passed in, not an index or a copy.
  EXPECT_EQ(result->SegId, &FIds[3]);
  FDeclare->F1ProcessEnd();
}

}  // namespace
