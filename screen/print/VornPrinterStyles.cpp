/*
 * Keeps the printer's named styles and its variables, two lists searched from the front by name
 * with SameText. A style is known by its position, with -1 for none, so removing one renumbers
 * those after it. The Need methods leave an existing entry alone and create a missing one from the
 * defaults given, which lets loaded settings win over those in the program. Variables are held as
 * text and turned into numbers, flags or rectangles only when read.
 */
#include "screen/print/VornPrinter.h"

#include "screen/print/PrintText.h"
#include "screen/print/VornStyle.h"

#include "engine/VornBase/clsXML.h"

#include <cmath>

namespace condavero {

using vornbase::clsString;

namespace {

// Stands for a line feed inside a stored variable; GetVarStr turns it back.
constexpr char kStoredLineFeed = '\xA7';

} // namespace

// The frame matters only when the style has to be created; an existing style keeps its own.
int TVornPrinter::NeedStyle(const clsString& name, int frame)
{
    const int index = GetStyle(name);
    return index >= 0 ? index : CreateStyle(name, frame, 0);
}

int TVornPrinter::NeedStyle(const clsString& name, const clsString& fontName, int fontSize, int frame,
                            vcl::TFontStyles fontStyles, vcl::TColor fontColor, int penWidthDmm, vcl::TColor penColor,
                            vcl::TColor brushColor, vcl::TBrushStyle brushStyle, int extraFrame)
{
    const int index = GetStyle(name);
    return index >= 0 ? index
                      : CreateStyle(name, fontName, fontSize, frame, fontStyles, fontColor, penWidthDmm, penColor,
                                    brushColor, brushStyle, extraFrame);
}

// Copies the model only into a style created here. If the model is missing, the new style keeps
// the CreateStyle defaults.
int TVornPrinter::NeedStyleSimilarTo(const clsString& name, const clsString& model)
{
    int index = GetStyle(name);
    if (index >= 0) {
        return index;
    }
    index = CreateStyle(name, 0, 0);
    TVornStyle* modelStyle = GetStyleP(model);
    TVornStyle* style = GetStyleP(index);
    // A model with the same name as the new style finds that very style, which must not be copied
    // onto itself.
    if (modelStyle != nullptr && style != nullptr && modelStyle != style) {
        style->Assign(*modelStyle);
        // Set again after Assign, so that the style is still found under its own name whatever
        // Assign copies.
        style->Name = name;
    }
    return index;
}

void TVornPrinter::NeedStyles(const std::vector<clsString>& names)
{
    for (const clsString& name : names) {
        // This frame has none of the four bits that CreateStyle turns into font styles, so the
        // font starts plain.
        NeedStyle(name, 1364);
    }
}

int TVornPrinter::CreateStyle(const clsString& name, int frame, int extraFrame)
{
    return CreateStyle(name, "Verdana", 10, frame, vcl::TFontStyles(), vcl::clBlack, 1, vcl::clBlack, vcl::clWhite,
                       vcl::bsSolid, extraFrame);
}

// Creating a name that already exists replaces that style and keeps its index. Four bits of frame
// add to the font styles passed in and never take any away: 0x30000 adds bold and italic. The
// whole frame value still goes to SetFrame.
int TVornPrinter::CreateStyle(const clsString& name, const clsString& fontName, int fontSize, int frame,
                              vcl::TFontStyles fontStyles, vcl::TColor fontColor, int penWidthDmm,
                              vcl::TColor penColor, vcl::TColor brushColor, vcl::TBrushStyle brushStyle,
                              int extraFrame)
{
    auto style = std::make_unique<TVornStyle>(name);
    if ((frame & 0x10000) != 0) {
        fontStyles << vcl::fsBold;
    }
    if ((frame & 0x20000) != 0) {
        fontStyles << vcl::fsItalic;
    }
    if ((frame & 0x40000) != 0) {
        fontStyles << vcl::fsUnderline;
    }
    if ((frame & 0x2) != 0) {
        fontStyles << vcl::fsStrikeOut;
    }
    style->SetFont(fontName, fontSize, fontStyles, fontColor);
    style->SetFrame(frame);
    style->SetExtraFrame(extraFrame);
    style->PenWidthDmm = penWidthDmm;
    style->SetPen(1, penColor, vcl::pmCopy, vcl::psSolid);
    style->SetBrush(brushColor, brushStyle);
    int index = -1;
    SetStyleAt(name, std::move(style), index);
    return index;
}

// Gives -1 for a null element or a style without a name, which no lookup by name could reach.
int TVornPrinter::CreateStyle(vornbase::clsXML* element)
{
    if (element == nullptr) {
        return -1;
    }
    auto style = std::make_unique<TVornStyle>();
    style->ReadXml(element);
    if (style->Name.IsEmpty()) {
        return -1;
    }
    // Copied first, because the style itself is handed over in the same call.
    const clsString name = style->Name;
    int index = -1;
    SetStyleAt(name, std::move(style), index);
    return index;
}

// Replacing destroys the old style, so pointers got earlier from GetStyleP for that name are no
// longer valid, while the index still is. An empty name skips the search and is appended.
void TVornPrinter::SetStyleAt(const clsString& name, std::unique_ptr<TVornStyle> style, int& index)
{
    index = name.IsEmpty() ? -1 : GetStyle(name);
    if (index >= 0) {
        styles_[static_cast<std::size_t>(index)] = std::move(style);
        return;
    }
    styles_.push_back(std::move(style));
    index = static_cast<int>(styles_.size()) - 1;
}

int TVornPrinter::GetStyle(const clsString& name) const
{
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        if (SameText(styles_[i]->Name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The style stays owned by styles_. An index of -1 gives null, so the result of GetStyle can be
// passed on unchecked.
TVornStyle* TVornPrinter::GetStyleP(int index) const
{
    return index >= 0 && index < GetStylesCount() ? styles_[static_cast<std::size_t>(index)].get() : nullptr;
}

TVornStyle* TVornPrinter::GetStyleP(const clsString& name) const
{
    return GetStyleP(GetStyle(name));
}

// Later styles move down one place: after removing index 2, the former 3 is 2, and indexes kept
// elsewhere must be looked up again.
void TVornPrinter::RemoveStyle(const clsString& name)
{
    const int index = GetStyle(name);
    if (index >= 0) {
        styles_.erase(styles_.begin() + index);
    }
}

void TVornPrinter::ClearStyles()
{
    styles_.clear();
}

// Overwrites the style with the entry of the same name in DefaultStyles. Null means that nothing
// was changed, for want of a style or of a matching default.
TVornStyle* TVornPrinter::SetDefault(TVornStyle* style)
{
    if (style == nullptr) {
        return nullptr;
    }
    for (const auto& model : DefaultStyles) {
        if (SameText(model->Name, style->Name)) {
            style->Assign(*model);
            return style;
        }
    }
    return nullptr;
}

void TVornPrinter::SetDefaultStyles()
{
    for (const auto& style : styles_) {
        SetDefault(style.get());
    }
}

int TVornPrinter::FindVar(const clsString& name) const
{
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        if (SameText(variables_[i].first, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// New names go to the end and existing ones keep their place, so the export order is the order of
// first setting.
bool TVornPrinter::SetVarStr(const clsString& name, const clsString& value)
{
    const int index = FindVar(name);
    if (index >= 0) {
        variables_[static_cast<std::size_t>(index)].second = value;
    } else {
        variables_.emplace_back(name, value);
    }
    return true;
}

bool TVornPrinter::SetVarInt(const clsString& name, int value)
{
    return SetVarStr(name, DecimalText(value));
}

clsString TVornPrinter::GetVarStr(const clsString& name) const
{
    const int index = FindVar(name);
    if (index < 0) {
        return clsString();
    }
    return variables_[static_cast<std::size_t>(index)].second.ReplaceChar(kStoredLineFeed, '\n').ReplaceChar('|', '\t');
}

int TVornPrinter::GetVarInt(const clsString& name, int defaultValue) const
{
    const int index = FindVar(name);
    if (index < 0 || variables_[static_cast<std::size_t>(index)].second.IsEmpty()) {
        return defaultValue;
    }
    return ReadDecimal(variables_[static_cast<std::size_t>(index)].second);
}

// Only a leading 0, n or N is false. A variable that exists but is empty therefore reads as true,
// unlike in ReadFlag of the configuration code; the default serves only a missing variable.
bool TVornPrinter::GetVarBool(const clsString& name, bool defaultValue) const
{
    const int index = FindVar(name);
    if (index < 0) {
        return defaultValue;
    }
    const char first = variables_[static_cast<std::size_t>(index)].second.Text()[0];
    return !(first == '0' || first == 'n' || first == 'N');
}

double TVornPrinter::GetVarDouble(const clsString& name, double defaultValue) const
{
    const int index = FindVar(name);
    if (index < 0) {
        return defaultValue;
    }
    // A decimal comma is accepted: 12,5 reads as 12.5.
    const clsString value = variables_[static_cast<std::size_t>(index)].second.ReplaceChar(',', '.');
    return value.IsEmpty() ? defaultValue : clsString::ParseDouble(value.Text());
}

// Returns the amount in ten-thousandths, so 12,5 gives 125000. An empty value counts as 0 here,
// whereas GetVarDouble gives the default.
long long TVornPrinter::GetVarCurr(const clsString& name, long long defaultValue) const
{
    const int index = FindVar(name);
    if (index < 0) {
        return defaultValue;
    }
    const clsString value = variables_[static_cast<std::size_t>(index)].second.ReplaceChar(',', '.');
    const double amount = value.IsEmpty() ? 0.0 : clsString::ParseDouble(value.Text());
    // Rounded because the cast cuts off decimals, and a product just below a whole number would
    // lose one unit.
    const double scaled = std::round(amount * 10000.0);
    // A long long ends near 9.22e18, and casting a larger value, an infinity or a NaN is
    // undefined, so these give the default.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) {
        return defaultValue;
    }
    return static_cast<long long>(scaled);
}

// The text holds left, top, width and height, with the first two relative to origin: 10,20,100,50
// with an origin at (5, 5) gives left 15, top 25, right 115, bottom 75. A missing variable gives
// an empty rectangle, not moved by the origin.
vcl::TRect TVornPrinter::GetVarRect(const clsString& name, const vcl::TRect& origin) const
{
    const int index = FindVar(name);
    if (index < 0) {
        return vcl::TRect{};
    }
    int numbers[4] = {0, 0, 0, 0};
    const clsString& value = variables_[static_cast<std::size_t>(index)].second;
    int start = 0;
    for (int& number : numbers) {
        // After the last number start is one past the length, which ends the loop and leaves the
        // rest at 0: 10,20 gives a rectangle with no width or height.
        if (start > value.Length()) {
            break;
        }
        int end = value.FindChar(',', start);
        if (end < 0) {
            end = value.Length();
        }
        clsString part;
        part.AssignBytes(value.Text() + start, end - start);
        number = ReadDecimal(part);
        start = end + 1;
    }
    vcl::TRect rect;
    rect.Left = numbers[0] + origin.Left;
    rect.Top = numbers[1] + origin.Top;
    rect.Right = rect.Left + numbers[2];
    rect.Bottom = rect.Top + numbers[3];
    return rect;
}

bool TVornPrinter::VarExists(const clsString& name) const
{
    return FindVar(name) >= 0;
}

bool TVornPrinter::NeedVar(const clsString& name, const clsString& defaultValue)
{
    if (VarExists(name) && !SameText(GetVarStr(name), "???")) {
        return true;
    }
    SetVarStr(name, defaultValue);
    return false;
}

int TVornPrinter::NeedVarInt(const clsString& name, int defaultValue)
{
    NeedVar(name, DecimalText(defaultValue));
    return GetVarInt(name, defaultValue);
}

bool TVornPrinter::NeedVarBool(const clsString& name, bool defaultValue)
{
    // GetVarBool looks at the first letter, so these two words read back as true and false.
    NeedVar(name, defaultValue ? "S\xEC" : "No");
    return GetVarBool(name, defaultValue);
}

clsString TVornPrinter::NeedVarStr(const clsString& name, const clsString& defaultValue)
{
    NeedVar(name, defaultValue);
    return GetVarStr(name);
}

// Also true when there was nothing to remove.
bool TVornPrinter::RemoveVar(const clsString& name)
{
    const int index = FindVar(name);
    if (index >= 0) {
        variables_.erase(variables_.begin() + index);
    }
    return true;
}

bool TVornPrinter::RenameVar(const clsString& oldName, const clsString& newName)
{
    const int index = FindVar(oldName);
    // The new name may not belong to another variable, as FindVar would then reach only the first
    // of the two. Finding the same entry is allowed, so a name can be respelled in a way SameText
    // holds equal.
    if (index < 0 || (FindVar(newName) >= 0 && FindVar(newName) != index)) {
        return false;
    }
    variables_[static_cast<std::size_t>(index)].first = newName;
    return true;
}

// Also drops the notes and MemoLines, so loading a configuration loses them too.
void TVornPrinter::ClearParameters()
{
    variables_.clear();
    variableNotes_.clear();
    MemoLines.clear();
}

// Keyed by the lower-cased name, so Total and TOTAL share one note. The variable need not exist,
// and ExportConfiguration does not write notes.
void TVornPrinter::SetVarNote(const clsString& name, const clsString& note)
{
    variableNotes_[name.Lower().ToStdString()] = note;
}

clsString TVornPrinter::GetVarNote(const clsString& name) const
{
    const auto found = variableNotes_.find(name.Lower().ToStdString());
    return found != variableNotes_.end() ? found->second : clsString();
}

} // namespace condavero
