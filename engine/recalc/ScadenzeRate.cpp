/*
 * Builds the list of instalment due dates with their captions. One SQL condition, chosen from the
 * instalments, the management accounts or the current year, serves twice: first to sum the shares,
 * then to read the rows, so the share shown in a caption always refers to the same set of
 * instalments as the list. Each row's template has its placeholders replaced by that row's data
 * and by labels worked out once before the loop. The entries keep the order of the query, and a
 * later lookup by id scans them in that order.
 */
#include "engine/recalc/ScadenzeRate.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <cmath>

#include <memory>
#include <string>

using vornbase::clsString;
using namespace condavero;

namespace {

// The day number of a date field, time dropped; 0 when null.
double Giorno(db::TDataSet* riga, const char* campo)
{
    // A field that the data set lacks counts like a null one and gives 0. The floor drops the time
    // of day: 45123.75 becomes 45123.
    const db::TField* campoData = riga->FindField(campo);
    return campoData == nullptr || campoData->IsNull() ? 0 : std::floor(campoData->AsDateTime().Val);
}

// Keeps 0 as "no date" instead of turning day 0 into a calendar year.
int Anno(double giorno)
{
    return giorno == 0 ? 0 : AnnoData(db::TDateTime{giorno});
}

}  // namespace

int TestoScadenzeRate(clsGestione& app, ScadenzeRate& scadenze, const vornbase::clsCInts& gestioni,
                      const vornbase::clsCInts* rate)
{
    scadenze.clear();
    std::string condizione;
    // A non-empty instalment list wins over the accounts, which are then not looked at. A null or
    // empty one falls through to the next case.
    if (rate != nullptr && rate->Count() > 0)
        condizione = "idRata in(" + rate->GetText(clsString(",")).ToStdString() + ")";
    else if (gestioni.Count() == 1)
        condizione = "Rate.idGestione=" + std::to_string(gestioni.GetValue(0));
    else if (gestioni.Count() > 1)
        condizione = "Rate.idGestione in(" + gestioni.GetText(clsString(",")).ToStdString() + ")";
    else
        condizione = "Gestioni.idEsercizio=" + std::to_string(app.idEsercizio);
    condizione += " and TipoRata<>3";

    // The join to Gestioni is needed even for a plain sum, because the year condition names a
    // column of that table.
    const db::Currency somma = SelectCurrency(
        "select sum(Valore) from Rate left join Gestioni on Rate.idGestione=Gestioni.idGestione where " + condizione);
    clsString quota("%");
    // Val counts ten-thousandths, so this compares the sum with exactly 100. Shares that add up to
    // 100 read as percentages; with a sum of 1000 a share of 250 is shown as 250 over 1000, joined
    // by a slash.
    if (somma.Val != 100 * 10000) {
        clsString numero;
        numero.AssignDouble(somma.ToDouble(), -1, false, false);
        quota = clsString("/") + numero;
    }
    clsString anno;
    anno.AssignNumber(Anno(app.Inizio));
    // A financial year inside one calendar year gives a single number; one that runs from 2023
    // into 2024 gives 2023/2024.
    if (Anno(app.Fine) != Anno(app.Inizio))
        anno = anno + "/" + clsString().AssignNumber(Anno(app.Fine));

    // Testing Ordine for not null before sorting on it puts the accounts without an order first,
    // whatever the database does with nulls by default.
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select Rate.*,Gestioni.Ordine,Gestioni.idGestione,Gestioni.Descrizione as Gestione,Esercizi.Inizio,"
        "Esercizi.Fine,Esercizi.Descrizione as Esercizio from Rate left join Gestioni on "
        "Rate.idGestione=Gestioni.idGestione left join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio where " +
            condizione + " order by Rate.Data,Rate.idRata,(Gestioni.Ordine is not null),Gestioni.Ordine,Gestioni.idGestione",
        true));
    // A null data set ends the loop at once, leaving the list empty and the result 0.
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        db::TDataSet* r = righe.get();
        const int idRata = GetFieldAsInt(r, "idRata");
        if (idRata == 0)
            continue;
        clsString testo = GetFieldAsString(r, "TestoRata");
        // An instalment without a template of its own falls back to its number and date.
        if (testo.IsEmpty())
            testo = clsString("RATA N.#num#\xA7#data#");
        const double data = Giorno(r, "Data");
        clsString valore;
        valore.AssignDouble(GetFieldAsCurrency(r, "Valore").ToDouble(), -1, true, false);
        // The #anno# labels come from the year held by app, while #inizio# and #fine# come from
        // the year joined to the row.
        const std::pair<const char*, clsString> segnaposti[] = {
            {"#data#", clsString::FromStdString(data == 0 ? std::string() : TestoDataBreve(db::TDateTime{data}))},
            {"#perc#", valore + quota},
            {"#num#", clsString().AssignNumber(GetFieldAsInt(r, "NumeroRata"))},
            {"#anno#", anno},
            {"#anno1#", clsString().AssignNumber(Anno(app.Inizio))},
            {"#anno2#", clsString().AssignNumber(Anno(app.Fine))},
            {"#inizio#", clsString::FromStdString(TestoData(db::TDateTime{Giorno(r, "Inizio")}))},
            {"#fine#", clsString::FromStdString(TestoData(db::TDateTime{Giorno(r, "Fine")}))},
            {"#gestione#", GetFieldAsString(r, "Gestione")},
            {"#esercizio#", GetFieldAsString(r, "Esercizio")},
        };
        // The keys are replaced one after the other in the same text, so the order of the array
        // matters if an inserted value contains a key. The closing # keeps #anno# from matching
        // inside #anno1#.
        for (const auto& [chiave, testoChiave] : segnaposti)
            testo = testo.Replaced(clsString(chiave), testoChiave, false, false);
        clsScadenzaRata s;
        s.NumeroRata = GetFieldAsInt(r, "NumeroRata");
        s.idRata = idRata;
        s.TipoRata = GetFieldAsInt(r, "TipoRata");
        s.Data = data;
        s.QuotaVoce[0] = GetFieldAsCurrency(r, "Valore").ToDouble();
        s.QuotaVoce[1] = GetFieldAsCurrency(r, "ValoreSaldiPositivi").ToDouble();
        s.QuotaVoce[2] = GetFieldAsCurrency(r, "ValoreSaldiNegativi").ToDouble();
        s.QuotaVoce[3] = GetFieldAsCurrency(r, "QuotaAcconti").ToDouble();
        s.QuotaVoce[4] = GetFieldAsCurrency(r, "QuotaAccontiSaldi").ToDouble();
        s.bNonArrotondare = GetFieldAsBool(r, "bNonArrotondare");
        s.TestoRata = testo;
        scadenze.push_back(s);
    }
    return static_cast<int>(scadenze.size());
}

// Wraps the id in a list of one. A non-empty rate list still takes precedence over it.
int TestoScadenzeRateGestione(clsGestione& app, ScadenzeRate& scadenze, int idGestione,
                              const vornbase::clsCInts* rate)
{
    vornbase::clsCInts gestioni;
    gestioni.AddCopies(idGestione, 1);
    return TestoScadenzeRate(app, scadenze, gestioni, rate);
}

// The pointer refers to an element inside the list, so it holds only until the list is changed or
// destroyed.
const clsScadenzaRata* CercaScadenza(const ScadenzeRate& scadenze, int idRata)
{
    for (const clsScadenzaRata& s : scadenze)
        if (s.idRata == idRata)
            return &s;
    return nullptr;
}
