// Opening a chart as a user waits for it: the text form of 10^4 boxes with two links each read into the flow-chart
// editor and its first paint, against reading the same lines into configuration lines, splitting their keys and
// frames, and painting plain frames and texts at the same places with QPainter. Runs in turns, best of each, and
// the ratio.
#include "screen/controls/VornFlowChart.h"

#include "engine/VornBase/clsConfig.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A cell is 2000 / 100 = 20 pixels wide and 1500 / 100 = 15 high. The offsets in TextForm and
// BoxesFilled assume that size, so a change here must keep a 14 by 9 frame inside a cell.
constexpr int kColumns = 100;
constexpr int kRows = 100;
constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Numbers run along the rows, so each box gets its own name: column 5 of row 2 is B205. The links
// in TextForm refer to boxes by these names.
std::string Name(int column, int row)
{
    return "B" + std::to_string(row * kColumns + column);
}

// Each box links to the next on its row and to the one below it.
std::string TextForm()
{
    std::string text = "{\nclsGraf=\nTitle=\n";
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int left = column * kWidth / kColumns;
            const int top = row * kHeight / kRows;
            // The frame is given as left, top, right and bottom: box 0 gets 2,2,16,11, which is 14
            // by 9 pixels and leaves white between neighbours. FillColor must stay the cyan that
            // BoxesFilled looks for and Plain paints.
            text += "clsBox.Type=clsBoxRectangle\n{\nName=" + Name(column, row) + "\nText=" + Name(column, row) +
                    "\nType=clsBoxRectangle\nFrame=" + std::to_string(left + 2) + "," + std::to_string(top + 2) +
                    "," + std::to_string(left + 16) + "," + std::to_string(top + 11) +
                    "\nFontColor=0\nFontName=\nFontSize=6\nLinkSize=1\nLinkLineColor=16711680\nLinkSrcColor=255\n"
                    "FillColor=16776960\nShadowWidth=1\nShadowColor=8421504\nScript=\n";
            // The remainder wraps the edges round: column 99 links back to column 0 and row 99 to
            // row 0. So no box is short of a link, and Chart can expect exactly two.
            text += "Link=" + Name((column + 1) % kColumns, row) + "\n";
            text += "Link=" + Name(column, (row + 1) % kRows) + "\n}\n";
        }
    return text + "}\n";
}

// Returns the seconds from raw text to painted image, or -1 when the boxes or the links of the
// first one don't add up. The check comes after the clock is read, so it costs the chart nothing.
double Chart(const std::string& text, QImage& image)
{
    const auto start = std::chrono::steady_clock::now();
    const vornbase::clsConfig lines = [&] {
        vornbase::clsConfig config;
        // The cast assigns only the list part of the configuration, the lines themselves. Plain
        // fills its lines the same way, so this cost is equal on both sides.
        static_cast<vornbase::clsCStrings&>(config) = vornbase::clsCStrings::InitLines(text.c_str());
        return config;
    }();
    vorngrafica::TVornFlowChart chart(nullptr);
    chart.resize(kWidth, kHeight);
    chart.ShowBoxText = true;
    chart.SetGridAlignTo(false);
    chart.DataFrom(lines);
    QPainter painter(&image);
    chart.PaintTo(painter);
    painter.end();
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (chart.GetBoxCount() != kColumns * kRows || chart.GetBox(0)->Links().size() != 2) {
        std::printf("ERRORE: the chart read %d boxes\n", chart.GetBoxCount());
        return -1;
    }
    return seconds;
}

