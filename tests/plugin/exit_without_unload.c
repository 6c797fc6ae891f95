/* A host that begins an interactive run and exits without ending the run or
 * unloading the plug-in: argv[1] is the plug-in file. Prints "exiting" before
 * it returns from main; the exit status tells whether the process ended in
 * order. */
#include <dlfcn.h>
#include <stdio.h>

#include "plugin/UPluginCommon.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!plugin) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  TQAGetFirstFunctionProc first = (TQAGetFirstFunctionProc)dlsym(plugin, "GetFirstFunction");
  TQAProcessBeginProc begin = (TQAProcessBeginProc)dlsym(plugin, "ProcessBegin");
  TQAProcessSegmentProc segment = (TQAProcessSegmentProc)dlsym(plugin, "ProcessSegment");
  if (!first || !begin || !segment) return 2;
  const int32_t function = first();
  begin(function, NULL);
  TQASegmentInfo info = {"Hello world", "Merhaba dunya", NULL, NULL, &info};
  segment(function, info);
  printf("exiting\n");
  fflush(stdout);
  return 0;
}
