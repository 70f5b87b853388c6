// Derived entries: divided chapters, manual splits, payments split among co-persons, and the check of manual
// splits.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/state/Condominio.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Movimento.h"
#include "engine/routines/Passo.h"
#include "engine/routines/Valuta.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

using vornbase::clsString;

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

db::Currency Centesimi(db::Currency amount)
{
    return condavero::ArrotondaCentesimi(amount);
}

// A number with a decimal point and up to ten decimals, trailing zeros dropped.
std::string Numero(db::Currency amount)
{
    return amount.ToString();
}

// The chapter's type letter, from the map in g when it is there, otherwise from the database; what
// is read is not put into the map. Chapter 0, a chapter that does not exist and an empty type all
// give 0, which DividiMovimentoPerTipo does not divide.
char TipoCapitolo(const clsGestione& g, int idCapitolo)
{
    if (idCapitolo == 0)
        return 0;
    const auto trovato = g.TipiCapitolo.find(idCapitolo);
    if (trovato != g.TipiCapitolo.end())
        return trovato->second;
    recalc::Righe r("select Tipo from Capitoli where idCapitolo=:capitolo", {{"capitolo", db::Value(idCapitolo)}});
    const std::string tipo = r.Eof() ? std::string() : r.GetAnsiString("Tipo");
    return tipo.empty() ? 0 : tipo[0];
}

std::string Due(db::Currency amount)
{
    return condavero::FormattaImporto(amount, 2, false);
}

// The undivided entries of the management account that pass the condition, with their chapter's type and name.
std::vector<clsMovimento> MovimentiDaDividere(clsGestione& g, const std::string& condizione,
                                              const std::vector<std::pair<std::string, db::Value>>& valori = {})
{
    // The list is read to its end before it is returned, so the callers insert derived rows into
    // Movimenti with this query already over. The condition becomes part of the SQL text; a value
    // in it can be bound by name through valori. Derivato=0 leaves out rows that are themselves
    // the result of a division, and the inner join leaves out entries whose chapter does not
    // exist.
    std::vector<clsMovimento> movimenti;
    // The withholding shared out is the one the entry's rows add up to.
    recalc::Righe r(
        "select Movimenti.Importo," + SqlRitenutaMovimento() + " as Ritenuta,Movimenti.Pagato,Movimenti.PagatoEse,"
        "Movimenti.PagatoRit,Movimenti.PagatoritEse,Movimenti.PagatoGes,Movimenti.PagatoritGes,"
        "Movimenti.Acconti,Movimenti.AccontiEse,Movimenti.AccontiGes,Movimenti.idCapitolo,Movimenti.idLavoro,"
        "Movimenti.Data,Movimenti.DataPagamento,Movimenti.DataPagRit,Movimenti.ParametriScript,"
        "Movimenti.MovDataDal,Movimenti.MovDataAl,Movimenti.idMovimento,Movimenti.Numero,Movimenti.idPersona,"
        "Movimenti.idUnita,Movimenti.idRata,Movimenti.NoteBrevi,Movimenti.Tipo,Movimenti.bNonRipartire,"
        "Movimenti.bIgnora,Movimenti.bNoCC,Movimenti.bNoStato,Movimenti.bNoAC,Movimenti.bForzaCertificazione,"
        "Movimenti.idFornitore,Movimenti.idTipoDoc,Movimenti.DataDocumento,Movimenti.NumeroDocumento,"
        "Movimenti.MeseF24,Movimenti.AnnoF24,Capitoli.Tipo as TipoCapitolo,Capitoli.idCapDerivato,"
        "Capitoli.Nome as Capitolo from Movimenti inner join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo and Movimenti.idGestione=:gestione and Movimenti.Derivato=0 "
        "and " + condizione + " order by Movimenti.idMovimento",
        [&] {
            // The name gestione is taken by this function: a condition must not bind another value
            // to it.
            std::vector<std::pair<std::string, db::Value>> tutti = valori;
            tutti.emplace_back("gestione", db::Value(g.idGestione));
            return tutti;
        }());
    for (; !r.Eof(); r.Next())
        if (r.GetInt("idCapitolo") != 0)
            movimenti.emplace_back(static_cast<clsSmartDataSet*>(&r));
    return movimenti;
}

}  // namespace

// Divides the management account's undivided entries whose chapter type is in tipi, which goes
// into the SQL as written and so must be a list of quoted letters, such as 'D','M'. Existing
// derived rows are not deleted here, because cancella is false. Each entry starts with its own
// count and an empty stack; an entry stopped by the recursion check does not stop the others.
int AggiornaMovimentiDerivati(clsGestione& g, const std::string& tipi)
{
    ScriviLogRicalcolo(clsString("Aggiornamento Movimenti Derivati (") + tipi.c_str() + ")");
    return recalc::EseguiPasso(g, "Errore nell'aggiornamento dei Movimenti Derivati", [&] {
        for (const clsMovimento& m : MovimentiDaDividere(g, "Capitoli.Tipo in(" + tipi + ")")) {
            int contatore = 0;
            std::vector<int> pila;
            GeneraDerivatiMovimento(g, m, m.idCapitolo, false, contatore, pila);
        }
        return 1;
    });
}

