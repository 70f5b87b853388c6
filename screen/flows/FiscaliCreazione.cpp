/*
 * Turns a flow row into files on disk, DatiFlusso rows and a zip. CreaFileFlussi drives it: the
 * row's fields fill a clsCU builder, the builder of the flow's type leaves texts in cu.File, and
 * these are written under temporary names, renamed and zipped before one transaction records the
 * result. Types 4 and 5 pass through CreaFlussiF24, which hands back the ids of the movements paid
 * so that the transaction can tie them to the flow. An empty answer to a question ends that step
 * with a count of 0. The replaceable clock is the one state kept between calls.
 */
#include "screen/flows/FiscaliCreazione.h"

#include "engine/common/UtilDate.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsRecord.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/cbi/clsF24.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/CodiciMovCU.h"
#include "engine/state/Condominio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/fiscal/clsCU.h"
#include "screen/flows/FiscaliRighe.h"
#include "screen/flows/FiscaliZip.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"

#include <cctype>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

using vornbase::clsString;

namespace {

// Holds the replaceable clock in a function-local static, handed out by reference so that
// ImpostaOrologioFlussi can assign through it. It starts as an empty function, which MomentoFlussi
// reads as the system clock.
std::function<vornbase::clsDateTime()>& OrologioFlussiFiscali()
{
    static std::function<vornbase::clsDateTime()> orologio;
    return orologio;
}

std::string IdFiscale(int id)
{
    return sqlEngine->SqlInt(id);
}

void ErroreFiscale(const std::string& testo)
{
    condavero::MostraMessaggio(clsString(testo.c_str()), true, false);
}

// The file beside its final name, then renamed into place; false, with nothing left behind, when it fails.
bool ScriviTemporaneo(const std::string& nome, const clsString& testo)
{
    // The stream is opened only once CreaFilePrivato has succeeded. Left closed, it fails at the
    // write or at the close, so the single test below covers creation, opening, writing and
    // flushing alike.
    std::ofstream out;
    if (vornbase::CreaFilePrivato(nome))
        out.open(nome, std::ios::binary | std::ios::trunc);
    out.write(testo.Text(), testo.Length());
    // Closing comes before the test because it flushes the buffer: a full disk may show up only
    // here.
    out.close();
    if (!out) {
        // The error_code overload does not throw, and its result is dropped because the caller is
        // already told of the failure.
        std::error_code ignorato;
        std::filesystem::remove(nome, ignorato);
        return false;
    }
    return true;
}

// Removes what it can without throwing. A name that no longer exists is not an error, so the whole
// list of temporaries can be passed even after some have been renamed.
void RimuoviFile(const std::vector<std::string>& nomi)
{
    std::error_code ignorato;
    for (const std::string& nome : nomi)
        std::filesystem::remove(nome, ignorato);
}

std::string Percorso(const clsString& cartella)
{
    return cartella.ToStdString();
}

// Cents as a decimal number without trailing zeros: 32345 gives "323.45", 8000 gives "80".
std::string TotaleRiepilogo(long long centesimi)
{
    const long long interi = centesimi / 100;
    const long long resto = std::llabs(centesimi % 100);
    // Integer division loses the sign between -99 and -1 cents, so it is put back by hand: -50
    // gives interi 0 and the text "-0.5", while -150 already gives "-1.5".
    std::string testo = (centesimi < 0 && interi == 0 ? "-" : "") + std::to_string(interi);
    if (resto == 0)
        return testo;
    std::string decimali = std::to_string(resto);
    // Pads to two digits before trimming, or 1205 would read "12.5" instead of "12.05". The trim
    // then makes "50" into "5"; since resto is not 0 here, at least one digit stays.
    decimali.insert(0, 2 - decimali.size(), '0');
    decimali.erase(decimali.find_last_not_of('0') + 1);
    return testo + "." + decimali;
}

// The length picks the check: 16 characters are tested as a personal tax code, and any other
// length goes to the VAT number check, whose outcome decides.
bool CodiceFiscaleValido(const clsString& codice)
{
    if (codice.Length() == 16)
        return codice.CheckTaxCode();
    return codice.CheckVatNumber();
}

// Drops blanks, dashes and whatever else is not alphanumeric, so an IBAN typed in groups such as
// "IT60 X05" becomes "IT60X05". The cast to unsigned char is needed because isalnum is undefined
// for negative char values.
clsString SoloLettereCifre(const QString& testo)
{
    std::string pulito;
    for (const char c : condavero::FromQt(testo))
        if (std::isalnum(static_cast<unsigned char>(c)))
            pulito += c;
    return clsString(pulito.c_str());
}

// Makes one flow for each run of rows with the same debtor bank code (ABI), and in it one
// disposition for each run of the same condominium. Each row is compared only with the one before,
// so equal banks, and equal condominiums within a bank, have to arrive next to each other. Rows
// with (ABI, condominium) of (1,7), (1,7), (1,8), (2,9) give two flows and three dispositions. The
// result counts dispositions, not files; it is 0 after an empty answer or a refused IBAN.
int CreaFlussoF24(const vornbase::clsDateTime& pagamento, db::TDataSet* righe, std::vector<std::string>& riepilogo,
                  std::vector<int>& idMovimenti)
{
    const std::string proposta =
        SelectString("select IBAN,CF from Condomini inner join Conti on Condomini.idConto=Conti.idConto where "
                     "Condomini.idCondominio=" +
                     IdFiscale(Gestione.idCondominio));
    const clsString iban = SoloLettereCifre(
        vcl::InputBox(QStringLiteral("Creazione flusso F24"),
                      QStringLiteral("Codice IBAN della banca proponente (viene proposto quello del condominio attivo)."),
                      condavero::ToQt(proposta)));
    if (iban.IsEmpty())
        return 0;
    // Every IBAN the flow writes is checked before any file is made.
    std::string errato;
    // The flow is Italian: its bank codes are those of Italian IBANs.
    errato = vornbase::IbanNonItaliano(iban.ToStdString());
    if (!errato.empty())
        errato = "la banca proponente: " + errato;
    // IbanNonItaliano gives an empty text for an accepted IBAN and the reason otherwise. The loop
    // stops at the first reason found, so the message names one account.
    for (righe->First(); errato.empty() && !righe->Eof(); righe->Next())
        if (const std::string conto = vornbase::IbanNonItaliano(GetFieldAsString(righe, "CondIBAN").ToStdString());
            !conto.empty())
            errato = "il conto del condominio " + GetFieldAsString(righe, "CondNome").Trim().ToStdString() + ": " + conto;
    if (!errato.empty()) {
        ErroreFiscale("Non ho creato il flusso F24: " + errato);
        return 0;
    }
    // The check above has moved the cursor, so it goes back to the first row, whose condominium
    // supplies the proposed sender code.
    righe->First();
    vornbase::clsIBAN bancaProponente;
    bancaProponente.Assign(iban);
    QString mittente = condavero::ToQt(GetFieldAsString(righe, "CondCF"));
    clsString cfMittente;
    // Asks until the code passes the check. A refused entry becomes the next proposal, so the user
    // corrects it instead of retyping; an empty one leaves with no flow made yet.
    for (;;) {
        cfMittente = condavero::FromQtString(vcl::InputBox(
            QStringLiteral("Creazione flusso F24"), QStringLiteral("Codice fiscale mittente fisico del flusso?"), mittente));
        cfMittente.Trim();
        if (cfMittente.IsEmpty())
            return 0;
        if (CodiceFiscaleValido(cfMittente))
            break;
        mittente = condavero::ToQt(cfMittente);
    }
    const clsString cartella = CartellaFlussi();
    vornbase::clsPCollection<cbi::clsF24> flussi(1);
    cbi::clsF24* corrente = nullptr;
    cbi::clsRigaF24* disposizione = nullptr;
    // Runs parallel to disposizioni: entry i lists the movements paid by disposition i. Both grow
    // in the same block below and must stay in step, since the final loop reads them by the same
    // index.
    std::vector<std::vector<int>> movimentiDisposizione;
    std::vector<cbi::clsRigaF24*> disposizioni;
    int abiPrecedente = -1;
    int condominioPrecedente = -1;
    int create = 0;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        vornbase::clsIBAN conto;
        conto.Assign(GetFieldAsString(righe, "CondIBAN"));
        const int abi = conto.GetABI();
        if (corrente == nullptr || abi != abiPrecedente) {
            corrente = new cbi::clsF24(cartella, pagamento, bancaProponente, conto);
            corrente->creditorDescription = GetFieldAsString(righe, "CondNome");
            corrente->senderCode = GetFieldAsString(righe, "CondSIA");
            corrente->companyCode = GetFieldAsString(righe, "CondAzienda");
            corrente->senderFiscalCode = cfMittente;
            flussi.Add(corrente);
            abiPrecedente = abi;
            // A new bank also forces a new disposition, even for the condominium just handled,
            // because a disposition belongs to a single flow.
            condominioPrecedente = -1;
        }
        const int condominio = GetFieldAsInt(righe, "idCond");
        if (disposizione == nullptr || condominio != condominioPrecedente) {
            disposizione = new cbi::clsRigaF24();
            disposizione->debtorFiscalCode = GetFieldAsString(righe, "CondCF");
            disposizione->debtorName = GetFieldAsString(righe, "CondNome");
            disposizione->town = GetFieldAsString(righe, "CondComune");
            disposizione->province = GetFieldAsString(righe, "CondPrv");
            disposizione->address = GetFieldAsString(righe, "CondInd");
            disposizione->payerAccount = conto;
            corrente->currentFlow->dispositions.AddValue(disposizione);
            disposizioni.push_back(disposizione);
            movimentiDisposizione.emplace_back();
            condominioPrecedente = condominio;
            ++create;
        }
        auto* tributo = new cbi::clsTributo();
        tributo->taxCode = GetFieldAsString(righe, "CodiceTributo");
        tributo->month = GetFieldAsInt(righe, "MeseF24");
        tributo->year = GetFieldAsInt(righe, "AnnoF24");
        // Whole cents of the amount read as currency, the fraction of a cent dropped.
        tributo->debit = static_cast<int>(GetFieldAsCurrency(righe, "TotaleRitenute").Val / 100);
        // The disposition's amount is the running sum of its tax rows, in cents; the final loop
        // tests it to decide which movements are reported.
        disposizione->amount += tributo->debit;
        disposizione->taxRows.AddValue(tributo);
        // A row with movement 0 still adds its tax to the disposition but has no ledger entry to
        // hold.
        if (const int movimento = GetFieldAsInt(righe, "idMovimento"); movimento != 0)
            movimentiDisposizione.back().push_back(movimento);
    }

