/*
 * Builds the delivery list of one meeting, a signature sheet with one numbered row per person.
 * ImpostaStili declares the styles and variables that CreaRighe later reads back by the same
 * names. CreaRighe empties the grid, sets columns and headings, then asks in turn for the meeting,
 * the kind of print, the title and the residence filter. A declined choice of meeting, kind or
 * residence ends the run with the grid already empty. The query's order decides both which unit
 * stands beside a person who has several and where the optional page breaks fall.
 */
#include "screen/reports/registry/clsStampaGridConsegnaConvocazioni.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <exception>
#include <set>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace anagrafiche;

void clsStampaGridConsegnaConvocazioni::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // CreaRighe fetches its cell styles through Stile with these same names, so a name changed
    // here must be changed there too.
    ChiediStili(*this, {"titoli", "numeri", "gruppi", "nomi", "firme", "date"});
    // The widths add up to 1900. CreaRighe repeats the same numbers as fallbacks when it reads
    // these variables, so a new default belongs in both places.
    DichiaraVariabili(*this, {{"colonnanumeri", "120"},
                              {"colonnagruppi", "330"},
                              {"colonnanomi", "500"},
                              // The five columns fit the width of an A4 page.
                              {"colonnafirme", "620"},
                              {"colonnadate", "330"},
                              {"SaltoPagina", "No"},
                              {"txtFirma", "\xA7 X_________________________\xA7"},
                              {"txtData", "\xA7  ___/___/_____\xA7"},
                              {"txtTitoli", "Num.|Scala/Interno|Nominativo|Firma|Data consegna"}});
}

