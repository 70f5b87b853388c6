/*
 * Prints withholding certificates, one record per row of the query that clsCU builds, and holds
 * the placeholder and print-date helpers that the 770 return uses too. CreaRighe settles the date
 * and the module before creating the pages. ApriRecord resets the state of the previous build,
 * asks for an optional range of certificates, and completes the flow's period and signatory with
 * questions when they are missing. ProssimoRecord moves to the next certificate in the range and
 * rebuilds Variabili from it, and PreparaPagina can still adjust those values for a single page.
 */
#include "screen/reports/fiscal/clsStampaWordCertificazioneRitenute.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/common/Domande.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/fiscal/CampiFiscali.h"
#include "engine/data/Edizione.h"
#include "engine/fiscal/clsCU.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/print/PrintText.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/reports/fiscal/StampeFiscali.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <string>

using vornbase::clsString;
using namespace fiscali;

namespace {

clsString Intero(long long n)
{
    return clsString::FromStdString(std::to_string(n));
}

// The leading digits of the text; 0 without any.
int Cifre0(const QString& testo)
{
    return fiscale::NumeroIniziale(condavero::FromQtString(testo.trimmed()));
}

}  // namespace

namespace fiscali {

void SegnapostiDataStampa(vornbase::clsStrings& segnaposti, const vornbase::clsDateTime& dataStampa)
{
    // With an empty date the three placeholders are not set at all, rather than set to blanks.
    if (dataStampa.IsEmpty())
        return;
    // 5 March 2024 gives 05, 03 and 2024, each for its own box on the form.
    segnaposti.Put(clsString("#giorno#"), Cifre(dataStampa.GetDay(), 2));
    segnaposti.Put(clsString("#mese#"), Cifre(dataStampa.GetMonth(), 2));
    segnaposti.Put(clsString("#anno#"), Cifre(dataStampa.GetYear(), 4));
}

// Serves two kinds of record: the supplier block is filled only when the row has an idFornitore
// column, while the condominium, date and amount fields are set in either case.
void SegnapostiCertificazione(vornbase::clsStrings& segnaposti, db::TDataSet* riga, const clsString& firma,
                              const vornbase::clsDateTime& dataStampa)
{
    // Two shorthands for the field kinds: this one copies a text in upper case, the next one
    // formats an amount for the form.
    const auto testo = [&](const char* chiave, const char* campo) {
        segnaposti.Put(clsString(chiave), CampoMaiuscolo(riga, campo));
    };
    const auto importo = [&](const char* chiave, const char* campo) {
        segnaposti.Put(clsString(chiave), ImportoModulo(ImportoCampo(riga, campo)));
    };
    segnaposti.Put(clsString("#Firma#"), firma);
    segnaposti.Put(clsString("#AnnoFiscale#"), Intero(fiscale::kAnnoImposta));
    testo("#Condominio#", "Condominio");
    segnaposti.Put(clsString("#idCondominio#"), Intero(GetFieldAsInt(riga, "idCondominio")));
    for (const char* campo : {"CondCF", "CondIndirizzo", "CondIndirizzo2", "CondCAP", "CondComune", "CondProvincia",
                              "CondTelefono", "CondEMail", "CondAttivit"})
        testo(("#" + std::string(campo) + "#").c_str(), campo);
    // Tests that the column exists, not that it has a value.
    const bool fornitore = riga != nullptr && riga->FindField("idFornitore") != nullptr;
    if (fornitore) {
        segnaposti.Put(clsString("#ForID#"), Intero(GetFieldAsInt(riga, "idFornitore")));
        testo("#ForCF#", "ForCF");
        testo("#ForCFRappresentante#", "ForCFRappresentante");
        const clsString cf = CampoMaiuscolo(riga, "ForCF");
        // The surname decides the layout: with one, the name, sex and birth fields are filled;
        // without, only the company name goes into "#Fornitore#".
        const bool persona = !CampoMaiuscolo(riga, "ForCognome").IsEmpty();
        if (persona) {
            const clsString sesso = fiscale::Sesso(cf);
            if (!sesso.IsEmpty())
                segnaposti.Put(clsString("#ForSesso#"), sesso);
            testo("#ForNome#", "ForNome");
            testo("#ForCognome#", "ForCognome");
            // A birth date of 0 means none: the full-date field is set to blank and the separate
            // day, month and year fields are not set.
            const double nascita = GiornoCampo(riga, "ForNascitaData");
            segnaposti.Put(clsString("#ForNascitaData#"),
                           clsString::FromStdString(nascita == 0 ? std::string()
                                                                 : condavero::TestoData(db::TDateTime{nascita})));
            testo("#ForNascitaComune#", "ForNascitaComune");
            testo("#ForNascitaProvincia#", "ForNascitaProvincia");
            if (nascita != 0) {
                const db::DateParts parti = db::DecodeDateTime(db::TDateTime{nascita});
                segnaposti.Put(clsString("#ForDataNascitaG#"), Cifre(parti.Day, 2));
                segnaposti.Put(clsString("#ForDataNascitaM#"), Cifre(parti.Month, 2));
                segnaposti.Put(clsString("#ForDataNascitaA#"), Cifre(parti.Year, 4));
            }
        } else {
            testo("#Fornitore#", "Fornitore");
        }
        for (const char* campo : {"ForIndirizzo", "ForIndirizzo2", "ForCAP", "ForComune1", "ForCodiceComune1",
                                  "ForProvincia1", "ForComune2", "ForCodiceComune2", "ForProvincia2", "ForEMail",
                                  "ForPIVA", "ForCFEstero", "ForLuogoEstero", "ForViaEstero", "ForCodiceStatoEstero"})
            testo(("#" + std::string(campo) + "#").c_str(), campo);
    }
    SegnapostiDataStampa(segnaposti, dataStampa);
    testo("#CU01#", "CU01");
    testo("#CU02#", "CU02");
    testo("#CU06#", "CU06");
    // This field is a tick box: a value other than zero prints an X, zero prints nothing.
    segnaposti.Put(clsString("#CU03#"), clsString(ImportoCampo(riga, "CU03") != 0 ? "X" : ""));
    importo("#Totale#", "Totale");
    importo("#Esente#", "SumEsente");
    importo("#Imponibile#", "SumImponibile");
    importo("#IVA#", "SumIVA");
    importo("#CU04#", "SumCU04");
    importo("#CU05#", "SumCU05");
    // Key and column share a two-digit number: 7 reads SumCU07 into "#CU07#", 23 reads SumCU23
    // into "#CU23#".
    for (int i = 7; i <= 23; ++i) {
        const std::string numero = (i < 10 ? "0" : "") + std::to_string(i);
        importo(("#CU" + numero + "#").c_str(), ("SumCU" + numero).c_str());
    }
    importo("#CU34#", "SumCU34");
    importo("#CU35#", "SumCU35");
}

// Proposes the document's "data" variable, or today when it is empty, and repeats the question
// until the text is a date or the user cancels. The result carries day, month and year only.
vornbase::clsDateTime ChiediDataStampa(clsStampaBaseCondavero& stampa, const char* caption)
{
    clsString proposta = stampa.Documento->GetVarStr(clsString("data"));
    if (proposta.IsEmpty())
        proposta = clsString::FromStdString(condavero::TestoData(fiscali::Oggi()));
    // A text that is no date is refused with what was typed and why, and asked again; a cancel keeps the
    // proposal.
    QString risposta = condavero::ToQt(proposta);
    db::TDateTime data;
    // The answer is both input and output, so after a refusal the box reopens with what was typed,
    // ready to be corrected.
    while (vcl::InputQuery(QString::fromLatin1(caption), QStringLiteral("Data di stampa?"), risposta)) {
        std::string motivo;
        if (condavero::LeggiDataTesto(risposta, data, &motivo)) {
            // The accepted date is written back in the standard format, so the document's variable
            // agrees with the date printed.
            stampa.Documento->SetVarStr(clsString("data"), clsString::FromStdString(condavero::TestoData(data)));
            const db::DateParts parti = db::DecodeDateTime(data);
            return vornbase::clsDateTime::InitFromParts(parti.Year, parti.Month, parti.Day);
        }
        condavero::MostraAvviso(motivo, caption);
    }
    // Reached on cancel: the original proposal is read, not the last text typed. If the proposal
    // itself is no date, today is used.
    if (!condavero::LeggiDataTesto(condavero::ToQt(proposta), data))
        return fiscale::Oggi();
    const db::DateParts parti = db::DecodeDateTime(data);
    return vornbase::clsDateTime::InitFromParts(parti.Year, parti.Month, parti.Day);
}

// True when the module's .dat package is missing or was last modified before the day set for the
// page backgrounds. A package modified on that very day counts as current. Without an engine there
// is no folder to look in, and the answer is false.
bool SfondiDaAggiornare(const clsString& modulo)
{
    if (sqlEngine == nullptr)
        return false;
    // Parsed once, on the first call, and kept for the later ones.
    static const QDate kGiorno = [] {
        const auto data = vornbase::LeggiData(fiscale::kDataSfondiModuli);
        return data ? QDate(data->anno, data->mese, data->giorno) : QDate();
    }();
    const QFileInfo pacchetto(condavero::ToQt(sqlEngine->ModuleFolder()) + QLatin1Char('/') +
                              condavero::ToQt(modulo) + QStringLiteral(".dat"));
    return !pacchetto.exists() || pacchetto.lastModified().date() < kGiorno;
}

}  // namespace fiscali

