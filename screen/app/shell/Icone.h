#pragma once
// The pictures of the program's buttons, drawn in code: a coloured tile with a white symbol.
#include <QColor>
#include <QIcon>
#include <QString>

QIcon IconaTessera(const QString& simbolo, const QColor& colore, int lato);
// The program's own logo.
QIcon IconaProgramma(int lato);
