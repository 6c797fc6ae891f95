#ifndef VK_PLUGIN_UPLUGINCOMMON_H
#define VK_PLUGIN_UPLUGINCOMMON_H
/*
 * The records that cross the boundary between the QA host and a check plug-in,
 * and the signatures of the plug-in's eleven exported entry points.
 *
 * This header is plain C as far as a C compiler sees it, so that a host
 * written in any language that reads C headers can share it; C++ adds the four
 * text accessors of TQASegmentInfo, which are implemented inside the plug-in
 * only (a host never calls them).
 *
 * Layout: the host's native layout is 32-bit (pointers 4 bytes, integers
 * little-endian). Every pointer field widens naturally to 8 bytes in a 64-bit
 * build, which moves the fields after it; nothing else changes. Strings are
 * zero-terminated: ANSI text is 8-bit in the system's ANSI code page, wide text
 * is UTF-16 code units.
 */
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
#include <string>
#else
#include <uchar.h>
#endif

/* The calling convention of every entry point: stdcall on 32-bit Windows
 * (arguments pushed right to left, removed by the callee), the platform's C
 * convention everywhere else. */
#if defined(_WIN32) && !defined(_WIN64)
#define VK_PLUGIN_CALL __stdcall
#else
#define VK_PLUGIN_CALL
#endif

/* Marks a definition as one of the plug-in's exports; everything else in the
 * plug-in stays hidden. */
#if defined(_WIN32)
#define VK_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VK_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define VK_PLUGIN_STATIC_ASSERT(aCondition, aText) static_assert(aCondition, aText)
#else
#define VK_PLUGIN_STATIC_ASSERT(aCondition, aText) _Static_assert(aCondition, aText)
#endif

/* A 32-bit boolean of a host record: 0 is false, any other value true; the
 * plug-in writes true as -1. */
typedef int32_t TQABool32;
#define VK_QA_FALSE ((TQABool32)0)
#define VK_QA_TRUE ((TQABool32)-1)

/* One translation segment handed in by the host. Any text pointer may be null.
 * SegId is the host's own identifier: never dereferenced, only handed back in
 * results. */
typedef struct TQASegmentInfo {
  const char* Source;       /* source text, ANSI */
  const char* Target;       /* target (translated) text, ANSI */
  const char16_t* WSource;  /* source text, UTF-16 */
  const char16_t* WTarget;  /* target text, UTF-16 */
  void* SegId;
#ifdef __cplusplus
  /* UTF-16 text: the wide field when it is not null, else the ANSI field
   * converted from the ANSI code page (a null ANSI field gives ""). */
  std::u16string SourceAsString() const;
  std::u16string TargetAsString() const;
  /* ANSI text: the ANSI field when it is not null, else the wide field
   * converted to the ANSI code page (a null wide field gives ""). */
  std::string SourceAsAnsiString() const;
  std::string TargetAsAnsiString() const;
#endif
} TQASegmentInfo;

#pragma pack(push, 1)
/* Presentation options of the results; 10 bytes without alignment gaps. */
typedef struct TQAPluginResultOptions {
  uint16_t StructVersion;  /* this plug-in writes 0 */
  TQABool32 Sorted;        /* the results come sorted */
  TQABool32 Groupable;     /* the host may group the results */
} TQAPluginResultOptions;
#pragma pack(pop)

/* One finding returned to the host: a word and a segment in which it occurs. */
typedef struct TQAPluginResult {
  const char16_t* Text;             /* the word reported */
  void* SegId;                      /* as received in TQASegmentInfo */
  TQAPluginResultOptions* Options;  /* presentation options */
} TQAPluginResult;

/* A zero-terminated UTF-16 text of at most 255 code units. */
#define VK_QA_DESCRIPTION_LENGTH 256
typedef char16_t TQAPluginDescription[VK_QA_DESCRIPTION_LENGTH];

/* The declaration record the host reads once after loading. */
typedef struct TQAPluginDeclareInfo {
  uint16_t StructVersion;
  TQAPluginDescription Description;
  TQAPluginDescription Keywords;
  uint16_t Version;
  uint16_t SourceLang;
  uint16_t TargetLang;
  TQABool32 AllowsUnicode;  /* the plug-in reads the wide texts of a segment */
  TQABool32 AllowsAnsi;     /* the plug-in reads the ANSI texts of a segment */
} TQAPluginDeclareInfo;

/* The exported entry points, by name (ordinals 1 to 11 in this order).
 * aFunc is a function number from GetFirstFunction/GetNextFunction; an
 * invalid one makes an entry point do nothing and return null (an empty name
 * for GetFunctionName). */
