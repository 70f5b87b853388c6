/*
 * Builds a page document from one query that joins groups, their units and the owners of those
 * units. ImpostaStili declares the widths and the indent, and CreaRighe reads them back before it
 * places cells. The rows come one per group and unit, so a change of idGruppo opens a new heading,
 * and variant 1 adds two cells for the unit. Each heading and unit is linked to the last cell
 * laid, kept in precedente, so the order of the query is the order on the page.
 */
#include "screen/reports/registry/clsStampaGridGruppi.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <algorithm>
#include <exception>
#include <string>

using condavero::clsCell;
using vornbase::clsString;
using namespace anagrafiche;

void clsStampaGridGruppi::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "voci", "spazi"});
    // CreaRighe repeats these widths as its fallback values, so a default changed here must be
    // changed there too.
    DichiaraVariabili(*this, {{"DefaultStyles", "0"}, {"ColonneGruppi", "450"}, {"ColonneUnita", "600"},
                              {"Rientro", "80"}});
    Dispositivo->RemoveVar(clsString("IndiceSpaziatura"));
}

void clsStampaGridGruppi::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    const int variante = Variante();
    // A variant other than 0 or 1 leaves the title empty.
    const clsString titolo(variante == 0 ? "Lista Gruppi" : variante == 1 ? "Lista Gruppi Dettagliata" : "");
    const auto cella = [this](const clsString& testo, const char* stile, const vcl::TRect& rettangolo, int opzioni) {
        return Documento->AddCell(testo, Stile(*this, stile), rettangolo, 0, opzioni, 0, clsString(), 1, 0, 0, 0, 0);
    };
    try {
        clsCell* testata = StampaTestataModulo(titolo, false, false, vornbase::EmptyInts());
        clsCell* piede = StampaPiedeModulo();
        // The body is linked to the header and the footer, so both must exist before it.
        clsCell* corpo = cella(clsString(), "spazi", vcl::Rect(0, 0, 0, 0), 0x284);
        corpo->AddLinkCell(testata, 0x8, 0);
        corpo->AddLinkCell(piede, 0x4000, 20);
        const int colonneGruppi = Documento->GetVarInt(clsString("ColonneGruppi"), 450);
        const int colonneUnita = Documento->GetVarInt(clsString("ColonneUnita"), 600);
        const int rientro = Documento->GetVarInt(clsString("Rientro"), 80);
        // The left joins keep a group without units and a unit without an owner. Path is the
        // leading sort key, so the rows of a group are adjacent as long as no two groups share a
        // path; the heading test in the loop relies on that.
        const auto righe = Righe(
            "select idBase,Gruppi.idGruppo,Path,Gruppi.Nome as NomeGruppo,Interno,Sigla,GruppiUnita.idUnita,"
            "Unita.Ordine as OrdineUnita,Piano,Unita.Note,Nominativo,NomePrivacy,Indirizzo,Indirizzo2,Cap,Comune,"
            "Provincia from Gruppi left join GruppiUnita on GruppiUnita.idGruppo=Gruppi.idGruppo left join Unita on "
            "Unita.idUnita=GruppiUnita.idUnita left join Persone on Unita.idProprietarioUni=Persone.idPersona where "
            "Gruppi.idCondominio=" + std::to_string(Gestione.idCondominio) + " order by " +
            sqlEngine->SqlNullsFirst(sqlEngine->SqlBinaryOrder("Path")) + "," +
            sqlEngine->SqlNullsFirst("OrdineUnita") +
            ",NomeGruppo,Gruppi.idGruppo,GruppiUnita.idUnita");
        // An empty anchor cell gives the first heading something to link to, so the loop needs no
        // special case for it.
        clsCell* precedente = cella(clsString(), "spazi", vcl::Rect(0, 0, 10, 10), 0x40);
        precedente->AddLinkCell(corpo, 0x340, 0);
        int gruppo = -1;
        int rientroGruppo = 0;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            const int idGruppo = GetFieldAsInt(r, "idGruppo");
            if (idGruppo != gruppo) {
                const std::string percorso = GetFieldAsString(r, "Path").ToStdString();
                // The depth is the number of dots plus one. With the default indent of 80, the
                // path 1.2.3 has two dots, so its heading starts at 240 and ends at 690.
                rientroGruppo = static_cast<int>(std::count(percorso.begin(), percorso.end(), '.') + 1) * rientro;
                clsCell* nome = cella(GetFieldAsString(r, "NomeGruppo"), "titoli",
                                      vcl::Rect(rientroGruppo, 0, rientroGruppo + colonneGruppi, 10), 0x40);
                nome->AddLinkCell(precedente, 0x8, 20)->AddLinkCell(corpo, 0x80000, 0);
                precedente = nome;
                gruppo = idGruppo;
            }
            // A group without units still comes back as one row from the left join; only a
            // positive idUnita adds cells under the heading.
            if (variante == 1 && GetFieldAsInt(r, "idUnita") > 0) {
                const int sinistra = rientroGruppo + rientro;
                clsCell* sigla = cella(GetFieldAsString(r, "Sigla"), "voci",
                                       vcl::Rect(sinistra, 0, sinistra + colonneUnita, 10), 0x40);
                sigla->AddLinkCell(precedente, 0x8, 0)->AddLinkCell(corpo, 0x80000, 0);
                // The address sits one step further in than the unit. For the path 1.2 the heading
                // starts at 160, the unit at 240 and the address at 320.
                const int destra = rientroGruppo + 2 * rientro;
                clsCell* indirizzo = cella(clsString::FromStdString(IndirizzoRecord(r, true)), "voci",
                                           vcl::Rect(destra, 0, destra + colonneUnita, 10), 0x40);
                indirizzo->AddLinkCell(sigla, 0x400, 0)->AddLinkCell(sigla, 0x2, 0);
                // The address becomes the new end of the chain, so the next unit or heading is
                // linked to it and not to the unit's own cell.
                precedente = indirizzo;
            }
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridGruppi::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // This stands outside the try, so the preview also runs after a failure, with the cells added
    // up to then.
    Documento->Preview();
    ImpostaTitoloAnteprima(titolo);
}
