#pragma once

namespace db {

enum class TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftBCD,
    ftDate,
    ftDateTime,
    ftBlob,
};

}  // namespace db