// Divides one entry; idCapitolo 0 means by its own chapter, another value by that chapter instead.
// contatore is set to 0 first, which is what lets cancella delete the old derived rows. The result
// is 0 when the generator gives 0, by recursion or because it counted no row. If the query finds
// no undivided entry with that id in this management account, the loop does not run and the result
// is 1 with contatore 0.
int DividiMovimento(clsGestione& g, int idMovimento, int idCapitolo, bool cancella, int& contatore)
{
    contatore = 0;
    int risultato = 1;
    for (const clsMovimento& m : MovimentiDaDividere(g, "Movimenti.idMovimento=:movimento",
                                                     {{"movimento", db::Value(idMovimento)}})) {
        std::vector<int> pila;
        if (GeneraDerivatiMovimento(g, m, idCapitolo != 0 ? idCapitolo : m.idCapitolo, cancella, contatore, pila) == 0)
            risultato = 0;
    }
    return risultato;
}

// pila holds the chapters being divided from the entry down to this call, so a chapter found in it
// would divide itself without end. With 10 divided into 20 and 20 into 10, the third call finds 10
// in {10, 20}, reports an error and gives 0. The chapter is taken off on return, so two sibling
// rows may still lead to the same chapter.
int GeneraDerivatiMovimento(clsGestione& g, const clsMovimento& m, int idCapitolo, bool cancella, int& contatore,
                            std::vector<int>& pila)
{
    if (std::find(pila.begin(), pila.end(), idCapitolo) != pila.end()) {
        g.SegnalaRicalcolo(recalc::kLivelloErrore, m.TestoMovimento() + ": il capitolo " + m.Capitolo +
                                                       " causa una suddivisione ricorsiva sui capitoli derivati!");
        return 0;
    }
    pila.push_back(idCapitolo);
    const int risultato = DividiMovimentoPerTipo(g, m, idCapitolo, cancella, contatore, pila);
    pila.pop_back();
    return risultato;
}

// Chooses the division by the type of idCapitolo, which in nested calls is the derived row's
// chapter and not the one in the entry. Returns the running count of derived rows, not the number
// added by this call.
int DividiMovimentoPerTipo(clsGestione& g, const clsMovimento& movimento, int idCapitolo, bool cancella,
                           int& contatore, std::vector<int>& pila)
{
    const clsMovimento m = movimento;
    // A nested call does not find contatore at 0, as InserisciMovimentoDerivato raises it before
    // it nests. Rows of all levels carry the same idMovimentoBase, so this one delete clears the
    // whole old division; run again deeper down, it would erase the rows just written.
    if (cancella && contatore == 0)
        recalc::Esegui("delete from Movimenti where idGestione=:gestione and idMovimentoBase=:base and Derivato<>0",
                       {{"gestione", db::Value(g.idGestione)}, {"base", db::Value(m.idMovimento)}});
    switch (TipoCapitolo(g, idCapitolo)) {
    case 'B':
    case 'P':
    case 'V':
        if (m.Importo.Val != 0)
            DividiCoPersone(g, m, contatore);
        break;
    case 'D':
        DividiCapitoliDerivati(g, m, idCapitolo, cancella, contatore, pila);
        break;
    case 'M':
        DividiImportiDerivati(g, m, idCapitolo, cancella, contatore, pila);
        break;
    default:
        break;
    }
    return contatore;
}

