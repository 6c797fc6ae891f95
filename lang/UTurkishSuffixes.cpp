// The word tables of the suffix grammar: loan words and names ending in -l
// whose suffixes take front vowels, and the units of measure written in
// lower case (or mixed case) with the word each is read as.
#include <algorithm>
#include <iterator>

#include "lang/UTurkish.h"

namespace Vesku::Lang {

namespace {

// In Turkish lower case with plain vowels (no circumflex), sorted by code
// unit so that a binary search finds them.
constexpr std::u16string_view kFrontL[] = {
    u"ahval",   u"alkol",   u"basketbol", u"beysbol", u"bilal",    u"celal",    u"cemal",     u"emsal",
    u"final",   u"futbol",  u"gol",       u"hal",     u"hayal",    u"hentbol",  u"hilal",     u"iclal",
    u"ideal",   u"idol",    u"ihmal",     u"ihtilal", u"ihtimal",  u"ikbal",    u"istikbal",  u"istiklal",
    u"kabul",   u"kemal",   u"kontrol",   u"kristal", u"lokal",    u"mahal",    u"mahsul",    u"meal",
    u"menkul",  u"metal",   u"metropol",  u"meçhul",  u"meşgul", u"misal",    u"monopol",   u"moral",
    u"nihal",   u"normal",  u"orijinal",  u"petrol",  u"protokol", u"rol",      u"sembol",    u"sinyal",
    u"spiral",  u"terminal", u"usul",     u"visal",   u"vokal",    u"voleybol",
};

struct TUnit {
  std::u16string_view Text, Spoken;
};

// Sorted by Text (code units). Only units that are no Turkish word and are
// hardly anything else when a number stands before them.
constexpr TUnit kUnits[] = {
    {u"GHz", u"gigahertz"}, {u"Hz", u"hertz"},        {u"MHz", u"megahertz"},  {u"cm", u"santimetre"},
    {u"dB", u"desibel"},    {u"dk", u"dakika"},       {u"g", u"gram"},         {u"kB", u"kilobayt"},
    {u"kHz", u"kilohertz"}, {u"kW", u"kilovat"},      {u"kcal", u"kilokalori"}, {u"kg", u"kilogram"},
    {u"km", u"kilometre"},  {u"m", u"metre"},         {u"mg", u"miligram"},    {u"ml", u"mililitre"},
    {u"mm", u"milimetre"},  {u"ms", u"milisaniye"},   {u"ns", u"nanosaniye"},  {u"pt", u"punto"},
    {u"px", u"piksel"},     {u"sn", u"saniye"},
};

static_assert(std::is_sorted(std::begin(kFrontL), std::end(kFrontL)));
static_assert(std::is_sorted(std::begin(kUnits), std::end(kUnits),
                             [](const TUnit& a, const TUnit& b) { return a.Text < b.Text; }));

}  // namespace

bool TakesFrontSuffixesAfterL(std::u16string_view aWord) {
  if (aWord.empty() || aWord.size() > 16) return false;
  std::u16string key = TurkishLowerCase(aWord);
  for (char16_t& c : key) {
    if (c == u'â') c = u'a';
    else if (c == u'î') c = u'i';
    else if (c == u'û') c = u'u';
  }
  return std::binary_search(std::begin(kFrontL), std::end(kFrontL), std::u16string_view(key));
}

std::u16string_view SpokenUnit(std::u16string_view aUnit) {
  const TUnit* found = std::lower_bound(std::begin(kUnits), std::end(kUnits), aUnit,
                                        [](const TUnit& aEntry, std::u16string_view aKey) { return aEntry.Text < aKey; });
  return found != std::end(kUnits) && found->Text == aUnit ? found->Spoken : std::u16string_view();
}

}  // namespace Vesku::Lang
