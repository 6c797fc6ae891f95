// The private heap of libhunspell.so, used when Hunspell is compiled into it
// (VK_HUNSPELL_PRIVATE_HEAP): every allocation the code of this library makes
// (Hunspell's own malloc and new, and the C++ library linked in statically)
// comes from memory mapped for this library alone, and the library's unloading
// gives all of it back to the system at once. Freeing an open tr_TR dictionary
// block by block costs a tenth of a second or more (hundreds of thousands of
// small blocks, each a cache miss); unmapping it costs a few milliseconds.
//
// Layout: chunks of CChunkSize bytes, aligned to their size, carved into
// blocks with a 16-byte header; freed blocks go to a free list per size class
// and are reused. A request above CLargeLimit gets its own aligned mapping.
// Any pointer whose chunk is not ours (memory the C library allocated and
// this library frees) goes to the C library's own free.
#include <sys/mman.h>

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

namespace {

constexpr size_t CChunkSize = size_t{4} << 20;  // 4 MiB
constexpr size_t CHeader = 16;
constexpr size_t CLargeLimit = 256 * 1024;
constexpr size_t CMaxChunks = 8192;  // 32 GiB of chunks
constexpr uint32_t CLarge = 0xFFFFFFFFu;

// Size classes: multiples of 16 up to 512 bytes, then powers of two.
constexpr size_t CSmallStep = 16;
constexpr size_t CSmallLimit = 512;
constexpr size_t CSmallClasses = CSmallLimit / CSmallStep;  // 32
constexpr size_t CClassCount = CSmallClasses + 9;           // 1 KiB .. 256 KiB

size_t ClassOf(size_t aSize) {
  if (aSize <= CSmallLimit) return aSize == 0 ? 0 : (aSize - 1) / CSmallStep;
  size_t c = CSmallClasses;
  for (size_t limit = 1024; limit < aSize; limit <<= 1) ++c;
  return c;
}

size_t ClassSize(size_t aClass) {
  if (aClass < CSmallClasses) return (aClass + 1) * CSmallStep;
  return size_t{1024} << (aClass - CSmallClasses);
}

struct THeader {
  uint32_t Class;
  uint32_t Pad;
  size_t Size;  // the usable size
};
static_assert(sizeof(THeader) == CHeader);

struct TFree {
  TFree* Next;
};

// Everything the heap keeps: plain data, constant-initialised, never destroyed
// by the C++ runtime (the release below is the end of its life).
struct THeap {
  std::mutex Lock;
  uintptr_t Chunks[CMaxChunks];  // bases of every mapping, in mapping order
  size_t ChunkBytes[CMaxChunks];
  size_t ChunkCount;
  char* Bump;
  char* BumpEnd;
  TFree* FreeLists[CClassCount];
  bool Released;
};
constinit THeap gHeap{};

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

bool Register(void* aBase, size_t aBytes) {
  if (gHeap.ChunkCount == CMaxChunks) return false;
  gHeap.Chunks[gHeap.ChunkCount] = reinterpret_cast<uintptr_t>(aBase);
  gHeap.ChunkBytes[gHeap.ChunkCount] = aBytes;
  ++gHeap.ChunkCount;
  return true;
}

// Whether aPointer lies in a block of this heap (a block's header is in the
// first CChunkSize bytes of its mapping, so its chunk base is the pointer
// rounded down). Searched from the newest mapping: most frees are recent.
bool Ours(const void* aPointer) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(aPointer) & ~(CChunkSize - 1);
  for (size_t i = gHeap.ChunkCount; i-- > 0;)
    if (gHeap.Chunks[i] == base) return true;
  return false;
}

THeader* HeaderOf(void* aPointer) { return reinterpret_cast<THeader*>(static_cast<char*>(aPointer) - CHeader); }

