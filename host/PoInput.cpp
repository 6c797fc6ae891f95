// gettext PO files, read with libgettextpo.
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gettext-po.h>
#include <memory>
#include <optional>
#include <type_traits>
// GCC names an AddressSanitizer build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define VK_HOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VK_HOST_ASAN 1
#endif
#endif
#if defined(VK_HOST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/HostInput.h"
#include "platform/CodePage.h"

namespace QAHost {

namespace {

// libgettextpo reports problems through callbacks that must not return after
// a fatal error; the reader jumps back out of the library then. Only plain C
// data lives between the jump and its target.
struct TPoErrors {
  std::jmp_buf Fatal;
  std::vector<TInputError>* Errors = nullptr;
  const std::string* FileName = nullptr;
};
thread_local TPoErrors* GPoErrors = nullptr;

void Record(int aSeverity, const char* aFileName, size_t aLine, const char* aText) {
  if (!GPoErrors || aSeverity == PO_SEVERITY_WARNING) return;
  std::string text = aText ? aText : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  const uint32_t line = aFileName && aLine != static_cast<size_t>(-1) ? static_cast<uint32_t>(aLine) : 0;
  GPoErrors->Errors->push_back({*GPoErrors->FileName, line, text});
}

void XError(int aSeverity, po_message_t, const char* aFileName, size_t aLine, size_t, int, const char* aText) {
  Record(aSeverity, aFileName, aLine, aText);
  if (aSeverity == PO_SEVERITY_FATAL_ERROR) std::longjmp(GPoErrors->Fatal, 1);
}

void Record2(int aSeverity, const char* aFileName, size_t aLine, const char* aText1, const char* aText2) {
  const std::string text = std::string(aText1 ? aText1 : "") + " " + (aText2 ? aText2 : "");
  Record(aSeverity, aFileName, aLine, text.c_str());
}

void XError2(int aSeverity, po_message_t, const char* aFileName1, size_t aLine1, size_t, int, const char* aText1,
             po_message_t, const char*, size_t, size_t, int, const char* aText2) {
  Record2(aSeverity, aFileName1, aLine1, aText1, aText2);
  if (aSeverity == PO_SEVERITY_FATAL_ERROR) std::longjmp(GPoErrors->Fatal, 1);
}

// Reads the file; null when libgettextpo gave up.
po_file_t ReadPo(const std::string& aFileName, TPoErrors& aErrors) {
  static const po_xerror_handler handler = {XError, XError2};
  GPoErrors = &aErrors;
  if (setjmp(aErrors.Fatal) != 0) {
#if defined(VK_HOST_ASAN)
    __lsan_enable();
#endif
    GPoErrors = nullptr;
    return nullptr;
  }
#if defined(VK_HOST_ASAN)
  // libgettextpo keeps a few bytes of its parser state (the file name on every
  // read, more after a syntax error); they are not ours to free, so the leak
  // checker is told to look away.
  __lsan_disable();
#endif
  po_file_t file = po_file_read(aFileName.c_str(), &handler);
#if defined(VK_HOST_ASAN)
  __lsan_enable();
#endif
  GPoErrors = nullptr;
  return file;
}

// Line numbers of the msgid keywords of the live entries (obsolete entries
// are written "#~ msgid"), in file order.
void ScanMsgidLines(std::string_view aContent, std::vector<uint32_t>& aLive) {
  uint32_t number = 0;
  std::size_t pos = 0;
  while (pos < aContent.size()) {
    std::size_t end = aContent.find('\n', pos);
    if (end == std::string_view::npos) end = aContent.size();
    const std::string_view line = aContent.substr(pos, end - pos);
    ++number;
    if (line.rfind("msgid ", 0) == 0 || line.rfind("msgid\"", 0) == 0) aLive.push_back(number);
    pos = end + 1;
  }
}

// The offset of the first escape in a quoted string of a live line that
// stands for a NUL ("\0", "\000", "\x00"), or npos. libgettextpo would cut
// the text there.
std::size_t FindEscapedNul(std::string_view aContent) {
  std::size_t pos = 0;
  while (pos < aContent.size()) {
    std::size_t end = aContent.find('\n', pos);
    if (end == std::string_view::npos) end = aContent.size();
    const std::string_view line = aContent.substr(pos, end - pos);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] != '#') {
      bool quoted = false;
      for (std::size_t i = first; i < line.size(); ++i) {
        if (line[i] == '"') {
          quoted = !quoted;
        } else if (quoted && line[i] == '\\' && i + 1 < line.size()) {
          const char kind = line[i + 1];
          std::size_t k = i + 1, digits = 0;
          unsigned value = 0;
          if (kind >= '0' && kind <= '7') {
            for (; k < line.size() && digits < 3 && line[k] >= '0' && line[k] <= '7'; ++k, ++digits)
              value = value * 8 + static_cast<unsigned>(line[k] - '0');
          } else if (kind == 'x') {
            for (k = i + 2; k < line.size() && std::isxdigit(static_cast<unsigned char>(line[k])); ++k, ++digits)
              value |= static_cast<unsigned>(line[k] != '0');
          }
          if (digits > 0 && value == 0) return pos + i;
          i = digits > 0 ? k - 1 : i + 1;
        }
      }
    }
    pos = end + 1;
  }
  return std::string_view::npos;
}