    // The summary is tab-separated, with this heading and then one line for each flow.
    riepilogo.push_back("Ordine\tDisposizioni\tTotale\tFile");
    for (int i = 0; i < flussi.Count(); ++i) {
        cbi::clsF24* flusso = flussi.GetItem(i);
        const int scritte = flusso->WriteFlow();
        const std::string ordine = std::to_string(i + 1);
        // A flow that writes nothing gets an ERRORE line, with the creditor's name where the file
        // path would be, and the loop goes on to the remaining flows.
        if (scritte <= 0) {
            riepilogo.push_back(ordine + "\t0\tERRORE\t" + flusso->creditorDescription.ToStdString());
            continue;
        }
        riepilogo.push_back(ordine + "\t" + std::to_string(scritte) + "\t" +
                            TotaleRiepilogo(flusso->currentFlow->total) + "\t" +
                            flusso->currentFlow->filePath.ToStdString());
    }
    // The withholdings of every disposition written are held by the flow, so that they are not paid twice.
    for (std::size_t i = 0; i < disposizioni.size(); ++i)
        if (disposizioni[i]->amount > 0)
            idMovimenti.insert(idMovimenti.end(), movimentiDisposizione[i].begin(), movimentiDisposizione[i].end());
    return create;
}

// Type 5 payment: the builder writes the records itself and reports the movements it used. The
// flow needs an id already, and ids are passed on only for a positive result, so a failed run
// leaves idMovimenti untouched.
int CreaFlussoF24DizadUZI(clsCU& cu, const vornbase::clsDateTime& pagamento, db::TDataSet* righe,
                          std::vector<int>& idMovimenti)
{
    if (cu.idFlusso == 0)
        return 0;
    vornbase::clsCInts scritti;
    const int risultato = cu.ScriviRecordF24(pagamento, righe, scritti);
    if (risultato > 0)
        for (int i = 0; i < scritti.Count(); ++i)
            if (const int* id = scritti.GetItem(i); id != nullptr)
                idMovimenti.push_back(*id);
    return risultato;
}

