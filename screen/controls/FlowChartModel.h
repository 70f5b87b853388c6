#pragma once

// The flow-chart model: boxes (framed texts, lines, pictures and groups holding a chart of their own) joined by
// directed links, a character grid, a computation that runs along the links, and the text form of a chart in
// configuration lines ("{" and "}" blocks). Box kinds are made by name through one process-wide table.

#include "screen/platform/vcl/Graphics.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vcl {
class TCanvas;
}

namespace vornbase {
class clsCStrings;
class clsConfig;
class clsString;
class clsStrings;
template <class V, class K> class clsCollection;
}  // namespace vornbase

namespace vorngrafica {

class clsGraf;

// A text form being read: its lines and where the block that starts on each line ends (a "{" line through its
// matching "}", or to the last line when it has none; any other line is a block by itself).
class clsTextForm {
public:
    explicit clsTextForm(const vornbase::clsConfig& lines);
    const vornbase::clsConfig& Lines() const { return lines_; }
    int Count() const { return static_cast<int>(ends_.size()); }
    // One past the block that starts at `start`, not past `end`.
    int BlockEnd(int start, int end) const;
    // The line split at its first "=": key and value, views into the line; false for a missing line.
    bool KeyValue(int index, std::string_view& key, std::string_view& value) const;

private:
    const vornbase::clsConfig& lines_;
    std::vector<int> ends_;
};

class clsBox {
public:
    // Compute states.
    enum { NotComputed = 0, Computing = 1, Succeeded = 2, Failed = 3 };

    explicit clsBox(clsGraf* owner);
    clsBox(const clsBox&) = delete;
    clsBox& operator=(const clsBox&) = delete;
    virtual ~clsBox();

    // A key of the text form the common reader does not know; true when taken. `position` is the key's line and
    // moves past any lines the kind reads behind it; `end` is one past the box's block.
    virtual bool ReadKey(const clsTextForm& lines, int& position, int end, std::string_view key,
                         std::string_view value);
    virtual bool Evaluate(clsBox* caller, bool upstream);
    virtual void Reset();
    // The boxes before (upstream) or after it compute first; the first failure stops the list and fails this box
    // unevaluated. A box reached again while computing (a cycle) answers true and is not entered again. The boxes
    // reached are evaluated and reset through their own Evaluate and Reset.
    virtual bool Compute(clsBox* caller, bool upstream, bool reset);
    virtual void Paint(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName);
    virtual bool HitTest(int x, int y) const;
    // The box's block of the text form, braces included.
    virtual void Write(vornbase::clsConfig& lines) const;
    // Reads the lines [begin, end) of its block.
    virtual void Read(const clsTextForm& lines, int begin, int end);
    virtual std::string TypeName() const = 0;

    void SetFont(vcl::TCanvas* canvas) const;
    // Width or height 0 keeps the size, negative keeps the right or bottom edge, positive sets it from left or top.
    void SetFrame(int left, int top, int width, int height);
    // Links this box to the target and the target back, each only when that name is not yet in the list.
    void AddLink(clsBox* target);
    void RemoveLinksTo(const clsBox* box);
    // Links the boxes named by the text form's "Link" lines, each the chart's first box of that name.
    void ResolveLinks(const clsGraf& chart);
    void DrawLinks(vcl::TCanvas* canvas, const clsGraf& chart) const;
    // The green flag of a success or the red flag of a failure.
    void DrawState(vcl::TCanvas* canvas) const;
    // The name and the text as the box shows them: the name above the text when both are shown.
    std::string ShownText(bool showText, bool showName) const;

    // Outgoing and incoming links, keyed by the name of the box at the other end.
    const std::vector<std::pair<std::string, clsBox*>>& Links() const { return outgoing_; }
    const std::vector<std::pair<std::string, clsBox*>>& LinkedFrom() const { return incoming_; }
    int ComputeState() const { return state_; }
    clsGraf* OwnerChart() const { return owner_; }