// Shares a payment among the co-persons of its person and passes each part on to
// DividiVersamentoUnita. A person without bCoPersone keeps the whole payment, with an empty unit
// list. Otherwise the units are those where the master person is owner, tenant or usufructuary,
// and every co-person's part is passed on with that same list.
void DividiCoPersone(clsGestione& g, const clsMovimento& m, int& contatore)
{
    if (!SelectBool("select bCoPersone from Persone where idPersona=:persona", {{"persona", db::Value(m.idPersona)}})) {
        DividiVersamentoUnita(g, m, contatore, {});
        return;
    }
    std::vector<int> unita;
    {
        recalc::Righe r("select distinct idUnita from Subentri where idProprietario=:persona or "
                        "idAffittuario=:persona or idUsufruttuario=:persona",
                        {{"persona", db::Value(m.idPersona)}});
        for (; !r.Eof(); r.Next())
            unita.push_back(r.GetInt("idUnita"));
    }
    // copie and pesi grow together, one weight for each copy; a row with Somma 0 goes into
    // neither. If no row remains, the function ends without dividing anything.
    std::vector<clsMovimento> copie;
    std::vector<double> pesi;
    {
        recalc::Righe r("select * from CoPersone where idPersonaMaster=:persona order by idPersonaSlave",
                        {{"persona", db::Value(m.idPersona)}});
        for (; !r.Eof(); r.Next()) {
            if (r.GetFloat("Somma") == 0)
                continue;
            clsMovimento copia = m;
            copia.idPersona = r.GetInt("idPersonaSlave");
            copie.push_back(copia);
            pesi.push_back(r.GetFloat("Valore"));
        }
    }
    if (copie.empty())
        return;
    // Each co-person's part to the cent, the last one taking what the others leave.
    const std::vector<db::Currency> parti = recalc::DividiPerPesi(m.Importo, pesi, 2);
    // One count runs through all the co-persons' parts; the caller's contatore stays as it was on
    // this path.
    int proprio = 0;
    // A payment of 100.00 with weights 1 and 3 becomes 25.00 and 75.00. Importo has to be set
    // before Proporziona, which gets the whole payment to compare it with; a part that comes to 0
    // is not passed on.
    for (std::size_t i = 0; i < copie.size(); ++i) {
        copie[i].Importo = parti[i];
        copie[i].Proporziona(m);
        if (copie[i].Importo.Val != 0)
            DividiVersamentoUnita(g, copie[i], proprio, unita);
    }
}

// Writes one derived row and then divides it further if its own chapter calls for it. base gives
// the descriptive fields, the dates and the id of the undivided entry; quota gives the amounts.
// False means that the row's chapter is already being divided higher up; the row itself has been
// written by then and stays.
bool InserisciMovimentoDerivato(clsGestione& g, const clsMovimento& base, const clsMovimento& quota, int& contatore,
                                int idCapitolo, int idUnita, int idPersona, int idRata, bool cancella,
                                const std::string& noteBrevi, const std::string& dettaglio, std::vector<int>& pila)
{
    static const char* colonne =
        "Tipo,Numero,Derivato,idMovimentoBase,idEsercizio,idGestione,idLavoro,idCapitolo,idUnita,idPersona,idRata,"
        "Data,DataPagamento,DataPagRit,Importo,ImportoBase,Ritenuta,Acconti,Pagato,PagatoRit,AccontiEse,PagatoEse,"
        "PagatoRitEse,AccontiGes,PagatoGes,PagatoRitGes,bNonRipartire,bIgnora,bNoCC,bNoStato,bNoAC,"
        "bForzaCertificazione,idFornitore,idTipoDoc,NumeroDocumento,DataDocumento,MovDataDal,MovDataAl,NoteBrevi,"
        "Dettaglio";
    // Built once, from the same list that names the columns, so each column gets the parameter of
    // its own name: Tipo,Numero ends as values(:Tipo,:Numero). A column added to the list
    // therefore needs a value under that name in the call below.
    static const std::string testo = [] {
        std::string sql = std::string("insert into Movimenti(") + colonne + ") values(";
        vornbase::clsCStrings nomi = vornbase::clsCStrings::InitSplit(clsString(colonne), ',');
        for (int i = 0; i < nomi.Count(); ++i)
            sql += std::string(i ? "," : "") + ":" + nomi.GetItem(i)->ToStdString();
        return sql + ")";
    }();
    // Raised before the insert, so the first row is number 1. A derived row must not have 0, the
    // mark of an undivided entry in the queries here.
    const int derivato = ++contatore;
    const clsPagamento& p = quota.Pagamento;
    const auto id = recalc::IdValore;
    const auto data = [](double v) { return DbDateValue(db::TDateTime{v}); };
    const auto soldi = [](db::Currency v) { return db::Value(v); };
    const auto flag = [](bool v) { return db::Value(v); };
    recalc::Esegui(testo, {{"Tipo", db::Value(base.Tipo)},
                           {"Numero", db::Value(base.Numero)},
                           {"Derivato", db::Value(derivato)},
                           {"idMovimentoBase", db::Value(base.idMovimento)},
                           {"idEsercizio", id(g.idEsercizio)},
                           {"idGestione", id(g.idGestione)},
                           {"idLavoro", id(base.idLavoro)},
                           {"idCapitolo", id(idCapitolo)},
                           {"idUnita", id(idUnita)},
                           {"idPersona", id(idPersona)},
                           {"idRata", id(idRata)},
                           {"Data", data(base.Data)},
                           {"DataPagamento", data(base.Pagamento.DataPagamento)},
                           {"DataPagRit", data(base.Pagamento.DataPagRit)},
                           {"Importo", soldi(quota.Importo)},
                           {"ImportoBase", soldi(base.ImportoIniziale)},
                           {"Ritenuta", soldi(quota.Ritenuta)},
                           {"Acconti", soldi(p.Acconti)},
                           {"Pagato", soldi(p.Pagato)},
                           {"PagatoRit", soldi(p.PagatoRit)},
                           {"AccontiEse", soldi(p.AccontiEse)},
                           {"PagatoEse", soldi(p.PagatoEse)},
                           {"PagatoRitEse", soldi(p.PagatoRitEse)},
                           {"AccontiGes", soldi(p.AccontiGes)},
                           {"PagatoGes", soldi(p.PagatoGes)},
                           {"PagatoRitGes", soldi(p.PagatoRitGes)},
                           {"bNonRipartire", flag(base.bNonRipartire)},
                           {"bIgnora", flag(base.bIgnora)},
                           {"bNoCC", flag(base.bNoCC)},
                           {"bNoStato", flag(base.bNoStato)},
                           {"bNoAC", flag(base.bNoAC)},
                           {"bForzaCertificazione", flag(base.bForzaCertificazione)},
                           {"idFornitore", id(base.idFornitore)},
                           {"idTipoDoc", id(base.idTipoDoc)},
                           {"NumeroDocumento", DbTextValue(base.NumeroDocumento)},
                           {"DataDocumento", data(base.DataDocumento)},
                           {"MovDataDal", data(base.MovDataDal)},
                           {"MovDataAl", data(base.MovDataAl)},
                           {"NoteBrevi", DbTextValue(clsString::FromStdString(noteBrevi))},
                           {"Dettaglio", DbTextValue(clsString::FromStdString(dettaglio))}});
    // What is divided next is the base entry with this row's amounts, person and chapter type. It
    // keeps the base's idMovimento, so deeper rows too point to the undivided entry, and
    // ImportoIniziale is set again after the amounts are copied, so that ImportoBase is the same
    // at every level.
    clsMovimento annidato = base;
    annidato.CopiaImporti(quota);
    annidato.ImportoIniziale = base.ImportoIniziale;
    annidato.idPersona = idPersona;
    annidato.TipoCapitolo = TipoCapitolo(g, idCapitolo);
    // dopo is 1 or more here, so a result of 0 tells of the recursion check and not of an empty
    // count; contatore then keeps this row's number. Otherwise it moves on to the last number used
    // deeper down: row 1 with two rows beneath it takes 1, 2 and 3, and its next sibling is 4.
    int dopo = contatore;
    const int risultato = GeneraDerivatiMovimento(g, annidato, idCapitolo, cancella, dopo, pila);
    if (risultato == 0)
        return false;
    contatore = risultato;
    return true;
}

