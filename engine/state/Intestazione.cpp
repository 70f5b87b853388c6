/*
 * Builds the text at the top of the reports and answers a few queries that depend on the current
 * context. DatiIntestazioneStampa first works out the date text and the account text, then strips
 * the template if asked, and last replaces the placeholders with a copy of app.TabellaMacro
 * completed by the values of this call. The table in app must therefore have been filled
 * beforehand, while app itself is only read here. The other functions are independent lookups that
 * paste the ids of app, or lists given by the caller, into SQL and return sums or a path.
 */
#include "engine/state/Intestazione.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"

#include <memory>

using vornbase::clsString;

namespace {

// The date text of the header: " - " date " " when the defaults ask for it, the chosen printing date before today.
clsString TestoDataStampa()
{
    // The defaults already loaded in the data module are preferred; the database is queried only
    // when that table is absent or closed. `letti` owns the queried rows and must live as long as
    // `defaults` points to them.
    db::TDataSet* defaults = damCondavero != nullptr ? damCondavero->tblDefaults : nullptr;
    std::unique_ptr<db::TDataSet> letti;
    if ((defaults == nullptr || !defaults->Active()) && sqlEngine != nullptr) {
        letti.reset(DbQuery("select StampaData,UsaDataStampa from Defaults", false));
        defaults = letti.get();
    }
    if (defaults == nullptr || !defaults->Active() || defaults->IsEmpty())
        return clsString();
    // A missing column or a null flag counts as a date not wanted, so the header then has no date
    // at all.
    const db::TField* stampa = defaults->FindField("StampaData");
    if (stampa == nullptr || stampa->IsNull() || !stampa->AsBoolean())
        return clsString();
    const db::TField* usa = defaults->FindField("UsaDataStampa");
    db::TDateTime data = usa != nullptr && !usa->IsNull() ? usa->AsDateTime() : condavero::Oggi();
    // Cuts the fraction of the day, which is the time: 45000.75 becomes 45000.
    data.Val = static_cast<double>(static_cast<long long>(data.Val));
    return clsString(" - ") + clsString(db::FormatItalianDateTime(data, false).c_str()) + clsString(" ");
}

// Starts from the year's description and adds the accounts after it. With no list, or no engine to
// look the names up, the current account's description is used instead. For the ids 3 and 7 the
// query asks for in(3,7) and the result reads "year - first, second", in order of id and not of
// the list.
clsString TestoGestioni(clsGestione& app, bool soloEsercizio, const vornbase::clsCInts& gestioni)
{
    clsString testo = app.DescrizioneEsercizio;
    if (soloEsercizio)
        return testo;
    if (gestioni.Count() == 0 || sqlEngine == nullptr)
        return testo + clsString(" - ") + app.DescrizioneGestione;
    std::string elenco;
    for (int i = 0; i < gestioni.Count(); ++i) {
        if (i > 0)
            elenco += ',';
        elenco += std::to_string(gestioni.GetValue(i));
    }
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select Descrizione,idGestione from Gestioni where idEsercizio=" + std::to_string(app.idEsercizio) +
                    " and idGestione in(" + elenco + ") order by idGestione",
                true));
    bool primo = true;
    // A query that gave no data set leaves just the year's description.
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        testo += clsString(primo ? " - " : ", ") + GetFieldAsString(righe.get(), "Descrizione");
        primo = false;
    }
    return testo;
}

}  // namespace

