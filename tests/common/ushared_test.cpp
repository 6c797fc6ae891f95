// The exception of the shared utilities.
#include <gtest/gtest.h>

#include "common/UShared.h"

namespace {

using Vesku::Common::EVesku;

// Caught by its standard base, the exception gives its message as UTF-8 bytes (ö is C3 B6, ı is C4
// B1), while Message returns the UTF-16 text. One built from a narrow string converts the other
// way.
TEST(EVeskuTest, CarriesItsMessageAsAStandardException) {
  try {
    throw EVesku(u"Klasör bulunamadı");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Klas\xC3\xB6r bulunamad\xC4\xB1");
    const auto* vesku = dynamic_cast<const EVesku*>(&e);
    ASSERT_NE(vesku, nullptr);
    EXPECT_EQ(vesku->Message(), u"Klasör bulunamadı");
  }
  EXPECT_EQ(EVesku(std::string("plain")).Message(), u"plain");
  EXPECT_EQ(std::u16string(Vesku::Common::kUserDataDirNotFound), u"UserData Directory not found");
  EXPECT_EQ(std::u16string(Vesku::Common::kCannotCreateUserDataDir), u"Cannot create UserData directory");
  EXPECT_EQ(std::u16string(Vesku::Common::kBadUserDataCsidl), u"Bad UserData CSIDL");
}

}  // namespace
