// The speller with the Turkish rules, on the real tr_TR dictionary: one case
// table per rule, each with real misspellings beside the accepted forms, and
// what the same text gives with the rules off. Also the switch itself: the
// stored value, the default and the environment override.
#include <gtest/gtest.h>

#include <fstream>

#include "SpellerTestSupport.h"
#include "platform/Settings.h"
#include "speller/USpellerSpanish.h"

using namespace SpellerTest;

namespace {

using TWords = std::vector<std::u16string>;

struct TCase {
  std::u16string Target;
  TWords On;   // reported with the rules
  TWords Off;  // reported without them
  TNVSpellerOptions Options{};
  std::u16string Source{};  // the segment's source text
};

TWords Reported(TSpellerSpanish& aSpeller, const std::u16string& aTarget, TNVSpellerOptions aOptions,
                int32_t* aTotal = nullptr, const std::u16string& aSource = u"") {
  TWords words;
  int32_t total = -1;
  const int32_t count = aSpeller.Check(aSource, aTarget, aOptions, total,
                                       [&words](const std::u16string& aWord) { words.push_back(aWord); });
  EXPECT_EQ(count, static_cast<int32_t>(words.size()));
  if (aTotal) *aTotal = total;
  return words;
}

class TurkishRulesTest : public ::testing::Test {
 protected:
  TestSupport::TScratch Scratch;
  TMessageRecorder Recorder;
  TPluginFolder Plugin{Scratch};

  void TearDown() override { EXPECT_TRUE(Recorder.Messages.empty()); }