// Turns the manual parts saved for the entry into derived rows. A part on the entry's own chapter
// is left out by the query, as it would only lead back to a chapter being divided. The amounts are
// taken as they stand, without a check that they add up to the entry; VerificaMovimentiDivisi
// reports that.
void DividiImportiDerivati(clsGestione& g, const clsMovimento& base, int, bool cancella, int& contatore,
                           std::vector<int>& pila)
{
    struct Parte {
        int capitolo, unita, persona, rata;
        db::Currency importo;
        std::string note;
    };
    // Read to the end before the first insert, so that nested divisions do not run while this
    // query is open. Parts without an Ordine sort first, because the test for "is not null" is
    // false for them.
    std::vector<Parte> parti;
    {
        recalc::Righe r("select * from ImportiDerivati where idMovimento=:movimento and idCapitolo<>:capitolo "
                        "order by (Ordine is not null),Ordine",
                        {{"movimento", db::Value(base.idMovimento)}, {"capitolo", db::Value(base.idCapitolo)}});
        for (; !r.Eof(); r.Next())
            parti.push_back({r.GetInt("idCapitolo"), r.GetInt("idUnita"), r.GetInt("idPersona"), r.GetInt("idRata"),
                             r.GetCurrency("Importo"), r.GetAnsiString("NoteDer")});
    }
    clsMovimento quota = base;
    for (const Parte& p : parti) {
        quota.Importo = p.importo;
        quota.Proporziona(base);
        if (p.importo.Val != 0)
            InserisciMovimentoDerivato(g, base, quota, contatore, p.capitolo, p.unita, p.persona, p.rata, cancella,
                                       p.note, std::string(), pila);
    }
}

