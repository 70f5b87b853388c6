// The floor of the print benches: plain QPainter calls writing framed cells into an A4 PDF at 600 dpi without
// margins, in DejaVu Sans 10 pt.
#pragma once
#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <QRect>
#include <QString>

namespace bench {

class PdfPiano {
public:
    explicit PdfPiano(const QString& percorso) : writer_(percorso)
    {
        writer_.setResolution(600);
        writer_.setPageSize(QPageSize(QPageSize::A4));
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        painter_.begin(&writer_);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
        painter_.setFont(font);
        ascent_ = painter_.fontMetrics().ascent();
    }
    PdfPiano(const PdfPiano&) = delete;
    PdfPiano& operator=(const PdfPiano&) = delete;

    void NuovaPagina() { writer_.newPage(); }

    // The frame, its text inside at the top left.
    void Cella(const QRect& cornice, const QString& testo)
    {
        painter_.drawRect(cornice);
        painter_.drawText(cornice.adjusted(24, 24, -24, -24), Qt::AlignLeft | Qt::AlignTop, testo);
    }

    // The lean way for a text of one line that fits: the frame, and the text drawn at its baseline with no layout.
    void CellaRiga(const QRect& cornice, const QString& testo)
    {
        painter_.drawRect(cornice);
        painter_.drawText(QPoint(cornice.left() + 24, cornice.top() + 24 + ascent_), testo);
    }

private:
    QPdfWriter writer_;
    QPainter painter_;
    int ascent_ = 0;
};

}  // namespace bench
