/*
 * Exercises a plug-in declaration object: the record of fixed-length texts it fills, its flags,
 * its settings file name, and the function table with the cursor that walks it. Constructing a
 * declaration also claims the global PluginDeclare if that is still null, and destroying the
 * claimant gives it up. The tests share that one pointer, so the fixture demands null before a
 * test and expects null after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "plugin/UDeclare.h"
#include "support/Scratch.h"

namespace {

class DeclareInfo : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body; a declaration left over from elsewhere would keep
  // the pointer and the new one could not claim it.
  void SetUp() override { ASSERT_EQ(PluginDeclare, nullptr); }
  // Runs after the test body has returned, when its local declarations are already destroyed.
  void TearDown() override { EXPECT_EQ(PluginDeclare, nullptr) << "a declaration outlived its test"; }
  TestSupport::TScratch FScratch;
};

// Null callbacks are enough for tests that count, look up or enumerate functions without calling
// them.
void AddPlainFunction(TDeclareInfo& aDeclare, const std::string& aName) {
  aDeclare.AddFunction(aName, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(DeclareInfo, ConstructionFillsTheRecordAndLeavesTheRestZero) {
  // "Spell checker" has 13 code units, so its terminator is at index 13, where the loop at the end
  // starts.
  TDeclareInfo declare(u"Spellcheck", u"Spell checker", u"Spelling, spell check");
  EXPECT_EQ(declare.Name(), u"Spellcheck");
  EXPECT_EQ(declare.Description(), u"Spell checker");
  EXPECT_EQ(std::u16string(declare.Info()->Keywords), u"Spelling, spell check");
  const TQAPluginDeclareInfo& info = *declare.Info();
  EXPECT_EQ(info.StructVersion, 0);
  EXPECT_EQ(info.Version, 0);
  EXPECT_EQ(info.SourceLang, 0);
  EXPECT_EQ(info.TargetLang, 0);
  EXPECT_EQ(info.AllowsUnicode, 0);
  EXPECT_EQ(info.AllowsAnsi, 0);
  EXPECT_EQ(declare.FunctionCount(), 0);
  EXPECT_EQ(declare.CurrentFunc(), 0);
  // Nothing is left behind the terminators.
  for (size_t i = 13; i < VK_QA_DESCRIPTION_LENGTH; ++i) ASSERT_EQ(info.Description[i], 0) << i;
}

TEST_F(DeclareInfo, FirstDeclarationBecomesPluginDeclareUntilDestroyed) {
  auto first = std::make_unique<TDeclareInfo>(u"one", u"", u"");
  EXPECT_EQ(PluginDeclare, first.get());
  {
    // A declaration made while the pointer is taken does not replace it, and its destructor must
    // clear the pointer only if it is the registered one.
    TDeclareInfo second(u"two", u"", u"");
    EXPECT_EQ(PluginDeclare, first.get());
  }
  EXPECT_EQ(PluginDeclare, first.get()) << "destroying another declaration leaves it";
  first.reset();
  EXPECT_EQ(PluginDeclare, nullptr);
  TDeclareInfo third(u"three", u"", u"");
  EXPECT_EQ(PluginDeclare, &third);
}

// Of 300 code units, indexes 0 to 254 keep text and index 255 holds the terminator.
TEST_F(DeclareInfo, LongTextsAreCutTo255CodeUnitsWithoutTouchingNeighbours) {
  const std::u16string description(300, u'd');
  const std::u16string keywords(300, u'k');
  TDeclareInfo declare(u"n", description, keywords);
  declare.SetAllowsAnsi(true);
  const TQAPluginDeclareInfo& info = *declare.Info();
  EXPECT_EQ(std::u16string(info.Description), description.substr(0, 255));
  EXPECT_EQ(info.Description[255], 0);
  EXPECT_EQ(std::u16string(info.Keywords), keywords.substr(0, 255));
  EXPECT_EQ(info.Keywords[255], 0);
  // Neither version is set here, so a value other than zero could come from a text written past
  // its array.
  EXPECT_EQ(info.StructVersion, 0);
  EXPECT_EQ(info.Version, 0);
  EXPECT_EQ(info.AllowsAnsi, -1);

  // The boundary case: 255 units and the terminator just fit, so nothing is cut.
  TDeclareInfo exact(u"n", std::u16string(255, u'x'), u"");
  EXPECT_EQ(exact.Description(), std::u16string(255, u'x'));
}

// Info() hands out the live record, so a value written straight into it is seen by the getters.
TEST_F(DeclareInfo, BooleansAreWrittenAsMinusOne) {
  TDeclareInfo declare(u"n", u"", u"");
  declare.SetAllowsUnicode(true);
  declare.SetAllowsAnsi(true);
  EXPECT_EQ(declare.Info()->AllowsUnicode, -1);
  EXPECT_EQ(declare.Info()->AllowsAnsi, -1);
  declare.Info()->AllowsAnsi = 1;  // any non-zero value reads as true
  EXPECT_TRUE(declare.AllowsAnsi());
  declare.SetAllowsUnicode(false);
  EXPECT_FALSE(declare.AllowsUnicode());
  EXPECT_EQ(declare.Info()->AllowsUnicode, 0);
}

TEST_F(DeclareInfo, ConfigFileNameCarriesTheUserName) {
  FScratch.Set("username", "ayse");
  TDeclareInfo named(u"Spellcheck", u"", u"");
  EXPECT_EQ(named.ConfigFile(), u"NorvixPlugin.Spellcheck.ayse.xml");
  named.SetConfigFile(u"other.xml");
  EXPECT_EQ(named.ConfigFile(), u"other.xml");
}

TEST_F(DeclareInfo, ConfigFileNameKeepsAnUnsetUserNameAsWritten) {
  FScratch.Set("username", std::nullopt);
  TDeclareInfo unnamed(u"Spellcheck", u"", u"");
  EXPECT_EQ(unnamed.ConfigFile(), u"NorvixPlugin.Spellcheck.%username%.xml");
}

TEST_F(DeclareInfo, OverlongUserNameIsCutTo199CodeUnits) {
  // Only the user name is cut, from 250 to 199 units; the prefix and the extension stay whole.
  FScratch.Set("username", std::string(250, 'u'));
  TDeclareInfo declare(u"S", u"", u"");
  EXPECT_EQ(declare.ConfigFile(), u"NorvixPlugin.S." + std::u16string(199, u'u') + u".xml");
}

TEST_F(DeclareInfo, FunctionNumbersAreOneBasedAndChecked) {
  TDeclareInfo declare(u"n", u"", u"");
  AddPlainFunction(declare, "Turkish");
  AddPlainFunction(declare, "Second");
  EXPECT_EQ(declare.FunctionCount(), 2);
  ASSERT_NE(declare.Function(1), nullptr);
  EXPECT_EQ(declare.Function(1)->FName, "Turkish");
  EXPECT_EQ(declare.Function(2)->FName, "Second");
  // With two functions, 0 and 3 lie just outside the range. INT_MIN matters because subtracting
  // one from it before the range check would overflow.
  for (int32_t invalid : {0, 3, -1, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(declare.IsValidFunction(invalid)) << invalid;
    EXPECT_EQ(declare.Function(invalid), nullptr) << invalid;
  }
}

// The expected values fit a cursor that holds the number to hand out next: FirstFunction puts it
// on 1, and a successful call returns it and moves on. With one function, FirstFunction returns 1
// and leaves 2, which is out of range, so NextFunction returns 0 and the cursor stays.
TEST_F(DeclareInfo, EnumerationRunsOnceThroughTheTableAndRestarts) {
  TDeclareInfo declare(u"n", u"", u"");
  EXPECT_EQ(declare.NextFunction(), 0) << "before any FirstFunction";
  EXPECT_EQ(declare.FirstFunction(), 0) << "no functions";
  AddPlainFunction(declare, "Turkish");
  EXPECT_EQ(declare.NextFunction(), 1) << "the cursor stayed on 1 after the empty enumeration";
  EXPECT_EQ(declare.NextFunction(), 0);

  EXPECT_EQ(declare.FirstFunction(), 1);
  EXPECT_EQ(declare.NextFunction(), 0);
  EXPECT_EQ(declare.NextFunction(), 0);
  EXPECT_EQ(declare.CurrentFunc(), 2) << "an ended enumeration leaves the cursor";
  EXPECT_EQ(declare.FirstFunction(), 1) << "a second FirstFunction starts over";

  AddPlainFunction(declare, "Second");
  AddPlainFunction(declare, "Third");
  std::vector<int32_t> numbers;
  // Zero can end the loop because function numbers start at 1.
  for (int32_t n = declare.FirstFunction(); n != 0; n = declare.NextFunction()) numbers.push_back(n);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));

  // A cursor set out of range is neither corrected nor moved; the enumeration just reports its
  // end.
  declare.SetCurrentFunc(-5);
  EXPECT_EQ(declare.NextFunction(), 0);
  EXPECT_EQ(declare.CurrentFunc(), -5);
}

}  // namespace
