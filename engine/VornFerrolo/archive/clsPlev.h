#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/VornBase/clsBTree.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsMutex.h"
#include "engine/VornBase/clsString.h"

namespace vornplev {

// One record's content as the caller sees it.
class clsPlevData {
public:
    std::uint64_t id = 0;
    std::uint32_t value = 0;
    std::uint8_t flag = 0;
    vornbase::clsString content;
};

// Where a record lies in the store file.
class clsPlevOffset {
public:
    std::int64_t offset = 0;
    std::uint32_t size = 0;
    std::uint64_t check = 0;
    std::uint32_t bodyLength = 0;
    std::uint8_t flags = 0;
};

class clsPlevRecord : public clsPlevData, public clsPlevOffset {
public:
    virtual ~clsPlevRecord() = default;
    // Content emptied, offset and flag 0.
    virtual void Clear();
    // One line on the diagnostic output: "#" or "-", the offset and the size.
    virtual void Dump() const;
};

// A file store of variable-length records addressed by 64-bit ids. No store file is opened here and no record is
// indexed: Get finds nothing and Put refuses every record, so rows stay in memory.
class clsPlev {
public:
    static constexpr std::uint32_t Magic = 19650201;

    clsPlev();
    clsPlev(const clsPlev&) = delete;
    clsPlev& operator=(const clsPlev&) = delete;
    ~clsPlev();

    bool Get(clsPlevData& data);
    bool Put(const clsPlevData& data);
    void Clear();
    void Close();

    // Reads the record at its offset; on success the file stands at the next record, on failure at the record's
    // start (unless at the end of the file) and the record is cleared.
    static bool ReadRecord(clsPlevRecord& record, vornbase::clsFile& file, bool headerOnly);

private:
    vornbase::clsFile file_;
    std::uint32_t words_[2] = {0, 0};
    std::map<std::uint64_t, std::unique_ptr<clsPlevRecord>> index_;
    vornbase::clsBTree<clsPlevOffset> offsets_;
    vornbase::clsMutex mutex_;
    vornbase::clsMutex spareMutex_;
};

} // namespace vornplev