// A file that holds aContent, for libgettextpo, which reads files by name
// only: an anonymous file in memory, so that a pipe or standard input is read
// once, by norvix-qa.
class TContentFile {
 public:
  explicit TContentFile(std::string_view aContent) {
    FDescriptor = memfd_create("norvix-qa-po", MFD_CLOEXEC);
    if (FDescriptor < 0) return;
    for (std::size_t done = 0; done < aContent.size();) {
      const ssize_t n = write(FDescriptor, aContent.data() + done, aContent.size() - done);
      if (n <= 0) {
        close(FDescriptor);
        FDescriptor = -1;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ~TContentFile() {
    if (FDescriptor >= 0) close(FDescriptor);
  }
  TContentFile(const TContentFile&) = delete;
  TContentFile& operator=(const TContentFile&) = delete;
  bool Ok() const { return FDescriptor >= 0; }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(FDescriptor); }

 private:
  int FDescriptor = -1;
};

// The charset the header declares, or "" (UTF-8 and ASCII count as "").
std::string HeaderCharset(po_file_t aFile, const char* aDomain) {
  // The header comes as a copy that the caller frees.
  std::unique_ptr<char, void (*)(void*)> header(const_cast<char*>(po_file_domain_header(aFile, aDomain)), std::free);
  if (!header) return "";
  std::unique_ptr<char, void (*)(void*)> contentType(po_header_field(header.get(), "Content-Type"), std::free);
  if (!contentType) return "";
  const std::string value = contentType.get();
  const std::size_t key = value.find("charset=");
  if (key == std::string::npos) return "";
  std::string charset = value.substr(key + 8);
  charset = charset.substr(0, charset.find_first_of("; \t"));
  std::string lower;
  for (char c : charset) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "utf-8" || lower == "utf8" || lower == "ascii" || lower == "us-ascii" || lower == "charset") return "";
  return charset;
}

}  // namespace

