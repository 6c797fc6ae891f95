// The review dialog's word list view: row data, column clicks, type-ahead,
// the sample builder, custom drawing, hot rectangles and suggestion tips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "review_list_fixture.h"

namespace ReviewTest {
namespace {

using Forms::TRecordingCanvas;
using ::testing::ElementsAre;

std::string U8(const std::u16string& s) { return Platform::ToUtf8(s); }

// ---- row data ----------------------------------------------------------------------------------

TEST_F(ReviewDialogTest, RowsComeFromTheWordsAndStaleRowsShowPlaceholders) {
  TUnknownWord* a = AddWord(u"kelimee", 3);
  TUnknownWord* b = AddWord(u"Ankra", 12);
  Forms::TListItem* item = Dialog->WordListView->Item(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption(), u"Ankra");
  EXPECT_THAT(item->SubItems(), ElementsAre(u"12"));
  EXPECT_EQ(item->Data(), b);
  item = Dialog->WordListView->Item(0);
  EXPECT_EQ(item->Caption(), u"kelimee");
  EXPECT_EQ(item->Data(), a);

  // The view asks for a row that the list no longer has (its count is about
  // to be lowered).
  item = Dialog->WordListView->Item(1);
  Dialog->FUnknownWords->Delete(1);
  Dialog->WordListViewData(Dialog->WordListView, item);
  EXPECT_EQ(item->Caption(), u"???");
  EXPECT_THAT(item->SubItems(), ElementsAre(u"0"));
  EXPECT_EQ(item->Data(), nullptr);
}

// ---- column clicks -----------------------------------------------------------------------------

class ColumnClickTest : public ReviewDialogTest {
 protected:
  void SetUp() override {
    ReviewDialogTest::SetUp();
    AddWord(u"delta", 2);
    AddWord(u"alpha", 5);
    AddWord(u"charlie", 1);
    AddWord(u"bravo", 3);
    Dialog->FSortCol = TSpellerConfirmDialog::LsCount;
    Dialog->FSortDesc = true;
  }
  void ClickColumn(int32_t aColumn) { Dialog->WordListView->ColumnClick(aColumn); }
};

TEST_F(ColumnClickTest, WordTwiceThenInstancesSortsAscendingDescendingThenByCount) {
  ClickColumn(0);
  EXPECT_EQ(Dialog->FSortCol, TSpellerConfirmDialog::LsWord);
  EXPECT_FALSE(Dialog->FSortDesc);
  EXPECT_THAT(Rows(), ElementsAre(u"alpha", u"bravo", u"charlie", u"delta"));
  ClickColumn(0);
  EXPECT_TRUE(Dialog->FSortDesc);
  EXPECT_THAT(Rows(), ElementsAre(u"delta", u"charlie", u"bravo", u"alpha"));
  ClickColumn(1);
  EXPECT_EQ(Dialog->FSortCol, TSpellerConfirmDialog::LsCount);
  EXPECT_FALSE(Dialog->FSortDesc);
  EXPECT_THAT(Rows(), ElementsAre(u"charlie", u"delta", u"bravo", u"alpha"));
  ClickColumn(1);
  EXPECT_TRUE(Dialog->FSortDesc);
  EXPECT_THAT(Rows(), ElementsAre(u"alpha", u"bravo", u"delta", u"charlie"));
  EXPECT_EQ(Dialog->WordListView->ItemCount(), 4);
}

TEST_F(ColumnClickTest, SortingKeepsSelectedAndFocusedWords) {
  ClickColumn(0);  // alpha bravo charlie delta
  Dialog->WordListView->ClearSelection();
  Dialog->WordListView->SetSelected(1, true);  // bravo
  Dialog->WordListView->SetSelected(3, true);  // delta
  Dialog->WordListView->SetItemFocused(3);
  ClickColumn(0);  // delta charlie bravo alpha
  EXPECT_THAT(SelectedRows(), ElementsAre(0, 2));
  EXPECT_EQ(Dialog->WordListView->ItemFocused(), 0);

  // "Sample" re-sorts with the same settings, and selection and focus follow
  // the words: scrambled to charlie bravo alpha delta with charlie and alpha
  // selected and charlie focused, the sort brings back the order.
  Dialog->FUnknownWords->Add(Dialog->FUnknownWords->Items(0));
  Dialog->FUnknownWords->Delete(0);
  ClickColumn(2);
  EXPECT_EQ(Dialog->FSortCol, TSpellerConfirmDialog::LsWord);
  EXPECT_TRUE(Dialog->FSortDesc);
  EXPECT_THAT(Rows(), ElementsAre(u"delta", u"charlie", u"bravo", u"alpha"));
  EXPECT_THAT(SelectedRows(), ElementsAre(1, 3));
  EXPECT_EQ(Dialog->WordListView->ItemFocused(), 1);
  ClickColumn(2);
  EXPECT_THAT(Rows(), ElementsAre(u"delta", u"charlie", u"bravo", u"alpha"));
  EXPECT_THAT(SelectedRows(), ElementsAre(1, 3));
  EXPECT_EQ(Dialog->WordListView->ItemFocused(), 1);
}

// ---- type-ahead --------------------------------------------------------------------------------

class TypeAheadTest : public ReviewDialogTest {
 protected:
  void SetUp() override {
    ReviewDialogTest::SetUp();
    AddWord(u"Zeytin", 3);
    AddWord(u"elma", 12);
    AddWord(u"erik", 1);
    AddWord(u"armut", 12);
    AddWord(u"Ekmek", 2);
    FocusRow(0);
  }
  // Types a text quickly (characters within the search interval).
  int32_t Type(const std::u16string& aText) {
    Ticks() += 5000;  // a new search
    int32_t row = -1;
    for (char16_t c : aText) {
      row = Dialog->WordListView->TypeAhead(c);
      Ticks() += 100;
    }
    return row;
  }
  int32_t Find(const std::u16string& aText, Forms::TSearchDirection aDirection) {
    int32_t index = -1;
    Dialog->WordListViewDataFind(Dialog->WordListView, Forms::ifPartialString, aText, {}, nullptr, 3, aDirection,
                                 true, index);
    return index;
  }
};

TEST_F(TypeAheadTest, ByCountFindsTheFirstRowWithThatCountAndNoLetters) {
  Dialog->FSortCol = TSpellerConfirmDialog::LsCount;
  EXPECT_EQ(Type(u"12"), 1);
  EXPECT_EQ(Dialog->WordListView->ItemFocused(), 1);
  EXPECT_EQ(Type(u"2"), 4);  // the last row
  EXPECT_EQ(Type(u"el"), -1);
  EXPECT_EQ(Dialog->WordListView->ItemFocused(), 4);  // the current row stays
  EXPECT_EQ(Type(u"7"), -1);
}

TEST_F(TypeAheadTest, ByWordMatchesPrefixIgnoringAsciiCaseFromTheFirstRow) {
  Dialog->FSortCol = TSpellerConfirmDialog::LsWord;
  struct {
    std::u16string Typed;
    int32_t Row;
  } cases[] = {
      {u"e", 1}, {u"E", 1}, {u"er", 2}, {u"EK", 4}, {u"z", 0}, {u"zeytinler", -1}, {u"x", -1}, {u"12", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.Typed, Forms::sdAll), c.Row) << U8(c.Typed);
  EXPECT_EQ(Find(u"ek", Forms::sdBelow), 4);
  EXPECT_EQ(Find(u"ek", Forms::sdRight), 4);
  // Searches to the left and upwards are not answered.
  EXPECT_EQ(Find(u"ek", Forms::sdLeft), -1);
  EXPECT_EQ(Find(u"ek", Forms::sdAbove), -1);
  // Through the view's own typed search.
  EXPECT_EQ(Type(u"ek"), 4);
  EXPECT_EQ(Dialog->WordListView->ItemFocused(), 4);
}

// ---- the sample ---------------------------------------------------------------------------------

class SampleTest : public ReviewDialogTest {
 protected:
  int32_t Width(const std::u16string& aText) { return Dialog->WordListView->Canvas()->TextWidth(aText); }
  std::u16string Sample(const std::u16string& aText, const std::u16string& aWord, int32_t aWidth, int32_t& aPos,
                        int32_t& aLen) {
    return Dialog->BuildSample(aText, aWord, Forms::Rect(10, 0, 10 + aWidth, 16), aPos, aLen);
  }
  // "a01 a02 ... aNN" with aWord in place number aAt (1-based).
  static std::u16string Words(int aCount, int aAt, const std::u16string& aWord) {
    std::u16string text;
    for (int i = 1; i <= aCount; ++i) {
      if (i > 1) text += u' ';
      if (i == aAt) text += aWord;
      else text += std::u16string(u"a") + static_cast<char16_t>(u'0' + i / 10) + static_cast<char16_t>(u'0' + i % 10);
    }
    return text;
  }
  // Words aFrom..aTo (1-based, inclusive) of Words(aCount, aAt, aWord).
  static std::u16string Slice(int aCount, int aAt, const std::u16string& aWord, int aFrom, int aTo) {
    std::u16string all = Words(aCount, aAt, aWord), out;
    size_t pos = 0;
    for (int i = 1; i <= aTo; ++i) {
      size_t end = all.find(u' ', pos);
      if (end == std::u16string::npos) end = all.size();
      if (i >= aFrom) out += (out.empty() ? u"" : u" ") + all.substr(pos, end - pos);
      pos = end + 1;
    }
    return out;
  }
};

TEST_F(SampleTest, WholeTextWhenItFitsWithTheWordFoundAsWholeWord) {
  struct {
    std::u16string Text, Word;
    int32_t Pos, Len;
  } cases[] = {
      {u"Kelime geldi", u"kelime", 1, 6},        // lower-case word, capitalised in the text
      {u"kelime geldi", u"Kelime", 0, 0},        // a capital makes the search exact
      {u"bir Kelime", u"Kelime", 5, 6},
      {u"evler ev", u"ev", 7, 2},                // not inside a longer word
      {u"ev1 ev", u"ev", 5, 2},                  // digits belong to the word
      {u"İstanbul'da", u"istanbul", 1, 8},       // simple case mapping, apostrophe ends the word
      {u"(ev)", u"ev", 2, 2},
      {u"ev", u"", 0, 0},
      {u"", u"ev", 0, 0},
      {u"evevev", u"ev", 0, 0},
  };
  for (const auto& c : cases) {
    int32_t p = -1, n = -1;
    std::u16string sample = Sample(c.Text, c.Word, Width(c.Text) + 17, p, n);
    EXPECT_EQ(sample, c.Text) << U8(c.Text);
    EXPECT_EQ(p, c.Pos) << U8(c.Text);
    EXPECT_EQ(n, c.Len) << U8(c.Text);
  }
}

TEST_F(SampleTest, LongTextIsCutToAWindowOfWordsThatFits) {
  const std::u16string w = u"hedef";
  const std::u16string text = Words(40, 20, w);
  struct {
    const char* Name;
    int32_t Width;
    std::u16string Expected;
  } cases[] = {
      // Budget 12: six words on the left, the word and five on the right.
      {"12 words", Width(Slice(40, 20, w, 14, 25)) + 12, u"..." + Slice(40, 20, w, 14, 25) + u"..."},
      // 12 does not fit, 10 does.
      {"10 words", Width(Slice(40, 20, w, 15, 24)) + 12, u"..." + Slice(40, 20, w, 15, 24) + u"..."},
      {"8 words", Width(Slice(40, 20, w, 16, 23)) + 12, u"..." + Slice(40, 20, w, 16, 23) + u"..."},
      // Six words are taken whatever their width.
      {"6 words", 20, u"..." + Slice(40, 20, w, 17, 22) + u"..."},
  };
  for (const auto& c : cases) {
    int32_t p = 0, n = 0;
    std::u16string sample = Sample(text, w, c.Width, p, n);
    EXPECT_EQ(sample, c.Expected) << c.Name;
    ASSERT_EQ(n, 5) << c.Name;
    EXPECT_EQ(sample.substr(static_cast<size_t>(p - 1), 5), w) << c.Name;
  }
  // Just too narrow for the whole text: the widest window.
  int32_t p = 0, n = 0;
  EXPECT_EQ(Sample(text, w, Width(text) + 16, p, n), u"..." + Slice(40, 20, w, 14, 25) + u"...");
}

TEST_F(SampleTest, NoEllipsisAtTheStartOrEndOfTheText) {
  const std::u16string w = u"hedef";
  int32_t p = 0, n = 0;
  EXPECT_EQ(Sample(Words(40, 1, w), w, 20, p, n), Slice(40, 1, w, 1, 6) + u"...");
  EXPECT_EQ(p, 1);
  EXPECT_EQ(Sample(Words(40, 40, w), w, 20, p, n), u"..." + Slice(40, 40, w, 35, 40));
  EXPECT_EQ(p, static_cast<int32_t>((u"..." + Slice(40, 40, w, 35, 39)).size()) + 2);
  // Punctuation around words is kept inside the window, not counted as words.
  std::u16string text = u"x1, x2; x3 -- (hedef) x4... x5, x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16";
  EXPECT_EQ(Sample(text, w, 20, p, n), u"x1, x2; x3 -- (hedef) x4... x5...");
  EXPECT_EQ(p, 16);
}

// ---- drawing -----------------------------------------------------------------------------------

class DrawTest : public ReviewDialogTest {
 protected:
  void SetUp() override {
    ReviewDialogTest::SetUp();
    for (int i = 0; i < 300; ++i) {
      std::u16string word = u"kelime" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                            std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
      AddWord(word, {Segment(u"src", u"Bu " + word + u" burada."), Segment(u"src", u"İkinci " + word)});
    }
    Dialog->FSortCol = TSpellerConfirmDialog::LsCount;
    Requested.clear();
    auto original = Dialog->WordListView->OnData;
    Dialog->WordListView->OnData = [this, original](Forms::TObject* s, Forms::TListItem* item) {
      Requested.insert(item->Index());
      original(s, item);
    };
  }
  // The operations drawn for one row (in one column, or all of them).
  std::vector<TRecordingCanvas::TOp> OpsOfRow(const TRecordingCanvas& aCanvas, int32_t aRow, int32_t aColumn = -1) {
    Forms::TRect r = aColumn < 0 ? Dialog->WordListView->ItemRect(aRow) : Dialog->WordListView->SubItemRect(aRow, aColumn);
    std::vector<TRecordingCanvas::TOp> ops;
    for (const auto& op : aCanvas.Ops)
      if (op.Rect.Top >= r.Top && op.Rect.Top < r.Bottom && op.Rect.Left >= r.Left && op.Rect.Left < r.Right)
        ops.push_back(op);
    return ops;
  }
  std::set<int32_t> Requested;
};

TEST_F(DrawTest, PaintingAsksOnlyForVisibleRows) {
  const int32_t visible = Dialog->WordListView->VisibleRowCount();
  ASSERT_GT(visible, 3);
  ASSERT_LT(visible, 200);
  for (int32_t top : {0, 150, 300 - visible}) {
    Dialog->WordListView->SetTopItem(top);
    Requested.clear();
    TRecordingCanvas canvas;
    Dialog->WordListView->Paint(canvas);
    ASSERT_FALSE(Requested.empty());
    EXPECT_GE(*Requested.begin(), top);
    EXPECT_LE(*Requested.rbegin(), top + visible);  // one partly visible row at most
    // Every fully visible row has its hot rectangle, counted from the top row.
    for (int32_t k = 0; k < visible; ++k) {
      EXPECT_EQ(Dialog->FHotRects[k].Index, top + k);
      Forms::TRect cell = Dialog->WordListView->SubItemRect(top + k, 2);
      EXPECT_GE(Dialog->FHotRects[k].Rect.Left, cell.Left);
      EXPECT_EQ(Dialog->FHotRects[k].Rect.Top, cell.Top);
    }
  }
}

TEST_F(DrawTest, SampleHighlightsTheWordAndTheFocusedRowShowsItsInstance) {
  FocusRow(2);
  Dialog->CurrentSegmentUpDown->SetMax(2);
  Dialog->CurrentSegmentUpDown->SetPosition(2);
  TRecordingCanvas canvas;
  Dialog->WordListView->Paint(canvas);
  const std::u16string word = (*Dialog->FUnknownWords)[2]->Text();
  const auto colors = Dialog->GetItemColors(Dialog->WordListView, nullptr, {Forms::cdsSelected});

  auto ops = OpsOfRow(canvas, 2);
  // "2 of 2", right-aligned, in the row colours.
  auto count = std::find_if(ops.begin(), ops.end(), [](auto& op) { return op.Text == u"2 of 2"; });
  ASSERT_NE(count, ops.end());
  EXPECT_TRUE(count->Format.Contains(Forms::tfRight));
  EXPECT_EQ(count->FontColor, colors.RowText);
  // The focused row's sample comes from its second instance, the word highlighted and underlined.
  ops = OpsOfRow(canvas, 2, 2);
  std::vector<std::u16string> texts;
  for (auto& op : ops)
    if (op.Kind == TRecordingCanvas::opTextRect) texts.push_back(op.Text);
  EXPECT_THAT(texts, ::testing::Contains(u"İkinci "));
  auto hot = std::find_if(ops.begin(), ops.end(), [&](auto& op) { return op.Text == word; });
  ASSERT_NE(hot, ops.end());
  ASSERT_NE(std::next(hot), ops.end());
  EXPECT_TRUE(hot->FontStyle.Contains(Forms::fsUnderline));
  EXPECT_EQ(hot->FontColor, colors.HighlightText);
  EXPECT_EQ(hot->BrushColor, colors.HighlightBackground);
  // Its hot rectangle spans the word.
  const int32_t k = 2 - Dialog->WordListView->TopItem();
  EXPECT_EQ(Dialog->FHotRects[k].Index, 2);
  EXPECT_EQ(Dialog->FHotRects[k].Rect.Left, hot->Rect.Left);
  EXPECT_EQ(Dialog->FHotRects[k].Rect.Right,
            hot->Rect.Left + Dialog->WordListView->Canvas()->TextWidth(word) + 1);

  // Other rows: the default count text, the first instance, the word in the unselected highlight.
  texts.clear();
  for (auto& op : OpsOfRow(canvas, 5, 1))
    if (op.Kind == TRecordingCanvas::opTextRect) texts.push_back(op.Text);
  EXPECT_THAT(texts, ElementsAre(u"2"));
  ops = OpsOfRow(canvas, 5, 2);
  const std::u16string other = (*Dialog->FUnknownWords)[5]->Text();
  texts.clear();
  for (auto& op : ops)
    if (op.Kind == TRecordingCanvas::opTextRect) texts.push_back(op.Text);
  EXPECT_THAT(texts, ElementsAre(u"Bu ", other, u" burada."));
  auto plainHot = std::find_if(ops.begin(), ops.end(), [&](auto& op) { return op.Text == other; });
  ASSERT_NE(plainHot, ops.end());
  EXPECT_EQ(plainHot->FontColor, Dialog->FFontColorHighlight3);
  EXPECT_EQ(plainHot->BrushColor, Dialog->FColorHighlight3);
  auto rest = std::find_if(ops.begin(), ops.end(), [](auto& op) { return op.Text == u" burada."; });
  ASSERT_NE(rest, ops.end());
  EXPECT_FALSE(rest->FontStyle.Contains(Forms::fsUnderline));
}

TEST_F(DrawTest, RowColoursFollowSelectionAndFocus) {
  using TState = Forms::TCustomDrawState;
  FocusRow(0);
  ASSERT_TRUE(Dialog->WordListView->Focused());
  auto c = Dialog->GetItemColors(Dialog->WordListView, nullptr, TState{Forms::cdsSelected});
  EXPECT_EQ(c.RowBackground, Dialog->FColorSelected);
  EXPECT_EQ(c.RowText, Dialog->FFontColorSelected);
  EXPECT_EQ(c.HighlightBackground, Dialog->FColorHighlight);
  EXPECT_EQ(c.HighlightText, Dialog->FFontColorHighlight);
  EXPECT_EQ(Dialog->GetItemColors(Dialog->WordListView, nullptr, TState{Forms::cdsFocused}).RowBackground,
            Dialog->FColorSelected);
  c = Dialog->GetItemColors(Dialog->WordListView, nullptr, TState{});
  EXPECT_EQ(c.RowBackground, Forms::clWindow);
  EXPECT_EQ(c.RowText, Forms::clWindowText);
  EXPECT_EQ(c.HighlightBackground, Dialog->FColorHighlight3);
  EXPECT_EQ(c.HighlightText, Dialog->FFontColorHighlight3);

  Dialog->ExcludedListBox->SetFocus();
  ASSERT_FALSE(Dialog->WordListView->Focused());
  c = Dialog->GetItemColors(Dialog->WordListView, nullptr, TState{Forms::cdsSelected});
  EXPECT_EQ(c.RowBackground, Dialog->FColorSelected2);
  EXPECT_EQ(c.RowText, Dialog->FFontColorSelected2);
  EXPECT_EQ(c.HighlightBackground, Dialog->FColorHighlight2);
  EXPECT_EQ(c.HighlightText, Forms::clWindowText);
}

TEST_F(DrawTest, TheSortedColumnHasItsOwnBackground) {
  struct {
    TSpellerConfirmDialog::TSortColumn Sort;
    int32_t Column;
  } cases[] = {{TSpellerConfirmDialog::LsWord, 0}, {TSpellerConfirmDialog::LsCount, 1}};
  Forms::TCanvas& canvas = *Dialog->WordListView->Canvas();
  Forms::TListItem* item = Dialog->WordListView->Item(7);
  for (const auto& c : cases) {
    Dialog->FSortCol = c.Sort;
    for (int32_t bits : {32, 8}) {
      Dialog->FBitsPerPixel = bits;
      bool defaultDraw = true;
      canvas.Brush().SetColor(Forms::clWindow);
      canvas.Font().SetColor(Forms::clWindowText);
      Dialog->WordListViewCustomDrawItem(Dialog->WordListView, item, {}, defaultDraw);
      if (c.Column == 1) Dialog->WordListViewCustomDrawSubItem(Dialog->WordListView, item, 1, {}, defaultDraw);
      EXPECT_EQ(canvas.Brush().Color(), Dialog->FColorSorted) << c.Column;
      EXPECT_EQ(canvas.Font().Color(), bits < 15 ? Forms::clBlue : Forms::clWindowText) << c.Column;
      EXPECT_TRUE(defaultDraw);  // an unfocused row's count is drawn by the view
    }
  }
  // Sorted by word, the count column goes back to the window colour, and the
  // brush is changed even when it already holds that colour.
  Dialog->FSortCol = TSpellerConfirmDialog::LsWord;
  std::vector<Forms::TColor> changes;
  auto saved = canvas.Brush().OnChange;
  canvas.Brush().SetColor(Forms::clWindow);
  canvas.Brush().OnChange = [&] { changes.push_back(canvas.Brush().Color()); };
  bool defaultDraw = true;
  Dialog->WordListViewCustomDrawSubItem(Dialog->WordListView, item, 1, {}, defaultDraw);
  canvas.Brush().OnChange = saved;
  EXPECT_THAT(changes, ElementsAre(Forms::clRed, Forms::clWindow));
}

// A former fault: with several rows selected, the rows other than the focused
// one drew their Word cell (sorted by word) and their Instances cell in the
// selected text colour on the column's background, white on white. Every cell
// of a selected row is now filled and written in colours that differ.
TEST_F(DrawTest, EverySelectedRowStaysReadable) {
  for (auto sort : {TSpellerConfirmDialog::LsWord, TSpellerConfirmDialog::LsCount}) {
    for (bool listFocused : {true, false}) {
      SCOPED_TRACE(testing::Message() << "sort " << sort << (listFocused ? ", focused" : ", not focused"));
      Dialog->FSortCol = sort;
      FocusRow(2);
      for (int32_t row : {1, 2, 3}) Dialog->WordListView->SetSelected(row, true);
      Dialog->WordListView->SetHideSelection(false);
      if (!listFocused) Dialog->ExcludedListBox->SetFocus();
      TRecordingCanvas canvas;
      Dialog->WordListView->Paint(canvas);
      for (int32_t row : {1, 3}) {  // selected, not focused
        for (int32_t column : {0, 1}) {
          const auto ops = OpsOfRow(canvas, row, column);
          const auto fill = std::find_if(ops.begin(), ops.end(),
                                         [](const auto& op) { return op.Kind == TRecordingCanvas::opFillRect; });
          const auto text = std::find_if(ops.begin(), ops.end(),
                                         [](const auto& op) { return op.Kind == TRecordingCanvas::opTextRect; });
          ASSERT_NE(fill, ops.end()) << row << "/" << column;
          ASSERT_NE(text, ops.end()) << row << "/" << column;
          EXPECT_EQ(fill->BrushColor, listFocused ? Forms::clHighlight : Forms::clBtnFace) << row << "/" << column;
          EXPECT_EQ(text->FontColor, listFocused ? Forms::clHighlightText : Forms::clWindowText) << row << "/" << column;
        }
      }
      // An unselected row keeps the sorted column's own background.
      const auto plain = OpsOfRow(canvas, 5, sort == TSpellerConfirmDialog::LsWord ? 0 : 1);
      ASSERT_FALSE(plain.empty());
      EXPECT_EQ(plain.front().BrushColor, Dialog->FColorSorted);
    }
  }
}

// ---- suggestion tips ---------------------------------------------------------------------------

class TipTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    FocusRow(0);
    TRecordingCanvas canvas;
    Dialog->WordListView->Paint(canvas);
    Word = (*Dialog->FUnknownWords)[Row]->Text();
    FSpeller->Suggestions[Word] = {u"iki kelime", u"üç kelime var", u"kelime", u"bir de bu", u"kelimeler"};
  }
  // Points at the highlighted word of row Row (aDx pixels right of its left edge).
  void PointAtWord(int32_t aDx = 1) {
    const Forms::TRect& r = Dialog->FHotRects[Row - Dialog->WordListView->TopItem()].Rect;
    Dialog->WordListView->MouseMove({}, r.Left + aDx, r.Top + 1);
  }
  void PointAway() {
    Forms::TRect r = Dialog->WordListView->SubItemRect(Row, 0);
    Dialog->WordListView->MouseMove({}, r.Left + 1, r.Top + 1);
  }
  std::u16string Tip(int32_t aRow) { return Dialog->WordListView->InfoTip(aRow); }