clsStampaWordCertificazioneRitenute::clsStampaWordCertificazioneRitenute(TfrmAnteprima* anteprima, int idFlusso)
    : clsStampaBaseCondavero(anteprima, kDocumento, idFlusso), idFlusso(idFlusso)
{
}

clsString clsStampaWordCertificazioneRitenute::NomeModulo()
{
    return clsString(fiscale::kModuloCertificazione);
}

void clsStampaWordCertificazioneRitenute::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // Kept in a named local so that the c_str() pointer passed below stays valid during the call.
    const std::string oggi = condavero::TestoData(fiscali::Oggi());
    // "Pagine" belongs to the module: the shipped one prints the front page and the self-employment page.
    DichiaraVariabili(*this, {{"data", oggi.c_str()}, {"key", "idFornitore"}, {"Lotto", "0"}, {"Pagine", "2"}});
}

void clsStampaWordCertificazioneRitenute::CreaRighe()
{
    // Asked first, because ProssimoRecord writes DataStampa into every certificate.
    DataStampa = ChiediDataStampa(*this, "Certificazione ritenute");
    AssicuraModuloFiscale(NomeModulo());
    CreaPagineModulo(NomeModulo());
}

bool clsStampaWordCertificazioneRitenute::ApriRecord()
{
    const clsString modulo = NomeModulo();
    CaricaSfondiModulo(modulo, 2, clsString(".jpg"), 0, 0, 0, 0, SfondiDaAggiornare(modulo));
    // Any standard exception from here on ends in the handler below, which drops the data set and
    // returns false, the same result as when there are no records.
    try {
        ChiudiRecord();
        idRecord = -1;
        // A first number of 0 means no range, and ProssimoRecord then prints every certificate.
        Contatore = PrimaCertificazione = UltimaCertificazione = 0;
        // Each build starts with no values seen and no page filled.
        Documento->NamedIntLists.clear();
        Documento->NamedStringLists.clear();
        Documento->ModulePageCounts.clear();
        Documento->NamedIntLists.push_back({"idCondominio,ForID,>CU01", {1}});

        const int lotto = Documento->GetVarInt(clsString("Lotto"), 0);
        // The range is offered only when "Lotto" is not zero. An answer other than yes, cancel
        // included, goes on without a range.
        if (lotto != 0 &&
            condavero::MostraMessageBox("Vuoi scegliere quali certificazioni stampare?", true,
                                        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
            PrimaCertificazione = Cifre0(vcl::InputBox(QStringLiteral("Stampa certificazioni"),
                                                       QStringLiteral("Numero della prima certificazione da stampare"),
                                                       QStringLiteral("1")));
            // Text without leading digits reads as 0, so it stops the print here just as a zero
            // does; the same holds for the quantity below.
            if (PrimaCertificazione < 1)
                return false;
            const int quante = Cifre0(vcl::InputBox(QStringLiteral("Stampa certificazioni"),
                                                    QStringLiteral("Quante certificazioni devo stampare?"),
                                                    QString::number(lotto)));
            if (quante < 1)
                return false;
            // Both ends are included: starting at 11 with 5 certificates, the last one is 15.
            UltimaCertificazione = PrimaCertificazione + quante - 1;
        }

        std::unique_ptr<db::TDataSet> flusso(DbQuery("select * from Flussi where idFlusso=" + std::to_string(idFlusso), true));
        if (flusso != nullptr) {
            const bool trovato = !flusso->Eof();
            // When the flow row is not found, the object is built for administrator 0 and receives
            // no period or condominium from the flow.
            clsCU cu(trovato ? GetFieldAsInt(flusso.get(), "idAmministratore") : 0, fiscale::CFProduttoreImpostato());
            if (trovato) {
                cu.Dal = GiornoCampo(flusso.get(), "Dal");
                cu.Al = GiornoCampo(flusso.get(), "Al");
                cu.idCondominio = GetFieldAsInt(flusso.get(), "idCondominio");
                Firma = GetFieldAsString(flusso.get(), "Firma");
            }
            flusso.reset();
            bool periodo = true;
            // The user is asked for the period whenever the end is not after the start, which
            // includes a period of a single day. If the question is refused, no records are
            // opened.
            if (cu.Al <= cu.Dal) {
                db::TDateTime dal{cu.Dal};
                db::TDateTime al{cu.Al};
                periodo = condavero::ChiediPeriodo(dal, al);
                // The whole part of a date value is the day, so floor removes any time: 45000.75
                // becomes 45000.
                cu.Dal = std::floor(dal.Val);
                cu.Al = std::floor(al.Val);
            }
            if (periodo) {
                // The signatory is asked for only when the flow has none. A name still empty after
                // trimming leaves DatiRecord null, and nothing is printed.
                if (Firma.IsEmpty())
                    Firma = condavero::UpperText(condavero::FromQtString(
                        vcl::InputBox(QStringLiteral("Stampa CU") + QString::number(fiscale::kAnnoEdizione),
                                      QStringLiteral("Nome e cognome del firmatario delle certificazioni?"),
                                      QString())));
                Firma.Trim();
                if (!Firma.IsEmpty()) {
                    const clsString sql = cu.ApriCompensiPercipienti(false);
                    if (!sql.IsEmpty())
                        DatiRecord = ApriRighe(sql.ToStdString());
                }
            }
        }
        return DatiRecord != nullptr;
    } catch (const std::exception&) {
        DatiRecord.reset();
        return false;
    }
}

bool clsStampaWordCertificazioneRitenute::ProssimoRecord()
{
    if (DatiRecord == nullptr)
        return false;
    condavero::AvanzaProgresso();
    // The first call stays on the row where the data set opened; later calls move on by one.
    if (!PrimoRecord)
        DatiRecord->Next();
    // Contatore holds the position of the current row, counted from 1. With the range 3 to 4, the
    // first call skips rows 1 and 2 and stops at 3, the second stops at 4, and the third finds 5
    // above the limit and runs on to the end of the data, which ends the print.
    if (PrimaCertificazione > 0 && PrimaCertificazione <= UltimaCertificazione) {
        ++Contatore;
        while (!DatiRecord->Eof() && (Contatore < PrimaCertificazione || Contatore > UltimaCertificazione)) {
            DatiRecord->Next();
            ++Contatore;
        }
    }
    PrimoRecord = false;
    FineRecord = DatiRecord->Eof();
    if (FineRecord)
        return false;
    idRecord = GetFieldAsInt(DatiRecord.get(), "idFornitore");
    // Cleared because the fields set differ between records: a company following a person would
    // otherwise keep that person's name and birth fields.
    Variabili.Clear(true);
    SegnapostiCertificazione(Variabili, DatiRecord.get(), Firma, DataStampa);
    AggiungiPagineModulo(idRecord);
    return true;
}

bool clsStampaWordCertificazioneRitenute::PreparaPagina(int pagina, int conteggio)
{
    // Page 1 shows the value of CU01 only at a count of 1; at higher counts it is blanked. The
    // change is made in Variabili itself, so it lasts until ProssimoRecord fills the values again.
    if (pagina == 1 && conteggio > 1)
        Variabili.Put(clsString("#CU01#"), clsString());
    return true;
}

bool clsStampaWordCertificazioneRitenute::ChiudiRecord()
{
    // ApriRecord also calls this at the start of a build, when there may be no data set yet;
    // resetting an empty pointer does nothing.
    DatiRecord.reset();
    return true;
}
