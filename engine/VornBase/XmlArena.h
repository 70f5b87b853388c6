#pragma once

#include <cstddef>
#include <memory_resource>
#include <string_view>

namespace vornbase {

// The storage of one document: its nodes, their lists and their long texts are cut from a few large chunks, and the
// chunks go back all at once when the last node that uses them goes. A block given back earlier is reused for the
// next block of its size. A document is used by one thread at a time, so the count of users takes no lock.
class XmlArena final : public std::pmr::memory_resource {
public:
    static XmlArena* Make();
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    void Retain() noexcept { ++users_; }
    void Release() noexcept;
    bool IsShared() const noexcept { return users_ > 1; }

    // A copy of the text ending in a NUL byte, kept as long as the arena.
    const char* CopyText(std::string_view text);

    // A block aligned to 8 bytes that knows where it goes back to: to the arena, or to the general heap when arena
    // is nullptr.
    static void* NewBlock(XmlArena* arena, std::size_t size);
    static XmlArena* BlockArena(const void* block) noexcept;
    static void DeleteBlock(void* block, std::size_t size) noexcept;

private:
    struct Chunk;
    struct FreeBlock;
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kReusedUpTo = 512;

    XmlArena() = default;
    ~XmlArena() override;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    void* Take(std::size_t size);
    void Give(void* block, std::size_t size) noexcept;
    void* Cut(std::size_t size, std::size_t alignment);
    void* NewChunk(std::size_t size);

    Chunk* chunks_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t chunkSize_ = 1024;
    FreeBlock* free_[kReusedUpTo / kGrain] = {};
    std::size_t users_ = 0;
};

// The bytes of one reading, given back when it ends: a large buffer has all its pages made at once, as it is
// filled whole.
class XmlScratch {
public:
    XmlScratch() = default;
    XmlScratch(const XmlScratch&) = delete;
    XmlScratch& operator=(const XmlScratch&) = delete;
    ~XmlScratch();

    char* Reset(std::size_t size);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// One node's hold on the arena it keeps its storage in; the arena goes when its last holder does.
class XmlArenaRef {
public:
    explicit XmlArenaRef(XmlArena* arena = nullptr) noexcept : arena_(arena)
    {
        if (arena_)
            arena_->Retain();
    }
    XmlArenaRef(const XmlArenaRef&) = delete;
    XmlArenaRef& operator=(const XmlArenaRef&) = delete;
    ~XmlArenaRef()
    {
        if (arena_)
            arena_->Release();
    }

    XmlArena* Get() const noexcept { return arena_; }
    void Reset(XmlArena* arena) noexcept
    {
        if (arena)
            arena->Retain();
        if (arena_)
            arena_->Release();
        arena_ = arena;
    }

private:
    XmlArena* arena_;
};

} // namespace vornbase
