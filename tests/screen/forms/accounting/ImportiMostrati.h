#pragma once
// What a form shows the user, read back to check how it writes amounts.
#include <QString>

#include <vector>

class QWidget;

namespace ripartizione::test {

// An amount written with one decimal ("95,5"), or with a point before its decimals ("186.88").
bool ImportoMalScritto(const QString& testo);
// Every text the form shows: its grids' cells, its lists' entries, its boxes and labels.
std::vector<QString> TestiMostrati(QWidget* form);

}  // namespace ripartizione::test
