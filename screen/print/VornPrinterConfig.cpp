/*
 * Stores a printer's page set-up, styles and variables under a Module node of an XML tree, reads
 * them back, and keeps the background pictures loaded from disk. Export and load mirror each other
 * through the Page, Styles and Parameters children, so a name or unit changed on one side must
 * change on the other. Lengths travel in tenths of a millimetre and zooms as percentages. Loading
 * first empties the styles and variables, then rebuilds them through CreateStyle and SetVarStr.
 * Background pictures are owned by a map keyed by file name, with a second list of plain pointers
 * for access by number.
 */
#include "screen/print/VornPrinter.h"

#include "screen/print/PrintText.h"
#include "screen/print/VornStyle.h"

#include "screen/controls/Pictures.h"
#include "engine/VornBase/clsXML.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace condavero {

using vornbase::clsString;
using vornbase::clsXML;

namespace {

// The factor 1.25 is stored as 125; ReadZoom divides by 100 again, so the two must keep the same
// unit.
clsString ZoomText(double zoom)
{
    clsString text;
    text.AssignDouble(zoom * 100.0, -1, false, false);
    return text;
}

// The default stands in only for an empty text; a stored 0 is a real value and is kept.
int ReadInt(clsXML* page, const char* name, int defaultValue)
{
    const clsString text = page->GetPathValue(name);
    return text.IsEmpty() ? defaultValue : ReadDecimal(text);
}

// Lengths of the page set-up, in tenths of a millimetre: a page up to 10 m a side and margins up to 1 m either way
// (beyond any sheet), so that their pixels at any resolution and zoom stay well within an int.
constexpr int kMaxPageDmm = 100000;
constexpr int kMaxMarginDmm = 10000;

// Out-of-range values are pulled to the nearest limit rather than replaced by the default: a width
// of 250000 becomes 100000, which is about 236220 pixels at 600 dpi.
int ReadLength(clsXML* page, const char* name, int defaultValue, int low, int high)
{
    return std::clamp(ReadInt(page, name, defaultValue), low, high);
}

// A zoom is read between 1 % (the automatic zoom's floor) and 200 %; any other value, or a text that is not a number,
// gives 100 %.
double ReadZoom(clsXML* page, const char* name)
{
    const clsString text = page->GetPathValue(name);
    const double zoom = (text.IsEmpty() ? 100.0 : clsString::ParseDouble(text.Text())) / 100.0;
    // Out-of-range zooms are not clamped: 250 gives 2.5 and so falls back to 1.0, not to 2.0. A
    // NaN fails both comparisons and takes the same way.
    return zoom >= 0.01 && zoom <= 2.0 ? zoom : 1.0;
}

// Only the first character counts, and an empty text means no. Both words written by
// ExportConfiguration fit this: S reads as true, N as false.
bool ReadFlag(const clsString& text)
{
    const char first = text.Text()[0];
    return !(first == 0 || first == ' ' || first == '0' || first == 'F' || first == 'N' || first == 'f' ||
             first == 'n');
}

} // namespace

