// The floor of a batch spell check: read a TSV file (id TAB source TAB
// target per line), split every target into words, look each distinct word up
// once in Hunspell with the tr_TR dictionary, print the rejected ones (one per
// line, in first-seen order) and exit. No tokenizer rules, no special words,
// no per-occurrence report: what any checker of the same text must at least
// do. The dictionary is left to the process's end, as a one-shot program may;
// --free destroys it first.
//
// Usage: floor_job [--free] [--dict DIR] FILE.tsv   (DIR: the folder of tr_TR.aff/.dic,
// default the built plug-in folder)
#include <hunspell.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// A word: a run of ASCII letters, digits, apostrophes and bytes of non-ASCII
// UTF-8 characters (Turkish letters among them).
bool InWord(unsigned char aByte) {
  return aByte >= 0x80 || (aByte >= 'a' && aByte <= 'z') || (aByte >= 'A' && aByte <= 'Z') ||
         (aByte >= '0' && aByte <= '9') || aByte == '\'';
}

bool ReadFile(const char* aPath, std::string& aText) {
  std::FILE* f = std::fopen(aPath, "rb");
  if (!f) return false;
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) aText.append(buffer, n);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool freeAtEnd = false;
  std::string dict = VK_BUILT_PLUGIN_DIR;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--free") == 0) {
      freeAtEnd = true;
    } else if (std::strcmp(argv[i], "--dict") == 0 && i + 1 < argc) {
      dict = argv[++i];
    } else {
      file = argv[i];
    }
  }
  std::string text;
  if (!file || !ReadFile(file, text)) {
    std::fprintf(stderr, "usage: floor_job [--free] [--dict DIR] FILE.tsv\n");
    return 2;
  }
  Hunhandle* h = Hunspell_create((dict + "/tr_TR.aff").c_str(), (dict + "/tr_TR.dic").c_str());
  if (!h) return 2;

  std::unordered_set<std::string_view> seen;
  std::vector<std::string_view> unknown;
  std::string word;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    const size_t a = line.find('\t');
    const size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
    if (b == std::string_view::npos) continue;
    const std::string_view target = line.substr(b + 1);
    for (size_t i = 0; i < target.size();) {
      while (i < target.size() && !InWord(static_cast<unsigned char>(target[i]))) ++i;
      const size_t start = i;
      while (i < target.size() && InWord(static_cast<unsigned char>(target[i]))) ++i;
      if (i == start) continue;
      const std::string_view w = target.substr(start, i - start);
      if (!seen.insert(w).second) continue;
      word.assign(w);
      if (!Hunspell_spell(h, word.c_str())) unknown.push_back(w);
    }
  }
  std::string out;
  for (std::string_view w : unknown) {
    out.append(w);
    out.push_back('\n');
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (freeAtEnd) Hunspell_destroy(h);
  return unknown.empty() ? 0 : 1;
}