  // Checks every case with the rules on and off, each by a speller made and
  // reloaded under that switch.
  void Run(const std::vector<TCase>& aCases) {
    for (const char* rules : {"1", "0"}) {
      Scratch.Set(CTurkishRulesVariable, rules);
      TSpellerSpanish speller;
      speller.ReloadSpecialWords();
      ASSERT_EQ(speller.TurkishRules(), *rules == '1');
      for (const TCase& c : aCases)
        EXPECT_EQ(Reported(speller, c.Target, c.Options, nullptr, c.Source), *rules == '1' ? c.On : c.Off)
            << N(c.Target) << " with rules " << rules;
    }
  }
};

const TNVSpellerOptions kUpper{CNVsoExcludeUppercaseWords};
const TNVSpellerOptions kNumbers{CNVsoExcludeWordsWithNumbers};

TEST_F(TurkishRulesTest, ApostropheSuffixes) {
  Run({
      {u"Türkiye'nin", {}, {u"nin"}},                                // the dictionary knows the whole form
      {u"Ankara'nın ve İstanbul'dan", {}, {u"nın", u"dan"}},
      {u"Ankara’nın", {}, {u"nın"}},                                 // U+2019 read as U+0027
      {u"Ankara'nin", {u"Ankara'nin"}, {u"nin"}},              // wrong harmony: reported whole
      {u"Ankara'da", {}, {}},
      {u"Ankara'de", {u"Ankara'de"}, {}},                      // "de" alone is a word
      {u"Kayseri'ye", {}, {}},
      {u"Kayseri'ya", {u"Kayseri'ya"}, {}},
      {u"Ahmet'in", {u"Ahmet'in"}, {u"Ahmet"}},                // the stem is unknown
      {u"3'te 5'te 2023'te 10'da", {}, {u"te", u"te", u"te"}},                    // numbers by their Turkish names
      {u"3'de", {u"3'de"}, {}},
      {u"10'ta", {u"10'ta"}, {}},
      {u"3'te", {}, {u"te"}, kNumbers},                             // a number is no word: checked anyway
      {u"3'de", {u"3'de"}, {}, kNumbers},
      {u"NATO'nun", {}, {u"nun"}},                             // an acronym read as a word
      {u"NATO'nın", {u"NATO'nın"}, {u"nın"}},
      {u"PDF'yi ABD'de", {}, {u"yi"}, kUpper},                      // acronyms by the names of their letters
      {u"PDF'yı", {u"PDF'yı"}, {u"yı"}, kUpper},
      {u"ABD'da", {u"ABD'da"}, {}, kUpper},
      {u"PDF'yi", {u"PDF'yi"}, {u"PDF", u"yi"}},                      // the stem alone is not accepted
      {u"25 MB'tan büyük", {}, {}},
      {u"%s'yi %d'nin <b>kalın</b>'ı", {}, {u"s", u"yi", u"d", u"nin"}},  // any harmony after placeholders, tags
      {u"%s'lı", {u"%s'lı"}, {u"s", u"lı"}},  // not a suffix chain
      {u"Ankara'nın yanlız", {u"yanlız"}, {u"nın", u"yanlız"}},
  });
}

TEST_F(TurkishRulesTest, SuffixesAfterNumbersAndUnits) {
  Run({
      {u"1'inci 3'üncü 2'nci 6'ncı 10'uncu", {}, {u"nci", u"ncı"}},
      {u"2'inci", {u"2'inci"}, {}},                        // 2 is iki: 2'nci
      {u"1990'lı yıllar, 16'lık sayı, %20'lik pay", {}, {u"lı", u"lık", u"lik"}},
      {u"1990'li 16'lik", {u"1990'li", u"16'lik"}, {u"li", u"lik"}},
      {u"11.00'de 09.30'da", {}, {}},                             // by the hour, by the minutes
      {u"11.00'da", {u"11.00'da"}, {}},
      {u"12:00'de kalkar", {}, {}},                               // not "00" read as sıfır
      {u"12:00'da", {u"00'da"}, {}},                              // the minutes token is the stem
      {u"%100'ü %40'ı", {}, {}},                              // percentages by their numbers
      {u"%40'i", {u"%40'i"}, {}},
      {u"1.000'de", {}, {}},                                      // bin
      {u"1.000'da", {u"1.000'da"}, {}},
      {u"5 kg'dan 3 km'de 2 cm'yi 50 Hz'de", {}, {u"kg", u"dan", u"km", u"cm", u"yi", u"Hz"}},
      {u"5 kg'den 3 km'da", {u"kg'den", u"km'da"}, {u"kg", u"km"}},
  });
}

TEST_F(TurkishRulesTest, SuffixesAfterAcronymsAndNames) {
  Run({
      {u"TDK'ye", {}, {}, kUpper},                                   // K is ke
      {u"TDK'ya", {u"TDK'ya"}, {}, kUpper},
      {u"URL'ye DNS'e HTTP'ye NATO'ya", {}, {}, kUpper},
      {u"URL'ya DNS'a HTTP'ya NATO'ye", {u"URL'ya", u"DNS'a", u"HTTP'ya", u"NATO'ye"}, {}, kUpper},
      {u"HTTP'ye", {u"HTTP'ye"}, {u"HTTP"}},                      // an unknown stem is still reported
      {u"ABD'li KDV'siz", {}, {u"li"}, kUpper},
      {u"ABD'lı KDV'sız", {u"ABD'lı", u"KDV'sız"}, {u"lı"}, kUpper},
      {u"SEMBOL'e KONTROL'ü", {}, {}},                            // capitals of words in -l with front suffixes
      {u"SEMBOL'a KONTROL'u", {u"SEMBOL'a", u"KONTROL'u"}, {}},
      {u"Kartal'a Erol'u", {}, {}},                               // other words in -al, -ol: back suffixes
      {u"Kartal'e Erol'ü", {u"Kartal'e", u"Erol'ü"}, {}},
      {u"Tokat'ta Sivas'ta Muş'ta", {}, {}},
      {u"Tokat'da Sivas'da Muş'da", {u"Tokat'da", u"Sivas'da", u"Muş'da"}, {}},   // the dictionary knows these wrong forms whole
      {u"İstanbul'lu", {u"İstanbul'lu"}, {u"lu"}},                // İstanbullu
      {u"Ayşe'nin Ayşe'ye", {}, {u"nin"}},
      {u"Ayşe'ler", {u"Ayşe'ler"}, {u"ler"}},                           // Ayşeler
  });
}

TEST_F(TurkishRulesTest, EnglishAcronymsReadAsWordsAndTheLetterN) {
  Run({
      {u"URI'si PIN'i API'sini ABI'ye N'e", {}, {}, kUpper},       // I read as the English i; n as "en"
      {u"URI'sı PIN'ı", {}, {u"sı"}, kUpper},                      // by the Turkish letters: still right
      {u"PIN'u URI'yu N'a", {u"PIN'u", u"URI'yu", u"N'a"}, {}, kUpper},
      {u"KULLANICI'ye", {u"KULLANICI'ye"}, {}, kUpper},             // a Turkish word in capitals keeps its ı
  });
}

TEST_F(TurkishRulesTest, LoneLettersAndStandardAbbreviations) {
  Run({
      {u"G/Ç hatası, k = çık, N. alan", {}, {u"Ç", u"k", u"N."}},  // keys, variables, ordinals
      {u"Örn. bir dosya, bkz. yardım, vb. şeyler", {}, {u"Örn.", u"bkz.", u"vb."}},
      {u"örn: dosya", {u"örn"}, {u"örn"}},                          // only with its full stop
      {u"ornk. dosya", {u"ornk."}, {u"ornk."}},                     // not every word before a full stop
  });
}

TEST_F(TurkishRulesTest, ApostropheAfterCommonNounsLabelsAndAccelerators) {
  Run({
      {u"dosya'yı sil", {u"dosya'yı"}, {u"yı"}},                       // dosyayı
      {u"standart çıktı'ya yaz", {u"çıktı'ya"}, {}},
      {u"'şimdi'yi değil", {}, {u"yi"}},                               // a quoted word
      {u"seç-al'ın ortası", {}, {u"ın"}},                         // the end of a hyphenated term
      {u"Kaydet'e tıklayın", {}, {}},                             // a label
      {u"Kaydet'a", {u"Kaydet'a"}, {}},
      {u"&Kaydet'e ve Kay&det'e", {}, {u"det"}},                  // checked as Kaydet'e
      {u"Kay&det'a", {u"Kay&det'a"}, {u"det"}},
  });
  // A lower-case word that the source has too is a name or code copied from it.
  Scratch.Set(CTurkishRulesVariable, "1");
  TSpellerSpanish speller;
  speller.ReloadSpecialWords();
  TWords words;
  int32_t total = 0;
  speller.Check(u"the program", u"program'ı aç, dosya'yı sil", {}, total,
                [&words](const std::u16string& aWord) { words.push_back(aWord); });
  EXPECT_EQ(words, (TWords{u"dosya'yı"}));
}

TEST_F(TurkishRulesTest, TurkishCapitals) {
  Run({
      {u"KİTAP IŞIK İZMİR", {}, {u"İZMİR"}},                  // İ is i, I is ı; İZMİR as İzmir
      {u"KITAP", {u"KITAP"}, {}},                             // read "kıtap"
      {u"Işık", {}, {}},
      {u"İZMİR'DE", {}, {u"İZMİR"}},
      {u"KİTAB", {u"KİTAB"}, {u"KİTAB"}},
  });
}

TEST_F(TurkishRulesTest, SpecialWordsInTurkishCapitalsAndWithAFirstCapital) {
  std::ofstream(Plugin.Path("tr_TR.nvsw")) << "\xEF\xBB\xBFzorbex\nİzqiro\tCity\n";
  Run({
      {u"Zorbex açıldı. Zorbex kapandı.", {}, {u"Zorbex", u"Zorbex"}},  // at sentence starts
      {u"Bu Zorbex değil", {u"Zorbex"}, {u"Zorbex"}},                 // not inside a sentence
      {u"zorbex İzqiro", {}, {}},
      {u"İZQİRO", {}, {u"İZQİRO"}},                                    // the Turkish upper-case twin
      {u"İZQIRO", {u"İZQIRO"}, {}},
  });
}

TEST_F(TurkishRulesTest, PlaceholdersAreNotWords) {
  Run({
      {u"Sayfa %d / %d", {}, {u"d", u"d"}},
      {u"%1$s dosyası %-10.3f %% %lu %(name)s silindi", {}, {u"s", u"lu", u"s"}},
      {u"{count} dosya, {0}, {0:>10}, {name}, {0,number}, {1}", {}, {u"count", u"number"}},
      {u"%1 ve %L2 hazır", {}, {u"L2"}},
      {u"$HOME ${user} {{ name }}", {}, {u"HOME", u"user"}},
      {u"{count} dosya seçldi", {u"seçldi"}, {u"count", u"seçldi"}},  // a misspelling beside a placeholder
      {u"%sdosay", {u"dosay"}, {u"sdosay"}},
  });
}

TEST_F(TurkishRulesTest, AcceleratorMarkers) {
  Run({
      {u"Kay&det &Dosya _Dosya", {}, {u"det"}},
      {u"Kay&dte", {u"Kay&dte"}, {u"dte"}},  // reported as written
      {u"_Dosay", {u"_Dosay"}, {}},
  });
}

TEST_F(TurkishRulesTest, PathsAndAddresses) {
  Run({
      {u"C:\\new\\temp\\readme.txt açılamadı", {}, {u"C", u"ew", u"emp", u"eadme"}},
      {u"\\\\server\\share\\x yok", {}, {u"server", u"share", u"x"}},
      {u"/usr/local/etc/app.conf ve ~/.config/x/settings.ini", {},
       {u"usr", u"local", u"etc", u"app", u"x", u"settings"}},
      {u"<destek@ornek.com.tr> adresine yazın", {}, {u"ornek"}},
      {u"ornek.com.tr adresine", {}, {u"ornek"}},
      {u"bitti.Sonra yanlız", {u"yanlız"}, {u"yanlız"}},
  });
}

TEST_F(TurkishRulesTest, WordsCopiedFromTheSourceAreNotLookedUp) {
  const TNVSpellerOptions none{};
  Run({
      // Copied as written, or with another capital.
      {u"diff ve commit çalıştır", {}, {u"diff", u"commit"}, none, u"Run diff and commit"},
      {u"Commit yapılamadı", {}, {u"Commit"}, none, u"Cannot commit"},
      {u"HTTP ve MIME", {}, {u"HTTP"}, none, u"http and mime types"},
      // The suffix of a copied stem is still checked (Redis is read "redis").
      {u"Redis'e gönder", {}, {u"Redis"}, none, u"Send to Redis"},
      {u"Redis'a gönder", {u"Redis'a"}, {u"Redis"}, none, u"Send to Redis"},
      // A label's accelerator in the source, an identifier, a rich-text
      // escape between two words of the source.
      {u"Commit yap", {}, {u"Commit"}, none, u"C&ommit"},
      {u"pg_dump çalıştır", {}, {}, none, u"run pg_dump"},
      {u"d - bu parçayı atla", {}, {u"d"}, none, u"y - stage\\nd - do not stage"},
      // A Turkish misspelling is no word of the English source.
      {u"diff çalıştr", {u"çalıştr"}, {u"diff", u"çalıştr"}, none, u"run diff"},
      {u"Committ yapılamadı", {u"Committ"}, {u"Committ"}, none, u"Cannot commit"},
      {u"comit", {u"comit"}, {u"comit"}, none, u"commit"},
      {u"Redis", {u"Redis"}, {u"Redis"}, none, u"Redisx"},  // a part of a source word is no word
  });
}

TEST_F(TurkishRulesTest, CodeInRunningTextIsNoWord) {
  const TNVSpellerOptions none{};
  Run({
      {u"  -U, --username=KULLANICI_ADI bağlanılacak kullanıcı", {}, {u"username"}},
      {u"Silinsin mi [y,n,q,a,d]?", {}, {u"y", u"n", u"q", u"d"}},
      {u"mkdir() ve config.h ile snake_case_name, camelCase", {}, {u"mkdir", u"config", u"camelCase"}},
      {u"`git log' yazın", {}, {u"log"}},
      {u"-o ÇIKTI dosyaya yaz, [DOSYAA]", {}, {u"DOSYAA"}},
      {u"%sB boşalacak, %dx%d", {}, {u"sB", u"dx", u"d"}},  // units and letters glued to placeholders
      {u"seçenekler: -n'rn' -d'\\:'", {}, {u"n", u"rn", u"d"}},  // quoted option values
      {u"KULLANICI_ADI'nı girin", {}, {u"nı"}},
      {u"KULLANICI_ADI'ne girin", {u"KULLANICI_ADI'ne"}, {}},  // wrong harmony after code
      // A single "_" between letters: an accelerator where the source has
      // one, an identifier elsewhere.
      {u"Ka_ydet", {}, {}, none, u"_Save"},
      {u"Ka_ydte", {u"Ka_ydte"}, {}, none, u"_Save"},
      {u"user_name ayarla", {}, {}, none, u"set the name"},
      // Misspellings beside code are still found.
      {u"--force seçenğini kullanın", {u"seçenğini"}, {u"force", u"seçenğini"}},
      {u"bitti.sonra yanlız", {u"yanlız"}, {u"yanlız"}},
      {u"%syi gösterir", {u"yi"}, {u"syi"}},  // a suffix without its apostrophe
  });
}

TEST_F(TurkishRulesTest, KeyLettersInBracketsAreReadIntoTheirWord) {
  Run({
      {u"[y]evet/[n]hayır/düz[e]nle/k[a]bul et", {}, {u"y", u"n", u"nle", u"k"}},
      {u"(T)amam/Çı(k)? kur(I)/kaldır(R)", {}, {u"T", u"Çı", u"k", u"R"}},
      {u"düz[e]nel ve (T)aamm", {u"düz[e]nel", u"(T)aamm"}, {u"nel", u"T", u"aamm"}},  // misspelt around the key
  });
}

TEST_F(TurkishRulesTest, OptionalSuffixesInBracketsFollowTheWord) {
  Run({
      {u"dosya(lar) ve kullanıcı(lar)", {}, {u"lar", u"lar"}},
      {u"dosya(ları) seçildi", {}, {u"ları"}},
      {u"dosya(ler) ve dosya (lar)", {u"ler", u"lar"}, {u"ler", u"lar"}},  // wrong harmony; not glued to the word
  });
}

TEST_F(TurkishRulesTest, ReportedKeysUseTheTurkishLowerCase) {
  // The host receives the key of each word: with the rules the Turkish lower
  // case (never a correct word such as "iyi") or the word as written, without
  // them the locale-independent mapping.
  for (const char* rules : {"1", "0"}) {
    Scratch.Set(CTurkishRulesVariable, rules);
    TSpellerSpanish speller;
    speller.ReloadSpecialWords();
    const bool on = *rules == '1';
    struct {
      std::u16string Word, On, Off;
    } cases[] = {{u"Iyi", u"ıyi", u"iyi"},
                 {u"Imaj", u"ımaj", u"imaj"},
                 {u"KALIP'e", u"KALIP'e", u"kalip'e"},  // a stem in capitals: as written
                 {u"API'sini", u"API'sini", u"api'sini"},
                 {u"Imaj'ı", u"ımaj'ı", u"imaj'ı"},
                 {u"İyi", u"iyi", u"iyi"},
                 {u"Ankara", u"ankara", u"ankara"},
                 {u"NATO", u"NATO", u"NATO"}};
    for (const auto& c : cases)
      EXPECT_EQ(TUnknownWord::KeyOf(c.Word), on ? c.On : c.Off) << N(c.Word) << " with rules " << rules;
  }
}

TEST_F(TurkishRulesTest, SwitchIsStoredOnByDefaultAndTheEnvironmentWins) {
  Scratch.Set(CTurkishRulesVariable, std::nullopt);
  EXPECT_TRUE(TurkishRulesEnabled());  // nothing stored
  SetTurkishRulesStored(false);
  EXPECT_EQ(Platform::ReadSettingString(Platform::TSettingsRoot::CurrentUser, CAddendumsSettingsKey,
                                        CTurkishRulesValue),
            u"0");
  EXPECT_FALSE(TurkishRulesEnabled());
  EXPECT_FALSE(TSpellerSpanish().TurkishRules());
  Scratch.Set(CTurkishRulesVariable, "1");
  EXPECT_TRUE(TurkishRulesEnabled());
  Scratch.Set(CTurkishRulesVariable, "yes");  // not a value of the switch: the stored one holds
  EXPECT_FALSE(TurkishRulesEnabled());
  SetTurkishRulesStored(true);
  EXPECT_TRUE(TurkishRulesEnabled());
  Scratch.Set(CTurkishRulesVariable, "0");
  EXPECT_FALSE(TurkishRulesEnabled());
  // A reload takes up the switch in force.
  TSpellerSpanish speller;
  Scratch.Set(CTurkishRulesVariable, "1");
  EXPECT_FALSE(speller.TurkishRules());
  speller.ReloadSpecialWords();
  EXPECT_TRUE(speller.TurkishRules());
}

}  // namespace