// The zip of the files made, under a temporary name renamed into place; false when it could not be written.
bool ScriviZipFlusso(const std::string& zip, const std::vector<std::string>& files)
{
    std::error_code errore;
    // An error here is not tested: without the folder, the write of the temporary zip fails and is
    // reported instead.
    std::filesystem::create_directories(std::filesystem::path(zip).parent_path(), errore);
    const std::string temporaneo = zip + ".tmp";
    if (!ScriviZipFile(temporaneo, files)) {
        std::filesystem::remove(temporaneo, errore);
        return false;
    }
    // The temporary sits in the same folder as the final name, so the rename stays within one
    // volume and a half-written zip never carries the final name.
    std::filesystem::rename(temporaneo, zip, errore);
    if (errore) {
        std::filesystem::remove(temporaneo, errore);
        return false;
    }
    return true;
}

}  // namespace

void ImpostaOrologioFlussi(std::function<vornbase::clsDateTime()> orologio)
{
    OrologioFlussiFiscali() = std::move(orologio);
}

// Asks the clock anew at each call, so two calls can differ. A caller that needs one time for
// several names has to keep the value, as CreaFileFlussi does.
vornbase::clsDateTime MomentoFlussi()
{
    if (OrologioFlussiFiscali())
        return OrologioFlussiFiscali()();
    return condavero::ValoreData(condavero::Adesso(), true);
}

