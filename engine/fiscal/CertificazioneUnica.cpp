// The telematic file of the Certificazione Unica: a header "A", per condominium a frontispiece "B" and its
// certifications ("D" and its modules "H"), and a trailer "Z".
#include "engine/fiscal/clsCU.h"

#include "engine/fiscal/CampiFiscali.h"
#include "engine/data/Edizione.h"

#include "engine/VornBase/clsRecordADE.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using vornbase::clsDateTime;
using vornbase::clsRecordADE;
using vornbase::clsString;

namespace {

std::int64_t Centesimi(double importo)
{
    // Rounds to the nearest cent instead of truncating: 0.29 * 100.0 is slightly under 29 as a
    // double, and a plain cast would give 28.
    return std::llround(importo * 100.0);
}

double Euro(std::int64_t centesimi)
{
    return static_cast<double>(centesimi) / 100.0;
}

clsString Numero(double valore)
{
    clsString testo;
    testo.AssignDouble(valore);
    return testo;
}

clsDateTime DataDa(double valore)
{
    // Zero stands for "no date" and gives an empty date; any other value keeps its day and loses
    // its time.
    if (valore == 0)
        return {};
    const db::DateParts p = db::DecodeDateTime(db::TDateTime{valore});
    return clsDateTime::InitFromParts(p.Year, p.Month, p.Day);
}

// The rows' columns that the records take, read once per row.
struct DatiRiga {
    void Leggi(clsSmartDataSet& dati)
    {
        idFornitore = dati.GetInt("idFornitore");
        ForCF = dati.GetStringUpper("ForCF");
        Fornitore = dati.GetStringUpper("Fornitore");
        CU06 = dati.GetInt("CU06");
        CU01 = dati.GetStringUpper("CU01");
    }

    int idFornitore = 0;
    clsString ForCF;
    clsString Fornitore;
    int CU06 = 0;
    clsString CU01;
};

// The state of one build while the rows are walked.
class ScrittoreCU {
public:
    using FunzioneErrore = std::function<void(const char*, const clsString&)>;
    // Keeps references to the builder and the data set, so both must outlive it. The data set is
    // read at its current row; moving to the next one is left to the caller.
    ScrittoreCU(clsCU& cu, clsSmartDataSet& dati, FunzioneErrore errore)
        : cu_(cu), dati_(dati), errore_(std::move(errore))
    {
    }

    void ApriCondominio();
    void ChiudiCondominio(bool fine);
    void ScriviRiga();
    bool HaCondominio() const { return haCondominio_; }
    int idCondominio() const { return idCondominio_; }

private:
    clsRecordADE& NuovoRecord();
    void Errore(const char* chiave, const clsString& messaggio) { errore_(chiave, messaggio); }
    // A text column of the row as the file writes it.
    clsString Testo(const char* campo) { return fiscale::TestoADE(dati_.GetString(campo)); }
    void IntestazioneConCondominio();
    void ScriviRecordD(const DatiRiga& riga);
    void ScriviRecordH(const DatiRiga& riga);
    void ChiudiCertificazione();
    void ScriviRecordZ();

    clsCU& cu_;
    clsSmartDataSet& dati_;
    FunzioneErrore errore_;
    // The day the file is built, the same in every certification.
    const clsDateTime oggi_ = fiscale::Oggi();

    bool haCondominio_ = false;
    int idCondominio_ = 0;
    clsString condCF_;
    clsRecordADE* recordB_ = nullptr;
    // Filled once by ApriCondominio and appended to each D record until the next condominium
    // opens.
    vornbase::clsRecord campiCondominio_;
    // The H records of the open condominium alone, while contaH_ counts those of the whole file.
    int hCondominio_ = 0;

    bool haFornitore_ = false;
    int idFornitore_ = 0;
    int cu06_ = 0;
    clsString cu01_;
    // The substitution entry of the current certification; null when no substitutions were given,
    // and the D record then carries zeros and a blank in its place.
    const clsSostituzioneADE* voce_ = nullptr;
    int progressivo_ = 0;
    int modulo_ = 0;
    // Gross amount of the open certification in cents, so that adding up its modules brings in no
    // rounding drift.
    std::int64_t lordo_ = 0;
    // The first H record of the open certification, kept unfinished until the gross total is
    // known; null when there is none to finish.
    clsRecordADE* primoH_ = nullptr;
    int posizioneLordo_ = 0;

