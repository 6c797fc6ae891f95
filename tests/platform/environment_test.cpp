// Environment variables and %NAME% expansion.
#include <gtest/gtest.h>

#include "platform/Environment.h"
#include "support/Scratch.h"

namespace {

// Checks environment lookup and %NAME% expansion against variables set for each test. Lookup keeps
// a variable set to nothing apart from one that is unset; expansion replaces a set name, even with
// nothing, but leaves unset names and stray percent signs as written.
TEST(EnvironmentTest, GetEnvTellsUnsetFromEmpty) {
  TestSupport::TScratch scratch;
  scratch.Set("VK_TEST_EMPTY", "");
  scratch.Set("VK_TEST_UNSET", std::nullopt);
  EXPECT_EQ(Platform::GetEnv("VK_TEST_EMPTY"), "");
  EXPECT_EQ(Platform::GetEnv("VK_TEST_UNSET"), std::nullopt);
}

// The percent sign that closes an unset name does not open the next one: %VK_UNSET%VK_A% stays
// whole, while a second sign between the names lets VK_A become alpha.
TEST(EnvironmentTest, ExpandsSetNamesAndKeepsTheRestAsWritten) {
  TestSupport::TScratch scratch;
  scratch.Set("VK_A", "alpha");
  scratch.Set("VK_EMPTY", "");
  scratch.Set("VK_TR", "\xC4\xB0stanbul");  // UTF-8 "İstanbul"
  scratch.Set("VK_PCT", "%VK_A%");
  scratch.Set("VK_UNSET", std::nullopt);
  const struct {
    std::u16string In, Out;
  } cases[] = {
      {u"%VK_A%", u"alpha"},
      {u"x%VK_A%y%VK_A%z", u"xalphayalphaz"},
      {u"[%VK_EMPTY%]", u"[]"},
      {u"%VK_TR%\\file", u"İstanbul\\file"},
      {u"%VK_UNSET%", u"%VK_UNSET%"},
      {u"%VK_UNSET%VK_A%", u"%VK_UNSET%VK_A%"},
      {u"%VK_UNSET%%VK_A%", u"%VK_UNSET%alpha"},
      {u"100% sure", u"100% sure"},
      {u"%%", u"%%"},
      {u"%", u"%"},
      {u"%VK_A", u"%VK_A"},
      {u"%VK_PCT%", u"%VK_A%"},  // values are not expanded again
      {u"", u""},
      {std::u16string(u"%VK_A\0%", 7), std::u16string(u"%VK_A\0%", 7)},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::ExpandEnvironmentStrings(c.In), c.Out);
}

}  // namespace
