// The private heap of libhunspell.so, used when Hunspell is compiled into it
// (VK_HUNSPELL_PRIVATE_HEAP): every allocation the code of this library makes
// (Hunspell's own malloc and new, and the C++ library linked in statically)
// comes from memory mapped for this library alone, and the library's unloading
// gives all of it back to the system at once. Freeing an open tr_TR dictionary
// block by block costs a tenth of a second or more (hundreds of thousands of
// small blocks, each a cache miss); unmapping it costs about a millisecond.
//
// Layout: chunks of CChunkSize bytes, aligned to their size, made of pages of
// CPageSize bytes; every page holds blocks of one size class, so a block
// carries no header (a dictionary is mostly small blocks: a header would cost
// megabytes). Freed blocks go to a free list per class and are reused. A
// request above CLargeLimit gets its own aligned mapping, headed by its size.
// Any pointer whose chunk is not ours (memory the C library allocated and
// this library frees) goes to the C library's own free.
//
// The same heap serves the Windows build (libhunspell.dll), with the system's
// virtual memory calls in place of the mappings: there the C library's heap
// frees an open dictionary block by block as slowly. There the heap serves
// from the first dictionary's opening on, and its release at the DLL's
// unloading is an exit function (StartPrivateHeap). The heap is the library's, not one per
// dictionary: Hunspell shares blocks between its dictionaries (its Unicode
// case table is made by the first one that opens and used by all), and the
// C++ library keeps blocks made during an open for the process's life, so a
// heap destroyed with one dictionary would leave the others dangling.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

extern "C" {
void* __real_malloc(size_t aSize);
void __real_free(void* aPointer);
void* __real_realloc(void* aPointer, size_t aSize);
void* __real_calloc(size_t aCount, size_t aSize);
}

static void ReleasePrivateHeap();

namespace {

constexpr size_t CChunkSize = size_t{4} << 20;  // 4 MiB
// Each size class in use holds one page partly carved; under large pages
// that rest is resident though never touched, so a page is kept small: with
// 64 KiB pages an open tr_TR dictionary held almost 4 MB of such rests.
constexpr size_t CPageSize = size_t{16} << 10;  // 16 KiB
constexpr size_t CPagesPerChunk = CChunkSize / CPageSize;
constexpr size_t CLargeHeader = 16;  // keeps the block 16-byte aligned
constexpr size_t CMaxChunks = 8192;  // 32 GiB of chunks

// Size classes: multiples of 16 up to 1 KiB, then four classes per doubling
// up to a page (a block is at most a quarter larger than asked for).
constexpr size_t CSmallStep = 16;
constexpr size_t CSmallLimit = 1024;
constexpr size_t CSmallClasses = CSmallLimit / CSmallStep;  // 64
constexpr size_t CClassCount = CSmallClasses + 4 * 4;       // above 1 KiB up to 16 KiB
constexpr size_t CLargeLimit = CPageSize;
constexpr uint8_t CNoClass = 0xFF;  // a page not carved, or a large mapping
constexpr size_t CNone = SIZE_MAX;

size_t ClassSize(size_t aClass) {
  if (aClass < CSmallClasses) return (aClass + 1) * CSmallStep;
  const size_t above = aClass - CSmallClasses;
  const size_t octave = size_t{1024} << (above / 4);
  return octave + octave / 4 * (above % 4 + 1);
}

size_t ClassOf(size_t aSize) {
  if (aSize <= CSmallLimit) return aSize == 0 ? 0 : (aSize - 1) / CSmallStep;
  size_t c = CSmallClasses;
  while (ClassSize(c) < aSize) ++c;
  return c;
}
static_assert(CClassCount < CNoClass);

struct TFree {
  TFree* Next;
};

#if defined(_WIN32)
// A lock that needs no allocation to start: the C++ library's mutex is made
// by the thread library on its first use, with an allocation that would come
// back into this heap while its lock is being taken.
class TLock {
 public:
  void lock() { AcquireSRWLockExclusive(&FLock); }
  void unlock() { ReleaseSRWLockExclusive(&FLock); }

