/* The record header compiled as C: it must be plain C, and its layout checks
 * must hold for a C compiler too. The sizes and offsets are handed to the C++
 * test to compare. */
#include "plugin/UPluginCommon.h"

size_t RecordsCLayout(size_t* aOut, size_t aCount) {
  const size_t values[] = {
      sizeof(TQASegmentInfo),
      offsetof(TQASegmentInfo, SegId),
      sizeof(TQAPluginResult),
      offsetof(TQAPluginResult, Options),
      sizeof(TQAPluginResultOptions),
      offsetof(TQAPluginResultOptions, Groupable),
      sizeof(TQAPluginDeclareInfo),
      offsetof(TQAPluginDeclareInfo, Keywords),
      offsetof(TQAPluginDeclareInfo, AllowsAnsi),
  };
  const size_t count = sizeof(values) / sizeof(values[0]);
  for (size_t i = 0; i < count && i < aCount; ++i) aOut[i] = values[i];
  return count;
}
