/*
 * Builds one letter page for each person involved in the last change of holders of a unit.
 * CreaRighe reads all the holder periods of the unit in order of start, compares the last two and
 * derives a list of recipients without repeats. It then loads their addresses with a second query
 * and places an address cell and a letter cell on each page. Those cells are tied through links to
 * an empty anchor cell, itself linked to the header and footer, so these three have to be created
 * first. UnitaCorrente supplies the unit when none was passed, and RigheUnix evens out the line
 * ends of the letter text.
 */
#include "screen/reports/registry/clsStampaGridSubentri.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <string>
#include <vector>

using condavero::clsCell;
using vornbase::clsString;
using namespace anagrafiche;

namespace {

// Owner, tenant and usufructuary of a period.
using Titolari = std::array<int, 3>;

// The unit of the data module's current row; 0 without one.
int UnitaCorrente()
{
    // The tests run from left to right, so the table is questioned only if the data module and the
    // table exist, and the field is read only from an open table that is not at its end.
    db::TDataSet* unita = damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblUnita") : nullptr;
    return unita != nullptr && unita->Active() && !unita->Eof() ? GetFieldAsInt(unita, "idUnita") : 0;
}

// The text with CR LF and CR turned into LF.
std::string RigheUnix(const std::string& testo)
{
    // "a\r\nb\rc" becomes "a\nb\nc". A line feed on its own is copied as it is, and "\r\r\n"
    // counts as two line ends.
    std::string uscita;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r') {
            uscita += '\n';
            // Skips the line feed of a CR LF pair, which would otherwise give a second line end.
            if (i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
        } else {
            uscita += testo[i];
        }
    }
    return uscita;
}

}  // namespace

void clsStampaGridSubentri::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"default", "testata", "piede", "titoli", "nominativi"});
    DichiaraVariabili(*this, {{"testo", "....Testo Lettera..."}});
}

void clsStampaGridSubentri::CreaRighe()
{
    const clsString titolo("Lettere Subentri");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Documento->DestroyCells();
    // Fixes the arguments that are the same for each cell of this print and looks the style up by
    // name.
    const auto cella = [this](const clsString& testo, const char* stile, const vcl::TRect& rettangolo, int pagina,
                              int opzioni) {
        return Documento->AddCell(testo, Stile(*this, stile), rettangolo, pagina, opzioni, 0, clsString(), 1, 0, 0, 0,
                                  0);
    };
    try {
        clsCell* testata = StampaTestataModulo(titolo, false, false, vornbase::EmptyInts());
        clsCell* piede = StampaPiedeModulo();
        // Empty cell that stands between the header and footer and the body: the address cells
        // link to it instead of to the header or footer directly.
        clsCell* ancora = cella(clsString(), "default", vcl::Rect(0, 0, 0, 0), 0, 0x284);
        ancora->AddLinkCell(testata, 0x8, 20);
        ancora->AddLinkCell(piede, 0x4000, 20);

        // A parameter other than 0 wins over the current row of the data module. If both give 0,
        // the query simply filters on unit 0.
        const int idUnita = Parametro != 0 ? Parametro : UnitaCorrente();
        std::vector<Titolari> periodi;
        // The order matters: the last element is taken as the current period and the one before it
        // as the previous. Null start dates sort first, as the oldest, and the id settles equal
        // dates.
        const auto subentri = Righe("select idProprietario,idAffittuario,idUsufruttuario from Subentri where idUnita=" +
                                    std::to_string(idUnita) + " order by " + sqlEngine->SqlNullsFirst("UniDal") +
                                    ",idSubentro");
        for (; !subentri->Eof(); subentri->Next())
            periodi.push_back({GetFieldAsInt(subentri.get(), "idProprietario"),
                               GetFieldAsInt(subentri.get(), "idAffittuario"),
                               GetFieldAsInt(subentri.get(), "idUsufruttuario")});
        // The new holders, then the previous ones who no longer hold the same title; each person once.
        std::vector<int> destinatari;
        if (!periodi.empty()) {
            const Titolari& nuovi = periodi.back();
            // With a single period it is compared with itself, so no previous holder is added.
            const Titolari& vecchi = periodi.size() > 1 ? periodi[periodi.size() - 2] : periodi.back();
            // With new holders {5, 0, 7} and previous ones {4, 5, 7} the candidates are 5, 0, 7,
            // 4, 5 and the recipients 5, 7, 4. Person 5, who passed from tenant to owner, gets one
            // letter.
            std::vector<int> candidati(nuovi.begin(), nuovi.end());
            for (std::size_t titolo = 0; titolo < 3; ++titolo)
                if (vecchi[titolo] != nuovi[titolo])
                    candidati.push_back(vecchi[titolo]);
            // Ids of 0 or less mark a title that nobody holds. The search in the result keeps the
            // first occurrence, so the new holders stay ahead of the previous ones.
            for (const int id : candidati)
                if (id > 0 && std::find(destinatari.begin(), destinatari.end(), id) == destinatari.end())
                    destinatari.push_back(id);
        }
        // The query below has no order of its own, so the addresses are looked up by person and
        // the pages follow the order of destinatari.
        std::map<int, clsString> indirizzi;
        // An empty list would produce "in()", which is not valid SQL.
        if (!destinatari.empty()) {
            std::string elenco;
            for (const int id : destinatari)
                elenco += (elenco.empty() ? "" : ",") + std::to_string(id);
            const auto persone = Righe("select idPersona,Nominativo,Indirizzo,Indirizzo2,CAP,Comune,Provincia from "
                                       "Persone where idPersona in(" + elenco + ")");
            for (; !persone->Eof(); persone->Next()) {
                db::TDataSet* r = persone.get();
                const auto testo = [r](const char* nome) { return GetFieldAsString(r, nome); };
                clsString blocco = testo("Nominativo") + "\n" + testo("Indirizzo");
                // The second address line is added only if filled, to avoid a blank line in the
                // block. The comma and the brackets of the last line are written even around empty
                // fields.
                if (!testo("Indirizzo2").IsEmpty())
                    blocco += clsString("\n") + testo("Indirizzo2");
                blocco += clsString("\n") + testo("CAP") + ", " + testo("Comune") + " (" + testo("Provincia") + ")";
                indirizzi[GetFieldAsInt(r, "idPersona")] = blocco;
            }
        }
        // Converted once, before the loop, as the same text goes to all recipients.
        const clsString lettera =
            clsString::FromStdString(RigheUnix(Documento->GetVarStr(clsString("testo")).ToStdString()));
        int pagina = 0;
        for (const int id : destinatari) {
            const auto indirizzo = indirizzi.find(id);
            // A recipient with no row in Persone is passed over without using up a page number, so
            // the pages stay consecutive.
            if (indirizzo == indirizzi.end())
                continue;
            clsCell* destinatario = cella(indirizzo->second, "nominativi", vcl::Rect(0, 0, 500, 0), pagina, 0x40);
            destinatario->AddLinkCell(ancora, 0x40, 300);
            destinatario->AddLinkCell(ancora, 0x20, 250);
            // The letter hangs from the address cell of its own page, not from the anchor, so its
            // position follows that address.
            cella(lettera, "default", vcl::Rect(0, 0, 0, 0), pagina, 0x2c0)->AddLinkCell(destinatario, 0x8, 300);
            ++pagina;
        }
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridSubentri::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Runs after a caught error too, with whatever cells were added by then.
    Documento->Preview();
    ImpostaTitoloAnteprima(titolo);
}
