#pragma once
// The builder of the revenue agency's telematic files: the declarant, the records of the file being written, the
// files produced and the errors met, and the withholding-tax data sets the files and reports read.
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsRecordADE.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCInts;
class clsCStrings;
}  // namespace vornbase

// One certification of a file sent before that a flow replaces ("S") or cancels ("A").
class clsSostituzioneADE {
public:
    clsSostituzioneADE() = default;
    clsSostituzioneADE(const clsSostituzioneADE& other) = default;
    clsSostituzioneADE& operator=(const clsSostituzioneADE& other) = default;
    virtual ~clsSostituzioneADE();

    // The withholding agent's code, a TAB and the recipient's code: the key in clsCU::Sostituzioni.
    vornbase::clsString Chiave() const;

    vornbase::clsString Operazione;
    vornbase::clsString CFSostituto;
    vornbase::clsString CFPercipiente;
    std::int64_t Protocollo = 0;
    int ProgressivoCertificazione = 0;
    int idCondominio = 0;
    int idFornitore = 0;
};

class clsCU {
public:
    clsCU(int idAmministratore, const vornbase::clsString& CFProduttore);
    clsCU(const clsCU&) = delete;
    clsCU& operator=(const clsCU&) = delete;
    virtual ~clsCU();

    // False, with the fields left as they were, when the supplier does not exist.
    bool CaricaDichiarante(int idFornitore);
    // "(DataPagamento between <first day> and <last day>)", the last day taken whole.
    vornbase::clsString FiltroPeriodo() const;
    // The 100-character software identification of the header records.
    vornbase::clsString IdentificativoSoftware(int idFlusso) const;
    // A new "D" record of the 770 return, in Records, with its 89-character positional part.
    vornbase::clsRecordADE* ApriRecordD(const vornbase::clsString& CFSostituto, int& progressivo);
    // Pads to column 1889, then 8 blanks and "A". A record whose fields already run past column 1889 is left as
    // it is (false): it can only be reported, never cut.
    bool ChiudiRecord(vornbase::clsRecordADE& record);
    // Copies the records into righe; every record that is not 1898 characters ending in 8 blanks and "A" is
    // named in Errori and makes the result false.
    [[nodiscard]] bool ControllaRecord(vornbase::clsCStrings& righe);
    // Gathers the records into an entry of File under chiave and keeps only the header record. A file holding a
    // wrong record is not stored (nor counted): Errori says so.
    void ChiudiFile(int& contatore, const vornbase::clsString& chiave);

    // The withholdings kept and not yet paid, grouped for the F24 flows; null when the query fails. The caller
    // closes it.
    db::TDataSet* ApriRitenuteDaVersare();
    // The fees to certify (per condominium and supplier), or with soloCondomini the condominium totals per tax
    // code; empty when no supplier is chosen.
    vornbase::clsString ApriCompensiPercipienti(bool soloCondomini);
    vornbase::clsString ApriVersamentiTributo(int idCondominio, const vornbase::clsString& CodiceTributo);
    // Gives the payment registrations without F24 tax code their movement's code, 50 at a time; false when some
    // movement has no code (its list is then shown).
    bool AggiornaCodiciTributoF24(bool soloSenzaCU06);
    // 1 when no movement lacks its tax code, else 0 after writing and opening the list of them.
    int EsportaErroriCodiciTributo();

    // The Certificazione Unica: the files of the flow into File; the number of entries of File.
    int CreaFileCU();
    // The 770 return: the files of the flow into File; the number of entries of File, 0 when the user declines
    // a provisional file.
    int CreaFile770();

    // The F24 payment file of the withholdings in righe (the data set of ApriRitenuteDaVersare), paid on
    // DataPagamento; the ids of the movements written go to idMovimenti. The number of files added to File, 0
    // when the sender is not among the suppliers.
    [[nodiscard]] int ScriviRecordF24(const vornbase::clsDateTime& DataPagamento, db::TDataSet* righe,
                                      vornbase::clsCInts& idMovimenti);
    // Fills a "V" record with empty tax lines up to massimo, then its totals (ten-thousandths of a euro) and date.
    void CompletaRecordV(vornbase::clsRecordADE* record, int& numeroRighe, int massimo, std::int64_t totale,
                         const vornbase::clsDateTime& DataPagamento);
    // The balance of an "M" record, "1.234,56", at the zero-based column.
    void ScriviSaldoF24(vornbase::clsRecordADE* record, int colonna, std::int64_t totale);
    // The count of "M" records into the header at the zero-based column, then the trailer "Z".
    void ScriviCodaF24(vornbase::clsRecordADE& intestazione, int colonna, int numeroM, int numeroV);

    // Rebuilds the Detrazioni rows of the flow from the accounts, in one transaction: false, with the rows as
    // they were and the reason in Errori, when anything fails.
    bool CalcolaDetrazioni();
    // The select of the flow's deductions; campi receives the field list of the mail merge.
    vornbase::clsString SqlDetrazioni(vornbase::clsString& campi) const;
    // The deductions communication: one file per condominium into File; the number of entries of File.
    int CreaFileDetrazioni();

    int idAmministratore = 0;
    vornbase::clsString Cognome;
    vornbase::clsString Nome;
    vornbase::clsString CF;
    vornbase::clsString NascitaComune;
    vornbase::clsString NascitaProvincia;
    vornbase::clsString ProvinciaEstero;
    vornbase::clsString LuogoEstero;
    vornbase::clsString ViaEstero;
    vornbase::clsString Telefono;
    int CodiceCarica = 13;
    vornbase::clsDateTime NascitaData;
    int CodiceStatoEstero = 0;
    vornbase::clsPCollection<vornbase::clsRecordADE> Records{1};
    int idFlusso = 0;
    int idCondominio = 0;
    int Modo = 1;
    int Tipo = 0;
    vornbase::clsString CFInvio;
    vornbase::clsString CFIntermediario;
    vornbase::clsString CFProduttore;
    int idIntermediario = 0;
    double Dal = 0;
    double Al = 0;
    double DataImpegno = 0;
    double DataCarica = 0;
    bool Singolo = false;
    bool Accorpa = false;
    vornbase::clsCollection<clsSostituzioneADE, vornbase::clsString> Sostituzioni;
    vornbase::clsStrings File;
    vornbase::clsStrings Errori;

private:
    // " between " the first day and the end of the last day.
    std::string CondizionePeriodo() const;
    // Adds to Errori, preceded by the "------" line of the condominium whose messages begin.
    void AggiungiErrore(const char* chiave, const vornbase::clsString& messaggio);
    // The "#errori#" entry of File, when Errori holds entries.
    void AggiungiElencoErrori();
    void RimuoviRecordDopoIntestazione();

    vornbase::clsString sezioneErrori_;
    bool sezioneInSospeso_ = false;
};

namespace fiscale {

// The date written as the day the file is built; an empty function restores the system clock.
void ImpostaOrologio(std::function<vornbase::clsDateTime()> oggi);
vornbase::clsDateTime Oggi();
// The program version named in the software identification; empty restores the build's own.
void ImpostaVersioneSoftware(const std::string& versione);
// The installation code: 8 upper-case hexadecimal digits drawn once from a cryptographic source and kept in the
// setting "CodiceInstallazione".
vornbase::clsString CodiceInstallazione();
// The software producer's fiscal code, the setting "CFProduttore".
vornbase::clsString CFProduttoreImpostato();

}  // namespace fiscale
