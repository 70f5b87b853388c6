/*
 * Reads, formats, parses and converts the value of one column, while the data set keeps the
 * records. The integer, float and text readers try the stored cell first, then a value the data
 * set already holds, and last a converted copy. Writing runs the other way: SetText turns typed
 * text into a typed value, a setter wraps it, and SetValue hands it to the data set. FormatText
 * serves both display and editing, and OnGetText may replace its result. Text that cannot be read
 * raises through DatabaseError before a setter is called.
 */
#include "engine/platform/db/TField.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace db {

TField::TField(TDataSet* dataSet, std::string name, TFieldType type, TFieldKind kind)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), kind_(kind)
{
}

int TField::Index() const
{
    // Compares addresses, not names, and scans on each call, so the answer follows the data set's
    // present order; -1 means that the data set does not list this field.
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i) == this)
            return i;
    return -1;
}

// The readers below take a stored cell straight when its kind is the field's own, and go through the converted
// value otherwise, with the same result.

bool TField::IsNull() const
{
    if (const RowStore::Cell* cell = dataSet_->FieldCell(*this))
        return cell->Type == RowStore::Kind::Null;
    return dataSet_->FieldValue(*this).IsNull();
}

db::Value TField::Value() const
{
    return dataSet_->FieldValue(*this);
}

int TField::AsInteger() const
{
    const std::int64_t v = AsLargeInt();
    // Checked on the 64-bit value before narrowing: 3000000000 raises here instead of turning into
    // some other int.
    if (v > INT_MAX || v < INT_MIN)
        DatabaseError("'" + std::to_string(v) + "' non è un valore intero valido");
    return static_cast<int>(v);
}

std::int64_t TField::AsLargeInt() const
{
    if (const RowStore::Cell* cell = dataSet_->FieldCell(*this); cell != nullptr && IsIntegerType(type_)) {
        if (cell->Type == RowStore::Kind::Int)
            return cell->Int;
        std::int64_t v = 0;
        const std::string_view text = cell->View();
        // The text counts only if the parser consumed all of it: "12" gives 12, while "12.5" stops
        // at the point and goes on to the general conversion below.
        if (cell->Type == RowStore::Kind::ServerText &&
            std::from_chars(text.data(), text.data() + text.size(), v).ptr == text.data() + text.size())
            return v;
    }
    if (const db::Value* held = dataSet_->HeldValue(*this))
        return held->ToInt64();
    return dataSet_->FieldValue(*this).ToInt64();
}

std::string TField::AsString() const
{
    if (const RowStore::Cell* cell = dataSet_->FieldCell(*this)) {
        // Plain text also serves a field of unknown type, but server text is returned as it stands
        // only for text fields; in other fields it must first be converted to the field's type.
        if ((cell->Type == RowStore::Kind::Text && (IsTextType(type_) || type_ == TFieldType::ftUnknown)) ||
            (cell->Type == RowStore::Kind::ServerText && IsTextType(type_)))
            return std::string(cell->View());
        if (cell->Type == RowStore::Kind::Int && IsIntegerType(type_))
            return std::to_string(cell->Int);
    }
    // A forward-only row is read in place; any other record through a copy of its value.
    const db::Value* held = dataSet_->HeldValue(*this);
    // The copy is a named local because v refers to it until the function returns; it stays empty
    // when the data set already holds the value.
    const db::Value copy = held != nullptr ? db::Value() : dataSet_->FieldValue(*this);
    const db::Value& v = held != nullptr ? *held : copy;
    // Dates and times are both held as TDateTime, so the field's type decides which part is
    // written. A full date-time has no case here and takes the general ToString.
    if (type_ == TFieldType::ftDate && v.Is<TDateTime>())
        return FormatItalianDateTime(v.Get<TDateTime>(), false);
    if (type_ == TFieldType::ftTime && v.Is<TDateTime>())
        return formats::TimeText(v.Get<TDateTime>());
    return v.ToString();
}