 private:
  SRWLOCK FLock = SRWLOCK_INIT;
};

void Unmap(uintptr_t aBase, size_t) { VirtualFree(reinterpret_cast<void*>(aBase), 0, MEM_RELEASE); }

// A mapping of aBytes aligned to CChunkSize, or null. The system aligns its
// reservations to 64 KiB only: a larger range is reserved to find an aligned
// address in it, given back, and that address reserved alone (again when
// another thread took it in between).
void* MapAligned(size_t aBytes) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    void* raw = VirtualAlloc(nullptr, aBytes + CChunkSize, MEM_RESERVE, PAGE_NOACCESS);
    if (!raw) return nullptr;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + CChunkSize - 1) & ~(CChunkSize - 1);
    VirtualFree(raw, 0, MEM_RELEASE);
    if (void* p = VirtualAlloc(reinterpret_cast<void*>(aligned), aBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
      return p;
  }
  return nullptr;
}
#else
using TLock = std::mutex;

void Unmap(uintptr_t aBase, size_t aBytes) { munmap(reinterpret_cast<void*>(aBase), aBytes); }

// A mapping of aBytes aligned to CChunkSize, or null.
void* MapAligned(size_t aBytes) {
  const size_t length = aBytes + CChunkSize;
  void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + CChunkSize - 1) & ~(CChunkSize - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + length;
  if (end > aligned + aBytes) munmap(reinterpret_cast<void*>(aligned + aBytes), end - (aligned + aBytes));
  // Large pages where the system offers them on request: fewer page faults
  // while a dictionary loads, and far fewer pages to give back at the end.
  madvise(reinterpret_cast<void*>(aligned), aBytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}
#endif

// A mapping: a chunk of pages, or one large block (Large, Bytes its length).
struct TMapping {
  uintptr_t Base;
  size_t Bytes;  // 0 once a large mapping is given back
  bool Large;
  uint8_t PageClass[CPagesPerChunk];
};

// Everything the heap keeps: plain data, constant-initialised, never destroyed
// by the C++ runtime (the release below is the end of its life).
struct THeap {
  TLock Lock;
  TMapping Mappings[CMaxChunks];  // in mapping order
  size_t Count;
  size_t CurrentChunk = CNone;  // index of the chunk pages are taken from
  size_t NextPage = 0;          // the next free page of that chunk
  char* Bump[CClassCount];  // the rest of each class's current page
  char* BumpEnd[CClassCount];
  TFree* FreeLists[CClassCount];
  bool Released;
  // Blocks come from the heap once it is started (StartPrivateHeap); the
  // Linux build's heap serves from the first allocation on.
#if defined(_WIN32)
  bool Started;
#else
  bool Started = true;
#endif
};
constinit THeap gHeap{};

TMapping* Register(void* aBase, size_t aBytes, bool aLarge) {
  if (gHeap.Count == CMaxChunks) return nullptr;
  TMapping& m = gHeap.Mappings[gHeap.Count++];
  m.Base = reinterpret_cast<uintptr_t>(aBase);
  m.Bytes = aBytes;
  m.Large = aLarge;
  std::memset(m.PageClass, CNoClass, sizeof m.PageClass);
  return &m;
}

// The mapping that holds aPointer, or null when it is not ours. A block lies
// in the first CChunkSize bytes of its mapping (a large block right after its
// header), so its mapping's base is the pointer rounded down. Searched from the
// newest mapping: most frees are of recent blocks.
TMapping* MappingOf(const void* aPointer) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(aPointer) & ~(CChunkSize - 1);
  for (size_t i = gHeap.Count; i-- > 0;)
    if (gHeap.Mappings[i].Base == base) return &gHeap.Mappings[i];
  return nullptr;
}

