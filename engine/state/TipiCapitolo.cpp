/*
 * Keeps two fixed lists, each split from a literal at first use, and serves them by position, by
 * letter or as rows for z_TipiCapitolo. A chapter type is held as one text and cut into its three
 * fields at each use. Only the restoring of the types touches the database, and it needs sqlEngine
 * to be set.
 */
#include "engine/state/TipiCapitolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"

#include <string>

using vornbase::clsString;

namespace {

const vornbase::clsStrings& StatiGestione()
{
    // The position in the list is the state's number: 4 is "Consuntivo da completare". The comma
    // is the separator, so no name may contain one, and a state put in the middle would shift the
    // numbers after it.
    static const vornbase::clsStrings stati = vornbase::clsStrings::InitSplit(
        clsString("indefinito,Preventivo/Rateazione da completare,Preventivo completato e bloccato,"
                  "Preventivo approvato o non necessario,Consuntivo da completare,Consuntivo completato e bloccato,"
                  "Consuntivo approvato,Gestione chiusa"),
        ',');
    return stati;
}

const vornbase::clsCStrings& TipiCapitolo()
{
    static const vornbase::clsCStrings tipi = [] {
        // Commas part the types and colons their fields, so neither may stand inside a name. The
        // letters must differ, since NomeTipoCapitolo stops at the first match; print titles may
        // repeat, as R, V and P show.
        return vornbase::clsCStrings::InitSplit(clsString("U:Uscita:USCITE,E:Entrata:ENTRATE,R:Versamento Rata:VERSAMENTO RATE,"
                              "V:Versamento Unico Rate:VERSAMENTO RATE,O:Acconto Saldo:ACCONTO SALDO,"
                              "P:Versamento Unico Saldo:VERSAMENTO RATE,A:Acconto Rata:ACCONTI RATE,"
                              "B:Acconto Unico Rate:ACCONTI RATE,I:Interessi di Mora:INTERESSI DI MORA,"
                              "S:Saldo precedente:SALDI ESERCIZIO PRECEDENTE,F:Fondo:FONDI,Z:Utilizzo del Fondo:FONDI,"
                              "D:Diviso tra Capitoli:CAPITOLI DIVISI AUTOMATICAMENTE,"
                              "M:Diviso Manualmente:CAPITOLI DIVISI MANUALMENTE,C:Mastro / Conto:MASTRI/CONTI,"),
                                                ',', false, 0, true);
    }();
    return tipi;
}

// The three fields of a type: code, name, print title.
vornbase::clsCStrings Campi(int posizione)
{
    return vornbase::clsCStrings::InitSplit(TipoCapitolo(posizione), ':');
}

}  // namespace

clsString NomeStatoGestione(int stato)
{
    if (stato < 0 || stato >= StatiGestione().Count())
        return clsString();
    return StatiGestione().GetValueAt(stato);
}

int NumeroTipiCapitolo()
{
    return TipiCapitolo().Count();
}

clsString TipoCapitolo(int posizione)
{
    if (posizione < 0 || posizione >= TipiCapitolo().Count())
        return clsString();
    return TipiCapitolo().GetValue(posizione);
}

clsString NomeTipoCapitolo(char lettera, bool titolo)
{
    for (int i = 0; i < NumeroTipiCapitolo(); ++i) {
        const vornbase::clsCStrings campi = Campi(i);
        // An entry that does not split into exactly three fields is passed over. For 'R' the name
        // is "Versamento Rata" and the title "VERSAMENTO RATE".
        if (campi.Count() == 3 && campi.GetValue(0).Length() > 0 && campi.GetValue(0).Text()[0] == lettera)
            return campi.GetValue(titolo ? 2 : 1);
    }
    return clsString();
}

void RipristinaTipiCapitolo()
{
    int ordine = SelectInt("select max(OrdineTipo) from z_TipiCapitolo");
    for (int i = 0; i < NumeroTipiCapitolo(); ++i) {
        const vornbase::clsCStrings campi = Campi(i);
        if (campi.Count() != 3)
            continue;
        const std::string codice = DbString(campi.GetValue(0));
        // The code alone tells whether a type is present, so a row with another name or title is
        // not added a second time.
        if (SelectInt("select idTipoCapitolo from z_TipiCapitolo where CodiceTipo=" + codice) != 0)
            continue;
        // Raised only for a type about to be added, so the new orders have no gaps: with a highest
        // order of 12, two missing types get 13 and 14.
        ++ordine;
        EsitoObbligato(EseguiSql(
            "insert into z_TipiCapitolo(CodiceTipo,NomeTipo,TitoloStampa,OrdineTipo,bStampaSezioneNeiBilanci) "
            "values(" +
            codice + "," + DbString(campi.GetValue(1)) + "," + DbString(campi.GetValue(2)) + "," +
            std::to_string(ordine) + "," + sqlEngine->SqlTrue() + ")"));
    }
}
