// XLIFF 1.2, XLIFF 2.0 and TMX, read with pugixml.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <pugixml.hpp>

#include "host/HostInput.h"
#include "platform/CodePage.h"

namespace QAHost {

namespace {

// Line numbers of byte offsets, by binary search over the line starts.
class TLineIndex {
 public:
  explicit TLineIndex(std::string_view aText) {
    // The first line starts at 0 even in an empty text, so the list is never empty, and it ascends
    // by construction, as the binary search requires.
    FStarts.push_back(0);
    for (std::size_t i = 0; i < aText.size(); ++i)
      if (aText[i] == '\n') FStarts.push_back(i + 1);
  }
  uint32_t Line(std::ptrdiff_t aOffset) const {
    if (aOffset < 0) return 0;
    const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), static_cast<std::size_t>(aOffset));
    return static_cast<uint32_t>(it - FStarts.begin());
  }

 private:
  std::vector<std::size_t> FStarts;
};

// Elements are matched without their namespace prefix, so x:target counts as target. The result
// points into the document's own name and lives as long as that does.
const char* LocalName(const pugi::xml_node& aNode) {
  const char* name = aNode.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// The type test comes first, so a null node is never an element and callers may pass one in. Names
// are compared with their case.
bool IsElement(const pugi::xml_node& aNode, const char* aLocalName) {
  return aNode.type() == pugi::node_element && std::strcmp(LocalName(aNode), aLocalName) == 0;
}

// Looks at direct children alone: in XLIFF 1.2 a target inside an alt-trans is not taken for the
// unit's own. With no match the null node can still be asked for attributes or children, which
// then come out empty.
pugi::xml_node ChildElement(const pugi::xml_node& aNode, const char* aLocalName) {
  for (pugi::xml_node child : aNode.children())
    if (IsElement(child, aLocalName)) return child;
  return pugi::xml_node();
}

// Works on ASCII letters regardless of the locale, so the bytes of multi-byte UTF-8 characters
// stay as they are.
std::string LowerAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return aText;
}

// The parser has already resolved the entities in the value, so they are put back to keep the
// rebuilt tag readable as markup. An apostrophe can stay, since AppendStartTag encloses values in
// double quotes.
void AppendEscapedAttribute(std::string& aOut, const char* aValue) {
  for (const char* p = aValue; *p; ++p) {
    switch (*p) {
      case '&': aOut += "&amp;"; break;
      case '<': aOut += "&lt;"; break;
      case '>': aOut += "&gt;"; break;
      case '"': aOut += "&quot;"; break;
      default: aOut += *p;
    }
  }
}

// Leaves the tag open: InlineText decides whether it ends as a start tag or as an empty-element
// tag.
void AppendStartTag(std::string& aOut, const pugi::xml_node& aElement) {
  aOut += '<';
  aOut += aElement.name();
  for (pugi::xml_attribute attribute : aElement.attributes()) {
    aOut += ' ';
    aOut += attribute.name();
    aOut += "=\"";
    AppendEscapedAttribute(aOut, attribute.value());
    aOut += '"';
  }
}

// Which inline elements carry native code (a placeholder, a formatting code
// of the original file) as their content.
enum class TCodeSet { None, Xliff1OrTmx };

// Elements such as g or mrk are not listed because they surround translatable text, which must
// stay part of the segment. With TCodeSet::None, as for XLIFF 2.0, the answer is false for every
// element.
bool HasNativeContent(const pugi::xml_node& aElement, TCodeSet aCodes) {
  if (aCodes != TCodeSet::Xliff1OrTmx) return false;
  const char* name = LocalName(aElement);
  for (const char* code : {"ph", "bpt", "ept", "it", "ut"})
    if (std::strcmp(name, code) == 0) return true;
  return false;
}