    int contaB_ = 0;
    int contaD_ = 0;
    int contaH_ = 0;
    int contatoreFile_ = 0;
};

clsRecordADE& ScrittoreCU::NuovoRecord()
{
    auto* record = new clsRecordADE;
    record->Reserve(fiscale::kLunghezzaRecord + 2, true, false, true);
    // The list holds the pointer, so the reference handed back stays usable while more records are
    // added. ChiudiCondominio and ChiudiCertificazione rely on this when they return to an earlier
    // B or H.
    cu_.Records.Add(record);
    return *record;
}

void ScrittoreCU::IntestazioneConCondominio()
{
    // The header has to be the first record in the list. Offsets count from 0: the header's first
    // four fields take 1 + 14 + 5 + 2 = 22 characters, so its tax code starts at 22.
    if (cu_.CFInvio.IsEmpty())
        cu_.Records.GetItem(0)->PutField(22, 16, condCF_);
}

void ScrittoreCU::ChiudiCondominio(bool fine)
{
    // The last certification must be finished first, because its first module still lacks the
    // gross amount and would otherwise go into the file incomplete.
    ChiudiCertificazione();
    clsString conta;
    conta.AssignNumber(hCondominio_, 10, 8);
    // Overwrites the eight zeros that ApriCondominio put at offset 401 of the B record. The width
    // is the same, so the record, already closed, keeps its length. Adding or resizing a field
    // before them means changing this offset too.
    recordB_->PutField(401, 8, conta);
    hCondominio_ = 0;
    // With Singolo the condominiums share one file, closed at the end of the rows; otherwise each
    // gets its own. Two condominiums with 3 and 2 modules give one Z counting 2 B and 5 H, or two
    // Z records counting 1 B each, with 3 and 2 H.
    if (!cu_.Singolo || fine) {
        ScriviRecordZ();
        cu_.ChiudiFile(contatoreFile_, condCF_);
        contaB_ = contaD_ = contaH_ = 0;
    }
}

void ScrittoreCU::ApriCondominio()
{
    haCondominio_ = true;
    idCondominio_ = dati_.GetInt("idCondominio");
    // Nothing of the previous condominium may carry over: the same supplier can come first here
    // too and must still get a D record of its own, numbered again from 1.
    haFornitore_ = false;
    cu06_ = 0;
    cu01_ = clsString();
    voce_ = nullptr;
    modulo_ = 0;
    lordo_ = 0;
    progressivo_ = 0;

    condCF_ = dati_.GetStringUpper("CondCF");
    const clsString nome = dati_.GetStringUpper("Condominio");
    // An error is reported and the building goes on, so one run gathers the errors of all the rows
    // it reads.
    if (condCF_.IsEmpty() || !condCF_.CheckVatNumber())
        Errore("ERRORE", clsString("Codice fiscale mancante o errato per il condominio: ") + nome);
    IntestazioneConCondominio();

    clsRecordADE& b = NuovoRecord();
    recordB_ = &b;
    ++contaB_;
    b.AddPadded(1, clsString("B"));
    b.AddPadded(16, condCF_);
    b.AddPadded(8, clsString("00000001"));
    b.AddBlanks(34);
    b.AddPadded(14, clsString("C") + idCondominio_);
    b.AddPadded(16, cu_.CFProduttore);
    b.AddBlanks(1);
    b.AddFlag(cu_.Modo == 3);
    b.AddFlag(cu_.Modo == 2);
    b.AddBlanks(44);
    b.AddPadded(60, fiscale::TestoADE(nome));
    b.AddPadded(100, Testo("CondEMail"));
    b.AddPadded(12, fiscale::SoloCifre(dati_.GetString("CondTelefono")));
    b.AddPadded(2, clsString("00"));
    b.AddPadded(16, cu_.CF);
    b.AddNumber(2, cu_.CodiceCarica == 0 ? 13 : cu_.CodiceCarica);
    b.AddPadded(24, cu_.Cognome);
    b.AddPadded(20, cu_.Nome);
    b.AddPadded(11, clsString("00000000000"));
    b.AddBlanks(18);
    // Holds the place of the module count, which ChiudiCondominio writes once the condominium's
    // last row is done.
    b.AddPadded(8, clsString("00000000"));
    b.AddPadded(1, clsString("0"));
    b.AddPadded(1, clsString("1"));
    const bool intermediario = !cu_.CFIntermediario.IsEmpty();
    b.AddPadded(16, intermediario ? cu_.CFIntermediario : clsString());
    b.AddFlag(intermediario);
    if (intermediario && cu_.DataImpegno != 0)
        b.AddDate(DataDa(cu_.DataImpegno));
    else
        b.AddNoDate();
    b.AddFlag(intermediario);
    b.AddBlanks(89);
    b.AddPadded(1, clsString("0"));
    cu_.ChiudiRecord(b);

    // The withholding agent's fields open every certification of the condominium.
    campiCondominio_.Clear();
    // The codes go in ascending order, and ScriviRecordD continues the sequence with the DA002 and
    // DA003 fields.
    campiCondominio_.AddNpString(clsString("DA001001"), condCF_);
    campiCondominio_.AddNpText(clsString("DA001002"), fiscale::TestoADE(nome));
    campiCondominio_.AddNpText(clsString("DA001004"), Testo("CondComune"));
    campiCondominio_.AddNpString(clsString("DA001005"), Testo("CondProvincia"));
    campiCondominio_.AddNpText(clsString("DA001006"), Testo("CondCAP"));
    campiCondominio_.AddNpString(clsString("DA001007"), Testo("CondIndirizzo"));
    campiCondominio_.AddNpString(clsString("DA001008"), fiscale::SoloCifre(dati_.GetString("CondTelefono")));
    campiCondominio_.AddNpText(clsString("DA001009"), Testo("CondEMail"));
    clsString attivita = Testo("CondAttivit");
    attivita.RemoveChars(clsString("."));
    campiCondominio_.AddNpText(clsString("DA001010"), attivita);
    campiCondominio_.AddNpText(clsString("DA001011"), clsString("001"));
}

void ScrittoreCU::ScriviRiga()
{
    DatiRiga riga;
    riga.Leggi(dati_);
    const bool stessoFornitore = haFornitore_ && riga.idFornitore == idFornitore_;
    // A row that repeats supplier, CU06 and CU01 skips the checks and only adds a module to the
    // open certification. This counts on rows that arrive grouped by condominium and supplier: a
    // supplier coming back after another would open a second certification.
    if (!(stessoFornitore && riga.CU06 == cu06_ && riga.CU01 == cu01_)) {
        if (cu_.Sostituzioni.Count() > 0) {
            const clsString chiave = condCF_ + "\t" + riga.ForCF;
            const clsSostituzioneADE* voce = cu_.Sostituzioni.Get(&chiave);
            // Once there are substitutions, only the suppliers listed for this condominium are
            // written. The row is left before any state changes, so the certification in progress
            // is not disturbed.
            if (voce == nullptr)
                return;
            voce_ = voce;
        }
        if (riga.ForCF.IsEmpty() || !riga.ForCF.CheckTaxCode())
            Errore("ERRORE", clsString("Codice fiscale mancante o errato per il fornitore: ") + riga.Fornitore);
        const clsString rappresentante = dati_.GetStringUpper("ForCFRappresentante");
        if (!rappresentante.IsEmpty() && !rappresentante.CheckTaxCode())
            Errore("ERRORE",
                   clsString("Codice fiscale errato per il rappresentante del fornitore: ") + riga.Fornitore);
        IntestazioneConCondominio();
        // A change of CU06 alone, or an empty CU01, stays in the same certification. For one
        // supplier, rows with CU01/CU06 of A/1, A/2 and B/1 give two D records, the first with two
        // modules and the second with one.
        if (!(stessoFornitore && (riga.CU01.IsEmpty() || riga.CU01 == cu01_))) {
            // Has to run before lordo_ is cleared below, since it writes that total into the
            // previous certification's first module.
            ChiudiCertificazione();
            ++progressivo_;
            ScriviRecordD(riga);
            ++contaD_;
            haFornitore_ = true;
            idFornitore_ = riga.idFornitore;
            modulo_ = 0;
            lordo_ = 0;
        }
        cu06_ = riga.CU06;
        cu01_ = riga.CU01;
    }
    // For operation "A" the certification consists of its D record alone. No module is counted,
    // and primoH_ stays null, so closing it does nothing.
    if (voce_ != nullptr && voce_->Operazione.Compare(clsString("A"), false) == 0)
        return;
    // Raised before the record is written, because ScriviRecordH takes number 1 as the sign of a
    // certification's first module.
    ++modulo_;
    ScriviRecordH(riga);
    ++contaH_;
    ++hCondominio_;
}

void ScrittoreCU::ScriviRecordD(const DatiRiga& riga)
{
    clsRecordADE& d = NuovoRecord();
    d.AddPadded(1, clsString("D"));
    d.AddPadded(16, condCF_);
    d.AddPadded(8, clsString("00000001"));
    d.AddPadded(16, riga.ForCF);
    d.AddNumber(5, progressivo_);
    clsString protocollo;
    // Seventeen digits, padded with zeros; all zeros when there is no substitution entry.
    protocollo.AssignInt64(voce_ != nullptr ? voce_->Protocollo : 0, 10, 17);
    // A longer protocol keeps its digits: the record's length then tells it is wrong.
    d.Append(protocollo);
    d.AddNumber(6, voce_ != nullptr ? voce_->ProgressivoCertificazione : 0);
    d.AddPadded(14, clsString("F") + riga.idFornitore);
    d.AddPadded(1, voce_ != nullptr ? voce_->Operazione.Left(1).Upper() : clsString());
    d.AddBlanks(4);
    d.AddPadded(1, clsString("0"));

    // The fixed part before this takes 89 characters, the same as in the H record, whose 43 blanks
    // match the fields from the protocol to the closing "0": 17 + 6 + 14 + 1 + 4 + 1.
    d.Append(campiCondominio_);
    d.AddNpString(clsString("DA002001"), riga.ForCF);

    const char iniziale = riga.ForCF.FirstChar();
    // A person's tax code begins with a letter and a company's with a digit. Only a person has the
    // name split in two and the birth data; a company's whole name goes into DA002002.
    const bool persona = iniziale >= 'A' && iniziale <= 'Z';
    if (persona) {
        const clsString sesso = fiscale::Sesso(riga.ForCF);
        const clsString cognome = Testo("ForCognome");
        const clsString nome = Testo("ForNome");
        const clsDateTime nascita = dati_.GetDateValue("ForNascitaData", 0);
        const clsString comune = Testo("ForNascitaComune");
        const clsString provincia = Testo("ForNascitaProvincia");
        const auto prefisso = [&riga] { return clsString("Fornitore \"") + riga.Fornitore + "\" - CF=" + riga.ForCF; };
        // Missing personal data is reported under a key of its own, "Anomalia" for the name and
        // "Avviso" for the birth, and the record is written all the same.
        if (cognome.IsEmpty() || nome.IsEmpty())
            Errore("Anomalia", prefisso() + " - mancano cognome e/o nome");
        if (sesso.IsEmpty() || nascita.IsEmpty() || comune.IsEmpty() || provincia.IsEmpty())
            Errore("Avviso", prefisso() + " - verifica data e luogo di nascita");
        d.AddNpText(clsString("DA002002"), cognome);
        d.AddNpText(clsString("DA002003"), nome);
        d.AddNpText(clsString("DA002004"), sesso);
        d.AddNpDate(clsString("DA002005"), nascita);
        d.AddNpText(clsString("DA002006"), comune);
        d.AddNpString(clsString("DA002007"), provincia);
    } else {
        d.AddNpText(clsString("DA002002"), fiscale::TestoADE(riga.Fornitore));
    }
    d.AddNpString(clsString("DA002030"), dati_.GetStringUpper("ForCFRappresentante"));
    const clsString cfEstero = Testo("ForCFEstero");
    // The foreign tax code decides for the whole group: without it the foreign address and country
    // are not written, even if the row has them.
    if (!cfEstero.IsEmpty()) {
        d.AddNpText(clsString("DA002040"), cfEstero);
        d.AddNpText(clsString("DA002041"), Testo("ForLuogoEstero"));
        d.AddNpText(clsString("DA002042"), Testo("ForViaEstero"));
        d.AddNpText(clsString("DA002043"), Testo("ForCodiceStatoEstero"));
    }
    d.AddNpDate(clsString("DA003001"), oggi_);
    d.AddNpFlag(clsString("DA003002"), true);
    cu_.ChiudiRecord(d);
}

void ScrittoreCU::ScriviRecordH(const DatiRiga& riga)
{
    const double cu04 = dati_.GetFloat("SumCU04");
    const double cu05 = dati_.GetFloat("SumCU05");
    const double cu07 = dati_.GetFloat("SumCU07");
    const double cu08 = dati_.GetFloat("SumCU08");
    // Compared in cents: sums of amounts of two decimals differ as doubles where the cents agree.
    const std::int64_t differenza = Centesimi(cu04) - Centesimi(cu05) - Centesimi(cu07);
    if (Centesimi(cu08) != differenza)
        Errore("ERRORE", clsString("Fornitore \"") + riga.Fornitore + "\" - CF=" + riga.ForCF + " (id=" +
                             riga.idFornitore +
                             "): l'imponibile ritenuta (campo 8) deve corrispondere al lordo (campo 4) - "
                             "non_soggetto (campo 5) - altro (campo 7); campo 8 = " +
                             Numero(Euro(Centesimi(cu08))) + " <> " + Numero(Euro(differenza)) + " [ " +
                             Numero(Euro(Centesimi(cu04))) + " - " + Numero(Euro(Centesimi(cu05))) + " - " +
                             Numero(Euro(Centesimi(cu07))) + " ] )");
    // Added for every module, although the total is written in the first one only: modules of
    // 600.00 and 400.00 put 1000.00 into AU001004 of module 1, and module 2 has no such field.
    lordo_ += Centesimi(cu04);

    clsRecordADE& h = NuovoRecord();
    h.AddPadded(1, clsString("H"));
    h.AddPadded(16, condCF_);
    h.AddNumber(8, modulo_);
    h.AddPadded(16, riga.ForCF);
    h.AddNumber(5, progressivo_);
    h.AddBlanks(43);
    if (modulo_ == 1)
        h.AddNpText(clsString("AU001001"), riga.CU01);
    const int anno = dati_.GetInt("CU02");
    if (anno != 0)
        h.AddNpYear(clsString("AU001002"), clsDateTime::InitFromParts(anno, 1, 1));
    h.AddNpFlag(clsString("AU001003"), dati_.GetBool("CU03"));
    if (modulo_ == 1) {
        // The gross amount of the whole certification goes here once its last module is known.
        primoH_ = &h;
        // The current end of the record lies between AU001003 and AU001005, so the amount inserted
        // here later keeps the codes in ascending order. Fields appended afterwards do not move
        // this position.
        posizioneLordo_ = h.Length();
    }
    h.AddNpAmount(clsString("AU001005"), Euro(Centesimi(cu05)));
    h.AddNpInt(clsString("AU001006"), riga.CU06);
    h.AddNpAmount(clsString("AU001007"), Euro(Centesimi(cu07)));
    h.AddNpAmount(clsString("AU001008"), Euro(Centesimi(cu08)));
    // Points 9 to 21, 34 and 35: the column of the sum and the field's code, made once.
    static const std::vector<std::pair<std::string, clsString>> kPunti = [] {
        std::vector<std::pair<std::string, clsString>> punti;
        for (const char* punto :
             {"09", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "34", "35"})
            punti.emplace_back(std::string("SumCU") + punto, clsString("AU0010") + punto);
        return punti;
    }();
    // Column and code share the point's number: "SumCU09" goes into "AU001009". Each sum passes
    // through cents, so it is written rounded to two decimals.
    for (const auto& [colonna, codice] : kPunti)
        h.AddNpAmount(codice, Euro(Centesimi(dati_.GetFloat(colonna))));
    // The first module stays open, because the gross amount still has to be inserted;
    // ChiudiCertificazione closes it.
    if (modulo_ != 1)
        cu_.ChiudiRecord(h);
}

void ScrittoreCU::ChiudiCertificazione()
{
    // Nothing is pending before the first certification, after one without modules, or when the
    // certification has already been closed, so calling this again is harmless.
    if (primoH_ == nullptr)
        return;
    clsRecordADE lordo;
    lordo.AddNpAmount(clsString("AU001004"), Euro(lordo_));
    // The field is built in a record of its own and inserted whole, which pushes the later fields
    // along. This must come before ChiudiRecord, which every other record also gets after its last
    // field.
    primoH_->Insert(posizioneLordo_, lordo);
    cu_.ChiudiRecord(*primoH_);
    // Cleared so that the next certification cannot add its total to this record.
    primoH_ = nullptr;
}

void ScrittoreCU::ScriviRecordZ()
{
    // The counts cover everything since the last Z, so this must run before ChiudiCondominio sets
    // them back to zero.
    clsRecordADE& z = NuovoRecord();
    z.AddPadded(1, clsString("Z"));
    z.AddBlanks(14);
    z.AddNumber(9, contaB_);
    z.AddPadded(9, clsString("000000000"));
    z.AddNumber(9, contaD_);
    z.AddPadded(9, clsString("000000000"));
    z.AddNumber(9, contaH_);
    z.AddPadded(9, clsString("000000000"));
    cu_.ChiudiRecord(z);
}

}  // namespace

