#pragma once
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

struct Blob {
    std::vector<unsigned char> Bytes;
    friend bool operator==(const Blob& a, const Blob& b) = default;
};

// One field or parameter value: null or one of the typed values the databases give.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, Currency, std::string, TDateTime, Blob>;

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(Currency v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(TDateTime v) : data_(v) {}
    Value(Blob v) : data_(std::move(v)) {}

    // Puts the text in place of the value, in the room of the text it held when it held one.
    void AssignText(std::string_view text)
    {
        if (auto* held = std::get_if<std::string>(&data_))
            held->assign(text);
        else
            data_ = std::string(text);
    }

    bool IsNull() const { return data_.index() == 0; }
    template <class T> bool Is() const { return std::holds_alternative<T>(data_); }
    template <class T> const T& Get() const { return std::get<T>(data_); }
    const Storage& Data() const { return data_; }

    // Conversions raise EDatabaseError when the value cannot be read as asked; null reads as 0, "" or false.
    std::int64_t ToInt64() const;
    double ToDouble() const;
    Currency ToCurrency() const;
    bool ToBool() const;
    TDateTime ToDateTime() const;
    // Text of the value: numbers with a point, dates as dd/mm/yyyy (with the time when it is not midnight).
    std::string ToString() const;

    friend bool operator==(const Value& a, const Value& b) = default;

private:
    Storage data_;
};

// Orders two values: null first, numbers by value across their kinds, texts without regard to case when asked.
int CompareValues(const Value& a, const Value& b, bool caseInsensitive);

}  // namespace db
