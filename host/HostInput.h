#pragma once
// The bilingual files norvix-qa reads: XLIFF 1.2 and 2.0, TMX 1.4, gettext PO
// and tab-separated id/source/target files. Every reader yields the segments
// of one file. A segment's target is kept as written (inline markup
// serialised as tags, text unescaped) for the report, and, where it differs,
// as the host passes it to a plug-in: inline codes become one tag each,
// without their native content.
//
// Memory: the texts of a file lie in one store (for a TSV file, the file's
// own content); a segment is a few offsets into it. A file of any format
// larger than CMaxInputSize is refused, and so is a text that holds a NUL,
// which the host's zero-terminated records could not carry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QAHost {

// The largest file norvix-qa reads; larger ones (and endless streams) are an
// error, not an exhausted memory.
constexpr std::size_t CMaxInputSize = std::size_t(1) << 30;

// Where one segment's texts lie in its file's store. The texts follow each
// other from Start, each ended by a NUL byte (a text never holds one): id,
// source (as passed), target (as written), and, when Passed, the target as
// passed, which differs from the written one. Each text's end is found from
// its NUL: a job keeps this record for every segment, and 12 bytes of it
// where offsets of every end took 24.
struct TSegment {
  uint32_t Line = 0;  // where the unit or entry starts; 0 when unknown
  uint32_t Start = 0;
  bool Passed = false;
};

// Why a file could not be read; Line 0 when no line applies.
struct TInputError {
  std::string File;
  uint32_t Line = 0;
  std::string Message;
};

enum class TInputFormat { Unknown, Xliff, Tmx, Po, Tsv };

struct TReadOptions {
  // Language of the target text in files that hold several (TMX): a tuv is
  // the target when its language is this or a regional form of it ("tr-TR").
  std::string TargetLanguage = "tr";
  // Files (and streams) larger than this are refused.
  std::size_t MaxInputSize = CMaxInputSize;
};

// The result of reading one file: either its segments, or the error that
// stopped it (then no segment of the file is kept). Texts are UTF-8.
struct TFileInput {
  std::string File;   // the file as named on the command line ("-": standard input)
  std::string Store;  // the segments' texts
  std::vector<TSegment> Segments;
  std::vector<TInputError> Errors;

  bool Ok() const { return Errors.empty(); }
  std::string_view Id(const TSegment& aSegment) const { return TextAt(aSegment.Start); }
  // The source as the host passes it.
  std::string_view Source(const TSegment& aSegment) const { return TextAt(After(Id(aSegment))); }
  // The target as written, for the report.
  std::string_view Target(const TSegment& aSegment) const { return TextAt(After(Source(aSegment))); }
  // The target as the host passes it.
  std::string_view Checked(const TSegment& aSegment) const {
    const std::string_view target = Target(aSegment);
    return aSegment.Passed ? TextAt(After(target)) : target;
  }
  // Zero-terminated forms of Source and Checked, for the host's records.
  const char* SourceZ(const TSegment& aSegment) const { return Source(aSegment).data(); }
  const char* CheckedZ(const TSegment& aSegment) const { return Checked(aSegment).data(); }

  // Appends a segment to the store; aChecked empty means "as written". False
  // (with an error) when the store would outgrow its 32-bit offsets.
  bool Add(uint32_t aLine, std::string_view aId, std::string_view aSource, std::string_view aTarget,
           std::string_view aChecked = {});
  // Drops every segment and records the error that stopped the file.
  void Fail(uint32_t aLine, std::string aMessage);
  // Once the segments were passed to a plug-in (which keeps its own copies),
  // keeps only what the report shows: each id and target as written. Sources
  // become empty; Checked is the written target.
  void DropPassedTexts();

 private:
  // The text that starts at aOffset and ends at the next NUL.
  std::string_view TextAt(std::size_t aOffset) const { return std::string_view(Store.data() + aOffset); }
  // The offset of the text that follows aText in the store.
  std::size_t After(std::string_view aText) const {
    return static_cast<std::size_t>(aText.data() - Store.data()) + aText.size() + 1;
  }
};

// The segments of several files, numbered from 0 in file order.
class TSegmentList {
 public:
  explicit TSegmentList(std::vector<TFileInput>& aInputs);
  std::size_t Count() const { return FEnds.empty() ? 0 : FEnds.back(); }
  struct TEntry {
    const TFileInput& Input;
    const TSegment& Segment;
  };
  TEntry At(std::size_t aIndex) const;
  // TFileInput::DropPassedTexts for every file.
  void DropPassedTexts();

 private:
  std::vector<TFileInput>& FInputs;
  std::vector<std::size_t> FEnds;  // running totals of segments per file
};

// The format of a file, from its content first (an XML root element, PO
// keywords) and its name's extension otherwise.
TInputFormat DetectFormat(const std::string& aFileName, std::string_view aContent);

// Reads a file of any supported format, once, from its start to its end; "-"
// is standard input.
TFileInput ReadInputFile(const std::string& aFileName, const TReadOptions& aOptions = {});

// The readers, given the file's whole content (aFileName names it in segments
// and errors).
TFileInput ReadXmlContent(const std::string& aFileName, std::string_view aContent,
                          const TReadOptions& aOptions = {});
TFileInput ReadPoContent(const std::string& aFileName, std::string_view aContent);
TFileInput ReadTsvContent(const std::string& aFileName, std::string aContent);

// Helpers shared by the readers.
namespace Detail {
// Content as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 (by its mark,
// or by the pattern of a '<' in either byte order) is converted. Other
// content is returned unchanged.
std::string NormalizeXmlEncoding(std::string_view aContent);
// 1-based line of a byte offset.
uint32_t LineOfOffset(std::string_view aText, std::size_t aOffset);
// True when aText is well-formed UTF-8; aBadOffset gets the first bad byte.
bool IsValidUtf8(std::string_view aText, std::size_t* aBadOffset = nullptr);
// The message for a NUL in a file's text.
extern const char CNulMessage[];
}  // namespace Detail

}  // namespace QAHost
