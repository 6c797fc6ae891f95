#pragma once
// A private scratch folder for one test, with the user's folders pointed into
// it: HOME, TMPDIR and the XDG data/config/cache folders. Removed (with its
// content) when the object goes out of scope, and the environment restored.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace TestSupport {

class TScratch {
 public:
  TScratch() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vk-test-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    FRoot = tmpl;
    for (const char* sub : {"home", "tmp", "data", "config", "cache"})
      std::filesystem::create_directories(FRoot / sub);
    Set("HOME", (FRoot / "home").string());
    Set("TMPDIR", (FRoot / "tmp").string());
    Set("XDG_DATA_HOME", (FRoot / "data").string());
    Set("XDG_CONFIG_HOME", (FRoot / "config").string());
    Set("XDG_CACHE_HOME", (FRoot / "cache").string());
  }
  ~TScratch() {
    for (auto& [name, value] : FSaved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;

  const std::filesystem::path& Root() const { return FRoot; }
  // A path inside the scratch folder, as a string.
  std::string Path(const std::string& aRelative) const { return (FRoot / aRelative).string(); }

  // Sets (or, with nullopt, unsets) an environment variable until destruction.
  void Set(const std::string& aName, std::optional<std::string> aValue) {
    if (!FSaved.count(aName)) {
      const char* old = std::getenv(aName.c_str());
      FSaved[aName] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (aValue) setenv(aName.c_str(), aValue->c_str(), 1);
    else unsetenv(aName.c_str());
  }

 private:
  std::filesystem::path FRoot;
  std::map<std::string, std::optional<std::string>> FSaved;
};

}  // namespace TestSupport