typedef const char* (VK_PLUGIN_CALL *TQAGetFunctionNameProc)(int32_t aFunc);
typedef TQAPluginResult* (VK_PLUGIN_CALL *TQAGetNextResultProc)(int32_t aFunc);
typedef TQAPluginResult* (VK_PLUGIN_CALL *TQAGetFirstResultProc)(int32_t aFunc);
typedef void* (VK_PLUGIN_CALL *TQAProcessSegmentProc)(int32_t aFunc, TQASegmentInfo aSegInfo);
typedef void (VK_PLUGIN_CALL *TQAProcessEndProc)(int32_t aFunc);
typedef void (VK_PLUGIN_CALL *TQAProcessBeginProc)(int32_t aFunc, void* aParams);
typedef void (VK_PLUGIN_CALL *TQASetConfigFileProc)(const char* aFileName);
typedef TQAPluginDeclareInfo* (VK_PLUGIN_CALL *TQAGetDeclareInfoProc)(void);
typedef int32_t (VK_PLUGIN_CALL *TQAGetNextFunctionProc)(void);
typedef int32_t (VK_PLUGIN_CALL *TQAGetFirstFunctionProc)(void);
typedef const char16_t* (VK_PLUGIN_CALL *TQAGetDeclareNameProc)(void);

#define VK_QA_ENTRY_POINT_COUNT 11
/* The names in ordinal order, for a host that looks them up. */
#define VK_QA_ENTRY_POINT_NAMES                                                    \
  "GetFunctionName", "GetNextResult", "GetFirstResult", "ProcessSegment",          \
      "ProcessEnd", "ProcessBegin", "SetConfigFile", "GetDeclareInfo",             \
      "GetNextFunction", "GetFirstFunction", "GetDeclareName"

/* ---- Layout checks ----------------------------------------------------- */
/* P is the pointer size: 4 in the host's native layout, 8 in a 64-bit build. */
#define VK_QA_P ((size_t)sizeof(void*))

VK_PLUGIN_STATIC_ASSERT(sizeof(char16_t) == 2, "UTF-16 code units are 2 bytes");

VK_PLUGIN_STATIC_ASSERT(offsetof(TQASegmentInfo, Source) == 0 * VK_QA_P, "TQASegmentInfo.Source");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQASegmentInfo, Target) == 1 * VK_QA_P, "TQASegmentInfo.Target");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQASegmentInfo, WSource) == 2 * VK_QA_P, "TQASegmentInfo.WSource");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQASegmentInfo, WTarget) == 3 * VK_QA_P, "TQASegmentInfo.WTarget");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQASegmentInfo, SegId) == 4 * VK_QA_P, "TQASegmentInfo.SegId");
VK_PLUGIN_STATIC_ASSERT(sizeof(TQASegmentInfo) == 5 * VK_QA_P, "TQASegmentInfo size");

VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResult, Text) == 0 * VK_QA_P, "TQAPluginResult.Text");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResult, SegId) == 1 * VK_QA_P, "TQAPluginResult.SegId");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResult, Options) == 2 * VK_QA_P, "TQAPluginResult.Options");
VK_PLUGIN_STATIC_ASSERT(sizeof(TQAPluginResult) == 3 * VK_QA_P, "TQAPluginResult size");

VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResultOptions, StructVersion) == 0, "TQAPluginResultOptions.StructVersion");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResultOptions, Sorted) == 2, "TQAPluginResultOptions.Sorted");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResultOptions, Groupable) == 6, "TQAPluginResultOptions.Groupable");
VK_PLUGIN_STATIC_ASSERT(sizeof(TQAPluginResultOptions) == 10, "TQAPluginResultOptions size");

VK_PLUGIN_STATIC_ASSERT(sizeof(TQAPluginDescription) == 512, "TQAPluginDescription size");

VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, StructVersion) == 0, "TQAPluginDeclareInfo.StructVersion");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, Description) == 2, "TQAPluginDeclareInfo.Description");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, Keywords) == 514, "TQAPluginDeclareInfo.Keywords");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, Version) == 1026, "TQAPluginDeclareInfo.Version");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, SourceLang) == 1028, "TQAPluginDeclareInfo.SourceLang");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, TargetLang) == 1030, "TQAPluginDeclareInfo.TargetLang");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, AllowsUnicode) == 1032, "TQAPluginDeclareInfo.AllowsUnicode");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginDeclareInfo, AllowsAnsi) == 1036, "TQAPluginDeclareInfo.AllowsAnsi");
VK_PLUGIN_STATIC_ASSERT(sizeof(TQAPluginDeclareInfo) == 1040, "TQAPluginDeclareInfo size");

/* The host's native layout spelled out: these are the byte counts the host
 * expects when pointers are 4 bytes. */
#if UINTPTR_MAX == 0xFFFFFFFFu
VK_PLUGIN_STATIC_ASSERT(sizeof(TQASegmentInfo) == 20, "TQASegmentInfo is 20 bytes");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQASegmentInfo, SegId) == 16, "TQASegmentInfo.SegId at 16");
VK_PLUGIN_STATIC_ASSERT(sizeof(TQAPluginResult) == 12, "TQAPluginResult is 12 bytes");
VK_PLUGIN_STATIC_ASSERT(offsetof(TQAPluginResult, Options) == 8, "TQAPluginResult.Options at 8");
#else
VK_PLUGIN_STATIC_ASSERT(sizeof(TQASegmentInfo) == 40, "TQASegmentInfo is 40 bytes with 8-byte pointers");
VK_PLUGIN_STATIC_ASSERT(sizeof(TQAPluginResult) == 24, "TQAPluginResult is 24 bytes with 8-byte pointers");
#endif

#endif /* VK_PLUGIN_UPLUGINCOMMON_H */
