/*
 * Builds fiscal files out of fixed-length records and gathers the errors met on the way. Records
 * holds the lines of the file in progress: ApriRecordD starts a line, ChiudiRecord pads and ends
 * it, and ChiudiFile checks them all, joins them into a text in File and keeps just the header
 * line for the next file. Errors collect in Errori until AggiungiElencoErrori turns them into one
 * more entry of File, so that call comes last. The declarant's data and the period condition,
 * which the queries of the class share, are prepared here too, as are the date, software version
 * and installation code used by the whole process.
 */
#include "engine/fiscal/clsCU.h"

#include "engine/common/UtilDate.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/fiscal/CampiFiscali.h"
#include "engine/data/Edizione.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsRecordADE.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"

#include <openssl/rand.h>

#include <cmath>
#include <utility>

using vornbase::clsRecordADE;
using vornbase::clsString;

namespace {

// Process-wide, and built on first use, so it does not depend on the order in which static objects
// are initialised. An empty function means that the system date is used.
std::function<vornbase::clsDateTime()>& Orologio()
{
    static std::function<vornbase::clsDateTime()> orologio;
    return orologio;
}

std::string& VersioneImpostata()
{
    static std::string versione;
    return versione;
}

bool CodiceEsadecimale8(const clsString& codice)
{
    return codice.Length() == 8 && codice.ContainsOnly(clsString("0123456789ABCDEF")) && codice == codice.Upper();
}

// 1898 characters ending in "A"; the records that carry non-positional fields ("D", "H") keep the 8 blanks
// before it. The wholly positional records of the F24 file use those columns.
bool RecordValido(const clsRecordADE& record)
{
    if (record.Length() != fiscale::kLunghezzaRecord || record.LastChar() != 'A')
        return false;
    const char tipo = record.FirstChar();
    return (tipo != 'D' && tipo != 'H') || record.Mid(fiscale::kFineCampiNonPosizionali, 8) == clsString("        ");
}

}  // namespace

namespace fiscale {

// Passing an empty function brings back the system date.
void ImpostaOrologio(std::function<vornbase::clsDateTime()> oggi)
{
    Orologio() = std::move(oggi);
}

vornbase::clsDateTime Oggi()
{
    if (Orologio())
        return Orologio()();
    return condavero::ValoreData(condavero::Oggi(), false);
}

// An empty text brings back the version read from the program file.
void ImpostaVersioneSoftware(const std::string& versione)
{
    VersioneImpostata() = versione;
}

// Returns the saved code when it is well formed, otherwise draws a new one and tries to save it.
// The result is empty if no random bytes can be had. Without an application object nothing can be
// saved, so each call gives a new code.
clsString CodiceInstallazione()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    const clsString nome("CodiceInstallazione");
    if (app != nullptr) {
        const clsString salvato = app->ReadSetting(nome, clsString());
        if (CodiceEsadecimale8(salvato))
            return salvato;
    }
    unsigned char byte[4];
    if (RAND_bytes(byte, sizeof byte) != 1)
        return clsString();
    clsString codice;
    // The first byte is the highest: 0A, 1B, 2C, 3D give 0A1B2C3D. The leading zero matters,
    // because CodiceEsadecimale8 accepts only 8 digits when the code is read back.
    codice.AssignHex((unsigned{byte[0]} << 24) | (unsigned{byte[1]} << 16) | (unsigned{byte[2]} << 8) | byte[3],
                     false, 8);
    // Upper case is needed for the same check, or the saved code would be replaced at the next
    // call.
    codice = codice.Upper();
    // This file carries the code all the same; the next one will carry another.
    if (app != nullptr && !app->WriteSetting(nome, codice))
        vornbase::TracciaErrore("CodiceInstallazione", "codice di installazione non salvato");
    return codice;
}

clsString CFProduttoreImpostato()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    return app != nullptr ? app->ReadSetting(clsString("CFProduttore"), clsString()) : clsString();
}

}  // namespace fiscale

clsSostituzioneADE::~clsSostituzioneADE() = default;

clsString clsSostituzioneADE::Chiave() const
{
    // The tab keeps the two codes apart, so that "AB" with "C" and "A" with "BC" do not give the
    // same key.
    return CFSostituto + "\t" + CFPercipiente;
}

clsCU::clsCU(int idAmministratore, const clsString& CFProduttore) : CFProduttore(CFProduttore)
{
    // The parameter hides the member, which CaricaDichiarante sets only if the supplier is found.
    // The outcome is not reported here.
    CaricaDichiarante(idAmministratore);
}

