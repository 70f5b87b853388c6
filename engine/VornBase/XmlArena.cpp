#include "engine/VornBase/XmlArena.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace vornbase {

namespace {

// Storage no block holds is closed to the address checker, the link of a free block excepted.
#if defined(__SANITIZE_ADDRESS__)
void Close(void* at, std::size_t size)
{
    __asan_poison_memory_region(at, size);
}
void Open(void* at, std::size_t size)
{
    __asan_unpoison_memory_region(at, size);
}
#else
void Close(void*, std::size_t) {}
void Open(void*, std::size_t) {}
#endif

// Chunks grow to this size as a document grows.
constexpr std::size_t kLargestChunk = 1u << 20;
// What is written before a block: where it goes back to.
constexpr std::size_t kHeader = 8;

constexpr std::size_t RoundUp(std::size_t size, std::size_t grain) noexcept
{
    return (size + grain - 1) / grain * grain;
}

// Storage of at least a chunk's size has all its pages made at once: it is filled whole, and one call costs less
// than a fault for each page.
void* TakePages(std::size_t size)
{
    if (size < kLargestChunk)
        return ::operator new(size);
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return pages;
}

void GivePages(void* pages, std::size_t size) noexcept
{
    if (size < kLargestChunk)
        ::operator delete(pages);
    else
        munmap(pages, size);
}

} // namespace

struct XmlArena::Chunk {
    Chunk* next;
    std::size_t size;
};

struct XmlArena::FreeBlock {
    FreeBlock* next;
};

XmlArena* XmlArena::Make()
{
    return new XmlArena();
}

XmlArena::~XmlArena()
{
    while (chunks_ != nullptr) {
        Chunk* chunk = chunks_;
        chunks_ = chunk->next;
        Open(chunk, chunk->size);
        GivePages(chunk, chunk->size);
    }
}

void XmlArena::Release() noexcept
{
    if (--users_ == 0)
        delete this;
}

const char* XmlArena::CopyText(std::string_view text)
{
    auto* copy = static_cast<char*>(Cut(text.size() + 1, 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

void* XmlArena::NewBlock(XmlArena* arena, std::size_t size)
{
    const std::size_t whole = RoundUp(size, kGrain) + kHeader;
    void* base = arena ? arena->Take(whole) : ::operator new(whole);
    *static_cast<XmlArena**>(base) = arena;
    return static_cast<char*>(base) + kHeader;
}

XmlArena* XmlArena::BlockArena(const void* block) noexcept
{
    return *reinterpret_cast<XmlArena* const*>(static_cast<const char*>(block) - kHeader);
}

void XmlArena::DeleteBlock(void* block, std::size_t size) noexcept
{
    void* base = static_cast<char*>(block) - kHeader;
    if (XmlArena* arena = BlockArena(block))
        arena->Give(base, RoundUp(size, kGrain) + kHeader);
    else
        ::operator delete(base);
}

void* XmlArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (alignment > kGrain)
        return Cut(bytes, alignment);
    return Take(RoundUp(bytes == 0 ? 1 : bytes, kGrain));
}

void XmlArena::do_deallocate(void* block, std::size_t bytes, std::size_t alignment)
{
    if (alignment <= kGrain)
        Give(block, RoundUp(bytes == 0 ? 1 : bytes, kGrain));
}

void* XmlArena::Take(std::size_t size)
{
    if (size <= kReusedUpTo) {
        FreeBlock*& head = free_[size / kGrain - 1];
        if (FreeBlock* block = head) {
            Open(block, size);
            head = block->next;
            return block;
        }
    }
    return Cut(size, kGrain);
}

void XmlArena::Give(void* block, std::size_t size) noexcept
{
    if (size > kReusedUpTo) {
        // Kept until the arena goes: large blocks are the lists of a growing document, seldom given back.
        Close(block, size);
        return;
    }
    FreeBlock*& head = free_[size / kGrain - 1];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
    Close(static_cast<char*>(block) + sizeof(FreeBlock), size - sizeof(FreeBlock));
}

void* XmlArena::Cut(std::size_t size, std::size_t alignment)
{
    auto at = reinterpret_cast<std::uintptr_t>(next_);
    at = RoundUp(at, alignment);
    if (next_ == nullptr || at + size > reinterpret_cast<std::uintptr_t>(end_)) {
        // A block larger than a quarter of a chunk gets a chunk of its own, leaving the current one to smaller blocks.
        if (size + alignment > chunkSize_ / 4) {
            auto* block = reinterpret_cast<char*>(
                RoundUp(reinterpret_cast<std::uintptr_t>(NewChunk(size + alignment)), alignment));
            Open(block, size);
            return block;
        }
        next_ = static_cast<char*>(NewChunk(chunkSize_));
        end_ = next_ + chunkSize_;
        if (chunkSize_ < kLargestChunk)
            chunkSize_ *= 2;
        at = RoundUp(reinterpret_cast<std::uintptr_t>(next_), alignment);
    }
    auto* block = reinterpret_cast<char*>(at);
    next_ = block + size;
    Open(block, size);
    return block;
}

void* XmlArena::NewChunk(std::size_t size)
{
    const std::size_t head = RoundUp(sizeof(Chunk), kGrain);
    auto* chunk = static_cast<Chunk*>(TakePages(head + size));
    chunk->next = chunks_;
    chunk->size = head + size;
    chunks_ = chunk;
    char* body = reinterpret_cast<char*>(chunk) + head;
    Close(body, size);
    return body;
}

XmlScratch::~XmlScratch()
{
    if (data_)
        GivePages(data_, size_);
}

char* XmlScratch::Reset(std::size_t size)
{
    char* data = static_cast<char*>(TakePages(size));
    if (data_)
        GivePages(data_, size_);
    data_ = data;
    size_ = size;
    return data_;
}

} // namespace vornbase
