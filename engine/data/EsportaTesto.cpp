/*
 * Turns the records of a data set into lines of text and can put them on the clipboard. Each value
 * is converted from the field's UTF-8 to Windows-1252, framed by Incornicia and joined into a line
 * by TestoRecord. RigheDataSet collects the lines by moving the data set's own cursor, which is
 * why EsportaDataSetTesto disables the attached controls around it.
 */
#include "engine/data/EsportaTesto.h"

#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include "engine/VornBase/clsCStrings.h"

#include <algorithm>

using vornbase::clsCStrings;
using vornbase::clsString;

namespace {

bool DataSetEsportabile(const db::TDataSet* dataSet)
{
    return dataSet != nullptr && dataSet->Active();
}

// A null or missing field gives an empty text, so its column still appears in the line.
clsString TestoCampoEsportato(const db::TField* campo)
{
    if (campo == nullptr || campo->IsNull())
        return clsString();
    const std::string utf8 = campo->AsString();
    clsString testo;
    testo.AssignBytes(utf8.data(), static_cast<int>(utf8.size()));
    return testo.FromUtf8();
}

// Quote first (inner quotes doubled), then the apostrophe inside the quotes or at the start.
clsString Incornicia(const clsString& valore, char quote, bool apostrofo)
{
    // With the double quote and the apostrophe, a"b becomes "'a""b".
    std::string testo;
    if (apostrofo)
        testo += '\'';
    for (int i = 0; i < valore.Length(); ++i) {
        const char c = valore.Buffer()[i];
        if (quote != 0 && c == quote)
            testo += quote;
        testo += c;
    }
    if (quote != 0)
        testo = quote + testo + quote;
    return clsString::FromStdString(testo);
}

}  // namespace

clsString TestoRecord(db::TDataSet* dataSet, char separatore, const clsString& campi, char quote, bool bApostrophe)
{
    if (!DataSetEsportabile(dataSet))
        return clsString();
    clsCStrings nomi;
    nomi.SetText(campi, ',');
    std::string testo;
    // The separator goes before each value except the first, so empty values keep their column.
    const auto aggiungi = [&](const clsString& valore, bool apostrofo, bool primo) {
        if (!primo && separatore != 0)
            testo += separatore;
        const clsString cornice = Incornicia(valore, quote, apostrofo);
        testo.append(cornice.Buffer(), static_cast<std::size_t>(cornice.Length()));
    };
    // Listed fields are trimmed and take the apostrophe whatever their type. Without a list the
    // values stay untrimmed and numeric fields go without the apostrophe.
    if (nomi.Count() > 0) {
        for (int i = 0; i < nomi.Count(); ++i) {
            clsString nome = nomi.GetValue(i);
            nome.Trim(' ');
            clsString valore;
            // An empty name in the list makes an empty column without a field look-up.
            if (nome.Length() > 0) {
                valore = TestoCampoEsportato(dataSet->FieldByName(nome.Buffer()));
                valore.Trim(' ');
            }
            aggiungi(valore, bApostrophe, i == 0);
        }
    } else {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const db::TField* campo = dataSet->Fields(i);
            aggiungi(TestoCampoEsportato(campo), bApostrophe && !IsNumericField(campo), i == 0);
        }
    }
    return clsString::FromStdString(testo);
}

int CampiDataSet(db::TDataSet* dataSet, clsCStrings& lista, db::TFieldType tipo, db::TFieldKind tipoCampo)
{
    // A null data set adds nothing; entries already in the list stay and are counted in the
    // result.
    if (dataSet != nullptr)
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const db::TField* campo = dataSet->Fields(i);
            if ((tipo == db::TFieldType::ftUnknown || campo->DataType() == tipo) && campo->FieldKind() == tipoCampo)
                lista.Add(new clsString(clsString::FromStdString(campo->FieldName())));
        }
    return lista.Count();
}

int RigheDataSet(db::TDataSet* dataSet, clsCStrings& lista, char separatore, const clsString& campi, char quote,
                 bool bHeader, bool bApostrophe)
{
    if (!DataSetEsportabile(dataSet))
        return lista.Count();
    clsString nomi = campi;
    if (bHeader) {
        // With a header and no list, the data fields are taken, and the same names then choose the
        // columns of the records, so header and lines match. Without a header the empty list goes
        // on to TestoRecord, which takes fields of every kind.
        if (nomi.Length() == 0) {
            clsCStrings dati;
            CampiDataSet(dataSet, dati, db::TFieldType::ftUnknown, db::TFieldKind::fkData);
            nomi = dati.GetText(clsString(","));
        }
        std::string intestazione(nomi.Buffer(), static_cast<std::size_t>(nomi.Length()));
        if (separatore != ',')
            std::replace(intestazione.begin(), intestazione.end(), ',', separatore);
        lista.Add(new clsString(clsString::FromStdString(intestazione)));
    }
    // Reading starts at the first record wherever the cursor was, and that position is not
    // restored.
    dataSet->First();
    while (!dataSet->Eof()) {
        lista.Add(new clsString(TestoRecord(dataSet, separatore, nomi, quote, bApostrophe)));
        dataSet->Next();
    }
    dataSet->First();
    return lista.Count();
}

int EsportaDataSetTesto(db::TDataSet* dataSet, const clsString& campi, const std::string& messaggio, bool bHeader)
{
    if (dataSet == nullptr)
        return 0;
    // True only when the controls were still enabled, so that controls disabled by the caller stay
    // so on return.
    const bool disabilitati = !dataSet->ControlsDisabled();
    if (disabilitati)
        dataSet->DisableControls();
    int righe = 0;
    try {
        clsCStrings lista;
        // The header line is included in the number returned.
        righe = RigheDataSet(dataSet, lista, '\t', campi, 0, bHeader, false);
        condavero::CopiaNegliAppunti(lista.GetText(clsString("\r\n")));
        if (!messaggio.empty())
            condavero::MostraInformazione(messaggio);
    } catch (const std::exception&) {
        // An exception while reading, copying or showing the message ends here.
        righe = 0;
    }
    if (disabilitati)
        dataSet->EnableControls();
    return righe;
}
