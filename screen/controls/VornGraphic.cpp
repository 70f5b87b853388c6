/*
 * Holds named series of points and draws them when the control paints. Paint walks the series in
 * order; for each one PaintSerie refreshes the data extremes, then the pixel span of the axes, and
 * then turns values into pixels. That conversion reads the limits of the owning chart, so the
 * series share one scale, and the limits come from the caller, not from the data. New points go to
 * the selected series, an index that adding a series and painting both change.
 */
#include "screen/controls/VornGraphic.h"

#include "screen/controls/DrawShapes.h"
#include "screen/controls/TextDraw.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"
#include "screen/platform/vcl/TCanvas.h"

#include <stdexcept>

namespace condavero {

namespace {

// One paint of any chart at a time: a handler that repaints is not re-entered.
bool painting = false;

void CheckAxis(int axis, const char* what)
{
    // Callers run this before they cast the axis to an unsigned type, where -1 would become a huge
    // array index.
    if (axis < 0 || axis > 2)
        throw std::out_of_range(std::string("TVornGraphic: invalid index for ") + what + " array");
}

}  // namespace

int TVornGraphicSerie::Position(int axis, double value) const
{
    if (axis < 0 || axis > 2)
        return 0;
    const auto a = static_cast<std::size_t>(axis);
    const double low = owner_->minValue_[a];
    const double range = owner_->maxValue_[a] - low;
    // Equal limits would divide by zero. Both limits start at 0, so until the caller sets them
    // every value lands on pixel 0.
    if (range == 0)
        return 0;
    const double d = (value - low) * (pixelEnd_[a] - pixelStart_[a]) / range;
    // With a width of 200 axis 0 runs from pixel 5 to 195, so the value 5 between limits 0 and 10
    // gives d = 95 and pixel 100. An inverted axis counts back from its end. Values outside the
    // limits are not clamped and fall outside the span.
    return static_cast<int>(inverted_[a] ? pixelEnd_[a] - d : pixelStart_[a] + d);
}

void TVornGraphicSerie::Measure()
{
    for (std::size_t p = 0; p < points_.size(); ++p)
        for (std::size_t a = 0; a < 3; ++a) {
            const double v = points_[p]->Values[a];
            // The first point sets both extremes, so data that is all negative does not end up
            // with a maximum of 0. An empty series keeps the initial zeros.
            dataMax_[a] = p == 0 ? v : std::max(dataMax_[a], v);
            dataMin_[a] = p == 0 ? v : std::min(dataMin_[a], v);
        }
}

void TVornGraphicSerie::Place(int width, int height)
{
    const double plotWidth = 0.95 * width;
    const double plotHeight = 0.95 * height;
    for (const std::size_t a : {std::size_t{0}, std::size_t{2}}) {
        // Half of the remaining 5 percent goes on each side: a width of 200 gives a plot of 190
        // that starts at 5.
        pixelStart_[a] = (width - plotWidth) / 2;
        pixelEnd_[a] = pixelStart_[a] + plotWidth;
        inverted_[a] = false;
    }
    pixelStart_[1] = (height - plotHeight) / 2;
    pixelEnd_[1] = pixelStart_[1] + plotHeight;
    // Pixel rows grow downwards, so the vertical axis is turned over to put larger values higher
    // up.
    inverted_[1] = true;
}

TVornGraphic::TVornGraphic(QWidget* parent) : vcl::TGraphicControl(parent) {}

TVornGraphic::~TVornGraphic() = default;

int TVornGraphic::AddSerie(const QString& name)
{
    try {
        series_.emplace_back(name, std::make_unique<TVornGraphicSerie>(this));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The new series is the last one, and the AddValue calls that follow fill it.
    selected_ = GetNumSeries() - 1;
    return selected_;
}

int TVornGraphic::AddValue(double first, double second, double third, const QString& label)
{
    return AddValue(std::make_unique<TVornGraphicPoint>(first, second, third, label));
}

int TVornGraphic::AddValue(std::unique_ptr<TVornGraphicPoint> point)
{
    // The selection is -1 before the first series, for which Serie returns null. A point that is
    // refused is destroyed with its unique_ptr.
    TVornGraphicSerie* serie = Serie(selected_);
    if (serie == nullptr || point == nullptr)
        return 0;
    serie->Add(std::move(point));
    return serie->Count();
}

TVornGraphicSerie* TVornGraphic::Serie(int index) const
{
    return index >= 0 && index < GetNumSeries() ? series_[static_cast<std::size_t>(index)].second.get() : nullptr;
}

QString TVornGraphic::SerieName(int index) const
{
    return index >= 0 && index < GetNumSeries() ? series_[static_cast<std::size_t>(index)].first : QString();
}

void TVornGraphic::SetSelectedSerie(int index)
{
    if (index != selected_ && index >= 0 && index < GetNumSeries())
        selected_ = index;
}

void TVornGraphic::SetLabels(int axis, const QStringList& labels)
{
    CheckAxis(axis, "Labels");
    labels_[static_cast<std::size_t>(axis)] = labels;
}

const QStringList* TVornGraphic::GetLabels(int axis) const
{
    // The pointer leads into the chart's own array: it lasts as long as the chart, and a later
    // SetLabels changes what it shows.
    return axis >= 0 && axis <= 2 ? &labels_[static_cast<std::size_t>(axis)] : nullptr;
}

void TVornGraphic::SetMinValue(int axis, double value)
{
    CheckAxis(axis, "MinValue");
    minValue_[static_cast<std::size_t>(axis)] = value;
}

double TVornGraphic::GetMinValue(int axis) const
{
    CheckAxis(axis, "MinValue");
    return minValue_[static_cast<std::size_t>(axis)];
}

void TVornGraphic::SetMaxValue(int axis, double value)
{
    CheckAxis(axis, "MaxValue");
    maxValue_[static_cast<std::size_t>(axis)] = value;
}

double TVornGraphic::GetMaxValue(int axis) const
{
    CheckAxis(axis, "MaxValue");
    return maxValue_[static_cast<std::size_t>(axis)];
}

void TVornGraphic::Paint()
{
    if (painting)
        return;
    painting = true;
    // The flag is shared by all charts, so an exception that skipped the reset below would stop
    // each of them from painting again.
    try {
        // The control's paint has filled the area with the brush.
        vcl::TCanvas& canvas = *Canvas();
        const int labelWidth = canvas.TextWidth(QStringLiteral("999999999999"));
        for (int i = 0; i < GetNumSeries(); ++i) {
            // A draw handler can ask the chart which series is being drawn. After a full paint the
            // last series stays selected.
            selected_ = i;
            PaintSerie(canvas, *Serie(i), labelWidth);
        }
    } catch (const std::exception&) {
        // The chart stays as far as it was drawn.
        vornbase::TracciaEccezione("TVornGraphic::Paint");
    }
    painting = false;
}

void TVornGraphic::PaintSerie(vcl::TCanvas& canvas, TVornGraphicSerie& serie, int labelWidth)
{
    // Measure has to precede DataMax, and Place has to precede Position, which would otherwise
    // work with the pixel span of an earlier size.
    serie.Measure();
    serie.Place(width(), height());
    // The axes cross at the value 0, not at the lower limit. With limits 10 to 20 and a width of
    // 200 the origin lies at 5 - 190 = -185, left of the control.
    const int xo = serie.Position(0, 0);
    const int yo = serie.Position(1, 0);
    const int zo = serie.Position(2, 0);
    const int xe = serie.Position(0, serie.DataMax(0));
    const int ye = serie.Position(1, serie.DataMax(1));
    const int ze = serie.Position(2, serie.DataMax(2));
    vcl::TCanvas* target = &canvas;
    DrawLine(target, xo, yo, xo, ye);
    DrawLine(target, xe, yo, xe - 10, yo - 5);
    DrawLine(target, xe, yo, xe - 10, yo + 5);
    DrawLine(target, xo, yo, xe, yo);
    DrawLine(target, xo, ye, xo - 5, ye + 10);
    DrawLine(target, xo, ye, xo + 5, ye + 10);

    const int ticks = static_cast<int>(labels_[1].size());
    // The number of labels on axis 1 sets the number of intervals; the text drawn is the value
    // itself. Four labels with limits 0 and 100 give five ticks: 0, 25, 50, 75 and 100.
    for (int k = 0; ticks > 0 && k <= ticks; ++k) {
        const double v = GetMinValue(1) + (GetMaxValue(1) - GetMinValue(1)) / ticks * k;
        const int y = serie.Position(1, v);
        vornbase::clsString text;
        text.AssignDouble(v);
        TextDraw(target, text, vcl::Rect(0, y, labelWidth, y + 1), 0x1154, 1, 1, 1, 1, false, 30, 0x808080,
                 vcl::clNone, 0);
        DrawLine(target, xo - 3, y, xo + 3, y);
    }

    canvas.MoveTo(xo, yo);
    if (!OnDrawPoint) {
        // The points joined in order: one polyline draws what a line from each point to the next would.
        std::vector<vcl::TPoint> line;
        line.reserve(static_cast<std::size_t>(serie.Count()));
        for (int j = 0; j < serie.Count(); ++j)
            line.push_back({serie.Position(0, serie.Point(j).Values[0]), serie.Position(1, serie.Point(j).Values[1])});
        if (line.size() > 1)
            canvas.Polyline(line);
        return;
    }
    TVornGraphicPositions at{};
    for (int j = 0; j < serie.Count(); ++j) {
        const TVornGraphicPoint& point = serie.Point(j);
        const int x = serie.Position(0, point.Values[0]);
        const int y = serie.Position(1, point.Values[1]);
        const int z = serie.Position(2, point.Values[2]);
        // The right side is evaluated before the assignment, so at still holds the preceding point
        // here. That is why it is declared outside the loop.
        at = {x, y, z, j == 0 ? x : at.X, j == 0 ? y : at.Y, j == 0 ? z : at.Z, xo, yo, zo, xe, ye, ze};
        OnDrawPoint(this, &serie, &point, j, &canvas, at);
    }
}

}  // namespace condavero