// The character of an XLIFF 2.0 <cp hex="..."/>, or -1 when it names none
// (no hex digits, a surrogate, beyond U+10FFFF, NUL).
long CodePointOf(const pugi::xml_node& aCp) {
  const char* hex = aCp.attribute("hex").value();
  // A missing attribute reads as an empty string and is refused here. Six digits are enough for
  // 10FFFF, and the limit keeps the sum below from overflowing.
  if (!*hex || std::strlen(hex) > 6) return -1;
  long code = 0;
  for (const char* p = hex; *p; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return -1;
    // Setting bit 0x20 folds A to F onto a to f. For "1B" the code goes from 1 to 1 * 16 + 11 =
    // 27.
    code = code * 16 + (*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return -1;
  return code;
}

// Expects a code that CodePointOf accepted, as surrogates and values past U+10FFFF are not tested
// here. U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
void AppendUtf8(std::string& aOut, long aCode) {
  const auto code = static_cast<uint32_t>(aCode);
  if (code < 0x80) {
    aOut += static_cast<char>(code);
  } else if (code < 0x800) {
    aOut += static_cast<char>(0xC0 | code >> 6), aOut += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    aOut += static_cast<char>(0xE0 | code >> 12), aOut += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    aOut += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    aOut += static_cast<char>(0xF0 | code >> 18), aOut += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    aOut += static_cast<char>(0x80 | (code >> 6 & 0x3F)), aOut += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The content of an element as text: text and CDATA as they read
// (unescaped), every element as its tags with the content in between, an
// element without content as one empty-element tag; comments and processing
// instructions dropped. Written: everything as it stands, for the report.
// Passed (as the host passes it to a plug-in): an inline code of aCodes as
// one empty-element tag without its native content, and <cp/> as its
// character. Iterative, so nesting depth is no risk.
std::string InlineText(const pugi::xml_node& aElement, bool aPassed = false, TCodeSet aCodes = TCodeSet::None) {
  std::string out;
  pugi::xml_node node = aElement.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      // In the written form the element stays visible as a tag. A code that names no character
      // adds nothing here, which is why TXmlReader::Add runs CheckCodePoints before it asks for
      // the passed form.
      if (aPassed && IsElement(node, "cp") && aCodes == TCodeSet::None) {
        if (const long code = CodePointOf(node); code > 0) AppendUtf8(out, code);
      } else {
        AppendStartTag(out, node);
        if (node.first_child() && !(aPassed && HasNativeContent(node, aCodes))) {
          out += '>';
          node = node.first_child();
          // The child is handled by the next round; going on from here would step past it to its
          // sibling.
          continue;
        }
        out += "/>";
      }
    } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      out += node.value();
    }
    // Climbs from a last child, closing each element it leaves. For the text a, a g element
    // holding b, and the text c: after b the climb closes g and stops there because c follows;
    // after c it reaches aElement and ends.
    while (node && !node.next_sibling()) {
      node = node.parent();
      // Tested before the closing tag is written, since aElement's own tags are not part of its
      // text. Without this test the walk would run on into the rest of the document.
      if (node == aElement) {
        node = pugi::xml_node();
        break;
      }
      out += "</";
      out += node.name();
      out += '>';
    }
    if (node) node = node.next_sibling();
  }
  return out;
}

// The first place in the document's text where a NUL or a character
// reference to no character (&#0;, &#xD800;, &#x110000;) stands outside
// comments, CDATA sections and processing instructions, with its message;
// npos when there is none.
std::size_t FindBadCharacter(std::string_view aText, std::string& aMessage) {
  // This has to run ahead of the parser: pugixml hands out zero-terminated strings, so a NUL,
  // whether raw or from a reference, would silently cut a text short.
  for (std::size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == '\0') {
      aMessage = Detail::CNulMessage;
      return i;
    }
    if (c == '<') {
      const char* close = nullptr;
      if (aText.compare(i, 4, "<!--") == 0) close = "-->";
      else if (aText.compare(i, 9, "<![CDATA[") == 0) close = "]]>";
      else if (aText.compare(i, 2, "<?") == 0) close = "?>";
      if (close) {
        const std::size_t end = aText.find(close, i + 2);
        if (end == std::string_view::npos) return std::string_view::npos;  // the parser reports it
        i = end;
      }
      // For an ordinary tag just the bracket is passed over, so references in attribute values are
      // examined as well.
      continue;
    }
    if (c != '&' || aText.compare(i, 2, "&#") != 0) continue;
    // Only a small x marks a hexadecimal reference, as XML demands; with a capital X no digits are
    // found and the sequence is left to the parser.
    const bool hex = i + 2 < aText.size() && aText[i + 2] == 'x';
    std::size_t k = i + (hex ? 3 : 2);
    uint64_t code = 0;
    bool digits = false;
    for (; k < aText.size() && (hex ? std::isxdigit(static_cast<unsigned char>(aText[k])) != 0
                                    : aText[k] >= '0' && aText[k] <= '9');
         ++k) {
      const char d = aText[k];
      code = code * (hex ? 16 : 10) + static_cast<uint64_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
      // Once past the range the value is pinned just above it, and a further digit keeps it there.
      // A long run of digits can therefore not wrap round to a valid code.
      if (code > 0x10FFFF) code = 0x110000;  // no overflow on long digit runs
      digits = true;
    }
    if (!digits || k >= aText.size() || aText[k] != ';') continue;  // the parser reports it
    if (code == 0) {
      aMessage = Detail::CNulMessage;
      return i;
    }
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      // The excerpt runs from the ampersand to the semicolon. With a reference to D800 in
      // hexadecimal at i = 10, k stops at 17 and 8 characters are quoted.
      aMessage = "the character reference " + std::string(aText.substr(i, k + 1 - i)) + " names no character";
      return i;
    }
  }
  return std::string_view::npos;
}

