#pragma once

#include <cstdint>

namespace vornbase {
class clsFile;
}

namespace ferrolo {

// Something that reads and writes itself as raw bytes of a file.
class clsBlobWritable {
public:
    virtual ~clsBlobWritable() = default;
    virtual void Clear() = 0;
    virtual std::uint64_t GetSize() const = 0;
    virtual bool ReadFromFile(vornbase::clsFile& file) = 0;
    virtual bool WriteToFile(vornbase::clsFile& file) const = 0;
};

// The 64-bit blob id of a row: 8 raw bytes, little-endian, in a file.
class clsBlobID : public clsBlobWritable {
public:
    void Clear() override { id_ = 0; }
    std::uint64_t GetSize() const override { return 8; }
    // False, and the id 0, on a short read; false when the file is not open.
    bool ReadFromFile(vornbase::clsFile& file) override;
    bool WriteToFile(vornbase::clsFile& file) const override;

    std::uint64_t GetId() const noexcept { return id_; }
    void SetId(std::uint64_t id) noexcept { id_ = id; }

private:
    std::uint64_t id_ = 0;
};

} // namespace ferrolo
