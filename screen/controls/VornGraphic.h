#pragma once
// A line chart: named series of points with three values each, the first two scaled into the control between
// the chart's limits, two axes with arrow heads, numbered ticks on the vertical axis; the points of a series are
// joined by lines, or handed one by one to OnDrawPoint.
#include "screen/platform/vcl/CustomControls.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace condavero {

class TVornGraphic;

class TVornGraphicPoint {
public:
    TVornGraphicPoint(double first, double second, double third, QString label)
        : Values{first, second, third}, Label(std::move(label))
    {
    }
    std::array<double, 3> Values;
    QString Label;
};

class TVornGraphicSerie {
public:
    explicit TVornGraphicSerie(TVornGraphic* owner) : owner_(owner) {}

    int Count() const { return static_cast<int>(points_.size()); }
    const TVornGraphicPoint& Point(int index) const { return *points_[static_cast<std::size_t>(index)]; }
    void Add(std::unique_ptr<TVornGraphicPoint> point) { points_.push_back(std::move(point)); }
    // The pixel where the value lies on the axis, between the chart's limits; 0 when they are equal or the axis
    // is not 0, 1 or 2.
    int Position(int axis, double value) const;
    // The data's extremes per axis, worked out by each paint.
    double DataMax(int axis) const { return dataMax_[static_cast<std::size_t>(axis)]; }
    double DataMin(int axis) const { return dataMin_[static_cast<std::size_t>(axis)]; }

private:
    friend class TVornGraphic;
    void Measure();
    void Place(int width, int height);

    TVornGraphic* owner_;
    std::vector<std::unique_ptr<TVornGraphicPoint>> points_;
    std::array<double, 3> dataMax_{};
    std::array<double, 3> dataMin_{};
    std::array<double, 3> pixelStart_{};
    std::array<double, 3> pixelEnd_{};
    std::array<bool, 3> inverted_{};
};

// The positions handed to OnDrawPoint for one point: its own, the preceding point's (its own for the first),
// those of the value 0 and those of the series' data maxima, on the three axes.
struct TVornGraphicPositions {
    int X, Y, Z;
    int OldX, OldY, OldZ;
    int XO, YO, ZO;
    int XE, YE, ZE;
};

using TVornGraphicDrawPointEvent =
    std::function<void(QObject* sender, TVornGraphicSerie* serie, const TVornGraphicPoint* point, int pointIndex,
                       vcl::TCanvas* canvas, const TVornGraphicPositions& positions)>;

class TVornGraphic : public vcl::TGraphicControl {
public:
    explicit TVornGraphic(QWidget* parent);
    ~TVornGraphic() override;

    // Adds and selects a series; its index.
    int AddSerie(const QString& name);
    // Adds a point to the selected series; the series' number of points, 0 without a series.
    int AddValue(double first, double second, double third, const QString& label);
    int AddValue(std::unique_ptr<TVornGraphicPoint> point);
    int GetNumSeries() const { return static_cast<int>(series_.size()); }
    TVornGraphicSerie* Serie(int index) const;
    QString SerieName(int index) const;
    void SetSelectedSerie(int index);
    int GetSelectedSerie() const { return selected_; }

    // Axes 0, 1 and 2; any other raises std::out_of_range with the chart's message.
    void SetLabels(int axis, const QStringList& labels);
    // None for an axis out of range.
    const QStringList* GetLabels(int axis) const;
    void SetMinValue(int axis, double value);
    double GetMinValue(int axis) const;
    void SetMaxValue(int axis, double value);
    double GetMaxValue(int axis) const;

    double Zoom = 1.0;
    bool AutoZoom = true;
    TVornGraphicDrawPointEvent OnDrawPoint;

protected:
    void Paint() override;

private:
    friend class TVornGraphicSerie;
    void PaintSerie(vcl::TCanvas& canvas, TVornGraphicSerie& serie, int labelWidth);

    int selected_ = -1;
    std::array<double, 3> minValue_{};
    std::array<double, 3> maxValue_{};
    std::array<QStringList, 3> labels_;
    std::vector<std::pair<QString, std::unique_ptr<TVornGraphicSerie>>> series_;
};

}  // namespace condavero
