#pragma once
// Inside the platform layer only: the message box shown when the UI has
// installed no sink, one per system (MessageBox_<system>.cpp), and the
// standard-error form every system may fall back to.
#include <cstdint>
#include <string>

namespace Platform::Detail {

int DefaultMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags);

// "caption: text" as one line on standard error; answers Yes to a question
// and OK otherwise.
int StandardErrorMessageBox(const std::u16string& aText, const std::u16string& aCaption, uint32_t aFlags);

}  // namespace Platform::Detail
