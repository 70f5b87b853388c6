#include "screen/app/shell/Icone.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon IconaTessera(const QString& simbolo, const QColor& colore, int lato)
{
    QPixmap pixmap(lato, lato);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF tessera(1, 1, lato - 2, lato - 2);
    QLinearGradient sfumatura(tessera.topLeft(), tessera.bottomLeft());
    sfumatura.setColorAt(0, colore.lighter(135));
    sfumatura.setColorAt(1, colore.darker(115));
    QPainterPath bordo;
    bordo.addRoundedRect(tessera, lato / 6.0, lato / 6.0);
    painter.fillPath(bordo, sfumatura);
    painter.setPen(QPen(colore.darker(140), 1));
    painter.drawPath(bordo);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(lato * 3 / 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tessera, Qt::AlignCenter, simbolo);
    return QIcon(pixmap);
}

QIcon IconaProgramma(int lato)
{
    return IconaTessera(QStringLiteral("C"), QColor(0x1f, 0x5f, 0x9f), lato);
}