    bool Locked = false;
    int LinkSize = 3;
    vcl::TColor LinkLineColor = 0xFF0000;
    vcl::TColor LinkSrcColor = 0x0000FF;
    vcl::TColor LinkEndColor = 0xFF0000;
    int ShadowWidth = 3;
    std::string Name;
    std::string Text;
    std::vector<std::string> Script;
    // Name and value pairs.
    std::vector<std::pair<std::string, std::string>> Variables;
    vcl::TColor FontColor = 0;
    std::string FontName;
    int FontSize = 10;
    vcl::TColor FillColor = 0xFFFF00;
    vcl::TColor ShadowColor = 0x808080;
    vcl::TRect Frame{0, 0, 1, 1};

protected:
    // Paints the framed text of the rectangle kinds.
    void PaintRectangle(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName);
    // The lines of the table, without braces.
    void WriteLines(vornbase::clsConfig& lines) const;

private:
    std::vector<std::pair<std::string, clsBox*>> outgoing_;
    std::vector<std::pair<std::string, clsBox*>> incoming_;
    std::string pendingLinks_;
    int state_ = NotComputed;
    clsGraf* owner_;
};

class clsBoxRectangle : public clsBox {
public:
    using clsBox::clsBox;
    void Paint(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName) override;
    std::string TypeName() const override { return "clsBoxRectangle"; }
};

// A line between the frame's top-left and bottom-right corners.
class clsBoxLine : public clsBox {
public:
    using clsBox::clsBox;
    void Paint(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName) override;
    bool HitTest(int x, int y) const override;
    std::string TypeName() const override { return "clsBoxLine"; }
};

// A rectangle holding a whole chart.
class clsBoxGroup : public clsBoxRectangle {
public:
    explicit clsBoxGroup(clsGraf* owner);
    ~clsBoxGroup() override;
    bool ReadKey(const clsTextForm& lines, int& position, int end, std::string_view key,
                 std::string_view value) override;
    void Write(vornbase::clsConfig& lines) const override;
    std::string TypeName() const override { return "clsBoxGroup"; }
    clsGraf& Chart() { return *chart_; }
    const clsGraf& Chart() const { return *chart_; }

private:
    std::unique_ptr<clsGraf> chart_;
};

// A rectangle with a picture file stretched into it; the file is set by the host.
class clsBoxPicture : public clsBoxRectangle {
public:
    using clsBoxRectangle::clsBoxRectangle;
    void Paint(vcl::TCanvas* canvas, bool selected, bool drawFlags, bool showText, bool showName) override;
    std::string TypeName() const override { return "clsBoxPicture"; }
    std::string PictureFile;
};

// Makes a new box of one kind for the chart; the caller owns it.
using clsBoxFunction = std::unique_ptr<clsBox> (*)(clsGraf* owner);

// Enters the four kinds in the process-wide table, each only when its name is absent.
void RegisterBoxTypes();
// Enters one kind; false (and the first kept) when the name is taken.
bool RegisterBoxType(const std::string& typeName, clsBoxFunction factory);

class clsGraf {
public:
    // Groups nested deeper than this are not read from a text form.
    static constexpr int kMaxDepth = 64;

    explicit clsGraf(clsBox* ownerBox = nullptr);
    clsGraf(const clsGraf&) = delete;
    clsGraf& operator=(const clsGraf&) = delete;
    ~clsGraf();

    void Clear();
    clsBox* AddBox(std::unique_ptr<clsBox> box);
    clsBox* GetBox(int index) const;
    // The first box of that name.
    clsBox* GetBox(const std::string& name) const;
    int GetBoxCount() const { return static_cast<int>(boxes_.size()); }
    // Drops every link to the box of that name, deletes it; the boxes left, 0 when none has the name.
    int RemoveBox(const std::string& name);
    // The same for that very box.
    int RemoveBox(const clsBox* box);
    std::unique_ptr<clsBox> NewBox(const std::string& typeName);
    void SetExtent(int width, int height, int columnsHint, int rowsHint);
    int MaxRight() const;
    int MaxBottom() const;
    int X2Chars(int x) const;
    int Y2Chars(int y) const;
    int Chars2X(int c) const;
    int Chars2Y(int r) const;
    int AlignX(int x) const;
    int AlignY(int y) const;
    // The last box drawn under the point; locked boxes only with UnlockAll.
    clsBox* FindBoxAt(int x, int y) const;
    void Draw(vcl::TCanvas* canvas, bool fill, bool drawFlags, bool showText, bool showName);
    bool Compute(const std::string& name, bool upstream, bool reset);
    // Appends the names of the boxes of that type (any case); the list's count.
    int GetNames(const std::string& typeName, vornbase::clsCStrings& list) const;
    // Adds a copy of the script of every box of that type under the box's name; the collection's count.
    int GetScripts(const std::string& typeName,
                   vornbase::clsCollection<vornbase::clsStrings, vornbase::clsString>& scripts) const;
    void Write(vornbase::clsConfig& lines) const;
    // Replaces the content; links are made once every box exists. Whatever fails stops the reading quietly.
    void Read(const vornbase::clsConfig& lines);
    void Read(const clsTextForm& lines, int begin, int end);

    clsBox* OwnerBox() const { return ownerBox_; }
    // How many group boxes hold this chart.
    int Depth() const;
    clsBox* SelectedBox = nullptr;
    vcl::TColor GridColor = 0xC0C0C0;
    bool GridShow = false;
    bool GridAlignTo = true;
    int GridColumns = 97;
    int GridRows = 66;
    int Width = 2100;
    int Height = 2970;
    std::string Name;
    std::string Title;
    bool UnlockAll = false;

private:
    std::vector<std::unique_ptr<clsBox>> boxes_;
    clsBox* ownerBox_;
    // The first box of each name while a reading resolves its links.
    const std::unordered_map<std::string, clsBox*>* nameIndex_ = nullptr;
};

}  // namespace vorngrafica
