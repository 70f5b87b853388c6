#pragma once

namespace db {

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    // An identity column: the database gives its values.
    ftAutoInc,
    ftBoolean,
    ftFloat,
    // Decimal numbers, held as Currency.
    ftBCD,
    // Money columns, held as Currency and shown with the euro.
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    // Text without a declared width.
    ftMemo,
    ftBlob,
};

// Integer kinds: ftSmallint, ftInteger, ftLargeint, ftAutoInc.
constexpr bool IsIntegerType(TFieldType type)
{
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftLargeint ||
           type == TFieldType::ftAutoInc;
}

// Text kinds: ftString, ftMemo.
constexpr bool IsTextType(TFieldType type)
{
    return type == TFieldType::ftString || type == TFieldType::ftMemo;
}

}  // namespace db
