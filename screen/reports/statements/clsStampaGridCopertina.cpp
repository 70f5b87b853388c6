/*
 * Builds a one-column cover page of linked cells from three sources: the condominium record, the
 * current year with its successor, and the bank account. CreaRighe first makes header, footer and
 * frame, then hangs each text cell from the previous one, so a cell must exist before the next can
 * refer to it. The texts with the #periodo# placeholder come from variables declared in
 * ImpostaStili. A refused query travels as an exception to the end of CreaRighe, where the page is
 * previewed with the cells made so far.
 */
#include "screen/reports/statements/clsStampaGridCopertina.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <exception>
#include <memory>
#include <string>

using condavero::clsCell;
using vornbase::clsString;

namespace {

// A query the database refused, its text already shown.
struct RifiutataCopertina {};

// Turns the null that ApriRighe gives for a refused query into an exception, so CreaRighe can
// leave from the middle of the layout and its readers can use the result without a null check.
std::unique_ptr<db::TDataSet> RighePagina(const std::string& sql)
{
    auto righe = ApriRighe(sql);
    if (righe == nullptr)
        throw RifiutataCopertina{};
    return righe;
}

// Start and end as "dd/mm/yyyy  -  dd/mm/yyyy"; empty without a start.
std::string PeriodoEsercizio(db::TDateTime inizio, db::TDateTime fine)
{
    if (inizio.Val == 0)
        return {};
    return condavero::TestoData(inizio) + "  -  " + condavero::TestoData(fine);
}

}  // namespace

void clsStampaGridCopertina::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "titologrande", "titolomedio", "titoloesercizio"});
    // The two texts keep #periodo# as a literal mark that CreaRighe replaces with the dates; a
    // text without it prints no period. The 500 of Spaziatura is repeated as the fallback in
    // CreaRighe, so change both together.
    DichiaraVariabili(*this, {{"Spaziatura", "500"},
                              {"txtConsuntivo", "CONSUNTIVO dell'Esercizio #periodo#"},
                              {"txtPreventivo", "PREVENTIVO dell'Esercizio #periodo#"}});
}