clsCU::~clsCU() = default;

// Reads the declarant's data from the suppliers table. On false no member has changed,
// idAmministratore included, which also filters the queries on condominiums.
bool clsCU::CaricaDichiarante(int idFornitore)
{
    // No supplier has a key of 0 or less: no query.
    if (idFornitore <= 0)
        return false;
    clsSmartDataSet fornitore("select * from Fornitori where idFornitore=" + sqlEngine->SqlInt(idFornitore), false);
    if (fornitore.Eof())
        return false;
    idAmministratore = idFornitore;
    CF = fornitore.GetString("CF");
    CodiceCarica = fornitore.GetInt("CodiceCarica");
    if (CodiceCarica == 0)
        CodiceCarica = 13;
    Cognome = fiscale::TestoADE(fornitore.GetString("Cognome"));
    Nome = fiscale::TestoADE(fornitore.GetString("Nome"));
    NascitaComune = fiscale::TestoADE(fornitore.GetString("NascitaComune"));
    NascitaProvincia = fiscale::TestoADE(fornitore.GetString("NascitaProvincia"));
    ProvinciaEstero = fiscale::TestoADE(fornitore.GetString("ProvinciaEstero"));
    LuogoEstero = fiscale::TestoADE(fornitore.GetString("LuogoEstero"));
    ViaEstero = fiscale::TestoADE(fornitore.GetString("ViaEstero"));
    Telefono = fornitore.GetStringUpper("Telefono");
    // "+39 02-123" becomes "3902123".
    Telefono.KeepChars(clsString("0123456789"));
    NascitaData = fornitore.GetDateValue("NascitaData", 0);
    CodiceStatoEstero = fornitore.GetString("CodiceStatoEstero").ToIntBase(10);
    return true;
}

// Gives only " between ... and ...", so the caller writes the date column just before it. The time
// part of Dal is cut off, so payments made earlier on the first day count too. An Al of 0 means
// that no last day is set.
std::string clsCU::CondizionePeriodo() const
{
    const db::TDateTime dal{std::floor(Dal)};
    std::string al = DbDateOrMax(db::TDateTime{0}, false);
    if (Al != 0) {
        // Up to the last second of the last day, so that a payment stored with its time still counts.
        db::DateParts fine = db::DecodeDateTime(db::TDateTime{std::floor(Al)});
        fine.Hour = 23;
        fine.Minute = 59;
        fine.Second = 59;
        al = DbDateOrMax(db::EncodeDateTime(fine), true);
    }
    return " between " + DbDateOrMin(dal, false) + " and " + al;
}

clsString clsCU::FiltroPeriodo() const
{
    return clsString(("(DataPagamento" + CondizionePeriodo() + ")").c_str());
}

clsString clsCU::IdentificativoSoftware(int idFlusso) const
{
    clsString versione(VersioneImpostata().empty() ? condavero::VersioneFile(true).c_str()
                                                   : VersioneImpostata().c_str());
    // With version "1.2.3", code 0A1B2C3D and flow 57, the text after the fixed name is "1 2 3
    // 0A1B2C3D F[57]".
    versione = versione.ReplaceChar('.', ' ');
    return clsString("CONDAVERO ") + versione + " " + fiscale::CodiceInstallazione() + " F[" + idFlusso + "]";
}

// Starts a "D" record with its fixed part of 89 characters; the coded fields the caller adds next
// begin at column 90. The record is in Records from the start, so one left unclosed is found by
// the check in ChiudiFile. The counter goes up before it is written: a caller starting from 0 gets
// 1 in the first record.
clsRecordADE* clsCU::ApriRecordD(const clsString& CFSostituto, int& progressivo)
{
    auto* record = new clsRecordADE;
    Records.Add(record);
    ++progressivo;
    record->AddPadded(1, clsString("D"));
    record->AddPadded(16, CFSostituto);
    record->AddNumber(8, progressivo);
    record->AddPadded(3, clsString("CND"));
    record->AddBlanks(25);
    record->AddPadded(20, clsString("U") + idFlusso);
    record->AddPadded(16, CFProduttore);
    return record;
}

// Returns false, leaving the record as it is, when its fields run past the area reserved for them.
// Otherwise blanks fill that area up to 1889 characters, and the 8 blanks and the "A" bring it to
// 1898.
bool clsCU::ChiudiRecord(clsRecordADE& record)
{
    if (record.Length() > fiscale::kFineCampiNonPosizionali)
        return false;
    record.PadToColumn(fiscale::kFineCampiNonPosizionali);
    record.AddBlanks(8);
    record.AppendChar('A');
    return true;
}

