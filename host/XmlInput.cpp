// XLIFF 1.2, XLIFF 2.0 and TMX, read with pugixml.
#include <algorithm>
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

const char* LocalName(const pugi::xml_node& aNode) {
  const char* name = aNode.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

bool IsElement(const pugi::xml_node& aNode, const char* aLocalName) {
  return aNode.type() == pugi::node_element && std::strcmp(LocalName(aNode), aLocalName) == 0;
}

pugi::xml_node ChildElement(const pugi::xml_node& aNode, const char* aLocalName) {
  for (pugi::xml_node child : aNode.children())
    if (IsElement(child, aLocalName)) return child;
  return pugi::xml_node();
}

std::string LowerAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return aText;
}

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

// The content of an element as a rich-text host passes it: text and CDATA
// as they read (unescaped), every element as its tags with the content in
// between, an element without content as one empty-element tag; comments and
// processing instructions dropped. Iterative, so nesting depth is no risk.
std::string InlineText(const pugi::xml_node& aElement) {
  std::string out;
  pugi::xml_node node = aElement.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      AppendStartTag(out, node);
      if (node.first_child()) {
        out += '>';
        node = node.first_child();
        continue;
      }
      out += "/>";
    } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      out += node.value();
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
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

// The encoding named by the XML declaration, or "".
std::string DeclaredEncoding(std::string_view aText) {
  if (aText.substr(0, 5) != "<?xml") return "";
  const std::size_t end = aText.find("?>");
  const std::string_view declaration = aText.substr(0, end);
  const std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return "";
  std::size_t pos = declaration.find_first_of("\"'", key);
  if (pos == std::string_view::npos) return "";
  const char quote = declaration[pos];
  const std::size_t close = declaration.find(quote, pos + 1);
  if (close == std::string_view::npos) return "";
  return std::string(declaration.substr(pos + 1, close - pos - 1));
}

// Calls aVisit for every element named aLocalName below aRoot, without
// looking inside the ones found.
template <typename TVisit>
void ForEachElement(const pugi::xml_node& aRoot, const char* aLocalName, TVisit&& aVisit) {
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
      if (node == aRoot) {
        node = pugi::xml_node();
        break;
      }
    }
    if (node) node = node.next_sibling();
  }
}

class TXmlReader {
 public:
  TXmlReader(const std::string& aFileName, const std::string& aText, const TReadOptions& aOptions)
      : FFileName(aFileName), FLines(aText), FOptions(aOptions) {}

  void Add(TFileInput& aInput, const pugi::xml_node& aUnit, std::string aId, const pugi::xml_node& aSource,
           const pugi::xml_node& aTarget) {
    if (!aTarget) return;
    std::string target = InlineText(aTarget);
    if (target.empty()) return;
    aInput.Segments.push_back(TSegment{FFileName, std::move(aId), FLines.Line(aUnit.offset_debug()),
                                       aSource ? InlineText(aSource) : std::string(), std::move(target)});
  }

  void ReadXliff1(const pugi::xml_node& aRoot, TFileInput& aInput) {
    std::vector<pugi::xml_node> files;
    for (pugi::xml_node file : aRoot.children())
      if (IsElement(file, "file")) files.push_back(file);
    for (std::size_t f = 0; f < files.size(); ++f) {
      const std::string prefix = files.size() > 1 ? FilePrefix(files[f], "original", f) : "";
      std::size_t ordinal = 0;
      ForEachElement(files[f], "trans-unit", [&](const pugi::xml_node& aUnit) {
        ++ordinal;
        if (LowerAscii(aUnit.attribute("translate").value()) == "no") return;
        Add(aInput, aUnit, prefix + IdOf(aUnit, "id", ordinal), ChildElement(aUnit, "source"),
            ChildElement(aUnit, "target"));
      });
    }
  }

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
          if (segments.size() > 1) id += "/" + IdOf(segments[s], "id", s + 1);
          Add(aInput, segments[s], std::move(id), ChildElement(segments[s], "source"),
              ChildElement(segments[s], "target"));
        }
      });
    }
  }

  void ReadTmx(const pugi::xml_node& aRoot, TFileInput& aInput) {
    const std::string headerSource = ChildElement(aRoot, "header").attribute("srclang").value();
    const pugi::xml_node body = ChildElement(aRoot, "body");
    std::size_t ordinal = 0;
    for (pugi::xml_node tu : body.children()) {
      if (!IsElement(tu, "tu")) continue;
      ++ordinal;
      std::string sourceLanguage = tu.attribute("srclang").value();
      if (sourceLanguage.empty()) sourceLanguage = headerSource;
      pugi::xml_node target, source, firstOther;
      for (pugi::xml_node tuv : tu.children()) {
        if (!IsElement(tuv, "tuv")) continue;
        const std::string language = LanguageOf(tuv);
        if (!target && IsLanguage(language, FOptions.TargetLanguage)) {
          target = tuv;
        } else {
          if (!firstOther) firstOther = tuv;
          if (!source && !sourceLanguage.empty() && LowerAscii(language) == LowerAscii(sourceLanguage))
            source = tuv;
        }
      }
      if (!source) source = firstOther;
      if (!target) continue;
      Add(aInput, tu, IdOf(tu, "tuid", ordinal), ChildElement(source, "seg"), ChildElement(target, "seg"));
    }
  }

 private:
  static std::string IdOf(const pugi::xml_node& aNode, const char* aAttribute, std::size_t aOrdinal) {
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
    return language.size() == wanted.size() || language[wanted.size()] == '-' || language[wanted.size()] == '_';
  }

  const std::string& FFileName;
  TLineIndex FLines;
  const TReadOptions& FOptions;
};

}  // namespace

TFileInput ReadXmlContent(const std::string& aFileName, std::string_view aContent, const TReadOptions& aOptions) {
  TFileInput input;
  const auto fail = [&](uint32_t aLine, std::string aMessage) {
    input.Segments.clear();
    input.Errors.push_back({aFileName, aLine, std::move(aMessage)});
    return input;
  };

  std::string text = Detail::NormalizeXmlEncoding(aContent);
  const std::string declared = LowerAscii(DeclaredEncoding(text));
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

  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!parsed)
    return fail(Detail::LineOfOffset(text, static_cast<std::size_t>(parsed.offset)),
                std::string("XML error: ") + parsed.description());

  const pugi::xml_node root = document.document_element();
  TXmlReader reader(aFileName, text, aOptions);
  if (IsElement(root, "xliff")) {
    const std::string version = root.attribute("version").value();
    const std::string space = root.attribute("xmlns").value();
    if (version.rfind("2", 0) == 0 || space.find("xliff:document:2") != std::string::npos)
      reader.ReadXliff2(root, input);
    else
      reader.ReadXliff1(root, input);
  } else if (IsElement(root, "tmx")) {
    reader.ReadTmx(root, input);
  } else {
    return fail(Detail::LineOfOffset(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, root.offset_debug()))),
                std::string("the document element <") + root.name() + "> is neither <xliff> nor <tmx>");
  }
  return input;
}

}  // namespace QAHost
