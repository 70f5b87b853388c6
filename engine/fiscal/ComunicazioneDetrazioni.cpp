// The communication of the building-works deductions: per condominium a file of a header "A", the condominium
// and its administrator "B", one "C" per person and unit of a work, and the trailers "Y" and "Z".
#include "engine/fiscal/clsCU.h"

#include "engine/fiscal/CampiFiscali.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsRecordADE.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using vornbase::clsDateTime;
using vornbase::clsRecordADE;
using vornbase::clsString;

namespace {

// The columns of one row of the select that the records take.
struct RigaDetrazione {
    // GetInt turns a null id into 0, so from here on a 0 means that no person or no unit is set.
    int idCondominio = 0;
    int idLavoro = 0;
    int idPersona = 0;
    int idUnita = 0;
    int idDetrazione = 0;
    clsString Condominio;
    clsString CondCF;
    clsString CondCodComune;
    clsString AmmCF;
    clsString AmmCognome;
    clsString AmmNome;
    clsDateTime AmmNascitaData;
    clsString AmmNascitaComune;
    clsString AmmNascitaProvincia;
    clsString Amministratore;
    clsString AmmComune;
    clsString AmmProvincia;
    clsString AmmEMail;
    int Progressivo = 0;
    int TipoInt = 0;
    int Edificio = 0;
    int AnnoInizio = 0;
    clsString TipoBonus;
    clsString Persona;
    clsString CFPersona;
    clsString Interno;
    clsString ComuneSub;
    clsString Foglio;
    clsString Mappale;
    clsString Subalterno;
    clsString Categoria;
    // Whole euros, as EuroInteri has already divided the stored ten-thousandths. PagatoArr is the
    // cost of the whole work, repeated on each of its rows, while the other three belong to the
    // person and unit of the row.
    std::int64_t PagatoArr = 0;
    std::int64_t RipartoArr = 0;
    std::int64_t QuotaArr = 0;
    std::int64_t VersatoArr = 0;
    clsString CFSoggettoAttribuito;
    int TipoSoggettoAttribuito = 0;
    clsString CessioneCredito;
};

// A text column as the file writes it: ASCII capitals, trimmed.
clsString MaiuscoloTrim(clsSmartDataSet& dati, const char* campo)
{
    clsString testo = fiscale::TestoADE(dati.GetString(campo));
    testo.Trim();
    return testo;
}

// Whole euros, the decimals dropped.
std::int64_t EuroInteri(clsSmartDataSet& dati, const char* campo)
{
    // Val counts ten-thousandths, so 129900 (12.99) gives 12. CalcolaDetrazioni fills these
    // columns with amounts already rounded to whole euros, and for those the division loses
    // nothing.
    return dati.GetCurrency(campo).Val / 10000;
}

// The year of a date held as a day number. The time of day is the fraction, which floor removes
// before the date is decoded.
int Anno(double data)
{
    return db::DecodeDateTime(db::TDateTime{std::floor(data)}).Year;
}

// Copies the current row without moving the set. CreaFileDetrazioni goes over the rows once to
// list the condominiums and then again for each of them, so it needs them in memory.
RigaDetrazione Leggi(clsSmartDataSet& dati)
{
    RigaDetrazione r;
    r.idCondominio = dati.GetInt("idCondominio");
    r.idLavoro = dati.GetInt("idLavoro");
    r.idPersona = dati.GetInt("idPersona");
    r.idUnita = dati.GetInt("idUnita");
    r.idDetrazione = dati.GetInt("idDetrazione");
    // Condominio and Persona serve the messages and the progress line and are not written to a
    // record, so they do not pass through TestoADE.
    r.Condominio = dati.GetStringUpper("Condominio");
    r.CondCF = fiscale::TestoADE(dati.GetString("CondCF"));
    r.CondCodComune = fiscale::TestoADE(dati.GetString("CondCodComune"));
    r.AmmCF = MaiuscoloTrim(dati, "AmmCF");
    r.AmmCognome = MaiuscoloTrim(dati, "AmmCognome");
    r.AmmNome = MaiuscoloTrim(dati, "AmmNome");
    r.AmmNascitaData = dati.GetDateValue("AmmNascitaData", 0);
    r.AmmNascitaComune = MaiuscoloTrim(dati, "AmmNascitaComune");
    r.AmmNascitaProvincia = MaiuscoloTrim(dati, "AmmNascitaProvincia");
    r.Amministratore = MaiuscoloTrim(dati, "Amministratore");
    r.AmmComune = MaiuscoloTrim(dati, "AmmComune");
    r.AmmProvincia = MaiuscoloTrim(dati, "AmmProvincia");
    r.AmmEMail = MaiuscoloTrim(dati, "AmmEMail");
    r.Progressivo = fiscale::NumeroIniziale(dati.GetString("Progressivo"));
    r.TipoInt = dati.GetInt("TipoInt");
    r.Edificio = dati.GetInt("Edificio");
    r.AnnoInizio = Anno(dati.GetDate("Inizio", 0));
    r.TipoBonus = dati.GetString("TipoBonus");
    r.TipoBonus.Trim('_');
    r.Persona = dati.GetStringUpper("Persona");
    r.CFPersona = MaiuscoloTrim(dati, "CF_Persona");
    r.Interno = MaiuscoloTrim(dati, "Interno");
    r.ComuneSub = MaiuscoloTrim(dati, "ComuneSub");
    r.Foglio = MaiuscoloTrim(dati, "Foglio");
    r.Mappale = MaiuscoloTrim(dati, "Mappale");
    r.Subalterno = MaiuscoloTrim(dati, "Subalterno");
    r.Categoria = MaiuscoloTrim(dati, "Categoria");
    r.PagatoArr = EuroInteri(dati, "PagatoArr");
    r.RipartoArr = EuroInteri(dati, "RipartoArr");
    r.QuotaArr = EuroInteri(dati, "QuotaArr");
    r.VersatoArr = EuroInteri(dati, "VersatoArr");
    r.CFSoggettoAttribuito = dati.GetString("CF_SoggettoAttribuito");
    // CreaFileDetrazioni tests this code for emptiness, so a column holding just spaces has to
    // count as no attributed subject.
    r.CFSoggettoAttribuito.Trim();
    r.TipoSoggettoAttribuito = dati.GetInt("Tipo_SoggettoAttribuito");
    r.CessioneCredito = dati.GetString("CessioneCredito");
    r.CessioneCredito.Trim();
    return r;
}

// An empty code is refused before CheckTaxCode is asked. The callers report a refused code: for a
// condominium the file is still made, for a person the record is left out.
bool CodiceValido(const clsString& codice)
{
    return !codice.IsEmpty() && codice.CheckTaxCode();
}

// Tells the tax code of a company or body, which is all digits, from that of a natural person,
// which also has letters. An empty code counts as not numeric, so callers for whom a missing code
// matters test for it themselves.
bool SoloCifreCF(const clsString& testo)
{
    return !testo.IsEmpty() && testo.ContainsOnly(clsString("0123456789"));
}

// Amounts are 64-bit, so they are turned into base 10 text first. The conversion and the padding
// take the same width, and the field keeps its size in the record.
void AggiungiEuro(clsRecordADE& record, int larghezza, std::int64_t euro)
{
    clsString testo;
    testo.AssignInt64(euro, 10, larghezza);
    record.AddPadded(larghezza, testo);
}

// Cadastral group A holds the dwellings, except A/10, which is offices and is stored with or
// without the slash. So "A/2" gives true, while "A/10", "A10" and "C/6" give false. The text must
// already be in capitals, as Leggi leaves it.
bool CategoriaAbitativa(const clsString& categoria)
{
    return categoria.FirstChar() == 'A' && !(categoria == clsString("A/10")) && !(categoria == clsString("A10"));
}

// The kinds of work whose C record carries the number of the building; for the others
// CreaFileDetrazioni writes 0 there.
bool TipoConEdificio(int tipo)
{
    for (int t : {1, 2, 3, 14, 15, 22, 23, 24, 25, 32})
        if (t == tipo)
            return true;
    return false;
}

}  // namespace