// Either of the first two switches empties the account text, so soloEsercizio and gestioni count
// only when both are off.
clsString DatiIntestazioneStampa(clsGestione& app, bool senzaCondominio, bool senzaGestione, bool soloEsercizio,
                                 const vornbase::clsCInts& gestioni, const clsString& titolo)
{
    const clsString data = TestoDataStampa();
    const clsString gestione =
        senzaCondominio || senzaGestione ? clsString() : TestoGestioni(app, soloEsercizio, gestioni);
    clsString modello = app.TestoHeader;
    // These pieces are cut from the template itself, before the replacement, so the names and
    // addresses put in the map below find no placeholder to fill. The literal "- CF:" goes too,
    // since that label would otherwise remain with no tax code after it.
    if (senzaCondominio) {
        for (const char* via : {"#condominio_ind#", "#condominio#", "#cond_indirizzo#", "#gestione#", "#cond_cf#",
                                "- CF:"})
            modello.Replace(clsString(via), clsString());
    }
    vornbase::clsStrings macro;
    // The general table is copied first because it holds some of the same keys, such as
    // #condominio# and #cond_cf#; the values of this call are put after it. Working on a copy
    // leaves app.TabellaMacro as it was for the next report.
    macro.AddFrom(app.TabellaMacro, false, false, true);
    macro.Put(clsString("#condominio#"), app.NomeCondominio);
    macro.Put(clsString("#cond_indirizzo#"), app.IndirizzoCondominio);
    macro.Put(clsString("#gestione#"), gestione);
    macro.Put(clsString("#cond_cf#"), app.CFCondominio);
    macro.Put(clsString("#titolostampa#"), titolo);
    macro.Put(clsString("#datastampa#"), data);
    // The page placeholder is mapped to itself, so it is still in the text once the replacement is
    // done.
    macro.Put(clsString("#N#"), clsString("#N#"));
    return modello.ReplaceMap(macro);
}

db::Currency DifferenzaSaldiRiparto(clsGestione& app, int tipo)
{
    const std::string ges = std::to_string(app.idGestione);
    const db::Currency ripartito = SelectCurrency(
        "select sum(importopro+importoaff+importousu) from importi where idGestione=" + ges +
        " and Tipo=" + std::to_string(tipo));
    const db::Currency saldi = SelectCurrency(
        "select sum(SaldiTabelle.saldo) from Tabelle inner join SaldiTabelle on "
        "Tabelle.idTabella=SaldiTabelle.idTabella"
        " where Tabelle.idEsercizio=" + std::to_string(app.idEsercizio) +
        " and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') and SaldiTabelle.idGestione=" + ges +
        " and SaldiTabelle.Tipo=" + std::to_string(tipo));
    // The scaled values are subtracted directly, so the difference needs no conversion to a
    // floating type.
    return db::Currency::FromScaled(saldi.Val - ripartito.Val);
}

// Both lists enter the SQL as they are given, so the caller must pass them joined by commas and
// not empty. sqlEngine must be set before the call.
int SommeMovimentiPersona(const std::string& gestioni, const std::string& tipiCapitolo,
                          vornbase::clsCollection<db::Currency, clsString>& somme)
{
    // Emptied before the query, so sums of an earlier call are not mixed with the new ones and a
    // failed query gives 0.
    somme.Clear(true);
    const std::string vero = sqlEngine->SqlTrue();
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select sum(Importo) as Somma,Movimenti.idPersona,Movimenti.idUnita,Capitoli.Tipo from Movimenti inner join "
        "Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.idGestione in(" + gestioni +
            ") and Movimenti.Tipo=1 and ( Movimenti.bNonRipartire<>" + vero + " and Movimenti.bIgnora<>" + vero +
            ") and Capitoli.Tipo in (" + tipiCapitolo +
            ") group by Movimenti.idPersona,Movimenti.idUnita,Capitoli.Tipo order by Movimenti.idPersona,idUnita,"
            "Capitoli.Tipo",
        true));
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        // Person 12, unit 4 and a type starting with A give the key "12\t4\tA". The tabs keep
        // person 1, unit 24 apart from person 12, unit 4.
        const clsString chiave = clsString(std::to_string(GetFieldAsInt(righe.get(), "idPersona")).c_str()) +
                                 clsString("\t") +
                                 clsString(std::to_string(GetFieldAsInt(righe.get(), "idUnita")).c_str()) +
                                 clsString("\t") + GetFieldAsString(righe.get(), "Tipo").Left(1);
        somme.Add(&chiave, new db::Currency(GetFieldAsCurrency(righe.get(), "Somma")));
    }
    return somme.Count();
}

// idGruppo is selected for the ordering: if several groups qualify, the one with the lowest id
// supplies the path.
clsString PercorsoGruppoPrincipale(clsGestione& app)
{
    return clsString(SelectString("select Path,idGruppo from Gruppi where idBase is null and bPrincipale=" +
                                  sqlEngine->SqlTrue() + " and idCondominio=" + std::to_string(app.idCondominio) +
                                  " order by idGruppo")
                         .c_str());
}