// The encoding named by the XML declaration, or "".
std::string DeclaredEncoding(std::string_view aText) {
  if (aText.substr(0, 5) != "<?xml") return "";
  const std::size_t end = aText.find("?>");
  // When the declaration has no end, the whole text is searched, since substr accepts npos as a
  // length.
  const std::string_view declaration = aText.substr(0, end);
  const std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return "";
  std::size_t pos = declaration.find_first_of("\"'", key);
  if (pos == std::string_view::npos) return "";
  const char quote = declaration[pos];
  // The value ends at the same kind of quote that opened it, so both quoting styles are read.
  const std::size_t close = declaration.find(quote, pos + 1);
  if (close == std::string_view::npos) return "";
  return std::string(declaration.substr(pos + 1, close - pos - 1));
}

// Calls aVisit for every element named aLocalName below aRoot, without
// looking inside the ones found.
template <typename TVisit>
void ForEachElement(const pugi::xml_node& aRoot, const char* aLocalName, TVisit&& aVisit) {
  // Walks in document order with no recursion, so units nested in groups of any depth are found
  // without using up the stack.
  pugi::xml_node node = aRoot.first_child();
  while (node) {
    if (IsElement(node, aLocalName)) {
      aVisit(node);
    } else if (node.type() == pugi::node_element && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      // Reaching aRoot ends the walk; otherwise it would continue with the siblings of aRoot, such
      // as the next file of an XLIFF document.
      if (node == aRoot) {
        node = pugi::xml_node();
        break;
      }
    }
    if (node) node = node.next_sibling();
  }
}

// Serves one document: a Read method settles how inline codes are treated, finds the units and
// passes their source and target to Add, which turns them into segments. The options are held by
// reference and must outlive the reader, whereas the text is needed by the constructor alone.
class TXmlReader {
 public:
  TXmlReader(const std::string& aText, const TReadOptions& aOptions) : FLines(aText), FOptions(aOptions) {}

  void Add(TFileInput& aInput, const pugi::xml_node& aUnit, const std::string& aId, const pugi::xml_node& aSource,
           const pugi::xml_node& aTarget) {
    // After a first error the walk over the units still goes on, but nothing more is added.
    if (!aTarget || !aInput.Ok()) return;
    // Emptiness is judged by the written form, so a target that consists of a single inline tag is
    // kept although it has no words.
    const std::string target = InlineText(aTarget);
    if (target.empty()) return;
    const uint32_t line = FLines.Line(aUnit.offset_debug());
    if (!CheckCodePoints(aInput, aSource) || !CheckCodePoints(aInput, aTarget)) return;
    // A unit without a source is still passed on, with an empty one. The target goes in twice: as
    // written for the report and as the plug-in is to see it.
    aInput.Add(line, aId, aSource ? InlineText(aSource, true, FCodes) : std::string(), target,
               InlineText(aTarget, true, FCodes));
  }

  void ReadXliff1(const pugi::xml_node& aRoot, TFileInput& aInput) {
    // Must be set before the first Add, which reads it both for the conversion and for the check
    // of code points.
    FCodes = TCodeSet::Xliff1OrTmx;
    // The files are gathered first because their number decides whether identifiers need a prefix.
    // With several files, unit 12 of a.html becomes "a.html#12", and in a second file without a
    // name "file 2#12".
    std::vector<pugi::xml_node> files;
    for (pugi::xml_node file : aRoot.children())
      if (IsElement(file, "file")) files.push_back(file);
    for (std::size_t f = 0; f < files.size(); ++f) {
      const std::string prefix = files.size() > 1 ? FilePrefix(files[f], "original", f) : "";
      std::size_t ordinal = 0;
      ForEachElement(files[f], "trans-unit", [&](const pugi::xml_node& aUnit) {
        // Counted before the translate test, so "#3" means the third unit of the file even when an
        // earlier one was skipped.
        ++ordinal;
        if (LowerAscii(aUnit.attribute("translate").value()) == "no") return;
        Add(aInput, aUnit, prefix + IdOf(aUnit, "id", ordinal), ChildElement(aUnit, "source"),
            ChildElement(aUnit, "target"));
      });
    }
  }

