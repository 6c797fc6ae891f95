// A small shared library for the version reader's tests: built once with a
// version record (VK_FIXTURE_VERSIONED) and once without.
#ifdef VK_FIXTURE_VERSIONED
#include "common/UVersionResource.h"

VK_VERSION_RESOURCE(
    .FileVersion = {1, 2, 3, 4}, .ProductVersion = {2, 0, 0, 2}, .Language = 0x041F, .CodePage = 0x04B0,
    .Texts = {{{"CompanyName", "Vesku"},
               {"FileDescription", "Vesku Fixture Library (Türkçe)"},
               {"FileVersion", "1.2.3.4"},
               {"InternalName", "vk_test_versioned"},
               {"LegalCopyright", "Copyright \xC2\xA9 2024 Vesku"},
               {"OriginalFilename", "libvk_test_versioned.so"},
               {"ProductName", "Fixture"},
               {"ProductVersion", "2.0.0.2"},
               {"Comments", "Only for tests."}}})
#endif

extern "C" __attribute__((visibility("default"))) int vk_fixture_answer() { return 42; }
