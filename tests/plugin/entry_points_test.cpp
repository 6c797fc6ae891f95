/*
 * Drives the PluginEntry functions, which a host calls, against a declaration that records its
 * callbacks. Load takes a factory and the resulting object becomes PluginDeclare; the entry points
 * reach functions through it by number, and Unload destroys it. Error messages go to a replaceable
 * sink, which the tests use to capture them. The checks cover forwarding, refused function
 * numbers, neutral answers without a declaration, and exceptions, which must be reported and never
 * reach the caller.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "plugin/UDeclare.h"
#include "plugin/UEntryPoints.h"
#include "support/Scratch.h"

namespace {

// Owns copies of the texts, so a message can be checked after the entry point that raised it has
// returned.
struct TShownMessage {
  std::u16string Text, Caption;
  uint32_t Flags;
};

// A declaration with one function whose callbacks record their calls and
// can be told to throw.
class TRecordingDeclare : public TDeclareInfo {
 public:
  // The callbacks capture this, so the object must not move after construction; Load gets it
  // through a unique_ptr, which keeps its address fixed.
  TRecordingDeclare() : TDeclareInfo(u"Recorder", u"Records calls", u"test") {
    AddFunction(
        "Record", [this](void* aParams) { Call("begin", aParams); }, [this] { Call("end"); },
        [this](TQASegmentInfo aSegInfo) -> void* {
          // Call comes first, so a segment whose callback throws appears in Calls but not in
          // Segments.
          Call("segment", aSegInfo.SegId);
          Segments.push_back(aSegInfo);
          return SegmentResult;
        },
        [this] {
          Call("first");
          return &Result;
        },
        [this] {
          Call("next");
          // The cast gives the lambda the return type TQAPluginResult*; a bare nullptr would make
          // it std::nullptr_t.
          return static_cast<TQAPluginResult*>(nullptr);
        });
  }

  // Records before it throws, so a failing call still shows that it was reached. Args[i] belongs
  // to Calls[i].
  void Call(const std::string& aName, void* aArg = nullptr) {
    Calls.push_back(aName);
    Args.push_back(aArg);
    // The text goes beyond ASCII, so the reported message also shows whether what() is converted
    // correctly.
    if (Throw == aName) throw std::runtime_error("failed in " + aName + " – ş");
    // An int is not a std::exception, so a handler for that type alone would let it through.
    if (ThrowOther == aName) throw 42;
  }

  std::vector<std::string> Calls;
  std::vector<void*> Args;
  std::vector<TQASegmentInfo> Segments;
  // Each holds the name of the callback that is to fail; empty matches none of them.
  std::string Throw, ThrowOther;
  void* SegmentResult = nullptr;
  TQAPluginResult Result{u"word", nullptr, nullptr};
};

class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before Load so that a failure during loading is captured too.
    Platform::SetMessageBoxSink([this](const std::u16string& aText, const std::u16string& aCaption,
                                       uint32_t aFlags) {
      Shown.push_back({aText, aCaption, aFlags});
      return Platform::IDOK;
    });
    PluginEntry::Load([] { return std::make_unique<TRecordingDeclare>(); });
    // The loader keeps ownership and this is only a borrowed pointer. The cast gives null both
    // when nothing was loaded and when the declaration has another type, so one assertion covers
    // both.
    Declare = dynamic_cast<TRecordingDeclare*>(PluginDeclare);
    ASSERT_NE(Declare, nullptr);
  }
  void TearDown() override {
    // Declare dangles from here on. The sink goes last, so messages during unloading are still
    // captured, and it must go because its lambda refers to this fixture.
    PluginEntry::Unload();
    EXPECT_EQ(PluginDeclare, nullptr);
    Platform::SetMessageBoxSink(nullptr);
  }

  TestSupport::TScratch FScratch;
  std::vector<TShownMessage> Shown;
  TRecordingDeclare* Declare = nullptr;
};

TEST_F(EntryPoints, ValidCallsForwardTheirArgumentsAndResults) {
  int params = 0, segId = 0, segmentResult = 0;
  Declare->SegmentResult = &segmentResult;
  PluginEntry::ProcessBegin(1, &params);
  const char16_t wide[] = u"metin";
  EXPECT_EQ(PluginEntry::ProcessSegment(1, TQASegmentInfo{"src", "tgt", u"wsrc", wide, &segId}), &segmentResult);
  EXPECT_EQ(PluginEntry::GetFirstResult(1), &Declare->Result);
  EXPECT_EQ(PluginEntry::GetNextResult(1), nullptr);
  PluginEntry::ProcessEnd(1);

  EXPECT_EQ(Declare->Calls, (std::vector<std::string>{"begin", "segment", "first", "next", "end"}));
  // Entry 0 belongs to "begin", so this is the pointer given to ProcessBegin.
  EXPECT_EQ(Declare->Args[0], &params);
  ASSERT_EQ(Declare->Segments.size(), 1u);
  const TQASegmentInfo& got = Declare->Segments[0];
  EXPECT_STREQ(got.Source, "src");
  EXPECT_STREQ(got.Target, "tgt");
  EXPECT_EQ(std::u16string(got.WSource), u"wsrc");
  EXPECT_EQ(got.WTarget, wide) << "the segment is passed on as it came";
  EXPECT_EQ(got.SegId, &segId);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(EntryPoints, InvalidFunctionNumbersTouchNothing) {
  int segId = 0;
  // Only function 1 exists, so 0 and 2 are its nearest invalid neighbours. A refused name is an
  // empty string, not null, while refused results are null.
  for (int32_t invalid : {0, 2, -1, INT_MIN, INT_MAX}) {
    EXPECT_STREQ(PluginEntry::GetFunctionName(invalid), "") << invalid;
    EXPECT_EQ(PluginEntry::GetFirstResult(invalid), nullptr) << invalid;
    EXPECT_EQ(PluginEntry::GetNextResult(invalid), nullptr) << invalid;
    EXPECT_EQ(PluginEntry::ProcessSegment(invalid, TQASegmentInfo{nullptr, "x", nullptr, nullptr, &segId}),
              nullptr)
        << invalid;
    PluginEntry::ProcessBegin(invalid, nullptr);
    PluginEntry::ProcessEnd(invalid);
  }
  EXPECT_TRUE(Declare->Calls.empty());
  EXPECT_STREQ(PluginEntry::GetFunctionName(1), "Record");
}

TEST_F(EntryPoints, DeclarationQueriesPointIntoPluginDeclare) {
  EXPECT_EQ(std::u16string(PluginEntry::GetDeclareName()), u"Recorder");
  // Compares addresses, not text: the caller gets the declaration's own buffer, which is valid
  // only as long as the declaration keeps it.
  EXPECT_EQ(PluginEntry::GetDeclareName(), Declare->Name().c_str());
  EXPECT_EQ(PluginEntry::GetDeclareInfo(), Declare->Info());
  EXPECT_EQ(PluginEntry::GetFunctionName(1), PluginEntry::GetFunctionName(1));

  // Function 1 exists, but a fresh cursor stands on 0, so nothing is handed out until
  // GetFirstFunction.
  EXPECT_EQ(PluginEntry::GetNextFunction(), 0);
  EXPECT_EQ(PluginEntry::GetFirstFunction(), 1);
  EXPECT_EQ(PluginEntry::GetNextFunction(), 0);
  EXPECT_EQ(PluginEntry::GetFirstFunction(), 1);
}

TEST_F(EntryPoints, SetConfigFileReplacesTheNameFromAnsiText) {
  FScratch.Set("LC_ALL", "C");  // code page 1252
  // Byte E7 is ç in code page 1252. The literal is split because a hex escape takes every hex
  // digit after it, and the "a" of "ay" would be read as one.
  PluginEntry::SetConfigFile("C:\\Ayarlar\\\xE7" "ay.xml");
  EXPECT_EQ(Declare->ConfigFile(), u"C:\\Ayarlar\\çay.xml");
  // A null name counts as empty text and clears the old one.
  PluginEntry::SetConfigFile(nullptr);
  EXPECT_EQ(Declare->ConfigFile(), u"");
}

TEST_F(EntryPoints, AFailureIsReportedOnceAndTheNeutralValueReturned) {
  Declare->Throw = "segment";
  int segId = 0;
  // With a non-null result set, the null returned below can come only from the failure.
  Declare->SegmentResult = &segId;
  PluginEntry::ProcessBegin(1, nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(PluginEntry::ProcessSegment(1, TQASegmentInfo{nullptr, "x", nullptr, nullptr, &segId}), nullptr);
  ASSERT_EQ(Shown.size(), 1u) << "a failure repeated for every segment is shown once";
  EXPECT_EQ(Shown[0].Caption, u"Vesku Norvix SpellChecker");
  EXPECT_EQ(Shown[0].Text, u"An unexpected error occurred in ProcessSegment: failed in segment – ş");
  EXPECT_EQ(Shown[0].Flags, Platform::MB_OK | Platform::MB_ICONERROR);

  // The other entry points go on working, and the next run reports afresh.
  EXPECT_EQ(PluginEntry::GetFirstResult(1), &Declare->Result);
  PluginEntry::ProcessEnd(1);
  // A new run makes the same failure worth showing again: one message from the first run and one
  // from this make two.
  PluginEntry::ProcessBegin(1, nullptr);
  PluginEntry::ProcessSegment(1, TQASegmentInfo{nullptr, "x", nullptr, nullptr, &segId});
  EXPECT_EQ(Shown.size(), 2u);
}

TEST_F(EntryPoints, EveryKindOfExceptionStopsAtEveryEntryPoint) {
  const std::vector<std::string> callbacks = {"begin", "segment", "first", "next", "end"};
  for (const std::string& callback : callbacks) {
    // Five callbacks with two kinds of exception give ten passes. Each makes the whole sequence of
    // calls, so a failure in one callback must not stop the later ones.
    for (bool standard : {true, false}) {
      // Cleared for each pass, in which exactly one callback fails, so exactly one message is due.
      Shown.clear();
      Declare->Throw = standard ? callback : "";
      Declare->ThrowOther = standard ? "" : callback;
      PluginEntry::ProcessBegin(1, nullptr);
      const void* segment = PluginEntry::ProcessSegment(1, TQASegmentInfo{});
      TQAPluginResult* first = PluginEntry::GetFirstResult(1);
      PluginEntry::GetNextResult(1);
      PluginEntry::ProcessEnd(1);
      EXPECT_EQ(segment, nullptr);
      EXPECT_EQ(first, callback == "first" ? nullptr : &Declare->Result);
      ASSERT_EQ(Shown.size(), 1u) << callback << (standard ? " (std)" : " (other)");
      if (!standard) {
        EXPECT_EQ(Shown[0].Text.back(), u'.') << "an unknown exception has no text of its own";
      }
    }
  }
}

TEST_F(EntryPoints, AFailingMessageSinkDoesNotEscapeEither) {
  // Replaces the fixture's sink, so reporting the first exception raises a second one; the entry
  // point must still return null.
  Platform::SetMessageBoxSink([](const std::u16string&, const std::u16string&, uint32_t) -> int {
    throw std::runtime_error("no display");
  });
  Declare->Throw = "first";
  EXPECT_EQ(PluginEntry::GetFirstResult(1), nullptr);
}

TEST(EntryPointsWithoutDeclaration, AnswerWithNeutralValues) {
  ASSERT_EQ(PluginDeclare, nullptr);
  EXPECT_STREQ(PluginEntry::GetFunctionName(1), "");
  EXPECT_EQ(std::u16string(PluginEntry::GetDeclareName()), u"");
  // The record is never null, so a host can read its fields even when there is no declaration;
  // they are then zero.
  ASSERT_NE(PluginEntry::GetDeclareInfo(), nullptr);
  EXPECT_EQ(PluginEntry::GetDeclareInfo()->AllowsAnsi, 0);
  EXPECT_EQ(PluginEntry::GetDeclareInfo()->Description[0], 0);
  EXPECT_EQ(PluginEntry::GetFirstFunction(), 0);
  EXPECT_EQ(PluginEntry::GetNextFunction(), 0);
  EXPECT_EQ(PluginEntry::GetFirstResult(1), nullptr);
  PluginEntry::ProcessBegin(1, nullptr);
  PluginEntry::SetConfigFile("x");
  PluginEntry::ProcessEnd(1);
}

TEST(EntryPointsLoad, AFailedConstructionIsReportedAndLeavesNoDeclaration) {
  std::vector<std::u16string> shown;
  Platform::SetMessageBoxSink([&](const std::u16string& aText, const std::u16string&, uint32_t) {
    shown.push_back(aText);
    return Platform::IDOK;
  });
  // The base constructor has already claimed PluginDeclare when this body throws. C++ then runs
  // the base destructor, which gives the pointer up again.
  struct TFailingDeclare : TDeclareInfo {
    TFailingDeclare() : TDeclareInfo(u"f", u"", u"") { throw std::runtime_error("cannot start"); }
  };
  PluginEntry::Load([] { return std::make_unique<TFailingDeclare>(); });
  EXPECT_EQ(PluginDeclare, nullptr) << "the half-built declaration is not left behind";
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(u"cannot start"), std::u16string::npos);
  EXPECT_STREQ(PluginEntry::GetFunctionName(1), "");
  // Unload is called even though the load left nothing to destroy.
  PluginEntry::Unload();
  // The sink refers to the local vector, so it must be removed before the test returns.
  Platform::SetMessageBoxSink(nullptr);
}

}  // namespace
