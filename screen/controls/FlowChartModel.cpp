#include "screen/controls/FlowChartModel.h"

#include "screen/controls/DrawShapes.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsConfig.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>
#include <unordered_map>

namespace vorngrafica {

namespace {

using vornbase::clsConfig;
using vornbase::clsString;

std::map<std::string, clsBoxFunction>& BoxTypes()
{
    static std::map<std::string, clsBoxFunction> types;
    return types;
}

template <class Box> std::unique_ptr<clsBox> Make(clsGraf* owner)
{
    return std::make_unique<Box>(owner);
}

void AddLine(clsConfig& lines, const std::string& text)
{
    lines.AddCopies(clsString::FromStdString(text), 1);
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The key up to the first "=", the value after it.
std::pair<std::string_view, std::string_view> KeyValue(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {line, std::string_view()};
    return {line.substr(0, equals), line.substr(equals + 1)};
}

// The decimal number at the start of the text; 0 when there is none, held to the 32-bit range.
int Number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
    value = negative ? -value : value;
    return static_cast<int>(static_cast<unsigned>(std::clamp<long long>(value, INT_MIN, UINT_MAX)));
}

// The farthest coordinate a box may have: links, shadows and the grid's scaling stay inside int around it.
constexpr int kMassimaCoordinata = 1 << 24;

bool Disegnabile(const vcl::TRect& frame)
{
    for (const int edge : {frame.Left, frame.Top, frame.Right, frame.Bottom})
        if (edge < -kMassimaCoordinata || edge > kMassimaCoordinata)
            return false;
    return true;
}

// value * by / over without overflow, held to the int range.
int Scala(int value, int by, int over)
{
    const long long scaled = static_cast<long long>(value) * by / over;
    return static_cast<int>(std::clamp<long long>(scaled, INT_MIN, INT_MAX));
}

// Colours are 32-bit values: the text form holds them as unsigned numbers, read back bit for bit.
std::string Colour(vcl::TColor colour)
{
    return std::to_string(static_cast<unsigned>(colour));
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

}  // namespace

clsTextForm::clsTextForm(const clsConfig& lines) : lines_(lines), ends_(static_cast<std::size_t>(lines.Count()))
{
    std::vector<int> open;
    for (int i = 0; i < Count(); ++i) {
        ends_[static_cast<std::size_t>(i)] = i + 1;
        const clsString* line = lines.GetItem(i);
        const char marker = line != nullptr && line->Length() == 1 ? line->Text()[0] : 0;
        if (marker == '{') {
            open.push_back(i);
        } else if (marker == '}' && !open.empty()) {
            ends_[static_cast<std::size_t>(open.back())] = i + 1;
            open.pop_back();
        }
    }
    for (int start : open)
        ends_[static_cast<std::size_t>(start)] = Count();
}

int clsTextForm::BlockEnd(int start, int end) const
{
    end = std::min(end, Count());
    return start < end ? std::min(ends_[static_cast<std::size_t>(start)], end) : end;
}

bool clsTextForm::KeyValue(int index, std::string_view& key, std::string_view& value) const
{
    const clsString* line = lines_.GetItem(index);
    if (line == nullptr)
        return false;
    const std::string_view text(line->Text(), static_cast<std::size_t>(line->Length()));
    std::tie(key, value) = vorngrafica::KeyValue(text);
    return true;
}

bool RegisterBoxType(const std::string& typeName, clsBoxFunction factory)
{
    return BoxTypes().emplace(typeName, factory).second;
}

void RegisterBoxTypes()
{
    RegisterBoxType("clsBoxRectangle", &Make<clsBoxRectangle>);
    RegisterBoxType("clsBoxGroup", &Make<clsBoxGroup>);
    RegisterBoxType("clsBoxLine", &Make<clsBoxLine>);
    RegisterBoxType("clsBoxPicture", &Make<clsBoxPicture>);
}

// ---- clsBox

clsBox::clsBox(clsGraf* owner) : owner_(owner) {}

clsBox::~clsBox() = default;

bool clsBox::ReadKey(const clsTextForm&, int&, int, std::string_view, std::string_view)
{
    return true;
}

bool clsBox::Evaluate(clsBox*, bool)
{
    return true;
}

void clsBox::Reset() {}

bool clsBox::Compute(clsBox* caller, bool upstream, bool reset)
{
    if (state_ == Computing)
        return true;
    // The walk keeps its own stack, so that a long chain of links cannot exhaust the thread's.
    struct Step {
        clsBox* box;
        clsBox* caller;
        // A copy: a computing box may change the links of another.
        std::vector<clsBox*> list;
        std::size_t next = 0;
        bool ok = true;
    };
    std::vector<Step> steps;
    const auto enter = [&](clsBox* box, clsBox* from) {
        box->state_ = Computing;
        Step step{box, from, {}};
        for (const auto& [name, linked] : upstream ? box->incoming_ : box->outgoing_)
            step.list.push_back(linked);
        steps.push_back(std::move(step));
    };
    enter(this, caller);
    bool result = true;
    while (!steps.empty()) {
        Step& step = steps.back();
        if (step.ok && step.next < step.list.size()) {
            clsBox* linked = step.list[step.next++];
            // A box reached again while computing answers true and is not entered again.
            if (linked->state_ != Computing)
                enter(linked, step.box);
            continue;
        }
        bool ok = step.ok;
        if (reset)
            step.box->Reset();
        else if (ok)
            ok = step.box->Evaluate(step.caller, upstream);
        step.box->state_ = ok ? Succeeded : Failed;
        steps.pop_back();
        if (!steps.empty() && !ok)
            steps.back().ok = false;
        result = ok;
    }
    return result;
}

void clsBox::Paint(vcl::TCanvas* canvas, bool, bool, bool, bool)
{
    DrawState(canvas);
}

bool clsBox::HitTest(int x, int y) const
{
    return Frame.Left <= x && x < Frame.Right && Frame.Top <= y && y < Frame.Bottom;
}

void clsBox::WriteLines(clsConfig& lines) const
{
    AddLine(lines, "Name=" + Name);
    AddLine(lines, "Text=" + Text);
    AddLine(lines, "Type=" + TypeName());
    AddLine(lines, "Frame=" + std::to_string(Frame.Left) + "," + std::to_string(Frame.Top) + "," +
                       std::to_string(Frame.Right) + "," + std::to_string(Frame.Bottom));
    AddLine(lines, "FontColor=" + Colour(FontColor));
    AddLine(lines, "FontName=" + FontName);
    AddLine(lines, "FontSize=" + std::to_string(FontSize));
    AddLine(lines, "LinkSize=" + std::to_string(LinkSize));
    AddLine(lines, "LinkLineColor=" + Colour(LinkLineColor));
    AddLine(lines, "LinkSrcColor=" + Colour(LinkSrcColor));
    AddLine(lines, "FillColor=" + Colour(FillColor));
    AddLine(lines, "ShadowWidth=" + std::to_string(ShadowWidth));
    AddLine(lines, "ShadowColor=" + Colour(ShadowColor));
    std::string script;
    for (std::size_t i = 0; i < Script.size(); ++i)
        script += (i > 0 ? "\t" : "") + Script[i];
    AddLine(lines, "Script=" + script);
    for (const auto& [name, box] : outgoing_)
        AddLine(lines, "Link=" + name);
    for (const auto& [name, value] : Variables)
        AddLine(lines, ":=" + name + "=" + value);
}

void clsBox::Write(clsConfig& lines) const
{
    AddLine(lines, "{");
    WriteLines(lines);
    AddLine(lines, "}");
}

void clsBox::Read(const clsTextForm& lines, int begin, int end)
{
    std::string_view key;
    std::string_view value;
    for (int position = begin; position < end; ++position) {
        if (!lines.KeyValue(position, key, value))
            continue;
        if (key == "{" || key == "}" || SameText(key, "Type"))
            continue;
        if (SameText(key, "Name"))
            Name = value;
        else if (SameText(key, "Text"))
            Text = value;
        else if (key == ":") {
            const auto [name, content] = KeyValue(value);
            Variables.emplace_back(name, content);
        } else if (SameText(key, "Frame")) {
            std::size_t from = 0;
            int* edges[] = {&Frame.Left, &Frame.Top, &Frame.Right, &Frame.Bottom};
            for (int* edge : edges) {
                const std::size_t comma = value.find(',', from);
                *edge = Number(value.substr(from, comma == std::string_view::npos ? comma : comma - from));
                from = comma == std::string_view::npos ? value.size() : comma + 1;
            }
        } else if (SameText(key, "FontColor"))
            FontColor = Number(value);
        else if (SameText(key, "FontSize"))
            FontSize = Number(value);
        else if (SameText(key, "LinkSize"))
            LinkSize = Number(value);
        else if (SameText(key, "LinkLineColor"))
            LinkLineColor = Number(value);
        else if (SameText(key, "LinkSrcColor"))
            LinkSrcColor = Number(value);
        else if (SameText(key, "FillColor"))
            FillColor = Number(value);
        else if (SameText(key, "ShadowWidth"))
            ShadowWidth = Number(value);
        else if (SameText(key, "ShadowColor"))
            ShadowColor = Number(value);
        else if (SameText(key, "FontName"))
            FontName = value;
        else if (SameText(key, "Link"))
            (pendingLinks_ += value) += ",";
        else if (SameText(key, "Script"))
            Script = Split(std::string(value), '\t');
        else
            ReadKey(lines, position, end, key, value);
    }
}

void clsBox::SetFont(vcl::TCanvas* canvas) const
{
    if (!FontName.empty())
        canvas->Font().SetName(QString::fromLatin1(FontName.c_str()));
    if (FontSize != 0)
        canvas->Font().SetSize(FontSize);
    canvas->Font().SetColor(FontColor);
}

void clsBox::SetFrame(int left, int top, int width, int height)
{
    const int oldWidth = Frame.Width();
    const int oldHeight = Frame.Height();
    const int right = Frame.Right;
    const int bottom = Frame.Bottom;
    Frame.Left = left;
    Frame.Top = top;
    Frame.Right = width == 0 ? left + oldWidth : width < 0 ? right : left + width;
    Frame.Bottom = height == 0 ? top + oldHeight : height < 0 ? bottom : top + height;
}

void clsBox::AddLink(clsBox* target)
{
    if (target == nullptr)
        return;
    const auto named = [](const auto& list, const std::string& name) {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
    };
    if (!named(outgoing_, target->Name))
        outgoing_.emplace_back(target->Name, target);
    if (!named(target->incoming_, Name))
        target->incoming_.emplace_back(Name, this);
}

void clsBox::RemoveLinksTo(const clsBox* box)
{
    const auto is = [box](const auto& entry) { return entry.second == box; };
    std::erase_if(outgoing_, is);
    std::erase_if(incoming_, is);
}

void clsBox::ResolveLinks(const clsGraf& chart)
{
    for (const std::string& name : Split(pendingLinks_, ','))
        if (!name.empty())
            AddLink(chart.GetBox(name));
    pendingLinks_.clear();
}

void clsBox::DrawLinks(vcl::TCanvas* canvas, const clsGraf& chart) const
{
    const vcl::TColor brush = canvas->Brush().Color();
    const vcl::TColor pen = canvas->Pen().Color();
    const int s = LinkSize;
    const vcl::TRect& f = Frame;
    for (const auto& [name, target] : outgoing_) {
        const vcl::TRect& t = target->Frame;
        const int cx = (f.Left + f.Right) / 2;
        const int cy = (f.Top + f.Bottom) / 2;
        const int tx = (t.Left + t.Right) / 2;
        const int ty = (t.Top + t.Bottom) / 2;
        vcl::TPoint start;
        vcl::TPoint end;
        if (t.Bottom < f.Top) {
            start = {cx - 2 * s, f.Top};
            end = {tx - 2 * s, t.Bottom};
        } else if (f.Bottom < t.Top) {
            start = {cx + 2 * s, f.Bottom};
            end = {tx + 2 * s, t.Top};
        } else if (t.Right < f.Left) {
            start = {f.Left, cy - 2 * s};
            end = {t.Right, ty - 2 * s};
        } else {
            start = {f.Right, cy + 2 * s};
            end = {t.Left, ty + 2 * s};
        }
        start = {chart.AlignX(start.X), chart.AlignY(start.Y)};
        end = {chart.AlignX(end.X), chart.AlignY(end.Y)};
        canvas->Pen().SetColor(LinkLineColor);
        condavero::DrawLine(canvas, start.X, start.Y, end.X, end.Y);
        canvas->Pen().SetColor(pen);
        canvas->Brush().SetColor(LinkSrcColor);
        canvas->FillRect(vcl::Rect(start.X - s, start.Y - s, start.X + s, start.Y + s));
        canvas->Brush().SetColor(LinkEndColor);
        canvas->Ellipse(end.X - s, end.Y - s, end.X + s, end.Y + s);
    }
    canvas->Brush().SetColor(brush);
}

void clsBox::DrawState(vcl::TCanvas* canvas) const
{
    const int s = ShadowWidth;
    const int l = Frame.Left;
    const int t = Frame.Top;
    if (state_ == Succeeded) {
        condavero::DrawSmartFrame(canvas, 0x154, l - 6 * s, t - 10 * s, l, t - 6 * s, 1, 1, s, 0x808080, 0x00FF00, 0);
        condavero::DrawLine(canvas, l, t, l, t - 10 * s);
    } else if (state_ == Failed) {
        condavero::DrawSmartFrame(canvas, 0x154, l - 10 * s, t, l - 6 * s, t + 6 * s, 1, 1, s, 0x808080, 0x0000FF, 0);
        condavero::DrawLine(canvas, l - 10 * s, t, l, t);
    }
}

std::string clsBox::ShownText(bool showText, bool showName) const
{
    std::string shown = showName ? Name : std::string();
    if (showText && !Text.empty())
        shown += (showName ? "\n" : "") + Text;
    return shown;
}

void clsBox::PaintRectangle(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName)
{
    SetFont(canvas);
    const int s = ShadowWidth;
    if (selected)
        condavero::DrawFrame(canvas, vcl::Rect(Frame.Left - 2 * s, Frame.Top - 2 * s, Frame.Right + 2 * s,
                                               Frame.Bottom + 2 * s),
                             0xFF0000, s);
    condavero::TextDraw(canvas, clsString::FromStdString(ShownText(showText, showName)), Frame, 0x1A00954, 1, 1, 0,
                        0, false, s, ShadowColor, FillColor, 0, 0, 0);
    if (drawFlags)
        DrawState(canvas);
}

// ---- kinds

void clsBoxRectangle::Paint(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName)
{
    PaintRectangle(canvas, selected, drawFlags, showText, showName);
}

void clsBoxLine::Paint(vcl::TCanvas* canvas, bool, bool, bool, bool)
{
    condavero::DrawLine(canvas, Frame.Left, Frame.Top, Frame.Right, Frame.Bottom);
}

bool clsBoxLine::HitTest(int x, int y) const
{
    const int l = Frame.Left;
    const int t = Frame.Top;
    const int r = Frame.Right;
    const int b = Frame.Bottom;
    if (x < std::min(l, r) || x > std::max(l, r) || y < std::min(t, b) || y > std::max(t, b))
        return false;
    if (l == r)
        return x == l && t <= y && y < b;
    if (t == b)
        return y == t && l <= x && x < r;
    const double k = static_cast<double>(b - t) / (r - l);
    const double q = t - l * k;
    const double dx = x - (y - q) / k;
    const double dy = (q + x * k) - y;
    const double h = std::sqrt(dx * dx + dy * dy);
    if (h == 0)
        return true;
    return std::abs(dx * dy) / h < 5;
}

clsBoxGroup::clsBoxGroup(clsGraf* owner) : clsBoxRectangle(owner), chart_(std::make_unique<clsGraf>(this)) {}

clsBoxGroup::~clsBoxGroup() = default;

bool clsBoxGroup::ReadKey(const clsTextForm& lines, int& position, int end, std::string_view key,
                          std::string_view value)
{
    if (!SameText(key, "Graf"))
        return clsBoxRectangle::ReadKey(lines, position, end, key, value);
    const int begin = position + 1;
    const int blockEnd = lines.BlockEnd(begin, end);
    position = blockEnd - 1;
    chart_->Clear();
    // Deeper groups stay empty, so that no text form can exhaust the stack.
    if (chart_->Depth() < clsGraf::kMaxDepth)
        chart_->Read(lines, begin, blockEnd);
    return true;
}

void clsBoxGroup::Write(clsConfig& lines) const
{
    AddLine(lines, "{");
    WriteLines(lines);
    AddLine(lines, "Graf=");
    chart_->Write(lines);
    AddLine(lines, "}");
}

void clsBoxPicture::Paint(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName)
{
    PaintRectangle(canvas, selected, drawFlags, showText, showName);
    if (PictureFile.empty())
        return;
    const QString file = QString::fromLocal8Bit(PictureFile.c_str());
    vcl::TPicture picture;
    if (QFile::exists(file) && picture.LoadFromFile(file) && picture.Graphic() != nullptr)
        canvas->StretchDraw(Frame, *picture.Graphic());
}

// ---- clsGraf

clsGraf::clsGraf(clsBox* ownerBox) : ownerBox_(ownerBox) {}

clsGraf::~clsGraf() = default;

void clsGraf::Clear()
{
    SelectedBox = nullptr;
    boxes_.clear();
}

clsBox* clsGraf::AddBox(std::unique_ptr<clsBox> box)
{
    boxes_.push_back(std::move(box));
    return boxes_.back().get();
}

clsBox* clsGraf::GetBox(int index) const
{
    return index >= 0 && index < GetBoxCount() ? boxes_[static_cast<std::size_t>(index)].get() : nullptr;
}

clsBox* clsGraf::GetBox(const std::string& name) const
{
    if (nameIndex_ != nullptr) {
        const auto found = nameIndex_->find(name);
        return found != nameIndex_->end() ? found->second : nullptr;
    }
    const auto found = std::find_if(boxes_.begin(), boxes_.end(), [&](const auto& box) { return box->Name == name; });
    return found != boxes_.end() ? found->get() : nullptr;
}

int clsGraf::RemoveBox(const std::string& name)
{
    clsBox* box = GetBox(name);
    return box != nullptr ? RemoveBox(box) : 0;
}

int clsGraf::RemoveBox(const clsBox* box)
{
    const auto found = std::find_if(boxes_.begin(), boxes_.end(), [&](const auto& each) { return each.get() == box; });
    if (box == nullptr || found == boxes_.end())
        return 0;
    for (const auto& each : boxes_)
        each->RemoveLinksTo(box);
    if (SelectedBox == box)
        SelectedBox = nullptr;
    boxes_.erase(found);
    return GetBoxCount();
}

std::unique_ptr<clsBox> clsGraf::NewBox(const std::string& typeName)
{
    const auto found = BoxTypes().find(typeName);
    if (found == BoxTypes().end())
        return nullptr;
    try {
        return found->second(this);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void clsGraf::SetExtent(int width, int height, int columnsHint, int rowsHint)
{
    Width = width;
    Height = height;
    GridColumns = columnsHint > 0 ? columnsHint : width / 10;
    GridRows = rowsHint > 0 ? rowsHint : height / 10;
}

int clsGraf::MaxRight() const
{
    int right = 0;
    for (const auto& box : boxes_)
        right = std::max(right, box->Frame.Right);
    return right;
}

int clsGraf::MaxBottom() const
{
    int bottom = 0;
    for (const auto& box : boxes_)
        bottom = std::max(bottom, box->Frame.Bottom);
    return bottom;
}

int clsGraf::X2Chars(int x) const
{
    return Width != 0 ? Scala(x, GridColumns, Width) : 0;
}

int clsGraf::Y2Chars(int y) const
{
    return Height != 0 ? Scala(y, GridRows, Height) : 0;
}

int clsGraf::Chars2X(int c) const
{
    return GridColumns != 0 ? Scala(c, Width, GridColumns) + 1 : c;
}

int clsGraf::Chars2Y(int r) const
{
    return GridRows != 0 ? Scala(r, Height, GridRows) + 1 : r;
}

int clsGraf::AlignX(int x) const
{
    return GridAlignTo && GridColumns != 0 && Width != 0 ? Chars2X(X2Chars(x)) : x;
}

int clsGraf::AlignY(int y) const
{
    return GridAlignTo && GridRows != 0 && Height != 0 ? Chars2Y(Y2Chars(y)) : y;
}

clsBox* clsGraf::FindBoxAt(int x, int y) const
{
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        clsBox* box = it->get();
        if (box == nullptr || (box->Locked && !UnlockAll))
            continue;
        if (box->HitTest(x, y))
            return box;
    }
    return nullptr;
}

void clsGraf::Draw(vcl::TCanvas* canvas, bool fill, bool drawFlags, bool showText, bool showName)
{
    try {
        canvas->Brush().SetColor(vcl::clWhite);
        if (fill)
            canvas->FillRect(vcl::Rect(0, 0, Width, Height));
        if (GridShow)
            condavero::DrawGrid(canvas, Width, Height, GridColumns, GridRows, GridColor);
        canvas->Pen().SetColor(vcl::clBlack);
        canvas->Pen().SetStyle(vcl::psSolid);
        for (const auto& box : boxes_)
            box->Paint(canvas, box.get() == SelectedBox, drawFlags, showText, showName);
        canvas->Pen().SetColor(vcl::clBlue);
        for (const auto& box : boxes_)
            box->DrawLinks(canvas, *this);
        canvas->Pen().SetColor(vcl::clBlack);
    } catch (const std::exception&) {
        // A drawing that fails leaves what it drew.
        vornbase::TracciaEccezione("clsGraf::Draw");
    }
}

bool clsGraf::Compute(const std::string& name, bool upstream, bool reset)
{
    clsBox* box = GetBox(name);
    return box != nullptr && box->Compute(nullptr, upstream, reset);
}

int clsGraf::GetNames(const std::string& typeName, vornbase::clsCStrings& list) const
{
    for (const auto& box : boxes_)
        if (SameText(box->TypeName(), typeName))
            list.AddCopies(clsString::FromStdString(box->Name), 1);
    return list.Count();
}

int clsGraf::GetScripts(const std::string& typeName,
                        vornbase::clsCollection<vornbase::clsStrings, clsString>& scripts) const
{
    for (const auto& box : boxes_) {
        if (!SameText(box->TypeName(), typeName))
            continue;
        auto lines = std::make_unique<vornbase::clsStrings>();
        for (const std::string& line : box->Script)
            lines->AddString(clsString::FromStdString(line));
        const clsString key = clsString::FromStdString(box->Name);
        scripts.Add(&key, lines.release());
    }
    return scripts.Count();
}

void clsGraf::Write(clsConfig& lines) const
{
    AddLine(lines, "{");
    AddLine(lines, "clsGraf=" + Name);
    AddLine(lines, "Title=" + Title);
    for (const auto& box : boxes_) {
        AddLine(lines, "clsBox.Type=" + box->TypeName());
        box->Write(lines);
    }
    AddLine(lines, "}");
}

void clsGraf::Read(const clsConfig& lines)
{
    const clsTextForm form(lines);
    Read(form, 0, form.Count());
}

void clsGraf::Read(const clsTextForm& lines, int begin, int end)
{
    Clear();
    try {
        std::string_view key;
        std::string_view value;
        for (int i = begin; i < end; ++i) {
            if (!lines.KeyValue(i, key, value) || !SameText(key, "clsBox.Type"))
                continue;
            const int blockEnd = lines.BlockEnd(i + 1, end);
            if (std::unique_ptr<clsBox> box = NewBox(std::string(value))) {
                box->Read(lines, i + 1, blockEnd);
                if (Disegnabile(box->Frame))
                    AddBox(std::move(box));
                else
                    vornbase::TracciaErrore("clsGraf::Read", "riquadro fuori dal disegno, non letto: " + box->Name);
            }
            i = blockEnd - 1;
        }
    } catch (const std::exception&) {
        // What was read stays.
        vornbase::TracciaEccezione("clsGraf::Read");
    }
    // Links are made once every box exists, each to the first box of its name.
    std::unordered_map<std::string, clsBox*> first;
    for (const auto& box : boxes_)
        first.emplace(box->Name, box.get());
    nameIndex_ = &first;
    for (const auto& box : boxes_)
        box->ResolveLinks(*this);
    nameIndex_ = nullptr;
}

int clsGraf::Depth() const
{
    int depth = 0;
    for (const clsGraf* chart = this; chart != nullptr && chart->ownerBox_ != nullptr;
         chart = chart->ownerBox_->OwnerChart())
        ++depth;
    return depth;
}

}  // namespace vorngrafica
