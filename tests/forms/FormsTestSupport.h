#pragma once
// Helpers for the headless forms tests: a controllable clock, a peer that
// records what it is told, and a fixture that leaves the application object
// as it found it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "forms/Forms.h"
#include "platform/Time.h"

namespace FormsTest {

// The tick count the forms see (Platform::GetTickCount), moved by tests.
inline uint32_t& Now() {
  static uint32_t now = 1000;
  return now;
}
inline uint32_t FakeTicks() { return Now(); }

// Records every change a control reports to its peer.
class TRecordingPeer : public Forms::IControlPeer {
 public:
  explicit TRecordingPeer(std::vector<Forms::TChange>* aLog) : FLog(aLog) {}
  void Changed(Forms::TChange aWhat) override { FLog->push_back(aWhat); }
  void SetFocus() override { ++FocusCalls; }
  int FocusCalls = 0;

 private:
  std::vector<Forms::TChange>* FLog;
};

inline int Count(const std::vector<Forms::TChange>& aLog, Forms::TChange aWhat) {
  int n = 0;
  for (auto c : aLog) n += c == aWhat;
  return n;
}

class TFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Now() = 1000;
    Platform::SetTickSource(&FakeTicks);
  }
  void TearDown() override {
    Platform::SetTickSource(nullptr);
    Forms::Application->OnShowModal = nullptr;
    Forms::Application->OnPopupMenu = nullptr;
    Forms::Application->OnInputQuery = nullptr;
    Forms::Application->OnSelectDirectory = nullptr;
  }
  static uint16_t Press(Forms::TCustomForm& aForm, uint16_t aKey, Forms::TShiftState aShift = {}) {
    uint16_t key = aKey;
    aForm.KeyDown(key, aShift);
    return key;
  }
};

}  // namespace FormsTest