double GiornoFlusso(db::TDataSet* flusso, const char* campo)
{
    if (IsFieldNull(flusso, campo))
        return 0;
    // The fraction of a day number is its time, so 45000.75 becomes 45000. Dal and Al can then be
    // compared as whole days.
    return std::floor(flusso->FieldByName(campo)->AsDateTime().Val);
}

bool ConfermaCondizioni()
{
    // Accented letters are single-byte escapes. A hexadecimal escape swallows every hex digit
    // after it, so each one here is followed by a character that is not a hex digit; keep it so
    // when editing the text.
    return condavero::MostraMessaggio(
               clsString("Importante!\n\nIl programma non considera: le retribuzioni, i pagamenti fuori dalle scadenze "
                         "previste, i ravvedimenti operosi, gli affitti brevi, i comuni unificati/soppressi ed altre "
                         "situazioni particolari; in questi casi si consiglia di consultare un commercialista. I file "
                         "di flusso e le stampe vanno verificati attentamente dall'amministratore prima dell'invio o "
                         "della stampa. Assicurarsi inoltre che tutte le Gestioni coinvolte siano state ricalcolate "
                         "senza errori. L'autore del software declina ogni responsabilit\xE0 per eventuali errori, "
                         "mancanze e/o anomalie nei flussi generati. L'utente si assume ogni responsabilit\xE0 per i "
                         "risultati prodotti.\n\nConfermi di aver compreso ed accettato le precedenti condizioni?"),
               false, true) == 1;
}

// Rebuilds each stored text as a cancellation and adds it to cu.File under its key, in the order
// the rows were inserted by id. The caller clears cu.File first and then uses the returned count
// as the upper limit of its indexes, so count and list must match.
int AssemblaAnnullamentiFlusso(clsCU& cu, int idFlusso)
{
    int entrate = 0;
    clsSmartDataSet dati("select idDatiFlusso,Righe from DatiFlusso where idFlusso=" + IdFiscale(idFlusso) +
                             " order by idDatiFlusso",
                         false);
    for (; dati.GetDataSet() != nullptr && !dati.Eof(); dati.Next()) {
        const FileAnnullamento file = AssemblaAnnullamento(dati.GetString("Righe").ToStdString());
        // An empty text means the stored file had no key or no record to cancel; it gets no entry
        // and is not counted.
        if (file.Testo.empty())
            continue;
        cu.File.AddEntry(clsString::FromStdString(file.Chiave), clsString::FromStdString(file.Testo));
        ++entrate;
    }
    return entrate;
}