// Does the least work that gives a comparable picture: it keeps only the frame and text of each
// box and ignores links, colours and the other keys. Returns -1 when the number of boxes is wrong.
double Plain(const std::string& text, QImage& image)
{
    const auto start = std::chrono::steady_clock::now();
    vornbase::clsConfig lines;
    static_cast<vornbase::clsCStrings&>(lines) = vornbase::clsCStrings::InitLines(text.c_str());
    struct Box {
        QRect frame;
        QString text;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.GetItem(i)->ToStdString();
        const std::size_t equals = line.find('=');
        // Braces and other lines without a value carry nothing to paint.
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // This key opens a new box, and the Text and Frame lines that follow belong to the last
        // one opened. TextForm must therefore write it ahead of them.
        if (key == "clsBox.Type") {
            boxes.emplace_back();
        } else if (key == "Text" && !boxes.empty()) {
            boxes.back().text = QString::fromStdString(value);
        } else if (key == "Frame" && !boxes.empty()) {
            int edges[4] = {};
            std::size_t from = 0;
            // atoi stops at the comma, then from moves just past it. For "2,2,16,11" from goes 0,
            // 2, 4, 7 and then to the end. A missing edge reads as 0, since from never passes the
            // end of the value.
            for (int& edge : edges) {
                edge = std::atoi(value.c_str() + from);
                from = std::min(value.size(), value.find(',', from) == std::string::npos ? value.size()
                                                                                         : value.find(',', from) + 1);
            }
            // QRect takes its bottom right point as inside the rectangle, hence the minus 1: edges
            // 2 and 16 cover pixels 2 to 15, 14 in all.
            boxes.back().frame = QRect(QPoint(edges[0], edges[1]), QPoint(edges[2] - 1, edges[3] - 1));
        }
    }
    QPainter painter(&image);
    // The image still holds what Chart painted in this turn. Without this fill, Ink and
    // BoxesFilled would count the chart's pixels as Plain's.
    painter.fillRect(image.rect(), Qt::white);
    QFont font = painter.font();
    font.setPointSize(6);
    painter.setFont(font);
    for (const Box& box : boxes) {
        painter.fillRect(box.frame, QColor(0, 255, 255));
        painter.drawRect(box.frame);
        painter.drawText(box.frame, Qt::AlignCenter, box.text);
    }
    painter.end();
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    return boxes.size() == static_cast<std::size_t>(kColumns * kRows) ? seconds : -1;
}

// The pixels of the image that are not white, one in 7 of each row looked at.
long Ink(const QImage& image)
{
    long ink = 0;
    // The first pixel looked at shifts by one on each row, so a vertical line is neither missed
    // altogether nor counted on every row.
    for (int y = 0; y < image.height(); ++y)
        for (int x = y % 7; x < image.width(); x += 7)
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return ink;
}

// The boxes whose frame shows their fill colour inside, on either side of a text.
int BoxesFilled(const QImage& image)
{
    int filled = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            // The same place as in TextForm, including the 2 pixel margin; the two must change
            // together.
            const int left = column * kWidth / kColumns + 2;
            const int top = row * kHeight / kRows + 2;
            bool cyan = false;
            // Stays one pixel inside the frame so that the outline isn't looked at. One cyan pixel
            // is enough, as the text may cover part of the fill.
            for (int y = top + 1; y < top + 8 && !cyan; ++y)
                for (int x = left + 1; x < left + 13 && !cyan; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    cyan = qRed(pixel) < 64 && qGreen(pixel) > 192 && qBlue(pixel) > 192;
                }
            filled += cyan ? 1 : 0;
        }
    return filled;
}

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already chosen by the caller. It must be set before
    // QApplication is built, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // A missing, zero, negative or non-numeric argument gives one turn.
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const std::string text = TextForm();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    double chart = 1e9;
    double plain = 1e9;
    bool riuscito = true;
    long inkChart = 0;
    long inkPlain = 0;
    int boxesChart = 0;
    int boxesPlain = 0;
    for (int turn = 0; turn < turns; ++turn) {
        const double c = Chart(text, image);
        // Both sides share one image, so the chart's pixels must be counted before Plain paints
        // over them.
        inkChart = Ink(image);
        boxesChart = BoxesFilled(image);
        const double p = Plain(text, image);
        inkPlain = Ink(image);
        boxesPlain = BoxesFilled(image);
        riuscito = c >= 0 && p >= 0 && riuscito;
        chart = std::min(chart, c);
        plain = std::min(plain, p);
    }
    std::printf("boxes: %d\nflow chart: %.3f s\nplain:      %.3f s\nratio:      %.2fx (goal at most 2x)\n",
                kColumns * kRows, chart, plain, chart / plain);
    // Both sides read every box and painted each: about as much of the image is drawn on, every box filled.
    std::printf("pixels drawn (one in 7): chart %ld, plain %ld; boxes painted: chart %d, plain %d\n", inkChart,
                inkPlain, boxesChart, boxesPlain);
    // The two pictures need not match pixel by pixel: the chart must draw at least half as much as
    // the plain side, so against 1000 plain pixels 499 fail and 500 pass. The filled boxes must be
    // exact on both sides.
    if (!riuscito || inkPlain == 0 || inkChart * 2 < inkPlain || boxesChart != kColumns * kRows ||
        boxesPlain != kColumns * kRows) {
        std::printf("ERRORE: a side did not read or paint every box\n");
        return 1;
    }
    return 0;
}