// Returns the select for the flow idFlusso and leaves in campi a list of column names. The select
// does not depend on what campi held before.
clsString clsCU::SqlDetrazioni(clsString& campi) const
{
    campi = "Condominio,CondCF,CondCodComune,CondIndirizzo,CondIndirizzo2,CondCAP,CondComune,CondProvincia,AmmCognome,"
            "AmmNome,AmmCF,AmmNascitaData,AmmNascitaComune,AmmNascitaProvincia,AmmEMail,AmmComune,AmmProvincia,Lavoro,"
            "Progressivo,Edificio,TipoInt,SottoTipoInt,SuperBonus,TipoBonus,TipoCessione,Inizio,Fine,Persona,"
            "CF_Persona,Interno,Indirizzo_Persona,Indirizzo2_Persona,CAP_Persona,Comune_Persona,Provincia_Persona,"
            "Interno,Pagato,Riparto,Quota,Versato,ComuneSub,SezioneAmministrativa,SezioneUrbana,Foglio,Mappale,"
            "Subalterno,SubalternoBarra,Categoria,idFlusso,idLavoro,idCondominio,idAmministratore,idUnita,idPersona,"
            "idDetrazione,CF_SoggettoAttribuito,Tipo_SoggettoAttribuito,CessioneCredito";
    // Rows of one work must stay together, because CreaFileDetrazioni adds up the cost of a work
    // when the id changes from the row before: keep idLavoro ahead of the person in the order. The
    // "is not null" terms put rows without an Ordine first on any database. The main-subaltern
    // condition stands in the join, so a unit without one still comes, with null cadastral data.
    // The where clause drops the rows without a person, which are the totals per work that
    // CalcolaDetrazioni stores.
    std::string sql =
        "select Detrazioni.idFlusso,Detrazioni.idLavoro,Lavori.idCondominio,Condomini.idAmministratore,"
        "Detrazioni.idPersona,Detrazioni.idUnita,Condomini.idCondominio as Con_idCondominio,Condomini.Nome as "
        "Condominio,Condomini.CF as CondCF,Condomini.CodComune as CondCodComune,Condomini.Indirizzo as CondIndirizzo,"
        "Condomini.Indirizzo2 as CondIndirizzo2,Condomini.CAP as CondCAP,Condomini.Comune as CondComune,"
        "Condomini.Provincia as CondProvincia,Lavori.Nome as Lavoro,Lavori.Progressivo,Lavori.Inizio,Lavori.Fine,"
        "Lavori.Edificio,Lavori.TipoBonus,Lavori.TipoCessione,TipiIntervento.TipoInt,TipiIntervento.SottoTipoInt,"
        "Fornitori.idFornitore as For_idFornitore,Fornitori.Ditta as Amministratore,Fornitori.CF as "
        "CF_Amministratore,Fornitori.Cognome as AmmCognome,Fornitori.Nome as AmmNome,Fornitori.CF as AmmCF,"
        "Fornitori.NascitaData as AmmNascitaData,Fornitori.NascitaComune as AmmNascitaComune,"
        "Fornitori.NascitaProvincia as AmmNascitaProvincia,Fornitori.Comune as AmmComune,Fornitori.Provincia as "
        "AmmProvincia,Fornitori.email as AmmEMail,Persone.idPersona as Per_idPersona,Persone.Nominativo as Persona,"
        "Persone.CF as CF_Persona,Persone.Ordine,Persone.CF as CF_Persona,Persone.Indirizzo as Indirizzo_Persona,"
        "Persone.Indirizzo2 as Indirizzo2_Persona,Persone.CAP as CAP_Persona,Persone.Comune as Comune_Persona,"
        "Persone.Provincia as Provincia_Persona,Unita.Interno,Unita.Ordine,Subalterni.ComuneSub,"
        "Subalterni.SezioneAmministrativa,Subalterni.SezioneUrbana,Subalterni.Foglio,Subalterni.Mappale,"
        "Subalterni.Subalterno,Subalterni.SubalternoBarra,Subalterni.Categoria,Detrazioni.idDetrazione,"
        "Detrazioni.Pagato,Detrazioni.Riparto,Detrazioni.Quota,Detrazioni.Versato,Detrazioni.PagatoArr,"
        "Detrazioni.RipartoArr,Detrazioni.QuotaArr,Detrazioni.VersatoArr,Detrazioni.CF_SoggettoAttribuito,"
        "Detrazioni.Tipo_SoggettoAttribuito,Detrazioni.CessioneCredito,Detrazioni.SuperBonus from Detrazioni left "
        "join Lavori on Detrazioni.idLavoro=Lavori.idLavoro left join TipiIntervento on "
        "Lavori.idTipoIntervento=TipiIntervento.idTipoIntervento left join Condomini on "
        "Lavori.idCondominio=Condomini.idCondominio left join Fornitori on "
        "Condomini.idAmministratore=Fornitori.idFornitore left join Persone on Detrazioni.idPersona=Persone.idPersona "
        "left join Unita on Detrazioni.idUnita=Unita.idUnita left join Subalterni on Unita.idUnita=Subalterni.idUnita "
        "and Subalterni.bPrincipale=" +
        sqlEngine->SqlTrue() + " where Detrazioni.idFlusso=" + sqlEngine->SqlInt(idFlusso) +
        " and Condomini.idCondominio is not null and Detrazioni.idPersona is not null" +
        " order by Detrazioni.idFlusso,Detrazioni.idLavoro,(Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,Detrazioni.idPersona,"
        "(Unita.Ordine is not null),Unita.Ordine,Detrazioni.idUnita,Subalterni.Categoria";
    return clsString::FromStdString(sql);
}

