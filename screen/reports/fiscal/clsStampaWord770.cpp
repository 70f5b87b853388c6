/*
 * Fills the 770 form by turning each record into a set of placeholders and adding the form's pages
 * for it. The constructor settles the administrator and creates the clsCU that later supplies both
 * queries: the records, and the payments of each record. ApriRecord gives that object the flow's
 * period and condominium and opens the records; ProssimoRecord then moves through them one at a
 * time, refilling Variabili before it adds pages. DataStampa and Firma have to be set before the
 * first record, since every return prints them.
 */
#include "screen/reports/fiscal/clsStampaWord770.h"

#include "engine/state/ScelteRegistro.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/fiscal/CampiFiscali.h"
#include "engine/data/Edizione.h"
#include "engine/fiscal/clsCU.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/reports/fiscal/StampeFiscali.h"
#include "screen/reports/fiscal/clsStampaWordCertificazioneRitenute.h"

#include <string>

using vornbase::clsString;
using namespace fiscali;

namespace fiscali {

void SegnapostiST(vornbase::clsStrings& segnaposti, int riga, int mese, int anno, double versato,
                  const clsString& codice, double data)
{
    // Row 2, field 11 becomes "#ST002011#".
    const auto chiave = [riga](int campo) {
        return clsString("#ST") + Cifre(riga, 3) + Cifre(campo, 3) + clsString("#");
    };
    // Month and year share one six-digit field: March 2024 is 3 × 10000 + 2024 = 32024, written as
    // 032024.
    segnaposti.Put(chiave(1), Cifre(static_cast<long long>(mese) * 10000 + anno, 6));
    segnaposti.Put(chiave(2), ImportoModulo(versato));
    segnaposti.Put(chiave(7), ImportoModulo(versato));
    // Trimmed on a copy, because the caller's code is passed by const reference.
    clsString tributo = codice;
    tributo.Trim();
    segnaposti.Put(chiave(11), tributo);
    // A date of 0 stands for no date and leaves the field blank.
    segnaposti.Put(chiave(14), clsString::FromStdString(data == 0 ? std::string()
                                                                  : condavero::TestoDataDdmmyy(db::TDateTime{data})));
}

}  // namespace fiscali

// The clsCU is created even when the choice fails with a negative number; ApriRecord checks
// SceltaFallita before it uses the object.
clsStampaWord770::clsStampaWord770(TfrmAnteprima* anteprima, int idFlusso)
    : clsStampaBaseCondavero(anteprima, kDocumento, idFlusso), idFlusso(idFlusso)
{
    const int amministratore = ScegliAmministratori(nullptr, nullptr, clsString("idFornitore"));
    SceltaFallita = amministratore < 0;
    CU = std::make_unique<clsCU>(amministratore, fiscale::CFProduttoreImpostato());
}

// Defined here because the header only forward-declares clsCU, and unique_ptr needs the complete
// type to delete it.
clsStampaWord770::~clsStampaWord770() = default;

clsString clsStampaWord770::NomeModulo()
{
    return clsString(fiscale::kModulo770);
}

void clsStampaWord770::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    const std::string oggi = condavero::TestoData(fiscali::Oggi());
    // "Pagine" belongs to the module: the shipped one prints the front page and section ST.
    DichiaraVariabili(*this, {{"data", oggi.c_str()}, {"key", "idCondominio"}, {"Pagine", "2"}});
}

void clsStampaWord770::CreaRighe()
{
    // The date is asked before the pages are created, as the placeholders of each record include
    // it.
    DataStampa = ChiediDataStampa(*this, "Stampa Modello 770");
    AssicuraModuloFiscale(NomeModulo());
    CreaPagineModulo(NomeModulo());
}

bool clsStampaWord770::ApriRecord()
{
    CaricaSfondiModulo(NomeModulo(), 2, clsString(".jpg"), 0, 0, 0, 0, false);
    // A rebuild starts from scratch: the previous data set is released first, so an early return
    // below cannot leave old records to be printed.
    ChiudiRecord();
    TestiRecord.clear();
    IndiceRecord = -1;
    idRecord = -1;
    if (idFlusso == 0 || SceltaFallita)
        return false;
    // One return per condominium and tax code of the flow's period, as the 770 file writes them.
    std::unique_ptr<db::TDataSet> flusso(
        DbQuery("select * from Flussi where idFlusso=" + std::to_string(idFlusso), true));
    if (flusso == nullptr || flusso->Eof())
        return false;
    // Period and condominium must be on CU before ApriCompensiPercipienti is called below. CU is a
    // member because ProssimoRecord asks it for the payments later.
    CU->Dal = GiornoCampo(flusso.get(), "Dal");
    CU->Al = GiornoCampo(flusso.get(), "Al");
    CU->idCondominio = GetFieldAsInt(flusso.get(), "idCondominio");
    Firma = GetFieldAsString(flusso.get(), "Firma");
    flusso.reset();
    // An empty query text leaves DatiRecord null, and the method then reports that there is
    // nothing to print.
    const clsString sql = CU->ApriCompensiPercipienti(true);
    if (!sql.IsEmpty())
        DatiRecord = ApriRighe(sql.ToStdString());
    return DatiRecord != nullptr;
}

bool clsStampaWord770::ProssimoRecord()
{
    if (DatiRecord == nullptr)
        return false;
    condavero::AvanzaProgresso();
    // The data set opens on its first row, so the first call must not advance or that return would
    // be lost.
    if (!PrimoRecord)
        DatiRecord->Next();
    PrimoRecord = false;
    FineRecord = DatiRecord->Eof();
    if (FineRecord)
        return false;
    const clsString codice = CampoMaiuscolo(DatiRecord.get(), "CU00");
    idRecord = GetFieldAsInt(DatiRecord.get(), "idCondominio");
    // Emptied for each return, because payment rows vary in number: after a return with five
    // payments (rows 2 to 6), one with two fills only rows 2 and 3 and would otherwise show the
    // old rows 4 to 6.
    Variabili.Clear(true);
    SegnapostiCertificazione(Variabili, DatiRecord.get(), Firma, DataStampa);
    // Without a tax code no payments are looked up, but the pages of the return are still added.
    if (!codice.IsEmpty()) {
        // The payments the 770 file puts in section ST: above zero and of a period the return can carry.
        std::unique_ptr<db::TDataSet> versamenti(DbQuery(CU->ApriVersamentiTributo(idRecord, codice).ToStdString(), true));
        int riga = 1;
        for (; versamenti != nullptr && !versamenti->Eof(); versamenti->Next()) {
            const double versato = ImportoCampo(versamenti.get(), "Versato");
            const int anno = GetFieldAsInt(versamenti.get(), "AnnoF24");
            const int mese = GetFieldAsInt(versamenti.get(), "MeseF24");
            if (versato <= 0 || !fiscale::PeriodoF24Valido(anno, mese))
                continue;
            // The counter grows only for payments that pass the test, so skipped ones leave no
            // gap; the first one printed takes row 2.
            SegnapostiST(Variabili, ++riga, mese, anno, versato, codice, GiornoCampo(versamenti.get(), "Data"));
        }
    }
    AggiungiPagineModulo(idRecord);
    return true;
}

bool clsStampaWord770::ChiudiRecord()
{
    DatiRecord.reset();
    return true;
}