double TField::AsFloat() const
{
    if (const RowStore::Cell* cell = dataSet_->FieldCell(*this)) {
        // Amounts go through Currency even though a double is returned, so the result carries no
        // more than the four decimals Currency keeps, as the converted value does. When Currency
        // refuses the number or text, the switch is left and the general conversion decides.
        const bool amount = type_ == TFieldType::ftBCD || type_ == TFieldType::ftCurrency;
        Currency c;
        switch (cell->Type) {
        case RowStore::Kind::Float:
            if (type_ == TFieldType::ftFloat)
                return cell->Float;
            if (amount && Currency::FromDouble(cell->Float, c))
                return c.ToDouble();
            break;
        case RowStore::Kind::Int:
            if (IsIntegerType(type_) || type_ == TFieldType::ftFloat || amount)
                return static_cast<double>(cell->Int);
            break;
        case RowStore::Kind::ServerText: {
            const std::string_view text = cell->View();
            double v = 0;
            if (type_ == TFieldType::ftFloat &&
                std::from_chars(text.data(), text.data() + text.size(), v).ptr == text.data() + text.size())
                return v;
            if (amount && Currency::FromText(text, c))
                return c.ToDouble();
            break;
        }
        default:
            break;
        }
    }
    if (const db::Value* held = dataSet_->HeldValue(*this))
        return held->ToDouble();
    return dataSet_->FieldValue(*this).ToDouble();
}

Currency TField::AsCurrency() const
{
    return dataSet_->FieldValue(*this).ToCurrency();
}

TDateTime TField::AsDateTime() const
{
    return dataSet_->FieldValue(*this).ToDateTime();
}

bool TField::AsBoolean() const
{
    return dataSet_->FieldValue(*this).ToBool();
}

void TField::SetValue(db::Value value)
{
    dataSet_->SetFieldValue(*this, std::move(value), false);
}

std::string TField::DisplayText() const
{
    std::string text = FormatText(true);
    // The handler runs for a null as well, with text empty, so it can supply something to show
    // there.
    if (OnGetText)
        OnGetText(this, text, true);
    return text;
}

std::string TField::EditText() const
{
    std::string text = FormatText(false);
    if (OnGetText)
        OnGetText(this, text, false);
    return text;
}

namespace {

// Grouped thousands and exactly the declared places; the general form when the column declares none.
std::string PlacesMask(int places)
{
    if (places < 0)
        return {};
    // 2 places give "#,##0.00" and 0 places give "#,##0", without a point.
    return places == 0 ? std::string("#,##0") : "#,##0." + std::string(static_cast<std::size_t>(places), '0');
}

// The decimals of a number mask ("#,##0.00" 2, "0.0000" 4); -1 for a mask without them or with more than four.
int MaskPlaces(std::string_view mask)
{
    const std::size_t point = mask.find('.');
    // Only the section before the first ';' must consist of mask characters: "0.00 kg" gives -1,
    // while "0.00;-0.00" passes. A mask with no foreign character makes the search return npos,
    // which is never below the size.
    if (mask.empty() || point == std::string_view::npos ||
        mask.find_first_not_of("#,0.") < std::min(mask.find(';'), mask.size()))
        return -1;
    std::size_t places = 0;
    // Counting stops at the first character that is neither '0' nor '#', so "0.00;-0.00" counts 2
    // and leaves the negative section out.
    while (point + 1 + places < mask.size() && (mask[point + 1 + places] == '0' || mask[point + 1 + places] == '#'))
        ++places;
    return places >= 1 && places <= 4 ? static_cast<int>(places) : -1;
}

}  // namespace

