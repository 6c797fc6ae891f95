// Entry point of every test program. Each process gets a fresh scratch home
// (HOME, TMPDIR and the XDG folders point into it), so no test ever sees the
// real user's folders and parallel test processes never share files. The
// folder is removed when the tests end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::create_directories(VK_TEST_HOME);
  std::string tmpl = std::string(VK_TEST_HOME) + "/run-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 2;
  const fs::path home = tmpl;
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"},          {"TMPDIR", "tmp"},           {"XDG_DATA_HOME", "data"},
      {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& [name, sub] : folders) {
    fs::create_directories(home / sub);
    fs::permissions(home / sub, fs::perms::owner_all, fs::perm_options::replace);
    setenv(name, (home / sub).c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("VK_SOURCE_DIR", VK_SOURCE_DIR, 0);
  setenv("VK_BINARY_DIR", VK_BINARY_DIR, 0);
  setenv("VK_PLUGIN_DIR", VK_PLUGIN_DIR, 0);

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  if (!std::getenv("VK_KEEP_TEST_HOME")) fs::remove_all(home, ec);
  return result;
}
