/*
 * Turns a data grid into two texts: the field names of its columns, which drive the tab-separated
 * export, and the widths it works out for them. Export and widths both start from the data set
 * behind the grid and end early without one. The export only reads the grid, while the width
 * routine resizes its columns.
 */
#include "screen/common/forms/EsportaGriglia.h"

#include "engine/data/EsportaTesto.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBGrids.h"
#include "screen/platform/vcl/DisegnoSospeso.h"

#include <QFontMetrics>

#include <algorithm>
#include <string>

using vornbase::clsString;

namespace {

// The grid's data set; null without a source or a set.
db::TDataSet* DataSetDellaGriglia(vcl::TDBGrid* griglia)
{
    if (griglia == nullptr || griglia->DataSource() == nullptr)
        return nullptr;
    return griglia->DataSource()->DataSet();
}

// A rough number of characters for the field's kind: text counts its declared size, the other
// kinds a fixed number. The caller brings the result between 3 and 20.
int CaratteriLarghezzaCampo(const db::TField& campo)
{
    switch (campo.DataType()) {
    case db::TFieldType::ftString:
    case db::TFieldType::ftMemo:
        return campo.Size;
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftAutoInc:
    case db::TFieldType::ftLargeint:
        return 5;
    case db::TFieldType::ftBoolean:
        return 3;
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
        return 12;
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTime:
    case db::TFieldType::ftDateTime:
        return 11;
    default:
        return 4;
    }
}

}  // namespace

clsString CampiColonneGriglia(vcl::TDBGrid* griglia, bool soloVisibili)
{
    std::string nomi;
    if (griglia == nullptr)
        return clsString();
    for (int i = 0; i < griglia->ColumnCount(); ++i) {
        const vcl::TColumn& colonna = griglia->Columns(i);
        // Columns without a field are skipped, as an empty name would leave two commas in a row.
        if ((soloVisibili && !colonna.Visible) || colonna.FieldName.isEmpty())
            continue;
        nomi += colonna.FieldName.toStdString() + ",";
    }
    // Takes off the comma after the last name; an empty list has none to remove.
    if (!nomi.empty())
        nomi.pop_back();
    return clsString::FromStdString(nomi);
}

int EsportaGrigliaTesto(vcl::TDBGrid* griglia, const std::string& messaggio, bool bHeader)
{
    db::TDataSet* dataSet = DataSetDellaGriglia(griglia);
    if (dataSet == nullptr)
        return 0;
    return EsportaDataSetTesto(dataSet, CampiColonneGriglia(griglia, true), messaggio, bHeader);
}

clsString LarghezzeAutomaticheGriglia(vcl::TDBGrid* griglia)
{
    db::TDataSet* dataSet = DataSetDellaGriglia(griglia);
    if (dataSet == nullptr)
        return clsString();
    const vcl::TDisegnoSospeso disegno(*griglia);
    std::string larghezze;
    {
        int unita = QFontMetrics(griglia->font()).horizontalAdvance(QLatin1Char('H'));
        // The unit is at least 5 pixels. With an H of 8 pixels a text field of size 50 is cut to
        // 20 characters and gets 160, and a Boolean gets 3 * 8 = 24.
        if (unita <= 5)
            unita = 5;
        for (int i = 0; i < griglia->ColumnCount(); ++i) {
            vcl::TColumn& colonna = griglia->Columns(i);
            const db::TField* campo = dataSet->FieldByName(colonna.FieldName.toStdString());
            const int caratteri = std::clamp(CaratteriLarghezzaCampo(*campo), 3, 20);
            colonna.Width = caratteri * unita;
            // The width is set in both places, the column object and the view's own column.
            griglia->setColumnWidth(i, colonna.Width);
            if (i > 0)
                larghezze += '\t';
            larghezze += std::to_string(colonna.Width);
        }
    }
    return clsString::FromStdString(larghezze);
}