  const int32_t Row = 3;
  std::u16string Word;
};

TEST_F(TipTest, TipIsBuiltOnceAndWithdrawnAfterThreeSeconds) {
  const std::u16string expected =
      u"Suggestions for \"" + Word + u"\":\r\nkelime\r\nkelimeler";  // those with spaces are dropped
  EXPECT_EQ(Tip(Row), u"");  // the pointer has not been on a word
  PointAtWord();
  EXPECT_EQ(Dialog->FTipStatus, 1);
  EXPECT_EQ(Tip(Row), expected);
  EXPECT_EQ(Dialog->FTipStatus, 3);
  EXPECT_EQ(FSpeller->Calls, 1);
  Ticks() += 2999;
  EXPECT_EQ(Tip(Row), expected);
  EXPECT_EQ(FSpeller->Calls, 1);  // not fetched again
  Ticks() += 1;
  EXPECT_EQ(Tip(Row), u"");
  EXPECT_EQ(Dialog->FTipStatus, 0);
  EXPECT_EQ(Tip(Row), u"");
  // Entering the word again builds a new tip.
  PointAtWord(2);
  EXPECT_EQ(Tip(Row), expected);
  EXPECT_EQ(FSpeller->Calls, 2);
}

TEST_F(TipTest, TipNeedsThePointerOnTheWordOfTheSameRow) {
  PointAway();
  EXPECT_EQ(Dialog->FTipStatus, 0);
  EXPECT_EQ(Tip(Row), u"");
  EXPECT_EQ(FSpeller->Calls, 0);

  PointAtWord();
  EXPECT_FALSE(Tip(Row).empty());
  // The same position again is not a move.
  Dialog->FTipStatus = 3;
  PointAtWord();
  EXPECT_EQ(Dialog->FTipStatus, 3);
  // Asked for another row while the tip is up: no tip, and none until the pointer enters a word.
  EXPECT_EQ(Tip(Row + 1), u"");
  EXPECT_EQ(Dialog->FTipStatus, 0);
  EXPECT_EQ(Tip(Row), u"");
  EXPECT_EQ(FSpeller->Calls, 1);
}