// Divides an entry among the chapters that CapitoliDerivati lists for idCapitolo, row by row in
// order. Three copies keep the accounts: b stays as it came, base is what the weights apply to and
// loses only the fixed amounts, resto loses every share handed out. A row with formulas splits its
// share further among units.
void DividiCapitoliDerivati(clsGestione& g, const clsMovimento& b, int idCapitolo, bool cancella, int& contatore,
                            std::vector<int>& pila)
{
    clsMovimento base = b;
    clsMovimento resto = b;
    // An importo other than 0 makes the row a fixed amount; otherwise quota is its weight against
    // totale. capDer comes through the left join and is 0 when the chapter that derivato names
    // does not exist.
    struct Riga {
        int derivato, capDer, tabella, gruppo;
        db::Currency importo;
        db::Currency quota;
        clsString script;
    };
    std::vector<Riga> righe;
    db::Currency totale;
    {
        recalc::Righe r("select CapitoliDerivati.idCapitolo,CapitoliDerivati.Ordine,CapitoliDerivati.idDerivato,"
                        "CapitoliDerivati.Valore,CapitoliDerivati.Importo,CapitoliDerivati.Script,Capitoli.idCapitolo "
                        "as idCapDer, Capitoli.idTabella,Capitoli.idGruppo from CapitoliDerivati left join Capitoli on "
                        "CapitoliDerivati.idDerivato=Capitoli.idCapitolo where CapitoliDerivati.idCapitolo=:capitolo "
                        "order by (CapitoliDerivati.Ordine is not null),CapitoliDerivati.Ordine,idDerivato",
                        {{"capitolo", db::Value(idCapitolo)}});
        for (; !r.Eof(); r.Next()) {
            clsString script = r.GetString("Script");
            script.Trim(' ');
            righe.push_back({r.GetInt("idDerivato"), r.GetInt("idCapDer"), r.GetInt("idTabella"), r.GetInt("idGruppo"),
                             r.GetCurrency("Importo"), r.GetCurrency("Valore"), script});
            totale.Val += righe.back().quota.Val;
        }
    }
    const std::size_t n = righe.size();
    // The quota rows' shares are made together, so that each is within a cent of its exact value and they add up:
    // from row da on, each quota row applies to the base less the fixed amounts before it. The last row takes the rest.
    std::vector<db::Currency> quote(n);
    std::vector<db::Currency> basePrevista(n);
    // Fills quote and basePrevista from row da on; earlier rows keep their values. Example: base
    // 100.00, a fixed 20.00, then two rows of weight 1 with totale 2: previsto falls to 80.00 and
    // each gets 1 * 80.00 / 2 = 40.00. The loop ends at a missing chapter and passes over a row
    // that names idCapitolo itself, as the main loop does, so the two must stay in step.
    const auto Ripartisci = [&](std::size_t da) {
        db::Currency previsto = base.Importo;
        std::vector<std::size_t> quali;
        std::vector<long double> esatte;
        long double somma = 0;
        for (std::size_t k = da; k < n && righe[k].capDer != 0; ++k) {
            const Riga& r = righe[k];
            if (r.derivato == idCapitolo)
                continue;
            if (r.importo.Val != 0) {
                if (k + 1 < n)
                    previsto.Val -= r.importo.Val;
                continue;
            }
            basePrevista[k] = previsto;
            // Multiplied in long double, because the product of two scaled amounts could overflow
            // in whole numbers. With totale 0 each share is 0, which leaves the whole amount to
            // the last row.
            const long double esatta = totale.Val == 0 ? 0.0L
                                                       : static_cast<long double>(r.quota.Val) * previsto.Val / totale.Val;
            quali.push_back(k);
            esatte.push_back(esatta);
            somma += esatta;
        }
        // The parts are squared against the rounded sum of the exact shares and not against base:
        // after a new start from da, that sum leaves out what earlier rows already got. Three
        // exact shares of 33.3333 are squared to 100.00, where rounding each alone would give
        // 99.99.
        const db::Currency tot = recalc::ArrotondaScala(db::Currency::FromScaled(std::llround(somma)), 2);
        const std::vector<db::Currency> parti = recalc::QuadraQuote(esatte, tot, 2);
        for (std::size_t k = 0; k < quali.size(); ++k)
            quote[quali[k]] = parti[k];
    };
    Ripartisci(0);
    for (std::size_t i = 0; i < n; ++i) {
        const Riga& riga = righe[i];
        // The division stops here: rows after a missing chapter get nothing, and what is still in
        // resto shows up in the check at the end.
        if (riga.capDer == 0) {
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Verifica il Capitolo \"") + b.Capitolo.Replaced(clsString("\""), clsString("\"\"")) +
                               "\"\n perch\xE9 la suddivisione tra Capitoli richiama Capitoli inesistenti.");
            break;
        }
        // Skipping the row avoids the recursion that the chapter would start with itself. Its
        // share stays in resto and so reaches the last row, if that is another one.
        if (riga.derivato == idCapitolo)
            continue;
        // A script made only of blanks, tabs or punctuation counts as none. The cast is needed
        // because isalnum is undefined for a negative char, which an accented letter can be.
        bool formule = false;
        for (int k = 0; k < riga.script.Length(); ++k)
            formule = formule || std::isalnum(static_cast<unsigned char>(riga.script.Text()[k]));
        clsMovimento quota = base;
        // The last row copies everything still in resto, payments and withholding included,
        // whatever its own amount or weight: if 100.00 has already given 33.33 twice, it takes
        // 33.34.
        if (i + 1 == n) {
            quota.CopiaImporti(resto);
        } else {
            // quote[i] holds only while base is what was foreseen. If a fixed 20.00 came out of
            // its formulas as 3 * 6.66 = 19.98, base is 80.02 instead of 80.00 and the shares from
            // i on are made anew.
            if (riga.importo.Val != 0) {
                quota.Importo = riga.importo;
            } else {
                // A fixed row with formulas may take off the base other than its amount: share the rest anew.
                if (base.Importo.Val != basePrevista[i].Val)
                    Ripartisci(i);
                quota.Importo = quote[i];
            }
            quota.Proporziona(base);
        }
        // Without formulas the share is one row, on the entry's unit and person. base goes down
        // only for a fixed amount, since weights are measured against the full totale: with two
        // weights of 1 on 100.00, taking the first 50.00 off base would leave the second a share
        // of 25.00.
        if (!formule) {
            if (quota.Importo.Val != 0)
                InserisciMovimentoDerivato(g, base, quota, contatore, riga.derivato, b.idUnita, b.idPersona, 0,
                                           cancella, b.NoteBrevi.ToStdString(), std::string(), pila);
            resto.SottraiImporti(quota);
            if (riga.importo.Val != 0)
                base.SottraiImporti(quota);
            continue;
        }
        // The formulas: the share's totals, the entry's parameters and the row's lines, then one pass per unit.
        vornbase::clsStrings script;
        // These are the names by which a row's formulas reach the share being split. Some of them
        // are read back below after the script has run, so a name changed here must be changed
        // there too.
        const std::pair<const char*, db::Currency> totali[] = {
            {"TOTALE_IMPORTO", quota.Importo},
            {"TOTALE_RITENUTA", quota.Ritenuta},
            {"TOTALE_ACCONTI", quota.Pagamento.Acconti},
            {"TOTALE_PAGATO", quota.Pagamento.Pagato},
            {"TOTALE_PAGATORIT", quota.Pagamento.PagatoRit},
            {"TOTALE_ACCONTI_ESE", quota.Pagamento.AccontiEse},
            {"TOTALE_PAGATO_ESE", quota.Pagamento.PagatoEse},
            {"TOTALE_PAGATORIT_ESE", quota.Pagamento.PagatoRitEse},
            {"TOTALE_ACCONTI_GES", quota.Pagamento.AccontiGes},
            {"TOTALE_PAGATO_GES", quota.Pagamento.PagatoGes},
            {"TOTALE_PAGATORIT_GES", quota.Pagamento.PagatoRitGes}};
        for (const auto& [nome, valore] : totali)
            script.AddString(clsString("SET ") + nome + "=" + Numero(valore).c_str());
        // A parameter must stay on one script line, so its line breaks are dropped.
        for (int k = 0; k < b.ParametriScript.Count(); ++k)
            script.AddString(clsString("SET ") + b.ParametriScript.GetValueAt(k).WithoutChar('\n'));
        vornbase::clsCStrings linee = vornbase::clsCStrings::InitSplit(riga.script, '\n');
        vornbase::clsCStrings nomiUscita;
        for (int k = 0; k < linee.Count(); ++k) {
            // Each line is a name, a tab and a formula: IMPORTO, tab, TOTALE_IMPORTO/2 becomes SET
            // IMPORTO=TOTALE_IMPORTO/2. If nothing follows the name, the formula is left empty.
            const clsString linea = *linee.GetItem(k);
            int pos = 0;
            const clsString nome = linea.NextToken('\t', pos, false, false);
            const clsString formula = pos < linea.Length() ? linea.NextToken('\t', pos, true, false, '\'') : clsString();
            script.AddString(clsString("SET ") + nome + "=" + formula);
        }
        std::vector<int> unita;
        {
            // The units of the derived chapter's group and of the groups below it. The dot before
            // the percent sign matters: path 1.2 takes in 1.2.5 but not 1.20. Both pieces go to
            // SqlConcat as SQL expressions, so the path is quoted by SqlString first and the
            // suffix carries its own quotes.
            const std::string path = SelectString("select Path from Gruppi where idGruppo=" + Id(riga.gruppo));
            vornbase::clsCStrings prefisso;
            prefisso.AddCopies(clsString::FromStdString(sqlEngine->SqlString(clsString::FromStdString(path))), 1);
            prefisso.AddCopies(clsString("'.%'"), 1);
            recalc::Righe r("select Unita.idUnita from Gruppi inner join GruppiUnita on "
                            "Gruppi.idGruppo=GruppiUnita.idGruppo and Gruppi.idCondominio=" + Id(g.idCondominio) +
                            " inner join Unita on GruppiUnita.idUnita=Unita.idUnita where (Gruppi.Path=" +
                            sqlEngine->SqlString(clsString::FromStdString(path)) + " or Gruppi.Path like " +
                            sqlEngine->SqlConcat(prefisso) + ") order by " + sqlEngine->SqlBinaryOrder("Gruppi.Path") +
                            ",Unita.idUnita");
            for (; !r.Eof(); r.Next())
                unita.push_back(r.GetInt("idUnita"));
        }
        // With no unit found, unit 0 gives one pass without readings, so the share can still be
        // computed and written.
        if (unita.empty())
            unita.push_back(0);
        // One parser serves all the units, so variables left by one unit are still there for the
        // next; whatever depends on the unit has to be set again in every pass.
        ferrolo::clsArchivio archivio;
        ferrolo::clsParser& parser = *archivio.GetParser();
        std::string tabella;
        struct Risultato {
            int unita;
            clsMovimento quota;
            std::string dettaglio;
        };
        std::vector<Risultato> risultati;
        for (const int u : unita) {
            // A unit without a reading of a type sees 0, not the previous unit's value.
            for (int tipo = 0; tipo < 10; ++tipo)
                parser.SetTextVariable(clsString("LETTURA") + tipo, clsString("0"));
            if (u != 0) {
                recalc::Righe r("select Tipo,Lettura from Letture where idUnita=" + Id(u) + " and idTabella=" +
                                Id(riga.tabella));
                for (; !r.Eof(); r.Next())
                    parser.SetTextVariable(clsString("LETTURA") + r.GetInt("Tipo"),
                                           clsString::FromStdString(Numero(recalc::ValutaDaReale(r.GetFloat("Lettura")))));
            }
            vornbase::clsStrings uscita;
            parser.ExecuteScript(script, uscita);
            const std::string sigla = u != 0 ? SelectString("select Sigla from Unita where idUnita=" + Id(u)) : "";
            // uscita gives one column for each of its keys. The heading is taken from the first
            // unit and the lines of all units follow it, so the columns match only if the script
            // yields the same keys in the same order for every unit.
            std::string testata = "idUnita\tSigla";
            std::string linea = Id(u) + "\t" + sigla;
            for (int k = 0; k < uscita.Count(); ++k) {
                testata += '\t';
                testata += uscita.GetKeyAt(k, clsString()).ToStdString();
                linea += '\t';
                linea += uscita.GetValueAt(k).ToStdString();
            }
            if (tabella.empty())
                tabella = testata;
            tabella += "\n" + linea;
            // A value that cannot be solved or does not read as a number counts as 0, with no
            // message here; for IMPORTO this means that the unit gets no row. The others are
            // rounded to the cent, so the sum over the units can differ from the share by some
            // cents.
            const auto valore = [&parser](const char* nome) {
                clsString testo;
                if (parser.Solve(clsString(nome), testo, false, true) != 0)
                    return db::Currency();
                db::Currency c;
                if (!db::Currency::FromText(testo.ToStdString(), c))
                    return db::Currency();
                return Centesimi(c);
            };
            // Read back after the script has run, so a line that sets TOTALE_IMPORTO anew changes
            // the ratio of all the paid amounts below.
            const db::Currency totImporto = valore("TOTALE_IMPORTO");
            const db::Currency importo = valore("IMPORTO");
            clsMovimento q = quota;
            q.Importo = importo;
            q.Ritenuta = valore("RITENUTA");
            // The unit's part of a paid total, in proportion to its amount: IMPORTO 100.00 of
            // TOTALE_IMPORTO 300.00 with TOTALE_PAGATO 150.00 gives 50.00. A TOTALE_IMPORTO of 0
            // gives 0 and avoids the division.
            const auto parte = [&](const char* nome) {
                return totImporto.Val == 0 ? db::Currency()
                                           : Centesimi(recalc::ProdottoQuoziente(importo, valore(nome), totImporto));
            };
            q.Pagamento.Pagato = parte("TOTALE_PAGATO");
            q.Pagamento.PagatoRit = parte("TOTALE_PAGATORIT");
            q.Pagamento.PagatoEse = parte("TOTALE_PAGATO_ESE");
            q.Pagamento.PagatoRitEse = parte("TOTALE_PAGATORIT_ESE");
            q.Pagamento.PagatoGes = parte("TOTALE_PAGATO_GES");
            q.Pagamento.PagatoRitGes = parte("TOTALE_PAGATORIT_GES");
            // Advances use the amounts of quota itself and not the parser's, so a script that sets
            // TOTALE_ACCONTI or TOTALE_IMPORTO anew does not change their ratio.
            const auto acconto = [&](db::Currency intero) {
                return quota.Importo.Val == 0 ? db::Currency()
                                              : Centesimi(recalc::ProdottoQuoziente(importo, intero, quota.Importo));
            };
            q.Pagamento.Acconti = acconto(quota.Pagamento.Acconti);
            q.Pagamento.AccontiEse = acconto(quota.Pagamento.AccontiEse);
            q.Pagamento.AccontiGes = acconto(quota.Pagamento.AccontiGes);
            risultati.push_back({u, q, linea});
        }
        // These rows carry person 0 and instalment 0, and each keeps its own table line as
        // Dettaglio. What is taken off resto and base is what the formulas gave, not the planned
        // share; that is how base can depart from basePrevista.
        for (const Risultato& r : risultati) {
            if (r.quota.Importo.Val != 0)
                InserisciMovimentoDerivato(g, base, r.quota, contatore, riga.derivato, r.unita, 0, 0, cancella,
                                           b.NoteBrevi.ToStdString(), r.dettaglio, pila);
            resto.SottraiImporti(r.quota);
            if (riga.importo.Val != 0)
                base.SottraiImporti(r.quota);
        }
        // The undivided entry gets the table of all the units, heading included, while its derived
        // rows hold one line each.
        if (!tabella.empty())
            recalc::Esegui("update Movimenti set Dettaglio=" + sqlEngine->SqlString(clsString::FromStdString(tabella)) +
                           " where idMovimento=" + Id(b.idMovimento));
    }
    // A last row without formulas empties resto. One with formulas may not: 100.00 split into 3 *
    // 33.33 leaves 0.01, which is reported here. The rows already written stay as they are.
    if (resto.Importo.Val != 0 || resto.Pagamento.Pagato.Val != 0 || resto.Pagamento.PagatoRit.Val != 0)
        g.LogRicalcolo(recalc::kLivelloErrore,
                       clsString("Verifica il Capitolo del Movimento ") + b.TestoMovimento() +
                           "\n perch\xE9 la suddivisione tra Capitoli genera un arrotondamento eccessivo:\narr. importo: " +
                           Due(resto.Importo).c_str() + "\n arr. pagato: " + Due(resto.Pagamento.Pagato).c_str() +
                           "\n arr. ritenuta: " + Due(resto.Pagamento.PagatoRit).c_str());
}