  // FCodes keeps its initial None here: inline elements then retain their content, and cp elements
  // are checked and replaced by their characters.
  void ReadXliff2(const pugi::xml_node& aRoot, TFileInput& aInput) {
    std::vector<pugi::xml_node> files;
    for (pugi::xml_node file : aRoot.children())
      if (IsElement(file, "file")) files.push_back(file);
    for (std::size_t f = 0; f < files.size(); ++f) {
      const std::string prefix = files.size() > 1 ? FilePrefix(files[f], "id", f) : "";
      std::size_t ordinal = 0;
      ForEachElement(files[f], "unit", [&](const pugi::xml_node& aUnit) {
        ++ordinal;
        if (LowerAscii(aUnit.attribute("translate").value()) == "no") return;
        std::vector<pugi::xml_node> segments;
        for (pugi::xml_node child : aUnit.children())
          if (IsElement(child, "segment")) segments.push_back(child);
        const std::string unitId = prefix + IdOf(aUnit, "id", ordinal);
        for (std::size_t s = 0; s < segments.size(); ++s) {
          std::string id = unitId;
          // A lone segment goes by the identifier of its unit. In a unit u1 with two segments, a
          // second one without an id is called "u1/#2".
          if (segments.size() > 1) id += "/" + IdOf(segments[s], "id", s + 1);
          Add(aInput, segments[s], std::move(id), ChildElement(segments[s], "source"),
              ChildElement(segments[s], "target"));
        }
      });
    }
  }

  void ReadTmx(const pugi::xml_node& aRoot, TFileInput& aInput) {
    FCodes = TCodeSet::Xliff1OrTmx;
    const std::string headerSource = ChildElement(aRoot, "header").attribute("srclang").value();
    const pugi::xml_node body = ChildElement(aRoot, "body");
    std::size_t ordinal = 0;
    for (pugi::xml_node tu : body.children()) {
      if (!IsElement(tu, "tu")) continue;
      ++ordinal;
      std::string sourceLanguage = tu.attribute("srclang").value();
      // The language given on the unit itself takes precedence over the one in the header.
      if (sourceLanguage.empty()) sourceLanguage = headerSource;
      pugi::xml_node target, source, firstOther;
      for (pugi::xml_node tuv : tu.children()) {
        if (!IsElement(tuv, "tuv")) continue;
        const std::string language = LanguageOf(tuv);
        // An empty target language matches nothing, so no unit of a TMX file yields a segment
        // unless one is given.
        if (!target && IsLanguage(language, FOptions.TargetLanguage)) {
          target = tuv;
        } else {
          if (!firstOther) firstOther = tuv;
          // The source language has to agree in full, apart from case, unlike the target. With
          // "en" declared and "en-US" present, or with "*all*", the choice falls back to the first
          // variant not taken as the target.
          if (!source && !sourceLanguage.empty() && LowerAscii(language) == LowerAscii(sourceLanguage))
            source = tuv;
        }
      }
      // This may still be null when the target is the sole variant; ChildElement then returns a
      // null node and Add passes an empty source.
      if (!source) source = firstOther;
      if (!target) continue;
      Add(aInput, tu, IdOf(tu, "tuid", ordinal), ChildElement(source, "seg"), ChildElement(target, "seg"));
    }
  }

 private:
  static std::string IdOf(const pugi::xml_node& aNode, const char* aAttribute, std::size_t aOrdinal) {
    // pugixml returns an empty string for a missing attribute, so a missing and an empty
    // identifier both give way to the ordinal, such as "#4".
    const char* id = aNode.attribute(aAttribute).value();
    return *id ? std::string(id) : "#" + std::to_string(aOrdinal);
  }
  static std::string FilePrefix(const pugi::xml_node& aFile, const char* aAttribute, std::size_t aIndex) {
    const char* name = aFile.attribute(aAttribute).value();
    return (*name ? std::string(name) : "file " + std::to_string(aIndex + 1)) + "#";
  }
  static std::string LanguageOf(const pugi::xml_node& aTuv) {
    const char* language = aTuv.attribute("xml:lang").value();
    return *language ? language : aTuv.attribute("lang").value();
  }
  // "tr" matches "tr", "TR", "tr-TR" and "tr_TR".
  static bool IsLanguage(const std::string& aLanguage, const std::string& aWanted) {
    const std::string language = LowerAscii(aLanguage), wanted = LowerAscii(aWanted);
    if (wanted.empty() || language.compare(0, wanted.size(), wanted) != 0) return false;
    // The character after the prefix must be a separator, which keeps "tr" from matching "trv".
    // Equal lengths are settled first, so the index always falls inside the string.
    return language.size() == wanted.size() || language[wanted.size()] == '-' || language[wanted.size()] == '_';
  }