// Returns false on a null node, a null Module or any exception. Nothing is rolled back, so after a
// failure the node may hold part of the configuration.
bool TVornPrinter::ExportConfiguration(clsXML* node, const clsString& moduleName)
{
    if (node == nullptr) {
        return false;
    }
    try {
        clsXML* module = node->FindChild("Module", true);
        if (module == nullptr) {
            return false;
        }
        module->SetAttribute("Name", moduleName);
        clsXML* page = module->FindChild("Page", true);
        page->SetPathValue("Orientation", DecimalText(PageOrientation));
        page->SetPathValue("Width", DecimalText(PageWidthDmm));
        page->SetPathValue("Height", DecimalText(PageHeightDmm));
        page->SetPathValue("LeftMargin", DecimalText(PageLeftMargin));
        page->SetPathValue("RightMargin", DecimalText(PageRightMargin));
        page->SetPathValue("TopMargin", DecimalText(PageTopMargin));
        page->SetPathValue("BottomMargin", DecimalText(PageBottomMargin));
        page->SetPathValue("AutoZoom", autoZoom_ ? "S\xEC" : "No");
        page->SetPathValue("ZoomWidth", ZoomText(zoomWidth_));
        page->SetPathValue("ZoomHeight", ZoomText(zoomHeight_));
        page->SetPathValue("VerticalBands", DecimalText(PageVerticalBands));
        page->SetPathValue("VerticalBandDmm", DecimalText(PageVerticalBandDmm));
        page->SetPathValue("PageFrame", DecimalText(pageFrame_));
        page->SetPathValue("CenterStyle", DecimalText(CenterStyle));
        clsXML* styles = module->FindChild("Styles", true);
        // Styles go out in list order. Since loading creates them in child order, and a style's
        // index is its position, distinct named styles get the same indexes back.
        for (const auto& style : styles_) {
            style->WriteXml(styles);
        }
        clsXML* parameters = module->FindChild("Parameters", true);
        for (const auto& [name, value] : variables_) {
            parameters->SetPathValue(name, value);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Both clears come before the checks, so a false result leaves the printer without styles and
// variables but with its former page set-up.
bool TVornPrinter::LoadConfiguration(clsXML* node, const clsString& moduleName)
{
    ClearParameters();
    ClearStyles();
    if (node == nullptr) {
        return false;
    }
    clsXML* module = node->FindByAttribute("Name", moduleName, "Module", false);
    if (module == nullptr) {
        return false;
    }
    // Without a Page child the current set-up stays. With one, each length that is empty falls
    // back to its default: a 210 x 297 mm sheet with margins of 5 mm.
    if (clsXML* page = module->FindChild("Page"); page != nullptr) {
        PageOrientation = ReadInt(page, "Orientation", 0);
        PageWidthDmm = ReadLength(page, "Width", 2100, 0, kMaxPageDmm);
        PageHeightDmm = ReadLength(page, "Height", 2970, 0, kMaxPageDmm);
        PageLeftMargin = ReadLength(page, "LeftMargin", 50, -kMaxMarginDmm, kMaxMarginDmm);
        PageRightMargin = ReadLength(page, "RightMargin", 50, -kMaxMarginDmm, kMaxMarginDmm);
        PageTopMargin = ReadLength(page, "TopMargin", 50, -kMaxMarginDmm, kMaxMarginDmm);
        PageBottomMargin = ReadLength(page, "BottomMargin", 50, -kMaxMarginDmm, kMaxMarginDmm);
        autoZoom_ = ReadFlag(page->GetPathValue("AutoZoom"));
        zoomWidth_ = ReadZoom(page, "ZoomWidth");
        zoomHeight_ = ReadZoom(page, "ZoomHeight");
        PageVerticalBands = ReadInt(page, "VerticalBands", 0);
        PageVerticalBandDmm = ReadInt(page, "VerticalBandDmm", 0);
        pageFrame_ = ReadInt(page, "PageFrame", 0);
        CenterStyle = ReadInt(page, "CenterStyle", 0);
    }
    if (clsXML* styles = module->FindChild("Styles"); styles != nullptr) {
        for (int i = 0; i < styles->ChildCount(); ++i) {
            // The returned index is ignored: a nameless style is skipped with -1, and a repeated
            // name replaces the earlier style in place.
            CreateStyle(styles->ChildAt(i));
        }
    }
    if (clsXML* parameters = module->FindChild("Parameters"); parameters != nullptr) {
        for (int i = 0; i < parameters->ChildCount(); ++i) {
            clsXML* child = parameters->ChildAt(i);
            SetVarStr(child->GetName(), child->GetValue());
        }
    }
    update();
    return true;
}

// The bitmap stays owned by backgroundIndex_, so callers must not delete it. A missing file or
// another suffix gives null, and that is not remembered: a later call looks at the disk again. An
// accepted jpg, jpeg or bmp that cannot be read throws instead.
vcl::TBitmap* TVornPrinter::GetBackground(const clsString& fileName)
{
    const std::string key = fileName.ToStdString();
    if (auto found = backgroundIndex_.find(key); found != backgroundIndex_.end()) {
        return found->second.get();
    }
    const QString name = ToQString(fileName);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (name.isEmpty() || !QFileInfo::exists(name) ||
        (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") && suffix != QLatin1String("bmp") &&
         suffix != QLatin1String("emf"))) {
        return nullptr;
    }
    auto bitmap = std::make_unique<vcl::TBitmap>();
    if (suffix == QLatin1String("emf")) {
        LoadMetaFile(fileName, *bitmap);
    } else if (!bitmap->LoadFromFile(name)) {
        throw std::runtime_error("Immagine non leggibile: " + key);
    }
    // Taken before the move, which leaves the unique_ptr empty.
    vcl::TBitmap* result = bitmap.get();
    backgroundIndex_[key] = std::move(bitmap);
    backgrounds_.push_back(result);
    return result;
}

// Numbers follow the order of first loading; an index outside the list gives null.
vcl::TBitmap* TVornPrinter::GetBackground(int index)
{
    return index >= 0 && index < GetBackgroundCount() ? backgrounds_[static_cast<std::size_t>(index)] : nullptr;
}

// Only the pointer is compared, so changing the picture behind the same pointer and setting it
// again draws nothing new.
void TVornPrinter::SetBackImage(vcl::TPicture* image)
{
    if (backImage_ != image) {
        backImage_ = image;
        DrawOwnPage();
    }
}

void TVornPrinter::SetBackImageShow(bool value)
{
    if (backImageShow_ != value) {
        backImageShow_ = value;
        DrawOwnPage();
    }
}

void TVornPrinter::SetBackImageOnly(bool value)
{
    if (backImageOnly_ != value) {
        backImageOnly_ = value;
        DrawOwnPage();
    }
}

} // namespace condavero