// Copies every record into righe, wrong ones included, and returns false if at least one is wrong.
// Each wrong record goes into Errori, but only the first opens a message, so a bad file does not
// show a long series of boxes.
bool clsCU::ControllaRecord(vornbase::clsCStrings& righe)
{
    bool valido = true;
    for (int i = 0; i < Records.Count(); ++i) {
        const clsRecordADE* record = Records.GetItem(i);
        if (record == nullptr)
            continue;
        righe.Add(new clsString(*record));
        if (RecordValido(*record))
            continue;
        const clsString riga = clsString("La riga numero ") + i + " di tipo '" + record->Left(1) + "'";
        clsString difetto;
        // The 2 added are the carriage return and line feed that ChiudiFile writes after each
        // record: 1898 characters count as 1900, and a record of 1897 is reported as 1899.
        if (record->Length() != fiscale::kLunghezzaRecord)
            difetto = clsString(" \xE8") + " di lunghezza errata: " + (record->Length() + 2) + " invece di 1900!";
        else
            difetto = clsString(" non termina con 8 spazi e la lettera 'A' di controllo!");
        if (valido)
            condavero::MostraMessaggio(riga + difetto + "\n\n[" + record->Left(30) + "...]", true, false);
        AggiungiErrore("ERRORE", riga + difetto + " [" + record->Left(30) + "...]");
        valido = false;
    }
    return valido;
}

// All or nothing: one wrong record and no text enters File, while contatore counts only the files
// created. In both cases the records after the first are removed.
void clsCU::ChiudiFile(int& contatore, const clsString& chiave)
{
    // The check of ControllaRecord, joined straight from the records: a file of 200 lines is not copied twice.
    bool valido = true;
    int dimensione = 0;
    for (int i = 0; i < Records.Count(); ++i)
        if (const clsRecordADE* record = Records.GetItem(i)) {
            valido = valido && RecordValido(*record);
            // Adds up every record even after a wrong one, counting the line end, so that the text
            // can be reserved in one go.
            dimensione += record->Length() + 2;
        }
    if (!valido) {
        vornbase::clsCStrings righe;
        // Known false already: called for the wrong records it names in Errori.
        (void)ControllaRecord(righe);
        AggiungiErrore("ERRORE", clsString("Il file ") + chiave + " non \xE8" +
                                     " stato creato: contiene righe errate da correggere.");
    } else {
        ++contatore;
        clsString testo;
        testo.Reserve(dimensione, false, false, true);
        for (int i = 0; i < Records.Count(); ++i)
            if (const clsRecordADE* record = Records.GetItem(i)) {
                testo.Append(*record);
                testo.Append(clsString("\r\n"));
            }
        // A plain add (two files may share a key); the text is handed over, not copied.
        File.AddRef(chiave, new clsString(std::move(testo)));
    }
    RimuoviRecordDopoIntestazione();
}

void clsCU::RimuoviRecordDopoIntestazione()
{
    // The record at index 0 is taken to be the header and stays for the next file, so it must be
    // added before any other. Records obtained from ApriRecordD leave the collection here and must
    // not be used afterwards.
    while (Records.Count() > 1)
        Records.RemoveLast();
}

void clsCU::AggiungiErrore(const char* chiave, const clsString& messaggio)
{
    // The section heading waits for the first error of its section and is written once, so a
    // section without errors leaves no heading in the list.
    if (sezioneInSospeso_) {
        Errori.AddEntry(clsString("------"), sezioneErrori_);
        sezioneInSospeso_ = false;
    }
    Errori.AddEntry(clsString(chiave), messaggio);
}

// Adds nothing when there are no errors, so the "#errori#" entry is itself the sign that some were
// found. Errors recorded after this call are not in the text.
void clsCU::AggiungiElencoErrori()
{
    if (Errori.Count() == 0)
        return;
    clsString elenco;
    for (int i = 0; i < Errori.Count(); ++i) {
        const clsString* chiave = Errori.KeyAt(i);
        if (chiave != nullptr)
            elenco.Append(*chiave);
        elenco.Append(clsString(": "));
        elenco.Append(Errori.GetValueAt(i));
        elenco.Append(clsString("\r\n"));
    }
    File.AddEntry(clsString("#errori#"), elenco);
}