// A cell whose value is not of the field's kind (SQLite keeps what it is given) shows its plain text.
std::string TField::FormatText(bool display) const
{
    const db::Value& v = dataSet_->FieldValue(*this);
    if (v.IsNull())
        return {};
    // Editing ignores DisplayFormat: a mask may add grouping or signs meant for reading, not for
    // typing back through SetText.
    const std::string_view mask = display ? std::string_view(DisplayFormat) : std::string_view();
    if (IsIntegerType(type_) && v.Is<std::int64_t>()) {
        const std::int64_t n = v.Get<std::int64_t>();
        // Currency counts ten-thousandths, so n is multiplied by 10000 and must stay within
        // 922337203685477 to fit 64 bits. 1234 becomes 12340000 scaled. Larger numbers are
        // formatted as a double, which can round integers beyond 2^53.
        constexpr std::int64_t exact = INT64_MAX / 10000;
        if (mask.empty())
            return std::to_string(n);
        return n < exact && n > -exact ? formats::FormatCurrency(mask, Currency::FromScaled(n * 10000))
                                       : formats::FormatFloat(mask, static_cast<double>(n));
    }
    switch (type_) {
    case TFieldType::ftFloat:
        if (v.Is<double>())
            return formats::FormatFloat(mask, v.Get<double>());
        break;
    case TFieldType::ftBCD:
        // Only display falls back on the declared places; in editing the mask stays empty and the
        // general form is used.
        if (v.Is<Currency>())
            return formats::FormatCurrency(display && mask.empty() ? PlacesMask(places_) : std::string(mask),
                                           v.Get<Currency>());
        break;
    case TFieldType::ftCurrency:
        if (v.Is<Currency>()) {
            if (!mask.empty())
                return formats::FormatCurrency(mask, v.Get<Currency>());
            // Editing keeps every decimal the amount has, so that a text typed back loses nothing.
            return display ? formats::MoneyText(v.Get<Currency>()) : formats::FormatCurrency("0.00##", v.Get<Currency>());
        }
        break;
    case TFieldType::ftDate:
        if (v.Is<TDateTime>())
            return mask.empty() ? formats::DateText(v.Get<TDateTime>()) : formats::FormatDateTime(mask, v.Get<TDateTime>());
        break;
    case TFieldType::ftDateTime:
        if (v.Is<TDateTime>())
            return formats::FormatDateTime(mask, v.Get<TDateTime>());
        break;
    case TFieldType::ftTime:
        if (v.Is<TDateTime>())
            return mask.empty() ? formats::TimeText(v.Get<TDateTime>()) : formats::FormatDateTime(mask, v.Get<TDateTime>());
        break;
    case TFieldType::ftBoolean:
        if (v.Is<bool>())
            return v.Get<bool>() ? "Sì" : "No";
        break;
    case TFieldType::ftBlob:
        // Editing skips the placeholder and falls to the plain text below, so that "(BLOB)" is
        // never offered as content to type back.
        if (display)
            return "(BLOB)";
        break;
    default:
        break;
    }
    return v.ToString();
}

void TField::SetText(const std::string& text)
{
    // An assigned handler takes over completely: nothing is parsed or stored here, so it must set
    // the field itself.
    if (OnSetText) {
        OnSetText(this, text);
        return;
    }
    // Tested before the blank check, so spaces typed into a text field are stored as typed instead
    // of becoming null.
    if (IsTextType(type_) || type_ == TFieldType::ftBlob || type_ == TFieldType::ftUnknown) {
        SetAsString(text);
        return;
    }
    if (text.find_first_not_of(" \t") == std::string::npos) {
        Clear();
        return;
    }
    // Amounts, numbers and dates as every reader of outside text reads them, refused with its texts.
    const std::string bytes = vornbase::clsString::FromStdString(text).FromUtf8().ToStdString();
    // The message is built around the converted bytes, so it is turned back into UTF-8 before
    // being raised.
    const auto refuseWith = [](const std::string& message) {
        DatabaseError(vornbase::clsString::FromStdString(message).ToUtf8().ToStdString());
    };
    // Neither refuse nor refuseWith returns, since DatabaseError raises. The code after each test
    // relies on this when it dereferences read or uses the parsed number.
    const auto refuse = [&](std::string (*message)(std::string_view)) { refuseWith(message(bytes)); };
    const auto amount = [](std::string_view typed) { return vornbase::ImportoNonValido(typed); };
    if (IsIntegerType(type_)) {
        std::int64_t n = 0;
        if (!formats::ParseInteger(text, n))
            refuse(vornbase::InteroNonValido);
        SetAsLargeInt(n);
        return;
    }
    switch (type_) {
    case TFieldType::ftFloat: {
        // A real column shown with decimals holds an amount: it keeps them, beyond them the text is refused.
        if (const int places = MaskPlaces(DisplayFormat); places >= 0) {
            // The display mask governs parsing too: changing it from "0.00" to "0.000" lets a
            // third decimal be typed. The result is in ten-thousandths whatever the places, so
            // 12,34 is read as 123400.
            const std::optional<std::int64_t> read = vornbase::LeggiImporto(text, places);
            // Two decimals are money's; others a reading's, a share's, told by the column's decimals.
            if (!read && places == 2)
                refuse(amount);
            if (!read)
                refuseWith(vornbase::ValoreNonValido(bytes, places, "un valore valido"));
            // A double keeps 15 digits: past them the figure read back would not be the one typed.
            if (!vornbase::EsattoInReale(*read))
                refuseWith(vornbase::OltreCifreEsatte(bytes));
            // Dividing by the scale happens only here, after the digit check on the integer:
            // 123400 becomes 12.34.
            SetAsFloat(Currency::FromScaled(*read).ToDouble());
            break;
        }
        // With no decimals in the mask, or a mask MaskPlaces does not accept, any number
        // ParseFloat can read is taken.
        double d = 0;
        if (!formats::ParseFloat(text, d))
            refuse(amount);
        SetAsFloat(d);
        break;
    }
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: {
        // A column shown with the four decimals it keeps (readings, their sums) refuses more, as a reading's cell.
        if (type_ == TFieldType::ftBCD && places_ == 4 && MaskPlaces(DisplayFormat) == 4) {
            // Reached only when the column declares four places and its mask shows four; with
            // either one different, the text goes to ParseCurrency below.
            const std::optional<std::int64_t> read = vornbase::LeggiImporto(text, 4);
            if (!read)
                refuseWith(vornbase::ValoreNonValido(bytes, 4, "un valore valido"));
            // SQLite keeps it as a double: the same 15 digits on every database.
            if (!vornbase::EsattoInReale(*read))
                refuseWith(vornbase::OltreCifreEsatte(bytes));
            SetAsCurrency(Currency::FromScaled(*read));
            break;
        }
        Currency c;
        // A decimal column passes its declared places on to the parser; a currency column passes
        // -1, the same mark as a column that declares none.
        if (!formats::ParseCurrency(text, c, type_ == TFieldType::ftBCD ? places_ : -1))
            refuse(amount);
        SetAsCurrency(c);
        break;
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
        // The one reader of dates; a date-only field keeps the day of a date typed with its time.
        const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(bytes);
        if (!letta)
            refuse(vornbase::DataNonValidaPerche);
        SetAsDateTime(EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno, letta->ora.ora,
                                      letta->ora.minuto, letta->ora.secondo, letta->ora.millesimi}));
        break;
    }
    case TFieldType::ftTime: {
        TDateTime d;
        if (!formats::ParseTime(text, d))
            DatabaseError("'" + text + "' non è un'ora valida");
        SetAsDateTime(d);
        break;
    }
    case TFieldType::ftBoolean: {
        bool b = false;
        if (!formats::ParseBoolean(text, b))
            DatabaseError("'" + text + "' non è un valore booleano valido");
        SetAsBoolean(b);
        break;
    }
    default:
        SetAsString(text);
        break;
    }
}