TFileInput ReadPoContent(const std::string& aFileName, std::string_view aContent) {
  TFileInput input;
  input.File = aFileName;
  // A UTF-8 byte-order mark (which editors may write) is no PO syntax; it
  // stands before the first line, so every line keeps its number.
  if (aContent.substr(0, 3) == "\xEF\xBB\xBF") aContent.remove_prefix(3);
  if (std::size_t nul = aContent.find('\0'); nul != std::string_view::npos ||
                                             (nul = FindEscapedNul(aContent)) != std::string_view::npos) {
    input.Fail(Detail::LineOfOffset(aContent, nul), Detail::CNulMessage);
    return input;
  }
  const TContentFile content(aContent);
  if (!content.Ok()) {
    input.Fail(0, std::string("cannot keep the PO file for its reader: ") + std::strerror(errno));
    return input;
  }
  TPoErrors errors;
  errors.Errors = &input.Errors;
  errors.FileName = &aFileName;
  po_file_t raw = ReadPo(content.Path(), errors);
  std::unique_ptr<std::remove_pointer_t<po_file_t>, void (*)(po_file_t)> file(raw, po_file_free);
  if (!file && input.Errors.empty()) input.Errors.push_back({aFileName, 0, "cannot read the PO file"});
  if (!input.Ok()) return input;

  std::vector<uint32_t> liveLines;
  ScanMsgidLines(aContent, liveLines);
  // Each segment with the number of its entry and, for a plural form, "[n]".
  struct TPending {
    std::string Source, Target;
    std::size_t Entry;
    std::string Form;
  };
  std::vector<TPending> pending;
  std::size_t entries = 0;
  // The texts of a domain whose header names no charset are taken as UTF-8,
  // which libgettextpo checks only when it is declared: the first entry whose
  // texts are not stops the file.
  std::optional<std::size_t> badEntry;

  for (const char* const* domain = po_file_domains(file.get()); domain && *domain; ++domain) {
    const std::string charset = HeaderCharset(file.get(), *domain);
    uint32_t codePage = 0;
    if (!charset.empty()) {
      codePage = Platform::CodePageOfCharset(charset);
      if (!codePage || !Platform::IsCodePageSupported(codePage)) {
        input.Fail(0, "unsupported charset \"" + charset + "\" in the PO header");
        return input;
      }
    }
    bool invalid = false;
    const auto text = [&](const char* aText) {
      std::string value = aText ? aText : "";
      if (codePage) return Platform::ToUtf8(Platform::DecodeCodePage(codePage, value));
      if (!Detail::IsValidUtf8(value)) invalid = true;
      return value;
    };

    std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, void (*)(po_message_iterator_t)> iterator(
        po_message_iterator(file.get(), *domain), po_message_iterator_free);
    while (po_message_t message = po_next_message(iterator.get())) {
      if (po_message_is_obsolete(message)) continue;
      const std::size_t entry = entries++;
      const char* msgid = po_message_msgid(message);
      if (!po_message_msgctxt(message) && msgid && !*msgid) continue;  // the header
      const char* plural = po_message_msgid_plural(message);
      if (!plural) {
        std::string target = text(po_message_msgstr(message));
        if (!target.empty()) pending.push_back({text(msgid), std::move(target), entry, ""});
      } else {
        for (int form = 0;; ++form) {
          const char* translated = po_message_msgstr_plural(message, form);
          if (!translated) break;
          std::string target = text(translated);
          if (target.empty()) continue;
          pending.push_back({text(form == 0 ? msgid : plural), std::move(target), entry,
                             "[" + std::to_string(form) + "]"});
        }
      }
      if (invalid && !badEntry) badEntry = entry;
      invalid = false;
    }
  }

  // An entry is named by the line of its msgid when the scan found as many
  // entries as libgettextpo did, by its ordinal number otherwise.
  const bool linesKnown = liveLines.size() == entries;
  if (badEntry) {
    input.Fail(linesKnown ? liveLines[*badEntry] : 0, "the file is not valid UTF-8");
    return input;
  }
  for (const TPending& p : pending) {
    const uint32_t line = linesKnown ? liveLines[p.Entry] : 0;
    const std::string id = (linesKnown ? std::to_string(line) : "#" + std::to_string(p.Entry + 1)) + p.Form;
    if (!input.Add(line, id, p.Source, p.Target)) break;
  }
  return input;
}

}  // namespace QAHost
