// A device that paints nothing and keeps each text painted on it with its place.
#pragma once
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QString>
#include <QTransform>
#include <QWidget>

namespace support {

// A device of a widget's size that paints nothing and keeps the texts painted on it.
class TestiDipinti : public QPaintDevice {
public:
    // At the screen's resolution, as the widgets lay their texts out.
    explicit TestiDipinti(QSize size) : forma_(size, QImage::Format_RGB32)
    {
        if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
            forma_.setDotsPerMeterX(qRound(schermo->logicalDotsPerInchX() / 0.0254));
            forma_.setDotsPerMeterY(qRound(schermo->logicalDotsPerInchY() / 0.0254));
        }
    }

    QPaintEngine* paintEngine() const override { return &motore_; }

    // The texts painted on `widget`, each at its baseline's start in the widget, in the order painted.
    std::vector<std::pair<QPointF, QString>> Leggi(QWidget& widget)
    {
        motore_.Testi.clear();
        widget.render(this);
        return std::move(motore_.Testi);
    }

protected:
    int metric(PaintDeviceMetric metrica) const override
    {
        switch (metrica) {
        case PdmWidth: return forma_.width();
        case PdmHeight: return forma_.height();
        case PdmWidthMM: return forma_.widthMM();
        case PdmHeightMM: return forma_.heightMM();
        case PdmNumColors: return forma_.colorCount();
        case PdmDepth: return forma_.depth();
        case PdmDpiX: return forma_.logicalDpiX();
        case PdmDpiY: return forma_.logicalDpiY();
        case PdmPhysicalDpiX: return forma_.physicalDpiX();
        case PdmPhysicalDpiY: return forma_.physicalDpiY();
        case PdmDevicePixelRatio: return static_cast<int>(forma_.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(forma_.devicePixelRatio() * QPaintDevice::devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metrica);
    }

private:
    class Motore : public QPaintEngine {
    public:
        Motore() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override
        {
            trasforma_ = QTransform();
            return true;
        }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& stato) override
        {
            if ((stato.state() & DirtyTransform) != 0)
                trasforma_ = stato.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& dove, const QTextItem& testo) override
        {
            Testi.emplace_back(trasforma_.map(dove), testo.text());
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<std::pair<QPointF, QString>> Testi;

    private:
        QTransform trasforma_;
    };

    QImage forma_;
    mutable Motore motore_;
};

}  // namespace support
