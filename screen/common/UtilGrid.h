#pragma once
// Text of string grids and list views; small helpers on controls and windows. A separator
// or quote character of 0 means none.
#include "engine/VornBase/clsString.h"

#include <vector>

class QObject;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace vornbase {
class clsStrings;
}

namespace condavero {

// The cells from (firstRow, firstCol) to (lastRow, lastCol), -1 meaning the last; rowSep ends every row.
vornbase::clsString GrigliaInTesto(const QTableWidget* grid, int firstRow, int firstCol, char colSep, char rowSep,
                                   int lastRow = -1, int lastCol = -1, char quote = 0);
// Writes the text's cells from (startRow, startCol) on, growing the grid as needed.
void TestoInGriglia(QTableWidget* grid, const vornbase::clsString& text, int startRow, int startCol, char colSep,
                    char rowSep, char quote = 0);
std::vector<int>& LarghezzeColonne(const QTableWidget* grid, std::vector<int>& widths);
void ImpostaLarghezzeColonne(QTableWidget* grid, const std::vector<int>& widths);
// Leaves one empty row and column; the header texts stay with keepFixed.
void SvuotaGriglia(QTableWidget* grid, bool keepFixed);

// Deletes the items from fromIndex to the last (none for -1); the update stays open unless endUpdate.
void TroncaListView(QTreeWidget* list, int fromIndex, bool endUpdate);
// One item per text: the first field the caption, the others its sub-items.
void RiempiListView(QTreeWidget* list, const vornbase::clsStrings& texts, char separator, char quote = 0);
vornbase::clsString ListViewInTesto(const QTreeWidget* list, int firstItem, int firstCol, char colSep, char rowSep,
                                    int lastItem = -1, int lastCol = -1, char quote = 0);

// True when the object's class or an ancestor has exactly that name (without namespace).
bool EreditaDaClasse(const char* className, const QObject* object);
void AbilitaControlliFigli(QWidget* container, bool enabled);
// mode 1 aligns the control's text to the right; any other mode to the left.
void AllineaTestoADestra(QWidget* control, int mode);
// Keeps the window above the others and shows it, without moving or sizing it.
void PortaInPrimoPiano(QWidget* window);

}  // namespace condavero
