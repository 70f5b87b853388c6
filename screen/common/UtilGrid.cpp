#include "screen/common/UtilGrid.h"

#include "engine/common/QtText.h"

#include "engine/VornBase/clsStrings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTableWidget>
#include <QTreeWidget>

#include <string>

namespace condavero {

using vornbase::clsString;

namespace {

void AppendCell(std::string& out, const QString& cell, char quote)
{
    const std::string text = FromQt(cell);
    if (quote == 0) {
        out += text;
        return;
    }
    out += quote;
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
}

// A cell that begins with the quote loses its enclosing quotes and has its doubled quotes made single.
std::string Unquoted(const std::string& cell, char quote)
{
    if (quote == 0 || cell.empty() || cell.front() != quote)
        return cell;
    std::string inner = cell.substr(1);
    if (!inner.empty() && inner.back() == quote)
        inner.pop_back();
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote)
            ++i;
    }
    return out;
}

// The fields between separators; with a quote, a field that begins with it runs to its closing quote (doubled
// quotes inside), so separators inside the quotes stay in the field.
std::vector<std::string> Split(const std::string& text, char separator, char quote = 0)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t from = start;
        if (quote != 0 && from < text.size() && text[from] == quote) {
            for (++from; from < text.size(); ++from) {
                if (text[from] != quote)
                    continue;
                if (from + 1 < text.size() && text[from + 1] == quote)
                    ++from;
                else
                    break;
            }
        }
        const std::size_t end = separator == 0 ? std::string::npos : text.find(separator, from);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

}  // namespace

clsString GrigliaInTesto(const QTableWidget* grid, int firstRow, int firstCol, char colSep, char rowSep,
                         int lastRow, int lastCol, char quote)
{
    if (grid == nullptr)
        return clsString();
    if (lastRow < 0)
        lastRow = grid->rowCount() - 1;
    if (lastCol < 0)
        lastCol = grid->columnCount() - 1;
    std::string out;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstCol; column <= lastCol; ++column) {
            if (column > firstCol && colSep != 0)
                out += colSep;
            AppendCell(out, CellText(grid, row, column), quote);
        }
        if (rowSep != 0)
            out += rowSep;
    }
    return clsString::FromStdString(out);
}

void TestoInGriglia(QTableWidget* grid, const clsString& text, int startRow, int startCol, char colSep, char rowSep,
                    char quote)
{
    if (grid == nullptr)
        return;
    grid->setUpdatesEnabled(false);
    std::string all = text.ToStdString();
    // A text ending with the row separator has no empty last line.
    if (!all.empty() && rowSep != 0 && all.back() == rowSep)
        all.pop_back();
    const std::vector<std::string> lines = all.empty() ? std::vector<std::string>() : Split(all, rowSep);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (rowSep == '\r' && !line.empty() && line.front() == '\n')
            line.erase(0, 1);
        else if (rowSep == '\n' && !line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> cells = Split(line, colSep, quote);
        const int row = startRow + static_cast<int>(i);
        if (row >= grid->rowCount())
            grid->setRowCount(row + 1);
        for (std::size_t j = 0; j < cells.size(); ++j) {
            const int column = startCol + static_cast<int>(j);
            if (column >= grid->columnCount())
                grid->setColumnCount(column + 1);
            grid->setItem(row, column, new QTableWidgetItem(ToQt(Unquoted(cells[j], quote))));
        }
    }
    grid->setUpdatesEnabled(true);
}

std::vector<int>& LarghezzeColonne(const QTableWidget* grid, std::vector<int>& widths)
{
    widths.clear();
    if (grid != nullptr) {
        for (int column = 0; column < grid->columnCount(); ++column)
            widths.push_back(grid->columnWidth(column));
    }
    return widths;
}

void ImpostaLarghezzeColonne(QTableWidget* grid, const std::vector<int>& widths)
{
    if (grid == nullptr)
        return;
    grid->setUpdatesEnabled(false);
    if (grid->columnCount() < static_cast<int>(widths.size()))
        grid->setColumnCount(static_cast<int>(widths.size()));
    for (std::size_t i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(static_cast<int>(i), widths[i]);
    grid->setUpdatesEnabled(true);
}

void SvuotaGriglia(QTableWidget* grid, bool keepFixed)
{
    if (grid == nullptr)
        return;
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    if (!keepFixed) {
        grid->setHorizontalHeaderLabels(QStringList());
        grid->setVerticalHeaderLabels(QStringList());
    }
    grid->setRowCount(1);
    grid->setColumnCount(1);
    grid->setUpdatesEnabled(true);
}

void TroncaListView(QTreeWidget* list, int fromIndex, bool endUpdate)
{
    if (list == nullptr)
        return;
    list->setUpdatesEnabled(false);
    if (fromIndex >= 0) {
        for (int i = list->topLevelItemCount() - 1; i >= fromIndex; --i)
            delete list->takeTopLevelItem(i);
    }
    if (endUpdate)
        list->setUpdatesEnabled(true);
}

void RiempiListView(QTreeWidget* list, const vornbase::clsStrings& texts, char separator, char quote)
{
    if (list == nullptr)
        return;
    TroncaListView(list, 0, false);
    for (int i = 0; i < texts.Count(); ++i) {
        const std::vector<std::string> fields = Split(texts.GetValueAt(i).ToStdString(), separator, quote);
        auto* item = new QTreeWidgetItem(list);
        if (list->columnCount() < static_cast<int>(fields.size()))
            list->setColumnCount(static_cast<int>(fields.size()));
        for (std::size_t j = 0; j < fields.size(); ++j)
            item->setText(static_cast<int>(j), ToQt(Unquoted(fields[j], quote)));
    }
    list->setUpdatesEnabled(true);
}

clsString ListViewInTesto(const QTreeWidget* list, int firstItem, int firstCol, char colSep, char rowSep,
                          int lastItem, int lastCol, char quote)
{
    if (list == nullptr)
        return clsString();
    if (lastItem < 0)
        lastItem = list->topLevelItemCount() - 1;
    if (lastCol < 0)
        lastCol = list->columnCount() - 1;
    std::string out;
    for (int index = firstItem; index <= lastItem; ++index) {
        const QTreeWidgetItem* item = list->topLevelItem(index);
        if (item == nullptr)
            continue;
        for (int column = firstCol; column <= lastCol; ++column) {
            if (column > firstCol && colSep != 0)
                out += colSep;
            AppendCell(out, item->text(column), quote);
        }
        if (rowSep != 0)
            out += rowSep;
    }
    return clsString::FromStdString(out);
}

bool EreditaDaClasse(const char* className, const QObject* object)
{
    if (object == nullptr || className == nullptr)
        return false;
    for (const QMetaObject* meta = object->metaObject(); meta != nullptr; meta = meta->superClass()) {
        std::string name = meta->className();
        const std::size_t colons = name.rfind("::");
        if (colons != std::string::npos)
            name.erase(0, colons + 2);
        if (name == className)
            return true;
    }
    return false;
}

void AbilitaControlliFigli(QWidget* container, bool enabled)
{
    if (container == nullptr)
        return;
    for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

void AllineaTestoADestra(QWidget* control, int mode)
{
    const Qt::Alignment alignment = (mode == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setAlignment(alignment);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setAlignment(alignment);
}

void PortaInPrimoPiano(QWidget* window)
{
    if (window == nullptr)
        return;
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setGeometry(geometry);
    window->show();
    window->raise();
}

}  // namespace condavero