// The usable size of a block of ours.
size_t SizeOf(const TMapping& aMapping, const void* aPointer) {
  if (aMapping.Large) return aMapping.Bytes - CLargeHeader;
  const size_t page = (reinterpret_cast<uintptr_t>(aPointer) - aMapping.Base) / CPageSize;
  return ClassSize(aMapping.PageClass[page]);
}

// A fresh page for class aClass, or false when no memory is left.
bool NewPage(size_t aClass) {
  if (gHeap.CurrentChunk == CNone || gHeap.NextPage == CPagesPerChunk) {
    void* chunk = MapAligned(CChunkSize);
    if (!chunk) return false;
    if (!Register(chunk, CChunkSize, false)) {
      Unmap(reinterpret_cast<uintptr_t>(chunk), CChunkSize);
      return false;
    }
    gHeap.CurrentChunk = gHeap.Count - 1;
    gHeap.NextPage = 0;
  }
  TMapping& chunk = gHeap.Mappings[gHeap.CurrentChunk];
  chunk.PageClass[gHeap.NextPage] = static_cast<uint8_t>(aClass);
  gHeap.Bump[aClass] = reinterpret_cast<char*>(chunk.Base + gHeap.NextPage * CPageSize);
  gHeap.BumpEnd[aClass] = gHeap.Bump[aClass] + CPageSize;
  ++gHeap.NextPage;
  return true;
}

void* AllocateLocked(size_t aSize) {
  if (aSize > CLargeLimit) {
    const size_t bytes = (aSize + CLargeHeader + 4095) & ~size_t{4095};
    void* base = MapAligned(bytes);
    if (!base) return nullptr;
    if (!Register(base, bytes, true)) {
      Unmap(reinterpret_cast<uintptr_t>(base), bytes);
      return nullptr;
    }
    return static_cast<char*>(base) + CLargeHeader;
  }
  const size_t c = ClassOf(aSize);
  if (TFree* block = gHeap.FreeLists[c]) {
    gHeap.FreeLists[c] = block->Next;
    return block;
  }
  const size_t size = ClassSize(c);
  if (static_cast<size_t>(gHeap.BumpEnd[c] - gHeap.Bump[c]) < size && !NewPage(c)) return nullptr;
  void* block = gHeap.Bump[c];
  gHeap.Bump[c] += size;
  return block;
}

void FreeLocked(TMapping& aMapping, void* aPointer) {
  if (aMapping.Large) {
    // The mapping stays registered (as given back) so that its address range
    // is still recognised as ours.
    if (aMapping.Bytes != 0) Unmap(aMapping.Base, aMapping.Bytes);
    aMapping.Bytes = 0;
    return;
  }
  const size_t page = (reinterpret_cast<uintptr_t>(aPointer) - aMapping.Base) / CPageSize;
  const uint8_t c = aMapping.PageClass[page];
  auto* block = static_cast<TFree*>(aPointer);
  block->Next = gHeap.FreeLists[c];
  gHeap.FreeLists[c] = block;
}

void* Allocate(size_t aSize) {
  std::lock_guard<TLock> guard(gHeap.Lock);
  if (gHeap.Released || !gHeap.Started) return __real_malloc(aSize);
  return AllocateLocked(aSize);
}

}  // namespace

// ---------------------------------------------------------------------------
// The C allocation functions, as the code of this library sees them (the
// linker's --wrap sends its calls here).

extern "C" void* __wrap_malloc(size_t aSize) { return Allocate(aSize); }

extern "C" void __wrap_free(void* aPointer) {
  if (!aPointer) return;
  std::lock_guard<TLock> guard(gHeap.Lock);
  TMapping* mapping = MappingOf(aPointer);
  if (!mapping) {
    __real_free(aPointer);
    return;
  }
  if (gHeap.Released) return;  // given back with the heap already
  FreeLocked(*mapping, aPointer);
}