// Opens the unpaid withholdings, asks for the payment date and hands the rows to the routine for
// type 4 or type 5. A reversed period, no rows, or an empty or unreadable date returns 0 before
// any file is touched.
int CreaFlussiF24(clsCU& cu, std::vector<int>& idMovimenti)
{
    if (cu.Al < cu.Dal)
        return 0;
    NormalizzaCodiciMovCU();
    // Overrides the flag copied from the flow's row before the query is opened. The change is made
    // on the builder, so the row keeps its own value.
    cu.Accorpa = false;
    std::unique_ptr<db::TDataSet> righe(cu.ApriRitenuteDaVersare());
    if (righe == nullptr || righe->Eof())
        return 0;
    vornbase::clsDateTime proposta = MomentoFlussi();
    // Proposes the 16th of the current month: the date goes back to day 1 and 15 days are added,
    // whatever today's day is.
    proposta = vornbase::clsDateTime::InitFromParts(proposta.GetYear(), proposta.GetMonth(), 1);
    proposta.AddDays(15);
    const QString risposta = vcl::InputBox(QStringLiteral("Creazione flusso F24"), QStringLiteral("Data pagamento?"),
                                           condavero::ToQt(proposta.FormatDateDMY(false)))
                                 .trimmed();
    if (risposta.isEmpty())
        return 0;
    db::TDateTime data{0};
    if (std::string motivo; !condavero::LeggiDataTesto(risposta, data, &motivo)) {
        ErroreFiscale("La data di pagamento non \xE8 valida: " + motivo);
        return 0;
    }
    const db::DateParts parti = db::DecodeDateTime(data);
    // Rebuilt from year, month and day alone, so a time typed with the date does not reach the
    // flow.
    const vornbase::clsDateTime pagamento = vornbase::clsDateTime::InitFromParts(parti.Year, parti.Month, parti.Day);
    std::vector<std::string> riepilogo;
    int conteggio = 0;
    if (cu.Tipo == 4)
        conteggio = CreaFlussoF24(pagamento, righe.get(), riepilogo, idMovimenti);
    else if (cu.Tipo == 5)
        conteggio = CreaFlussoF24DizadUZI(cu, pagamento, righe.get(), idMovimenti);
    righe.reset();
    const std::string cartella = Percorso(CartellaFlussi());
    std::string testo;
    // The separator goes before each line but the first, so the summary ends without a line break.
    for (std::size_t i = 0; i < riepilogo.size(); ++i)
        testo += (i > 0 ? "\r\n" : "") + riepilogo[i];
    const std::string nome = cartella + "/Riepilogo.txt";
    // A summary that cannot be written leaves the old one whole and is not shown; the flows stay made.
    const bool scritto = vornbase::ScriviFileSicuro(nome, testo);
    if (!scritto)
        ErroreFiscale("Non posso scrivere il file " + nome + ": il riepilogo non \xE8 aggiornato.");
    condavero::ApriConShell(cartella, std::string());
    if (scritto)
        condavero::ApriConShell(nome, std::string());
    return conteggio;
}