int clsCU::CreaFileCU()
{
    condavero::clsMouseWait attesa;
    Errori.Clear();
    sezioneInSospeso_ = false;
    Records.Clear();

    auto* a = new clsRecordADE;
    // The header goes in before everything else, because IntestazioneConCondominio looks for it at
    // index 0.
    Records.Add(a);
    const bool intermediario = !CFIntermediario.IsEmpty();
    a->AddPadded(1, clsString("A"));
    a->AddBlanks(14);
    a->AddPadded(5, clsString(fiscale::kFornituraCU));
    a->AddPadded(2, clsString(intermediario ? "10" : "01"));
    // With neither an intermediary nor CFInvio this is blank for now, and the tax code of each
    // condominium is put in when it opens.
    a->AddPadded(16, intermediario ? CFIntermediario : CFInvio);
    a->AddBlanks(491);
    a->AddPadded(100, IdentificativoSoftware(idFlusso));
    ChiudiRecord(*a);

    const clsString sql = ApriCompensiPercipienti(false);
    if (sql.IsEmpty())
        return 0;
    clsSmartDataSet dati(sql, false);
    if (dati.GetDataSet() == nullptr) {
        // A query that cannot be read is no period without withholdings.
        AggiungiErrore("ERRORE", clsString("Lettura dei compensi da certificare non riuscita."));
        AggiungiElencoErrori();
        return File.Count();
    }
    if (dati.Eof())
        return 0;

    ScrittoreCU scrittore(*this, dati, [this](const char* chiave, const clsString& messaggio) {
        AggiungiErrore(chiave, messaggio);
    });
    // The loop makes one more pass after the last row, with fine true, to close the last
    // condominium. Condominium ids 5, 5, 7 open 5, close it and open 7 at the third row, and close
    // 7 on the fourth pass.
    while (true) {
        const bool fine = dati.Eof();
        const int id = fine ? 0 : dati.GetInt("idCondominio");
        if (!fine && id == 0) {
            AggiungiErrore("ERRORE", clsString("Non ci sono ritenute da certificare. Verifica che i Movimenti "
                                               "abbiano tutte le informazioni relative alle ritenute."));
            RimuoviRecordDopoIntestazione();
            // Leaves without ChiudiCondominio, so a condominium still open gets no Z record and
            // its file is not closed from here.
            break;
        }
        if (fine || !scrittore.HaCondominio() || id != scrittore.idCondominio()) {
            if (scrittore.HaCondominio())
                scrittore.ChiudiCondominio(fine);
            if (fine)
                break;
            condavero::MostraAvanzamento(dati.GetString("Condominio"));
            // Set before ApriCondominio, which may already report an error that belongs under this
            // condominium's name.
            sezioneErrori_ = dati.GetString("Condominio");
            sezioneInSospeso_ = true;
            scrittore.ApriCondominio();
        }
        scrittore.ScriviRiga();
        dati.Next();
    }
    AggiungiElencoErrori();
    return File.Count();
}