TEST_F(TipTest, WithoutSuggestionsTheTipSaysSo) {
  FSpeller->Suggestions[Word] = {u"iki kelime", u"üç kelime"};
  PointAtWord();
  EXPECT_EQ(Tip(Row), u"No suggestions for \"" + Word + u"\"");
  FSpeller->Suggestions.erase(Word);
  PointAtWord(3);
  EXPECT_EQ(Tip(Row), u"No suggestions for \"" + Word + u"\"");
}

TEST_F(TipTest, TipLifetimeSurvivesTheTickCountWrapping) {
  Ticks() = 0xFFFFFFFFu - 1000;
  PointAtWord();
  const std::u16string tip = Tip(Row);
  ASSERT_FALSE(tip.empty());
  Ticks() += 2999;  // wrapped past 0
  EXPECT_EQ(Tip(Row), tip);
  Ticks() += 1;
  EXPECT_EQ(Tip(Row), u"");
}

// ---- header notifications ----------------------------------------------------------------------

TEST_F(ReviewDialogTest, ColumnDragsAndDividerDoubleClicksAskForARefit) {
  AddWord(u"kelimee", 1);
  struct {
    const void* From;
    int32_t Code;
    bool Refit;
  } cases[] = {
      {Dialog->WordListView->HeaderHandle(), Forms::HDN_ENDTRACKW, true},
      {Dialog->WordListView->HeaderHandle(), Forms::HDN_DIVIDERDBLCLICKW, true},
      {Dialog->WordListView->HeaderHandle(), -300, false},
      {Dialog->WordListView, Forms::HDN_ENDTRACKW, false},
  };
  for (const auto& c : cases) {
    Dialog->FDoListResize = false;
    Forms::TNMHdr header{c.From, 0, c.Code};
    Dialog->WordListView->Perform(Forms::WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&header));
    EXPECT_EQ(Dialog->FDoListResize, c.Refit) << c.Code;
  }
  // The user's own gestures arrive the same way, and the view still handles them.
  Dialog->FDoListResize = false;
  Dialog->WordListView->UserResizedColumn(0, 150);
  EXPECT_TRUE(Dialog->FDoListResize);
  EXPECT_EQ(Dialog->WordListView->Columns(0)->Width(), 150);
  Dialog->FDoListResize = false;
  Dialog->WordListView->DividerDoubleClick(1);
  EXPECT_TRUE(Dialog->FDoListResize);
  // The idle-time update re-fits the Sample column to the width left.
  Forms::Application->Idle();
  EXPECT_FALSE(Dialog->FDoListResize);
  Forms::TCustomListView& view = *Dialog->WordListView;
  EXPECT_EQ(view.Columns(2)->Width(), view.ClientWidth() - view.Columns(0)->Width() - view.Columns(1)->Width());
}

TEST_F(ReviewDialogTest, DoubleClickMovesTheSelectedWordToTheRightHandList) {
  AddWord(u"kelimee", 1);
  AddWord(u"Ankra", 1);
  FocusRow(1);
  Dialog->WordListView->DblClick();
  EXPECT_THAT(Rows(), ElementsAre(u"kelimee"));
  ASSERT_EQ(Dialog->ExcludedListBox->Count(), 1);
  EXPECT_EQ(Dialog->ExcludedListBox->Items().Strings(0), u"Ankra");
}

}  // namespace
}  // namespace ReviewTest
