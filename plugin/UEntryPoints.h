#pragma once
// What the eleven exported entry points do, without the exporting: each acts
// on PluginDeclare, checks the function number it is given, forwards to the
// function's callback, and stops every exception at the boundary. A failure
// that reaches an entry point is shown once in a message box and the entry
// point returns its neutral value (null, an empty text, 0 or nothing): the
// host has no way to receive an error.
#include <cstdint>
#include <functional>
#include <memory>

#include "plugin/UDeclare.h"
#include "plugin/UPluginCommon.h"

namespace PluginEntry {

const char* GetFunctionName(int32_t aFunc) noexcept;     // "" when aFunc is invalid
TQAPluginResult* GetNextResult(int32_t aFunc) noexcept;
TQAPluginResult* GetFirstResult(int32_t aFunc) noexcept;
void* ProcessSegment(int32_t aFunc, TQASegmentInfo aSegInfo) noexcept;
void ProcessEnd(int32_t aFunc) noexcept;
void ProcessBegin(int32_t aFunc, void* aParams) noexcept;
void SetConfigFile(const char* aFileName) noexcept;       // ANSI; null gives ""
TQAPluginDeclareInfo* GetDeclareInfo() noexcept;          // a zero record without declaration
int32_t GetNextFunction() noexcept;
int32_t GetFirstFunction() noexcept;
const char16_t* GetDeclareName() noexcept;                // "" without declaration

// Library load: constructs the declaration with aCreate and keeps it until
// Unload destroys it. A failure is reported and leaves no declaration.
using TDeclarationFactory = std::function<std::unique_ptr<TDeclareInfo>()>;
void Load(const TDeclarationFactory& aCreate) noexcept;
void Unload() noexcept;

// The caption of the message box that reports a failure.
inline constexpr char16_t CFailureCaption[] = u"Vesku Norvix SpellChecker";

}  // namespace PluginEntry