  // False, with an error for the file, when a <cp/> of an XLIFF 2.0 text
  // names no character.
  bool CheckCodePoints(TFileInput& aInput, const pugi::xml_node& aText) {
    if (FCodes != TCodeSet::None || !aText) return true;
    bool ok = true;
    ForEachElement(aText, "cp", [&](const pugi::xml_node& aCp) {
      // ForEachElement cannot be stopped from a visit, so the flag limits the report to the first
      // bad element.
      if (ok && CodePointOf(aCp) < 0) {
        // Gives the line of the cp element itself, which in a long unit can lie well below the
        // line Add records for the segment.
        aInput.Fail(FLines.Line(aCp.offset_debug()),
                    std::string("<cp hex=\"") + aCp.attribute("hex").value() + "\"/> names no character");
        ok = false;
      }
    });
    return ok;
  }

  TLineIndex FLines;
  const TReadOptions& FOptions;
  TCodeSet FCodes = TCodeSet::None;
};

}  // namespace

TFileInput ReadXmlContent(const std::string& aFileName, std::string_view aContent, const TReadOptions& aOptions) {
  TFileInput input;
  input.File = aFileName;
  const auto fail = [&](uint32_t aLine, std::string aMessage) {
    input.Fail(aLine, std::move(aMessage));
    // Moves the input out, so a call to this lambda must be returned at once and input not used
    // afterwards.
    return std::move(input);
  };

  std::string text = Detail::NormalizeXmlEncoding(aContent);
  const std::string declared = LowerAscii(DeclaredEncoding(text));
  // A document that declares UTF-16 has to be UTF-8 by this point, since it is tested as such
  // below and not decoded again.
  const bool unicode = declared.empty() || declared == "utf-8" || declared == "utf8" || declared == "utf-16" ||
                       declared == "utf16" || declared == "us-ascii" || declared == "ascii";
  if (!unicode) {
    const uint32_t codePage = Platform::CodePageOfCharset(declared);
    if (!codePage || !Platform::IsCodePageSupported(codePage))
      return fail(1, "unsupported encoding \"" + declared + "\"");
    text = Platform::ToUtf8(Platform::DecodeCodePage(codePage, text));
  } else if (std::size_t bad = 0; !Detail::IsValidUtf8(text, &bad)) {
    return fail(Detail::LineOfOffset(text, bad), "the file is not valid UTF-8");
  }
  std::string badMessage;
  if (const std::size_t bad = FindBadCharacter(text, badMessage); bad != std::string_view::npos)
    return fail(Detail::LineOfOffset(text, bad), badMessage);

  pugi::xml_document document;
  // Whitespace between two inline elements is text here; without parse_ws_pcdata it would be lost
  // and words would run together. Naming the encoding stops pugixml from guessing, and load_buffer
  // works on a copy, so text remains intact for finding lines.
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!parsed)
    return fail(Detail::LineOfOffset(text, static_cast<std::size_t>(parsed.offset)),
                std::string("XML error: ") + parsed.description());

  const pugi::xml_node root = document.document_element();
  // Built from the very text that was parsed, because the node offsets that are turned into lines
  // count bytes of it.
  TXmlReader reader(text, aOptions);
  // An estimate by the size of the document, to spare repeated growth; what remains unused is
  // given back at the end.
  input.Store.reserve(text.size() + 1);
  if (IsElement(root, "xliff")) {
    const std::string version = root.attribute("version").value();
    const std::string space = root.attribute("xmlns").value();
    // Either sign is enough: a version that starts with 2, or the 2.x namespace when the version
    // is absent. Everything else is read as XLIFF 1.
    if (version.rfind("2", 0) == 0 || space.find("xliff:document:2") != std::string::npos)
      reader.ReadXliff2(root, input);
    else
      reader.ReadXliff1(root, input);
  } else if (IsElement(root, "tmx")) {
    reader.ReadTmx(root, input);
  } else {
    // A negative offset would turn into a huge position when cast, so it is raised to 0, the start
    // of the text.
    return fail(Detail::LineOfOffset(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, root.offset_debug()))),
                std::string("the document element <") + root.name() + "> is neither <xliff> nor <tmx>");
  }
  input.Store.shrink_to_fit();
  return input;
}

}  // namespace QAHost