void* AllocateLocked(size_t aSize) {
  if (aSize > CLargeLimit) {
    const size_t bytes = (aSize + CHeader + 4095) & ~size_t{4095};
    void* base = MapAligned(bytes);
    if (!base) return nullptr;
    if (!Register(base, bytes)) {
      munmap(base, bytes);
      return nullptr;
    }
    auto* header = static_cast<THeader*>(base);
    header->Class = CLarge;
    header->Size = bytes - CHeader;
    return static_cast<char*>(base) + CHeader;
  }
  const size_t c = ClassOf(aSize);
  if (TFree* block = gHeap.FreeLists[c]) {
    gHeap.FreeLists[c] = block->Next;
    return block;
  }
  const size_t need = ClassSize(c) + CHeader;
  if (static_cast<size_t>(gHeap.BumpEnd - gHeap.Bump) < need) {
    void* chunk = MapAligned(CChunkSize);
    if (!chunk) return nullptr;
    if (!Register(chunk, CChunkSize)) {
      munmap(chunk, CChunkSize);
      return nullptr;
    }
    gHeap.Bump = static_cast<char*>(chunk);
    gHeap.BumpEnd = gHeap.Bump + CChunkSize;
  }
  auto* header = reinterpret_cast<THeader*>(gHeap.Bump);
  gHeap.Bump += need;
  header->Class = static_cast<uint32_t>(c);
  header->Size = ClassSize(c);
  return reinterpret_cast<char*>(header) + CHeader;
}

void FreeLocked(void* aPointer) {
  THeader* header = HeaderOf(aPointer);
  if (header->Class == CLarge) {
    // Large mappings are few; their address range stays registered (as a
    // dead entry) so that a stray second free is still recognised.
    const uintptr_t base = reinterpret_cast<uintptr_t>(header);
    for (size_t i = gHeap.ChunkCount; i-- > 0;)
      if (gHeap.Chunks[i] == base && gHeap.ChunkBytes[i] != 0) {
        munmap(header, gHeap.ChunkBytes[i]);
        gHeap.ChunkBytes[i] = 0;
        break;
      }
    return;
  }
  auto* block = static_cast<TFree*>(aPointer);
  block->Next = gHeap.FreeLists[header->Class];
  gHeap.FreeLists[header->Class] = block;
}

void* Allocate(size_t aSize) {
  std::lock_guard<std::mutex> guard(gHeap.Lock);
  if (gHeap.Released) return __real_malloc(aSize);
  return AllocateLocked(aSize);
}

}  // namespace

// ---------------------------------------------------------------------------
// The C allocation functions, as the code of this library sees them (the
// linker's --wrap sends its calls here).

extern "C" void* __wrap_malloc(size_t aSize) { return Allocate(aSize); }

extern "C" void __wrap_free(void* aPointer) {
  if (!aPointer) return;
  std::lock_guard<std::mutex> guard(gHeap.Lock);
  if (!Ours(aPointer)) {
    __real_free(aPointer);
    return;
  }
  if (gHeap.Released) return;  // given back with the heap already
  FreeLocked(aPointer);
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
    std::lock_guard<std::mutex> guard(gHeap.Lock);
    if (!Ours(aPointer)) return __real_realloc(aPointer, aSize);
    old = HeaderOf(aPointer)->Size;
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

// Gives every mapping back. Runs when the library is unloaded, after the
// destructors of its static objects (priority destructors run after the
// default ones); a free that comes later still is ignored.
__attribute__((destructor(101))) static void ReleasePrivateHeap() {
  std::lock_guard<std::mutex> guard(gHeap.Lock);
  gHeap.Released = true;
  for (size_t i = 0; i < gHeap.ChunkCount; ++i)
    if (gHeap.ChunkBytes[i] != 0) munmap(reinterpret_cast<void*>(gHeap.Chunks[i]), gHeap.ChunkBytes[i]);
  gHeap.Bump = gHeap.BumpEnd = nullptr;
  for (TFree*& list : gHeap.FreeLists) list = nullptr;
}