// Leaves in two ways. Refusals and files that cannot be written are shown here and end with a
// plain return; failed SQL throws std::runtime_error with the engine's last error, for the caller
// to show.
void CreaFileFlussi(db::TDataSet* flusso, const SostituzioniADE& sostituzioni)
{
    const condavero::clsMouseWait attesa;
    if (flusso == nullptr || !ConfermaCondizioni())
        return;
    // Without an administrator the user is asked to choose one, and the field is then read again:
    // still 0 means none was chosen.
    if (GetFieldAsInt(flusso, "idAmministratore") == 0) {
        static_cast<void>(ScegliAmministratori(flusso, nullptr, clsString("idAmministratore")));
        if (GetFieldAsInt(flusso, "idAmministratore") == 0)
            return;
    }
    clsCU cu(GetFieldAsInt(flusso, "idAmministratore"), fiscale::CFProduttoreImpostato());
    cu.idFlusso = GetFieldAsInt(flusso, "idFlusso");
    cu.idCondominio = GetFieldAsInt(flusso, "idCondominio");
    cu.Tipo = GetFieldAsInt(flusso, "Tipo");
    cu.Modo = GetFieldAsInt(flusso, "Modo");
    cu.Dal = GiornoFlusso(flusso, "Dal");
    cu.Al = GiornoFlusso(flusso, "Al");
    cu.Singolo = GetFieldAsBool(flusso, "Singolo");
    cu.Accorpa = GetFieldAsBool(flusso, "Accorpa");
    cu.CFInvio = GetFieldAsString(flusso, "CFInvio");
    cu.idIntermediario = GetFieldAsInt(flusso, "idIntermediario");
    if (cu.idIntermediario != 0)
        cu.CFIntermediario = clsString(
            SelectString("select CF from Fornitori where idFornitore=" + IdFiscale(cu.idIntermediario)).c_str());
    cu.DataImpegno = GiornoFlusso(flusso, "DataImpegno");
    // The builder gets its own copy of each entry, so the caller's list is neither changed nor
    // shared with it.
    for (int i = 0; i < sostituzioni.Count(); ++i)
        if (const clsSostituzioneADE* voce = sostituzioni.GetAt(i); voce != nullptr)
            cu.Sostituzioni.Add(sostituzioni.KeyAt(i), new clsSostituzioneADE(*voce));

    // The period must span at least two different days: Dal equal to Al is refused, as is a flow
    // without a type.
    if (cu.Tipo == 0 || !(cu.Dal < cu.Al)) {
        ErroreFiscale("Verifica il tipo e le date!");
        return;
    }
    // The id enters the file names and keys the DatiFlusso rows, so a flow that has none yet goes
    // no further.
    if (cu.idFlusso == 0)
        return;
    if (condavero::MostraMessageBox(DomandaCreazioneFlusso(cu.Tipo, cu.Modo), false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;

    // Read once, so that the file names, the backup and the zip carry the same time however long
    // the creation lasts.
    const vornbase::clsDateTime momento = MomentoFlussi();
    const std::string base = NomeBaseFlusso(cu.idFlusso, cu.Modo, momento);
    const bool annullamento = cu.Modo == 3;
    std::string estensione = EstensioneFlusso(cu.Tipo, cu.Modo);
    std::vector<int> trattenuti;
    int conteggio = 0;
    // A cancellation is derived from the texts stored at the earlier creation, not from the
    // ledger, and type 1 is the one type handled.
    if (annullamento) {
        cu.File.Clear();
        if (cu.Tipo == 1)
            conteggio = AssemblaAnnullamentiFlusso(cu, cu.idFlusso);
        else
            ErroreFiscale("Per questo tipo di flusso fiscale non \xE8 ancora disponibile l'annullamento!");
    } else {
        // Runs before the builders below; a negative result is how DbExecute reports failure.
        if (DbExecute("update MovCU set CU02=null where CU02=0") < 0)
            throw std::runtime_error(sqlEngine->LastError());
        switch (cu.Tipo) {
        case 1:
            conteggio = cu.CreaFileCU();
            break;
        case 2:
            conteggio = cu.CreaFile770();
            break;
        case 3:
            // Only a yes recalculates the deductions. Any other answer keeps the manual changes,
            // and the file is made from them.
            if (condavero::MostraMessageBox("Creo un nuovo flusso?\n\nSe hai modificato manualmente le detrazioni, "
                                            "rispondi 'No' altrimenti rispondi 'S\xEC'.",
                                            false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                            std::string()) == vcl::IDYES)
                cu.CalcolaDetrazioni();
            conteggio = cu.CreaFileDetrazioni();
            // The recalculation may have changed rows under an open table, so the table is
            // reloaded when it is active.
            if (damCondavero != nullptr)
                if (auto* detrazioni = damCondavero->FindComponent<db::TADOTable>("tblDetrazioni");
                    detrazioni != nullptr && detrazioni->Active())
                    RefreshDataSet(detrazioni);
            break;
        case 4:
        case 5:
            conteggio = CreaFlussiF24(cu, trattenuti);
            break;
        default:
            break;
        }
        if (cu.Tipo == 1 || cu.Tipo == 2)
            cu.EsportaErroriCodiciTributo();
    }

    const clsString cartella = CartellaFlussi();
    const std::string cartellaFlussi = Percorso(cartella);
    std::error_code errore;
    condavero::MostraAvanzamento(clsString("Backup delle precedenti elaborazioni..."));
    std::filesystem::create_directories(cartellaFlussi + "/backup", errore);
    const std::string copia = cartellaFlussi + "/backup/" + TimbroCifre(momento) + estensione + ".back";
    // Files of this extension are packed before the texts in cu.File are written, because those
    // may replace a file of the same name. If the copy fails, none of them is written.
    if (vornbase::clsPackage::PackFileList(clsString(copia.c_str()), cartella, clsString(("*" + estensione).c_str()), 2,
                                           clsString(), vornbase::clsCStrings(), nullptr, nullptr) < 0) {
        ErroreFiscale("Non posso scrivere la copia di backup " + copia + ": non ho creato il flusso.");
        return;
    }

    condavero::MostraAvanzamento(clsString("Creazione file..."));
    // Every file of the flow is written under its temporary name before any takes its own, so that a file that
    // cannot be written leaves none of the flow's new files: one file's safe write does not do that.
    struct FileFatto {
        // The final path; until the rename the file exists as this name plus ".tmp".
        std::string Nome;
        // Stays 0 for a flow made for a single condominium or a text without a key.
        int idCondominio = 0;
        clsString Testo;
        // Marks the builder's error report: it is left out of the count of files and opened for
        // the user at the end.
        bool Errori = false;
    };
    std::vector<FileFatto> fatti;
    std::vector<std::string> temporanei;
    // Starts from the builder's count, not from the files written. A bank F24 run returns its
    // dispositions but puts no text in cu.File, and that pair, a count with no names, is how it is
    // recognised further down.
    int numeroFile = conteggio;
    for (int i = 0; i < conteggio; ++i) {
        const clsString* chiave = cu.File.KeyAt(i);
        const std::string testoChiave = chiave != nullptr ? chiave->ToStdString() : std::string();
        // The count can exceed the entries of cu.File, so the index is checked and a missing entry
        // is treated as an empty text, which makes no file.
        const clsString testo = i < cu.File.Count() ? cu.File.GetValueAt(i) : clsString();
        if (testo.IsEmpty())
            continue;
        FileFatto file;
        file.Nome = NomeFileFlusso(cartellaFlussi, base, testoChiave, estensione);
        file.Testo = testo;
        file.Errori = ChiaveErrori(testoChiave);
        // The key is the fiscal code of the file's subject, so it leads back to the condominium.
        if (!cu.Singolo && chiave != nullptr)
            file.idCondominio = CondominioDaCodiceFiscale(*chiave);
        if (!ScriviTemporaneo(file.Nome + ".tmp", testo)) {
            // Clears the temporaries already complete, so that a failed creation leaves none
            // behind.
            RimuoviFile(temporanei);
            ErroreFiscale("Non posso scrivere il file " + file.Nome + ": non ho creato il flusso.");
            return;
        }
        temporanei.push_back(file.Nome + ".tmp");
        fatti.push_back(std::move(file));
    }
    std::vector<std::string> nomi;
    for (const FileFatto& file : fatti) {
        std::filesystem::rename(file.Nome + ".tmp", file.Nome, errore);
        if (errore) {
            RimuoviFile(temporanei);
            ErroreFiscale("Non posso scrivere il file " + file.Nome + ": non ho creato il flusso.");
            return;
        }
        nomi.push_back(file.Nome);
    }

    bool zipFatto = false;
    std::string zip;
    // Error reports do not count as files to send: three entries with one report leave 2, and a
    // report alone leaves 0, which skips the zip.
    for (const FileFatto& file : fatti)
        if (file.Errori)
            --numeroFile;
    if (numeroFile != 0 && !nomi.empty()) {
        zip = cartellaFlussi + "/zip/" + TimbroCifre(momento) + estensione + ".zip";
        zipFatto = ScriviZipFlusso(zip, nomi);
    }

    // The flow's rows change together: its files, the withholdings it holds and the zip's record.
    clsTransaction transazione(*sqlEngine);
    db::TADOTable* datiFlusso =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblDatiFlusso") : nullptr;
    // A cancellation leaves the stored rows alone, since they are the source it was built from.
    // Any other mode replaces them all, so creating the flow again does not pile up duplicates.
    if (!annullamento) {
        if (DbExecute("delete from DatiFlusso where idFlusso=" + IdFiscale(cu.idFlusso)) < 0)
            throw std::runtime_error(sqlEngine->LastError());
        for (const FileFatto& file : fatti) {
            const std::unique_ptr<clsParQuery> riga = sqlEngine->NewParQuery(
                clsString("insert into DatiFlusso(idFlusso,idCondominio,Righe) values(:idFlusso,:idCondominio,:Righe)"));
            riga->SetParamIntText(clsString("idFlusso"), cu.idFlusso);
            riga->SetParamId(clsString("idCondominio"), file.idCondominio);
            riga->SetParamString(clsString("Righe"), file.Testo);
            if (riga->Execute() < 0)
                throw std::runtime_error(sqlEngine->LastError());
        }
    }
    // The ids are joined with commas, such as "12,15,18". The test for an empty list matters
    // because "in()" is not valid SQL.
    if (!trattenuti.empty()) {
        std::string elenco;
        for (const int id : trattenuti)
            elenco += (elenco.empty() ? "" : ",") + IdFiscale(id);
        if (DbExecute("update MovCU set idFlusso=" + IdFiscale(cu.idFlusso) + " where idMovimento in(" + elenco +
                      ")") < 0)
            throw std::runtime_error(sqlEngine->LastError());
    }
    if (numeroFile != 0 && nomi.empty()) {
        // Bank F24 flows: their files are listed in the summary, the flow keeps no zip of its own.
        EditRecord(flusso);
        ClearField(flusso, "NomeFile");
        ClearField(flusso, "Contenuti");
    } else if (numeroFile != 0 && zipFatto) {
        // Reached only with the zip in place: when it could not be made, NomeFile and Contenuti
        // keep their earlier values. Contenuti lists the full paths, one to a line.
        std::string contenuti;
        for (const std::string& nome : nomi)
            contenuti += (contenuti.empty() ? "" : "\n") + nome;
        EditRecord(flusso);
        SetFieldAsString(flusso, "NomeFile", zip);
        SetFieldAsString(flusso, "Contenuti", contenuti);
    }
    // The row may be in edit from the branches above or since the administrator was chosen.
    // Posting before the commit keeps its change together with the other rows.
    if (flusso->State() != db::TDataSetState::dsBrowse)
        flusso->Post();
    if (!transazione.Commit())
        throw std::runtime_error(transazione.Error());
    // Reloaded after the commit, so an open table shows the rows just replaced.
    if (datiFlusso != nullptr && datiFlusso->Active())
        RefreshDataSet(datiFlusso);

    for (const FileFatto& file : fatti)
        if (file.Errori) {
            ErroreFiscale("Ci sono errori da verificare e correggere, prima di inviare il flusso!");
            condavero::ApriConShell(file.Nome, std::string());
        }
    if (numeroFile == 0)
        return;
    // Told after the commit, because the files themselves are in place and their rows are stored;
    // only the zip is lacking.
    if (!zipFatto && !nomi.empty()) {
        ErroreFiscale("Non ho potuto creare il file zip " + zip +
                      ": i file del flusso sono nella cartella dei flussi e nella copia di backup.");
        return;
    }
    // The wording follows the count: one file reads "un file" and "inviarlo", three read "3 file"
    // and "inviarli".
    condavero::MostraMessaggio(
        clsString(("Ho elaborato " + (numeroFile < 2 ? std::string("un") : std::to_string(numeroFile)) +
                   " file di tipo \"" + estensione +
                   "\"\n\nPuoi vedere la cartella premendo su \"Mostra\".\n\nPremi su DizadUZI per inviarl" +
                   (numeroFile < 2 ? "o" : "i") + ".")
                      .c_str()),
        false, false);
}