void clsStampaGridConsegnaConvocazioni::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    clsString titolo("Distinta consegna");
    // The old rows go before the first question is asked, so giving up at one of the choices below
    // leaves an empty grid, not the previous list.
    Griglia->DestroyRows();
    try {
        // The position in this table is the column number, both for the widths set at the start
        // and for those passed with the cells of each person.
        const std::pair<const char*, int> larghezze[] = {{"colonnanumeri", 120},
                                                         {"colonnagruppi", 330},
                                                         {"colonnanomi", 500},
                                                         {"colonnafirme", 620},
                                                         {"colonnadate", 330}};
        const bool saltoPagina = Griglia->GetVarBool(clsString("SaltoPagina"), false);
        // The headings, stored with "|" between them, come back split by tabs.
        std::vector<clsString> intestazioni;
        const std::string titoli = Griglia->GetVarStr(clsString("txtTitoli")).ToStdString();
        // Cuts the text at the tabs. With "Num." first, the tab is found at 4, substr(0, 4) gives
        // the heading and the next search starts at 5. On the last piece find returns npos, and
        // substr then takes whatever is left. An empty text still yields one empty heading.
        for (std::size_t inizio = 0;;) {
            const std::size_t fine = titoli.find('\t', inizio);
            intestazioni.push_back(clsString::FromStdString(titoli.substr(inizio, fine - inizio)));
            if (fine == std::string::npos)
                break;
            inizio = fine + 1;
        }
        // The heading loop below reads exactly five entries. Fewer texts are filled up with empty
        // ones so that no index runs past the end, and texts beyond the fifth stay in the vector
        // unprinted.
        intestazioni.resize(std::max<std::size_t>(intestazioni.size(), 5));
        const clsString firma = Griglia->GetVarStr(clsString("txtFirma"));
        const clsString data = Griglia->GetVarStr(clsString("txtData"));
        Griglia->SetTitleRows(1);
        for (int i = 0; i < 5; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(larghezze[i].first), larghezze[i].second));
        Griglia->SelectFirstCell();

        vornbase::clsCInts scelta;
        // Zero or a negative number means that no meeting came back, and the preview title is put
        // back before leaving, because it still shows the progress text.
        const int idAssemblea = ScegliAssemblea(nullptr, &scelta);
        if (idAssemblea <= 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        const vornbase::clsStrings tipi = vornbase::clsStrings::InitSplit(
            clsString("Consegna verbale assemblea,Consegna convocazione assemblea"), ',');
        const int tipo = ScegliDaElenco(nullptr, clsString(), tipi, false, clsString("Scegli il tipo di stampa"));
        // A list that failed has been told: the print stops there instead of taking the first kind.
        if (tipo < 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        // Only answer 1 takes the second entry, any other takes the first. The wording is handed
        // on as the proposed title, and the text that comes back replaces the general title in
        // both the page header and the preview.
        const clsString voce = tipi.GetValueAt(tipo == 1 ? 1 : 0);
        titolo = condavero::ChiediTestoMaiuscolo(voce, clsString("Titolo della stampa"), voce);

        // Residents are those of standing 1, non-residents those of standing 0, as the choices say.
        std::string condizione;
        const int residenza =
            ScegliDaElenco(nullptr, clsString(),
                           vornbase::clsStrings::InitSplit(
                               clsString("A tutti,Solo ai Residenti,Solo ai non residenti"), ','),
                           false, clsString("Scegli le Persone in base alla Residenza"));
        if (residenza < 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        // The number is the position in the list just shown, so reordering its entries means
        // reordering these cases. Position 0 leaves the condition empty. A person whose Residente
        // is null matches neither comparison and appears only in the unfiltered list.
        switch (residenza) {
        case 1:
            condizione = " and Persone.Residente=1";
            break;
        case 2:
            condizione = " and Persone.Residente=0";
            break;
        default:
            break;
        }

        StampaTestataGriglia(titolo, false, true, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (std::size_t i = 0; i < 5; ++i)
            Griglia->AddCell(intestazioni[i], Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // The columns sorted on are also selected, as databases commonly demand of a select
        // distinct. Distinct does not reduce a person to one row: someone owning two units yields
        // two different rows, which the set below deals with. Nulls are sorted first explicitly,
        // so the order does not depend on the database's own habit.
        const auto righe = Righe(
            "select distinct Gruppi.Nome as Gruppo,Unita.Interno,Persone.Nominativo,Gruppi.Ordine,Gruppi.idGruppo,"
            "Unita.Ordine," + sqlEngine->SqlBinaryOrder("Gruppi.Path") +
            " as PercorsoOrdine,Persone.idPersona,Assemblee.Data,Assemblee.Data2,Assemblee.Luogo from "
            "Assemblee left join PersoneAssemblea on Assemblee.idAssemblea=PersoneAssemblea.idAssemblea left join "
            "Persone on PersoneAssemblea.idPersona=Persone.idPersona left join Subentri on "
            "Persone.idPersona=Subentri.idProprietario left join Unita on Subentri.idUnita=Unita.idUnita left join "
            "GruppiUnita on Unita.idUnita=GruppiUnita.idUnita left join Gruppi on "
            "GruppiUnita.idGruppo=Gruppi.idGruppo where Assemblee.idAssemblea=" + std::to_string(idAssemblea) +
            condizione + " order by " + sqlEngine->SqlNullsFirst("PercorsoOrdine") + "," +
            sqlEngine->SqlNullsFirst("Unita.Ordine") + "," + sqlEngine->SqlNullsFirst("Unita.Interno") + "," +
            sqlEngine->SqlNullsFirst("Persone.Nominativo") + ",Persone.idPersona");
        // Holds the persons already printed. Its size also serves as the running number in the
        // first column.
        std::set<int> stampate;
        int gruppoPrecedente = 0;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            const int idPersona = GetFieldAsInt(r, "idPersona");
            // A person met again is skipped, so the first row in the sort order decides the group
            // and unit shown. Skipped rows do not touch gruppoPrecedente, which keeps page breaks
            // tied to printed rows.
            if (!stampate.insert(idPersona).second)
                return true;
            const int idGruppo = GetFieldAsInt(r, "idGruppo");
            // The break is set on the selected row before its cells are added, so the first person
            // of the new group opens the page. With groups 4, 4, 7 only the third row gets it.
            // After a row whose group number is 0 no break is made.
            if (saltoPagina && gruppoPrecedente > 0 && idGruppo != gruppoPrecedente)
                Griglia->Row(Griglia->GetSelRowIndex())->PageBreak = true;
            const auto larghezza = [this, &larghezze](int i) {
                return Griglia->GetVarInt(clsString(larghezze[i].first), larghezze[i].second);
            };
            // The person was inserted above, so the size already counts this row: the third
            // distinct person gets 3.
            Griglia->AddCell(clsString::FromStdString(std::to_string(stampate.size())), Stile(*this, "numeri"),
                             larghezza(0));
            Griglia->AddCell(GetFieldAsString(r, "Gruppo") + "/" + GetFieldAsString(r, "Interno"),
                             Stile(*this, "gruppi"), larghezza(1));
            Griglia->AddCell(GetFieldAsString(r, "Nominativo"), Stile(*this, "nomi"), larghezza(2));
            Griglia->AddCell(firma, Stile(*this, "firme"), larghezza(3));
            Griglia->AddCell(data, Stile(*this, "date"), larghezza(4));
            Griglia->SelectNextRow(true, false, 0);
            gruppoPrecedente = idGruppo;
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridConsegnaConvocazioni::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Reached after success as well as after a reported error, so the progress text does not stay
    // in the title. The early returns above do the same for themselves.
    ImpostaTitoloAnteprima(titolo);
}