// Compares the amount of each undivided entry on a chapter of type M with the sum of its manual
// parts and logs those that differ; it corrects nothing. The chapters' signs count: an entry of
// 100.00 with sign 1 agrees with 120.00 on a chapter of sign 1 and 20.00 on one of sign -1.
int VerificaMovimentiDivisi(clsGestione& g)
{
    ScriviLogRicalcolo(clsString("Verifica Movimenti divisi manualmente..."));
    return recalc::EseguiPasso(g, "Errore nella verifica dei Movimenti divisi manualmente", [&g] {
        recalc::Righe r("select Movimenti.idMovimento,Movimenti.Tipo,Movimenti.Numero,Movimenti.Importo as ImpMov,"
                        "CapMov.Segno,sum(ImportiDerivati.Importo*CapDer.Segno) as ImpDer from Movimenti left join "
                        "Capitoli as CapMov on Movimenti.idCapitolo=CapMov.idCapitolo left join ImportiDerivati on "
                        "Movimenti.idMovimento=ImportiDerivati.idMovimento left join Capitoli as CapDer on "
                        "ImportiDerivati.idCapitolo=CapDer.idCapitolo where Movimenti.idGestione=" + Id(g.idGestione) +
                        " and CapMov.Tipo='M' and Movimenti.Derivato=0 group by Movimenti.idMovimento,Movimenti.Tipo,"
                        "Movimenti.Numero,Movimenti.Importo,CapMov.Segno order by Movimenti.Tipo,Movimenti.Numero");
        for (; !r.Eof(); r.Next()) {
            const db::Currency atteso = recalc::ProdottoValuta(r.GetCurrency("ImpMov"), r.GetCurrency("Segno"));
            // The database's sum is read as a floating-point number; turning it back into a
            // currency first lets the comparison below be exact.
            const db::Currency diviso = recalc::ValutaDaReale(r.GetFloat("ImpDer"));
            if (atteso == diviso)
                continue;
            // Five decimals, so that a difference below a cent still shows in the message.
            const auto cinque = [](db::Currency c) { return clsString().AssignDouble(c.ToDouble(), 5, true); };
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Verifica il Movimento N.") +
                               (r.IsNull("Numero") ? clsString() : clsString() + r.GetInt("Numero")) +
                               (r.GetInt("Tipo") != 0 ? " del Consuntivo" : " del preventivo") +
                               " perch\xE9 ha importi divisi per " + cinque(diviso) + "\x80 invece di " +
                               cinque(atteso) + "\x80");
        }
        return 1;
    });
}