// Works on the rows that CalcolaDetrazioni has stored, so that must have run for the flow.
// Problems with the data go to Errori and do not stop the files; at most they leave out a person.
// Returns the count of File. With no rows no file is made.
int clsCU::CreaFileDetrazioni()
{
    condavero::clsMouseWait attesa;
    clsString campi;
    std::vector<RigaDetrazione> righe;
    {
        // The set lives in this block alone, so it is gone before the counts of units and the
        // final updates use the database.
        clsSmartDataSet dati(SqlDetrazioni(campi), false);
        if (dati.GetDataSet() != nullptr)
            for (; !dati.Eof(); dati.Next())
                righe.push_back(Leggi(dati));
    }
    // A condominium's works make one file whatever the order of the rows: the condominiums in the order in which
    // they first come, each with its rows in their own order.
    std::vector<int> condomini;
    for (const RigaDetrazione& riga : righe) {
        bool noto = false;
        for (int id : condomini)
            noto = noto || id == riga.idCondominio;
        if (!noto)
            condomini.push_back(riga.idCondominio);
    }

    const int annoDal = Anno(Dal);
    clsString anno;
    // The last two digits of the year: 2023 % 100 is 23, and the header gets "SAC23".
    anno.AssignNumber(annoDal % 100, 10, 2);
    vornbase::clsCStrings aggiornamenti;
    int contaRecord = 0;
    std::int64_t totaleQuote = 0;
    std::int64_t totalePagato = 0;
    int lavoroContato = 0;
    int contatoreFile = 0;

    for (int idCondominio : condomini) {
        // The first row of the condominium supplies the data of the condominium and of its
        // administrator for the whole file. It is found for every id, since each id was taken from
        // a row, and the pointer stays valid because righe no longer changes.
        const RigaDetrazione* primo = nullptr;
        for (const RigaDetrazione& riga : righe)
            if (riga.idCondominio == idCondominio && primo == nullptr)
                primo = &riga;
        condavero::MostraAvanzamento(primo->Condominio);
        if (!CodiceValido(primo->CondCF))
            Errori.AddString(clsString("Codice fiscale mancante o errato per il condominio: ") + primo->Condominio);
        const clsString& ammCF = primo->AmmCF;
        // An intermediary's code changes the header in four places: the type "10" instead of "01",
        // the sender's code, the second field with the intermediary's code, and the flag after it.
        const bool intermediario = !CFIntermediario.IsEmpty();

        // Records holds one file at a time. The line numbers given to the C records are taken from
        // its count, so it must be empty here.
        Records.Clear();
        auto* a = new clsRecordADE;
        Records.Add(a);
        a->AddPadded(1, clsString("A"));
        a->AddBlanks(14);
        a->AddPadded(5, clsString("SAC") + anno);
        a->AddPadded(2, clsString(intermediario ? "10" : "01"));
        a->AddPadded(16, intermediario ? CFIntermediario : ammCF);
        a->AddPadded(16, ammCF);
        a->AddBlanks(97);
        a->AddPadded(16, intermediario ? CFIntermediario : clsString());
        // The flag is "2" when CFInvio is the administrator's own code and "1" otherwise. Without
        // an intermediary the position stays blank, but it is still written, so that the e-mail
        // begins at column 169.
        if (intermediario)
            a->AddPadded(1, clsString(CFInvio.Length() == ammCF.Length() && CFInvio.Compare(ammCF, false) == 0 ? "2"
                                                                                                                 : "1"));
        else
            a->AddBlanks(1);
        a->AddPadded(100, primo->AmmEMail);
        ChiudiRecord(*a);

        auto* b = new clsRecordADE;
        Records.Add(b);
        b->AddPadded(1, clsString("B"));
        b->AddPadded(1, clsString("0"));
        b->AddBlanks(23);
        b->AddNumber(4, annoDal);
        b->AddPadded(1, clsString("A"));
        b->AddPadded(16, ammCF);
        // The two branches fill the same 197 columns, so a change of width in one needs the same
        // change in the other. A natural person takes 24+20+1+8+40+2 = 95 and leaves 102 blank; a
        // company leaves those 95 blank and takes 60+40+2 = 102. An administrator without a code
        // goes to the second branch.
        if (!ammCF.IsEmpty() && !SoloCifreCF(ammCF)) {
            b->AddPadded(24, primo->AmmCognome);
            b->AddPadded(20, primo->AmmNome);
            // The sex is worked out from the tax code; whatever Sesso returns other than "F" is
            // written as "M".
            b->AddPadded(1, clsString(fiscale::Sesso(ammCF) == clsString("F") ? "F" : "M"));
            if (primo->AmmNascitaData.IsEmpty())
                b->AddNoDate();
            else
                b->AddDate(primo->AmmNascitaData);
            b->AddPadded(40, primo->AmmNascitaComune);
            b->AddPadded(2, primo->AmmNascitaProvincia);
            b->AddBlanks(102);
        } else {
            b->AddBlanks(95);
            b->AddPadded(60, primo->Amministratore);
            b->AddPadded(40, primo->AmmComune);
            b->AddPadded(2, primo->AmmProvincia);
        }
        b->AddPadded(1, clsString("0"));
        b->AddPadded(11, primo->CondCF);
        b->AddPadded(3, clsString("000"));
        b->AddPadded(4, primo->CondCodComune);
        ChiudiRecord(*b);
        contaRecord += 2;
        // Starts again for each file, because the trailer Y counts the C records of its own file,
        // while contaRecord runs over all the files.
        int contaC = 0;

        for (const RigaDetrazione& riga : righe) {
            if (riga.idCondominio != idCondominio || riga.idPersona == 0)
                continue;
            const auto esclusa = [&riga] { return clsString("Viene esclusa la persona \"") + riga.Persona + "\""; };
            // Has to come before the plain test on the quota: someone who paid without having a
            // share is reported, while someone with neither is passed over in silence.
            if (riga.VersatoArr > 0 && riga.QuotaArr <= 0) {
                Errori.AddString(esclusa() + " [CF: " + riga.CFPersona +
                                 "] perch\xE9 ha una QUOTA A ZERO, pur avendo effettuato versamenti per i lavori "
                                 "detraibili.");
                continue;
            }
            if (riga.QuotaArr <= 0)
                continue;
            // Both totals are taken before the tax code is checked. A person left out for a bad
            // code still counts, so the comparison at the end measures the shares and not the
            // exclusions.
            totaleQuote += riga.QuotaArr;
            // PagatoArr repeats the cost of the work on each of its rows: three rows of a work of
            // 10000 must add 10000, not 30000. This relies on the order by idLavoro in
            // SqlDetrazioni.
            if (riga.idLavoro != lavoroContato) {
                totalePagato += riga.PagatoArr;
                lavoroContato = riga.idLavoro;
            }
            if (!CodiceValido(riga.CFPersona)) {
                Errori.AddString(esclusa() + " perch\xE9 priva del CODICE FISCALE o con codice fiscale errato!");
                continue;
            }
            // Just a message: the record is written all the same, with the empty fields padded.
            if (riga.Foglio.IsEmpty() || riga.Mappale.IsEmpty() || riga.Subalterno.IsEmpty())
                Errori.AddString(clsString("Dati catastali incompleti per la persona \"") + riga.Persona +
                                 "\" nell'interno \"" + riga.Interno + "\"!");
            const clsString comune = riga.ComuneSub.IsEmpty() ? primo->CondCodComune : riga.ComuneSub;

            // The line of the record in its own file.
            const int numero = Records.Count() + 1;
            aggiornamenti.Add(new clsString(clsString("update Detrazioni set RigaFlusso=") + numero +
                                            " where idDetrazione=" + riga.idDetrazione));

            auto* c = new clsRecordADE;
            Records.Add(c);
            c->AddPadded(1, clsString("C"));
            c->AddNumber(3, riga.Progressivo);
            c->AddNumber(2, riga.TipoInt);
            c->AddBlanks(1);
            c->AddPadded(1, riga.TipoBonus);
            c->AddNumber(3, TipoConEdificio(riga.TipoInt) ? riga.Edificio : 0);
            // A work begun before the year of the period gives "2", one begun in that year or
            // later "1": with a period in 2023, a start in 2022 gives "2".
            c->AddPadded(1, clsString(riga.AnnoInizio < annoDal ? "2" : "1"));
            AggiungiEuro(*c, 9, riga.PagatoArr);
            c->AddPadded(9, clsString("000000000"));
            const bool abitativa = CategoriaAbitativa(riga.Categoria);
            c->AddPadded(1, clsString(abitativa ? "A" : "B"));
            // The unit itself plus its appurtenances: a flat with a garage and a cellar gives 3.
            // CalcolaDetrazioni has joined their shares to the main unit, so they have no C record
            // of their own. A unit that is not a dwelling stays at 1.
            int unita = 1;
            if (abitativa && riga.idUnita != 0)
                unita += SelectInt("select count(idUnita) from Unita where idPertinenzaDi=" +
                                     sqlEngine->SqlInt(riga.idUnita));
            c->AddNumber(3, unita);
            c->AddPadded(1, clsString("1"));
            c->AddPadded(8, clsString("00000000"));
            c->AddBlanks(22);
            c->AddPadded(5, clsString("00000"));
            c->AddPadded(1, clsString("F"));
            c->AddPadded(4, comune);
            c->AddPadded(5, riga.Foglio);
            // The parcel may hold two parts parted by a space: "123 45" gives "123" in the first
            // field and "45" in the second. Without a space the whole goes into the first and the
            // second stays empty.
            const int spazio = riga.Mappale.FindChar(' ');
            c->AddPadded(5, spazio < 0 ? riga.Mappale : riga.Mappale.Left(spazio));
            c->AddPadded(4, spazio < 0 ? clsString() : riga.Mappale.FromPosition(spazio + 1));
            c->AddPadded(4, riga.Subalterno);
            const bool societa = SoloCifreCF(riga.CFPersona);
            c->AddFlag(societa);
            // Both branches fill 37 columns and must go on doing so: 9+17+9+2 for a company,
            // 9+16+1+9+1+1 for a natural person. The amount stands in the first field for a
            // company and in a later one for a person.
            if (societa) {
                AggiungiEuro(*c, 9, riga.RipartoArr);
                c->AddBlanks(17);
                c->AddPadded(9, clsString("000000000"));
                c->AddBlanks(2);
            } else {
                c->AddPadded(9, clsString("000000000"));
                c->AddPadded(16, riga.CFSoggettoAttribuito.IsEmpty() ? riga.CFPersona : riga.CFSoggettoAttribuito);
                c->AddPadded(1, clsString() + riga.TipoSoggettoAttribuito);
                AggiungiEuro(*c, 9, riga.QuotaArr);
                // Set when the person has paid the whole share or more, compared in whole euros:
                // with a share of 500, 500 paid sets it and 499 does not.
                c->AddFlag(riga.VersatoArr >= riga.QuotaArr);
                c->AddPadded(1, riga.CessioneCredito);
            }
            ChiudiRecord(*c);
            ++contaC;
        }

        auto* y = new clsRecordADE;
        Records.Add(y);
        y->AddPadded(1, clsString("Y"));
        y->AddNumber(9, contaC);
        ChiudiRecord(*y);
        auto* z = new clsRecordADE;
        Records.Add(z);
        z->AddPadded(1, clsString("Z"));
        ChiudiRecord(*z);
        // The C records of this file and the trailers Y and Z; A and B were counted when they were
        // made.
        contaRecord += contaC + 2;
        // ChiudiFile must run while Records still holds the file, so the clearing comes after it.
        ChiudiFile(contatoreFile, primo->CondCF);
        Records.Clear();
    }

    if (aggiornamenti.Count() > 0)
        EsitoObbligato(DbExecuteStrings(aggiornamenti));

    // Each share is rounded to whole euros and can be off by half a euro, so the totals may differ
    // by about half the number of records. One file with 10 C records has 14 in all and allows (14
    // - 2) / 2 = 6 euros. With no file the result is -1, but then both totals are 0 and the first
    // test below ends the matter.
    const std::int64_t tolleranza = (contaRecord - 2) / 2;
    if (totaleQuote != totalePagato && std::llabs(totaleQuote - totalePagato) > tolleranza)
        Errori.AddString(clsString("Il totale lavori pagati (") + clsString::FromStdString(std::to_string(totalePagato)) +
                         ") \xE8 diverso dal totale quote di spesa " +
                         clsString::FromStdString(std::to_string(totaleQuote)) + " attribuite ai cond\xF2mini!");
    // Comes after the last message that this method can add to Errori.
    AggiungiElencoErrori();
    return File.Count();
}