void clsStampaGridCopertina::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    const int spaziatura = Documento->GetVarInt(clsString("Spaziatura"), 500);
    const std::string consuntivo = Documento->GetVarStr(clsString("txtConsuntivo")).ToStdString();
    const std::string preventivo = Documento->GetVarStr(clsString("txtPreventivo")).ToStdString();
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    // The rectangle is empty because the links added afterwards tie the cell to its neighbours.
    const auto cella = [this](const std::string& testo, const char* stile, int opzioni) {
        return Documento->AddCell(clsString::FromStdString(testo), Stile(*this, stile), vcl::Rect(0, 0, 0, 0), 0,
                                  opzioni, 0, clsString(), 1, 0, 0, 0, 0);
    };
    // RifiutataCopertina does not derive from std::exception, so it needs a handler of its own;
    // that one adds no second message, while the general one shows the error.
    try {
        clsCell* testata = StampaTestataModulo(clsString(), false, false, vornbase::EmptyInts());
        clsCell* piede = StampaPiedeModulo();
        // The frame links to both header and footer, so those two must be created first.
        clsCell* cornice = cella(std::string(), "spazi", 644);
        cornice->AddLinkCell(testata, 0x8, 0)->AddLinkCell(piede, 0x4000, 20);
        // Each cell below the one before it, as wide as the frame.
        const auto sotto = [&](const std::string& testo, const char* stile, clsCell* sopra, int distanza) {
            // The new cell is returned so that the caller can hang the next one from it.
            clsCell* nuova = cella(testo, stile, 64);
            nuova->AddLinkCell(sopra, 0x8, distanza)->AddLinkCell(cornice, 0x300, 0);
            return nuova;
        };
        std::string nome;
        std::string indirizzo;
        {
            // The inner block closes this query as soon as its values are copied into nome and
            // indirizzo, which outlive it.
            const auto condominio =
                RighePagina("select Nome,Indirizzo,Indirizzo2,CAP,Comune,Provincia,CF from Condomini where "
                            "idCondominio=" +
                            std::to_string(Gestione.idCondominio));
            // Without a record both strings stay empty, but their cells are still created below,
            // so the chain of links is not broken.
            if (!condominio->Eof()) {
                const auto campo = [&](const char* nomeCampo) {
                    return GetFieldAsString(condominio.get(), nomeCampo).ToStdString();
                };
                nome = campo("Nome");
                indirizzo = ComponiIndirizzo({campo("Indirizzo"), campo("Indirizzo2"), campo("CAP"), campo("Comune"),
                                              campo("Provincia")},
                                             false) +
                            "\nC.F. " + campo("CF");
            }
        }
        clsCell* cellaNome = sotto(nome, "titologrande", testata, 200);
        clsCell* cellaIndirizzo = sotto(indirizzo, "titolomedio", cellaNome, 50);
        std::string testoConsuntivo;
        std::string testoPreventivo;
        // Tells whether a following year exists, and so whether the budget text gets a cell.
        bool prossimo = false;
        {
            const auto esercizio = RighePagina("select Inizio,Fine,idToEse from Esercizi where idEsercizio=" +
                                               std::to_string(Gestione.idEsercizio));
            if (!esercizio->Eof()) {
                const db::TDateTime inizio = GiornoCampo(esercizio.get(), "Inizio");
                const db::TDateTime fine = GiornoCampo(esercizio.get(), "Fine");
                // With a year from 01/01/2023 to 31/12/2023 the default text becomes "CONSUNTIVO
                // dell'Esercizio 01/01/2023  -  31/12/2023".
                testoConsuntivo = condavero::SostituisciTesto(consuntivo, "#periodo#", PeriodoEsercizio(inizio, fine));
                // idToEse of the current year is the key of the following one; if no record
                // matches it, the budget text is left out.
                const auto successivo = RighePagina("select Inizio,Fine,idToEse from Esercizi where idEsercizio=" +
                                              std::to_string(GetFieldAsInt(esercizio.get(), "idToEse")));
                if (!successivo->Eof()) {
                    prossimo = true;
                    db::TDateTime inizioSuccessivo = GiornoCampo(successivo.get(), "Inizio");
                    db::TDateTime fineSuccessivo = GiornoCampo(successivo.get(), "Fine");
                    // A following year without a start takes both dates from the current one, even
                    // if it has an end: 01/07/2023 - 30/06/2024 gives 01/07/2024 - 30/06/2025.
                    if (inizioSuccessivo.Val == 0) {
                        inizioSuccessivo = condavero::AggiungiUnAnno(inizio);
                        fineSuccessivo = condavero::AggiungiUnAnno(fine);
                    }
                    testoPreventivo = condavero::SostituisciTesto(preventivo, "#periodo#",
                                                                  PeriodoEsercizio(inizioSuccessivo, fineSuccessivo));
                }
            }
        }
        // ultima holds the lowest cell so far, so the bank details go below the budget text when
        // there is one and otherwise below this one.
        clsCell* ultima = sotto(testoConsuntivo, "titoloesercizio", cellaIndirizzo, spaziatura);
        if (prossimo)
            ultima = sotto(testoPreventivo, "titoloesercizio", ultima, spaziatura);
        // The left joins keep the condominium's row even when it has no account or the account has
        // no bank.
        const auto banca = RighePagina("select Conti.NumeroConto,Conti.ABI,Conti.CAB,Conti.IBAN,Fornitori.Ditta from "
                                 "Condomini left join Conti on Condomini.idConto=Conti.idConto left join Fornitori on "
                                 "Conti.idBanca=Fornitori.idFornitore where Condomini.idCondominio=" +
                                 std::to_string(Gestione.idCondominio));
        const auto campo = [&](const char* nomeCampo) {
            // With no row each value is empty and the labels are printed alone.
            return banca->Eof() ? std::string() : GetFieldAsString(banca.get(), nomeCampo).ToStdString();
        };
        sotto("Coordinate Bancarie:\nIstituto: " + campo("Ditta") + "\nABI: " + campo("ABI") + " - CAB:" +
                  campo("CAB") + "\nC/C: " + campo("NumeroConto") + "\nIBAN: " + campo("IBAN"),
              "titolomedio", ultima, spaziatura);
    } catch (const RifiutataCopertina&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridCopertina::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Runs after a caught failure too, so the cells added before it are still shown.
    Documento->Preview();
    ImpostaTitoloAnteprima(clsString("Copertina"));
}