extern "C" void* __wrap_calloc(size_t aCount, size_t aSize) {
  if (aSize != 0 && aCount > SIZE_MAX / aSize) {
    errno = ENOMEM;
    return nullptr;
  }
  void* p = Allocate(aCount * aSize);
  if (p) std::memset(p, 0, aCount * aSize);
  return p;
}

extern "C" void* __wrap_realloc(void* aPointer, size_t aSize) {
  if (!aPointer) return Allocate(aSize);
  size_t old;
  {
    std::lock_guard<TLock> guard(gHeap.Lock);
    const TMapping* mapping = MappingOf(aPointer);
    if (!mapping) return __real_realloc(aPointer, aSize);
    old = SizeOf(*mapping, aPointer);
  }
  if (aSize <= old && aSize > old / 2) return aPointer;
  void* fresh = Allocate(aSize);
  if (!fresh) return nullptr;
  std::memcpy(fresh, aPointer, old < aSize ? old : aSize);
  __wrap_free(aPointer);
  return fresh;
}

// ---------------------------------------------------------------------------
// The C++ allocation functions of this library (the C++ library is linked in
// statically, so its containers use these too).

void* operator new(size_t aSize) {
  if (void* p = Allocate(aSize ? aSize : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t aSize) { return operator new(aSize); }
void* operator new(size_t aSize, const std::nothrow_t&) noexcept { return Allocate(aSize ? aSize : 1); }
void* operator new[](size_t aSize, const std::nothrow_t&) noexcept { return Allocate(aSize ? aSize : 1); }
void operator delete(void* aPointer) noexcept { __wrap_free(aPointer); }
void operator delete[](void* aPointer) noexcept { __wrap_free(aPointer); }
void operator delete(void* aPointer, size_t) noexcept { __wrap_free(aPointer); }
void operator delete[](void* aPointer, size_t) noexcept { __wrap_free(aPointer); }
void operator delete(void* aPointer, const std::nothrow_t&) noexcept { __wrap_free(aPointer); }
void operator delete[](void* aPointer, const std::nothrow_t&) noexcept { __wrap_free(aPointer); }

// ---------------------------------------------------------------------------

#if defined(_WIN32)
// The DLL's start (its C runtime's exit table, thread keys, the C++
// library's pools) allocates from the C library's heap: the runtime reads
// those blocks while the DLL unloads, after the release below. The heap takes
// over when the first dictionary opens, and its release is registered then,
// as an exit function: after the destructors of the static objects of the
// DLL's start, which hold none of its blocks, and before those registered
// later (a function's static), which may. Windows' exit functions run last
// registered first, and a DLL's priority destructors run before them all.
void StartPrivateHeap() {
  static volatile LONG started = 0;
  if (InterlockedCompareExchange(&started, 1, 0) != 0) return;
  std::atexit(&ReleasePrivateHeap);
  std::lock_guard<TLock> guard(gHeap.Lock);
  gHeap.Started = true;
}
#else
void StartPrivateHeap() {}
#endif

// Gives every mapping back. Runs when the library is unloaded, after the
// destructors of its static objects (on Linux priority destructors run after
// the default ones; on Windows see StartPrivateHeap); a free that comes later
// still is ignored.
#if defined(_WIN32)
static void ReleasePrivateHeap() {
#else
__attribute__((destructor(101))) static void ReleasePrivateHeap() {
#endif
  std::lock_guard<TLock> guard(gHeap.Lock);
  gHeap.Released = true;
  for (size_t i = 0; i < gHeap.Count; ++i) {
    TMapping& m = gHeap.Mappings[i];
    if (m.Bytes != 0) Unmap(m.Base, m.Bytes);
    m.Bytes = 0;
  }
  gHeap.CurrentChunk = CNone;
  for (size_t c = 0; c < CClassCount; ++c) {
    gHeap.Bump[c] = gHeap.BumpEnd[c] = nullptr;
    gHeap.FreeLists[c] = nullptr;
  }
}
