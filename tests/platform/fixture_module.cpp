// A tiny shared module for the library-loading tests.
extern "C" __attribute__((visibility("default"))) int vk_fixture_answer() { return 42; }