db::Value ConvertForField(db::Value value, TFieldType type)
{
    // Null stays null for every type, so the conversions below always have a value to work on.
    if (value.IsNull())
        return value;
    // A text of spaces, or an empty one, has no number or date in it and becomes null rather than
    // reaching a conversion. Only spaces count here, while SetText also treats tabs as blank.
    if (!IsTextType(type) && type != TFieldType::ftUnknown && value.Is<std::string>() &&
        value.Get<std::string>().find_first_not_of(' ') == std::string::npos)
        return {};
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        if (value.Is<std::string>())
            return value;
        return db::Value(value.ToString());
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
        return db::Value(value.ToInt64());
    case TFieldType::ftBoolean:
        return db::Value(value.ToBool());
    case TFieldType::ftFloat:
        return db::Value(value.ToDouble());
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
        return db::Value(value.ToCurrency());
    case TFieldType::ftDate:
        // The whole part of Val is the day and the fraction the time, so 45356.75 is stored as
        // 45356 and dates compare equal whatever hour they came with.
        return db::Value(TDateTime{std::trunc(value.ToDateTime().Val)});
    case TFieldType::ftTime: {
        const double v = value.ToDateTime().Val;
        // Keeps only the fraction, without its sign: 45356.75 gives 0.75, which is 18:00. Before
        // day zero the fraction still counts forward, so -1.25 gives 0.25, which is 6:00.
        return db::Value(TDateTime{std::fabs(v - std::trunc(v))});
    }
    case TFieldType::ftDateTime:
        return db::Value(value.ToDateTime());
    case TFieldType::ftBlob:
        if (value.Is<Blob>())
            return value;
        {
            // Any other kind is stored as the bytes of its text form, so an integer 12 becomes the
            // two characters "12".
            const std::string bytes = value.ToString();
            Blob blob;
            blob.Bytes.assign(bytes.begin(), bytes.end());
            return db::Value(std::move(blob));
        }
    // An unknown type imposes nothing: the value keeps the kind it arrived with.
    case TFieldType::ftUnknown:
        break;
    }
    return value;
}

}  // namespace db
