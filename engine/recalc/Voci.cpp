// The balance-sheet items of the year: the ledger sums by item, the payments made this year for entries of other
// years, the account, owner-balance, result and rounding items, the adjustments, the positions, the explanation
// lines and the sheet's error flag.
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/Condominio.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/routines/Conti.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/data/clsTransaction.h"
#include "engine/routines/Passo.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// Rebuilds the balance-sheet items of one year inside a single transaction. A Corsa object
// collects sums in memory while it reads the ledger and writes them, and later steps work on the
// closing values in the database. The order of the steps is binding: account and owner balances
// replace what an item held, so the adjustments come after them, and the side of the sheet is
// worked out once the closing values are settled. Explanation lines pile up in memory along the
// way and are stored near the end. An exception in any step undoes the run and sets the error
// flag.
constexpr char kTab = '\t';
// Fixes the width of the explanation lines: the titles, the full rows built in SommaVoci and the
// padding in Riga all depend on it. A new column needs its title and its value at the same
// position.
constexpr int kColonne = 27;

// Works on the scaled integers, so adding up many entries brings in no rounding.
db::Currency Somma(db::Currency a, db::Currency b)
{
    return db::Currency::FromScaled(a.Val + b.Val);
}

db::Currency Meno(db::Currency a)
{
    return db::Currency::FromScaled(-a.Val);
}

// segno is a plain whole factor, normally 1 or -1, and not a scaled amount; a factor of 0 wipes
// the amount out.
db::Currency Per(db::Currency a, int segno)
{
    return db::Currency::FromScaled(a.Val * segno);
}

// Val counts ten-thousandths, so 123456 stands for 12.3456. The double serves the text alone and
// does not flow back into the sums.
clsString TestoImporto(db::Currency c)
{
    clsString s;
    s.AssignDouble(static_cast<double>(c.Val) / 10000.0, 2, true);
    return s;
}

clsString Virgolette(const clsString& s)
{
    return s.Quote('"');
}

// One explanation line: the columns joined by TAB, missing ones empty.
clsString Riga(const std::vector<clsString>& colonne)
{
    clsString riga;
    // A short row still gets its 26 separators, so its columns stay aligned with the titles.
    // Entries beyond the last column are dropped.
    for (int i = 0; i < kColonne; ++i) {
        if (i > 0)
            riga.AppendChar(kTab);
        if (i < static_cast<int>(colonne.size()))
            riga += colonne[static_cast<std::size_t>(i)];
    }
    return riga;
}

// The order here has to match the row built at the end of SommaVoci, because the columns are
// paired by position and nothing checks them.
clsString Intestazione()
{
    static const char* const titoli[kColonne] = {
        "Voce", "Segno Voce", "Tipo", "Gestione", "Movimento", "Capitolo", "Totale", "Attivit\xE0", "Passivit\xE0",
        "Squadratura", "'+Pagato Fornitore", "'+Debiti vs Fornitori", "'+Crediti vs Fornitori", "'+Ritenute Versate",
        "'+Ritenute da Versare", "'+Versamenti Competenza", "Totale Ritenute", "Acconti", "Pagato",
        "Pagato Ritenute", "Acconti Esercizio", "Pagato Esercizio", "Pagato Ritenute Esercizio", "Acconti Gestione",
        "Pagato Gestione", "Pagato Ritenute Gestione", "DaPagare"};
    std::vector<clsString> colonne;
    for (const char* titolo : titoli)
        colonne.push_back(Virgolette(clsString(titolo)));
    return Riga(colonne);
}

// The date, number and sub-number of an entry as the explanation lines show them.
clsString Movimento(double data, int numero, int derivato)
{
    return clsString((condavero::TestoDataBreve(db::TDateTime{data}) + " " + std::to_string(numero) + "/" +
                      std::to_string(derivato))
                         .c_str());
}

// What one run keeps until it ends.
class Corsa {
public:
    // Keeps the ids as text and the engine's own true and false literals, since the SQL of the
    // steps is put together from these pieces.
    explicit Corsa(clsGestione& g)
        : g_(g), E_(std::to_string(g.idEsercizio)), C_(std::to_string(g.idCondominio)), T_(sqlEngine->SqlTrue()),
          F_(sqlEngine->SqlFalse())
    {
    }

    int Esegui();

private:
    // Zero means that the year has no computed item of this kind. LeggiSpeciali must have run
    // first, otherwise the answer is zero for any kind.
    int Speciale(char tipo) const
    {
        const auto it = speciali_.find(tipo);
        return it == speciali_.end() ? 0 : it->second;
    }
    void Aggiungi(int idVoce, db::Currency importo);
    // Changes the closing value in the database at once, unlike Aggiungi, which collects in memory
    // until ScriviSomme. The total received from the call is not used here.
    void Finale(int idVoce, db::Currency importo, bool assegna = false)
    {
        db::Currency totale;
        AggiornaFinaleVoce(idVoce, importo, totale, assegna);
    }
    clsParQuery& Query(const std::string& sql) const;

    void LeggiSpeciali();
    void SommaVoci();
    void ScriviSomme();
    void PagamentiAltriEsercizi();
    void SommeFinali();
    void VociConti();
    void SaldoConsuntivo();
    void DebitiCreditiCondomini();
    void RettificheVoci();
    void Posizioni();
    void ScriviDettaglio();

    clsGestione& g_;
    const std::string E_;
    const std::string C_;
    const std::string T_;
    const std::string F_;
    std::map<char, int> speciali_;
    // The sums by item in the order the items first occur.
    std::vector<std::pair<int, db::Currency>> somme_;
    // Maps an item id to its index in somme_. The indexes stay right because entries are appended
    // to somme_ and not removed or reordered.
    std::map<int, std::size_t> posizioni_;
    // Advances of the entries that are not instalments, from SommaVoci; SommeFinali puts them on
    // the '+' item.
    db::Currency acconti_;
    db::Currency pagamentiFornitori_;
    db::Currency ritenuteDaVersare_;
    // Raised by the instalment entries in SommaVoci and lowered by the payments for other years in
    // PagamentiAltriEsercizi. Both must have run before SommeFinali writes it to the 'Z' item.
    db::Currency rateCompetenza_;
    // Payments of this year for entries of other years or flagged bNonRipartire, without the
    // chapter types that go to rateCompetenza_.
    db::Currency pagamentiCompetenza_;
    db::Currency risultato_;
    // Sum of the closing owner balances, both signs together. RettificheVoci compares it with
    // risultato_.
    db::Currency saldiRipartiti_;
    std::vector<clsString> righe_;
};

// Turns a statement that could not be prepared into an exception, so callers can use the reference
// without a test and the transaction is abandoned.
clsParQuery& Corsa::Query(const std::string& sql) const
{
    clsParQuery* q = sqlEngine->GetParQuery(clsString(sql.c_str()));
    if (q == nullptr)
        throw std::runtime_error("istruzione non preparata [" + sql + "]");
    return *q;
}

void Corsa::Aggiungi(int idVoce, db::Currency importo)
{
    // The current size is the index the new entry is about to get. For an item already known
    // try_emplace changes nothing and returns the stored index.
    const auto [it, nuova] = posizioni_.try_emplace(idVoce, somme_.size());
    if (nuova)
        somme_.emplace_back(idVoce, db::Currency());
    db::Currency& somma = somme_[it->second].second;
    somma = Somma(somma, importo);
}

void Corsa::LeggiSpeciali()
{
    // Of several items of one kind the lowest id counts.
    recalc::Righe r("select idVoce,Tipo from Voci where coalesce(Manuale," + F_ + ")=" + F_ + " and idEsercizio=" +
                    E_ + " order by idVoce");
    for (; !r.Eof(); r.Next()) {
        const std::string tipo = r.GetAnsiString("Tipo");
        // The length test keeps out empty and longer types. try_emplace keeps the first id found
        // for a kind, and the query sorts by id. A null Manuale counts as not hand-kept.
        if (tipo.size() == 1 && std::string("ER-N+PZBT").find(tipo[0]) != std::string::npos)
            speciali_.try_emplace(tipo[0], r.GetInt("idVoce"));
    }
}

// Handles each entry twice over: its open amount goes into the sums by item, and its figures
// become an explanation line. Amounts arrive already multiplied by the chapter's sign, and the
// item's sign is applied later.
void Corsa::SommaVoci()
{
    ScriviLogRicalcolo(clsString("Somma Voci..."));
    // The withholding of an entry is the one its rows add up to.
    recalc::Righe r(
        "select Movimenti.Importo*Capitoli.Segno as Totale,(" + SqlRitenutaMovimento() +
        ")*Capitoli.Segno as TotaleRit,"
        "Movimenti.Acconti*Capitoli.Segno as TotAcconti,Movimenti.Pagato*Capitoli.Segno as TotPagato,"
        "Movimenti.PagatoRit*Capitoli.Segno as TotPagatoRit,Movimenti.AccontiEse*Capitoli.Segno as TotAccontiEse,"
        "Movimenti.PagatoEse*Capitoli.Segno as TotPagatoEse,Movimenti.PagatoRitEse*Capitoli.Segno as TotPagatoRitEse,"
        "Movimenti.AccontiGes*Capitoli.Segno as TotAccontiGes,Movimenti.PagatoGes*Capitoli.Segno as TotPagatoGes,"
        "Movimenti.PagatoRitGes*Capitoli.Segno as TotPagatoRitGes,Movimenti.Numero,Movimenti.Derivato,"
        "Movimenti.Data,Movimenti.bNonRipartire,Capitoli.Nome as Capitolo,Gestioni.Descrizione as Gestione,"
        "Capitoli.Tipo as TipoCapitolo,Capitoli.Segno as SegnoCapitolo,Voci.idVoce,Voci.idConto,Voci.Segno,"
        "Voci.Nome as Voce,Voci.Tipo as TipoVoce,Voci.StampaSuStato from Movimenti left join Gestioni on "
        "Movimenti.idGestione=Gestioni.idGestione left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
        "left join Voci on Capitoli.idVoce=Voci.idVoce where (Voci.Manuale is null or Voci.Manuale<>" + T_ +
        ") and " + DbNotTrue("Movimenti.bNoStato") + " and " + DbNotTrue("Gestioni.bNoRendiconto") +
        " and Movimenti.Tipo=1 and Movimenti.idEsercizio=" + E_ +
        " and Capitoli.Tipo not in('V','P','B','D','M') order by Voci.idVoce,Movimenti.Numero,Movimenti.Derivato");
    for (; !r.Eof(); r.Next()) {
        db::Currency totale = r.GetCurrency("Totale");
        db::Currency totaleRit = r.GetCurrency("TotaleRit");
        const db::Currency acconti = r.GetCurrency("TotAcconti");
        const db::Currency pagato = r.GetCurrency("TotPagato");
        const db::Currency pagatoRit = r.GetCurrency("TotPagatoRit");
        db::Currency accontiEse = r.GetCurrency("TotAccontiEse");
        const db::Currency pagatoEse = r.GetCurrency("TotPagatoEse");
        const db::Currency pagatoRitEse = r.GetCurrency("TotPagatoRitEse");
        db::Currency accontiGes = r.GetCurrency("TotAccontiGes");
        const bool nonRipartire = r.GetBool("bNonRipartire");
        if (nonRipartire) {
            // An entry not to be split counts for what has been paid on it, not for its full
            // amount. With 300 paid, 60 of withholding paid and no advances it counts 360, of
            // which 60 is withholding, and daPagare comes to zero.
            totale = Somma(Somma(pagato, pagatoRit), acconti);
            totaleRit = pagatoRit;
        }
        const db::Currency daPagare = db::Currency::FromScaled(totale.Val - totaleRit.Val - pagato.Val - acconti.Val);
        const db::Currency daPagareEse =
            db::Currency::FromScaled(totale.Val - totaleRit.Val - pagatoEse.Val - accontiEse.Val);
        // Cleared after daPagareEse has been worked out, because that figure still needs the
        // year's advances.
        if (nonRipartire)
            accontiEse = accontiGes = db::Currency();
        // Adding the advances back keeps them out of the debt and shows them as a credit instead.
        // For a total of 1000 with 200 withheld, 500 paid and 100 advanced this year, daPagareEse
        // is 200, the debt 300 and the credit 100.
        db::Currency debito = Somma(daPagareEse, accontiEse);
        const db::Currency credito = accontiEse;
        const db::Currency ritenuteVersate = pagatoRitEse;
        const db::Currency ritenuteDaVersare = db::Currency::FromScaled(totaleRit.Val - pagatoRitEse.Val);
        const db::Currency pagamento = Somma(pagatoEse, accontiEse);
        db::Currency rata;
        clsString voce = r.GetString("Voce");
        const std::string tipoVoce = r.GetAnsiString("TipoVoce");
        const std::string tipoCapitolo = r.GetAnsiString("TipoCapitolo");
        // Instalment entries are no supplier debt: their open amount moves to rata and debito is
        // cleared, so it is not shown twice. Their advances and withholdings stay out of the two
        // supplier sums below.
        if (tipoVoce == "V" || tipoVoce == "v" || tipoCapitolo == "R" || tipoCapitolo == "r") {
            rata = debito;
            rateCompetenza_ = Somma(rateCompetenza_, rata);
            debito = db::Currency();
            if (voce.IsEmpty())
                voce = clsString(rata.Val != 0 ? "VERSAMENTI PER COMPETENZA (*)" : "VERSAMENTO RATE");
        } else {
            acconti_ = Somma(acconti_, credito);
            ritenuteDaVersare_ = Somma(ritenuteDaVersare_, ritenuteDaVersare);
        }
        pagamentiFornitori_ = Somma(pagamentiFornitori_, pagamento);
        const int idVoce = r.GetInt("idVoce");
        // The sign is read as a scaled amount, so -1 arrives as -10000 and the division brings it
        // back to -1.
        const int segno = static_cast<int>(r.GetCurrency("Segno").Val / 10000);
        const db::Currency importo = Per(daPagareEse, segno);
        // Entries whose chapter has no item come through the left join with id 0. They have
        // nothing to be added to, but may still get an explanation line.
        if (idVoce != 0 && importo.Val != 0)
            Aggiungi(idVoce, importo);
        // With a total of 1000, 200 withheld, 500 paid, 50 of the withholding paid and no
        // advances, assets start at -550 and liabilities at 300 + 150 = 450. A chapter with a
        // positive sign then adds the 1000 to the assets, giving 450 on both sides.
        db::Currency attivita = db::Currency::FromScaled(credito.Val - pagatoEse.Val - pagatoRitEse.Val);
        db::Currency passivita = Somma(Somma(debito, ritenuteDaVersare), rata);
        // Leaves out just the explanation line. The sums above are already taken, so this test
        // must stay below them.
        if (!r.GetBool("StampaSuStato") && rata.Val == 0)
            continue;
        if (totale.Val != 0) {
            if (r.GetCurrency("SegnoCapitolo").Val >= 0)
                attivita = Somma(attivita, totale);
            else
                passivita = db::Currency::FromScaled(passivita.Val - totale.Val);
        }
        clsString segnoVoce;
        segnoVoce.AssignDouble(segno, -1);
        righe_.push_back(Riga({Virgolette(voce), segnoVoce, clsString(tipoVoce.c_str()),
                               Virgolette(r.GetString("Gestione")),
                               Virgolette(Movimento(r.GetDate("Data", 0), r.GetInt("Numero"), r.GetInt("Derivato"))),
                               Virgolette(r.GetString("Capitolo")), TestoImporto(totale), TestoImporto(attivita),
                               TestoImporto(passivita),
                               TestoImporto(db::Currency::FromScaled(attivita.Val - passivita.Val)),
                               TestoImporto(pagamento), TestoImporto(debito), TestoImporto(credito),
                               TestoImporto(ritenuteVersate), TestoImporto(ritenuteDaVersare), TestoImporto(rata),
                               TestoImporto(totaleRit), TestoImporto(acconti), TestoImporto(pagato),
                               TestoImporto(pagatoRit), TestoImporto(accontiEse), TestoImporto(pagatoEse),
                               TestoImporto(pagatoRitEse), TestoImporto(accontiGes),
                               TestoImporto(r.GetCurrency("TotPagatoGes")),
                               TestoImporto(r.GetCurrency("TotPagatoRitGes")), TestoImporto(daPagare)}));
    }
}

// Adds to the stored closing value, so it relies on the reset at the start of Esegui; without it a
// second run would count the entries twice. An update that does not hit exactly one row ends the
// run.
void Corsa::ScriviSomme()
{
    ScriviLogRicalcolo(clsString("Aggiornamento saldi finali Voci..."));
    clsParQuery& q = Query("update Voci set Finale=Finale+" + DbNumeric(":Finale", false) + " where idVoce=:idVoce");
    for (const auto& [idVoce, importo] : somme_) {
        if (importo.Val == 0)
            continue;
        q.SetParamCurrency(clsString("Finale"), importo);
        q.SetParamIntText(clsString("idVoce"), idVoce);
        if (q.Execute() != 1)
            throw std::runtime_error(sqlEngine->LastError() + " [" + q.Statement() + "]");
    }
}

void Corsa::PagamentiAltriEsercizi()
{
    ScriviLogRicalcolo(clsString("Somma pagamenti/versamenti per competenza..."));
    struct Voce {
        int idFrom = 0;
        int idEsercizio = 0;
        bool manuale = false;
        int successore = 0;
        clsString nome;
    };
    std::map<int, Voce> voci;
    {
        recalc::Righe r("select idVoce,idEsercizio,idFromVoce,Nome,Manuale from Voci where idCondominio=" + C_);
        for (; !r.Eof(); r.Next())
            voci[r.GetInt("idVoce")] =
                Voce{r.GetInt("idFromVoce"), r.GetInt("idEsercizio"), r.GetBool("Manuale"), 0, r.GetString("Nome")};
    }
    // Turns the backward links into forward ones. Ids are visited in ascending order, so when
    // several items name the same predecessor the highest id remains as its successor.
    for (const auto& [id, voce] : voci) {
        const auto precedente = voci.find(voce.idFrom);
        if (precedente != voci.end())
            precedente->second.successore = id;
    }
    righe_.push_back(clsString("(*) DA ALTRI ESERCIZI"));

    // Selects account movements dated within this year. The entry behind them must belong to a
    // year that ended before this one began, or carry bNonRipartire, in which case its own year
    // does not matter.
    recalc::Righe r(
        "select MovCC.Importo*Causali.Segno as Competenza,Movimenti.Numero,Movimenti.Derivato,Movimenti.Data,"
        "Causali.bRitenuta,Gestioni.Descrizione as Gestione,Capitoli.Nome as Capitolo,Capitoli.Tipo as TipoCap,"
        "Capitoli.idVoce,Voci.Nome as Voce,Voci.Tipo as TipoVoce,Voci.Segno as SegnoVoce,"
        "Esercizi.Descrizione as Esercizio,Esercizi.Inizio,MovCC.Data as DataMovCC from MovCC left join Movimenti on "
        "MovCC.idMovimento=Movimenti.idMovimento left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
        "left join Voci on Capitoli.idVoce=Voci.idVoce left join Gestioni on Movimenti.idGestione=Gestioni.idGestione "
        "left join Esercizi on Movimenti.idEsercizio=Esercizi.idEsercizio left join Causali on "
        "MovCC.idCausale=Causali.idCausale left join Conti on MovCC.idConto=Conti.idConto where Conti.idCondominio=" +
        C_ + " and (Esercizi.Fine<" + DbDateOrMax(db::TDateTime{g_.Inizio}, false) + " or (Movimenti.bNonRipartire=" +
        T_ + ")) and MovCC.Data " + DbDateBetween(db::TDateTime{g_.Inizio}, db::TDateTime{g_.Fine}, false) +
        " and coalesce(MovCC.IgnoraMovCC," + F_ + ")=" + F_ + " and " + DbNotTrue("Movimenti.bNoStato") +
        " order by Esercizi.Inizio,Movimenti.Numero,Movimenti.Derivato,MovCC.Data");
    for (; !r.Eof(); r.Next()) {
        const db::Currency importo = r.GetCurrency("Competenza");
        if (importo.Val == 0)
            continue;
        // The item is followed into the current year; a chain that loops or stops short, or a hand-kept item, leaves
        // the payment to the suppliers' debts.
        int bersaglio = 0;
        clsString nome("DEBITI VS FORNITORI");
        std::set<int> visitate;
        // If item 5 of an old year is followed by 9, and 9 by 14 in the current year, the walk
        // ends on 14. The set of visited ids stops a circle such as 5, 9, 5, and the test after
        // the loop tells a real arrival from the other ways of stopping.
        auto it = voci.find(r.GetInt("idVoce"));
        while (it != voci.end() && it->second.idEsercizio != g_.idEsercizio && visitate.insert(it->first).second)
            it = voci.find(it->second.successore);
        if (it != voci.end() && it->second.idEsercizio == g_.idEsercizio && !it->second.manuale) {
            bersaglio = it->first;
            nome = it->second.nome;
        } else {
            bersaglio = Speciale('-');
        }
        const std::string tipoCapitolo = r.GetAnsiString("TipoCap");
        // A missing chapter type becomes the digit 0, which is not in the list below, so such a
        // payment is treated like one to a supplier.
        const char tipo = tipoCapitolo.empty() ? '0' : tipoCapitolo[0];
        const bool ritenuta = r.GetBool("bRitenuta");
        if (std::string("VPBRAO").find(tipo) != std::string::npos) {
            // No item is touched here; the amount is taken off the sum that SommeFinali writes
            // later.
            rateCompetenza_ = db::Currency::FromScaled(rateCompetenza_.Val - importo.Val);
            nome = clsString("VERSAMENTI PER COMPETENZA");
        } else {
            // Written straight to the database because ScriviSomme has already run, and an amount
            // passed to Aggiungi now would not be stored. Withholding payments go to the 'N' item
            // whatever item the chain led to.
            Finale(ritenuta ? Speciale('N') : bersaglio, importo);
            pagamentiCompetenza_ = Somma(pagamentiCompetenza_, importo);
        }
        const clsString zero = TestoImporto(db::Currency());
        righe_.push_back(Riga({Virgolette((ritenuta ? clsString("RITENUTE") : nome) + " (*)"), clsString("-1"),
                               clsString("-"),
                               Virgolette(r.GetString("Esercizio") + " " + r.GetString("Gestione")),
                               Virgolette(Movimento(r.GetDate("Data", 0), r.GetInt("Numero"), r.GetInt("Derivato"))),
                               Virgolette(r.GetString("Capitolo")), TestoImporto(importo), zero, zero, zero,
                               TestoImporto(importo), TestoImporto(importo)}));
    }
}

// Must follow both SommaVoci and PagamentiAltriEsercizi, which fill these sums. Withholdings still
// to be paid and payments for other years are written with their sign turned.
void Corsa::SommeFinali()
{
    ScriviLogRicalcolo(clsString("Somme finali Voci..."));
    Finale(Speciale('+'), acconti_);
    Finale(Speciale('P'), pagamentiFornitori_);
    Finale(Speciale('N'), Meno(ritenuteDaVersare_));
    Finale(Speciale('Z'), rateCompetenza_);
    recalc::Esegui("update VociCE set Uscite=" + DbCurrency(Meno(pagamentiCompetenza_)) + " where idEsercizio=" + E_ +
                   " and TipoVoceCE='P'");
    condavero::AvanzaProgresso();
}

// Items tied to an account take their values from the account balances, which replace whatever the
// ledger sums put there. They are zeroed first, so an item whose account is not among those of the
// condominium ends at zero instead of keeping old figures.
void Corsa::VociConti()
{
    ScriviLogRicalcolo(clsString("Saldi Voci da c/c..."));
    const std::string nonManuale = " and coalesce(Manuale," + F_ + ")=" + F_;
    recalc::Esegui("update Voci set Iniziale=0.0,Finale=0.0 where (idConto is not null)" + nonManuale +
                   " and idEsercizio=" + E_);
    std::vector<int> conti;
    {
        recalc::Righe r("select idConto from Conti where idCondominio=" + C_);
        for (; !r.Eof(); r.Next())
            if (r.GetInt("idConto") != 0)
                conti.push_back(r.GetInt("idConto"));
    }
    for (const int idConto : conti) {
        const std::string I = std::to_string(idConto);
        // The opening balance is the one at the end of the day before the year starts, since dates
        // count in days; the closing one is taken on the last day. The same pair feeds the 'I' and
        // 'F' rows of VociCE.
        const std::string iniziale = DbCurrency(CalcolaSaldoConto(idConto, db::TDateTime{g_.Inizio - 1}, false));
        const std::string finale = DbCurrency(CalcolaSaldoConto(idConto, db::TDateTime{g_.Fine}, false));
        recalc::Esegui("update Voci set Iniziale=" + iniziale + ",Finale=" + finale + " where idEsercizio=" + E_ +
                       " and idConto=" + I + nonManuale);
        recalc::Esegui("update VociCE set Entrate=" + iniziale + " where idEsercizio=" + E_ + " and idContoCE=" + I +
                       " and TipoVoceCE='I'");
        recalc::Esegui("update VociCE set Uscite=" + finale + " where idEsercizio=" + E_ + " and idContoCE=" + I +
                       " and TipoVoceCE='F'");
    }
}

void Corsa::SaldoConsuntivo()
{
    ScriviLogRicalcolo(clsString("Saldo consuntivo..."));
    // Kept for RettificheVoci, which sets the 'B' item to it and derives the 'T' item from it.
    risultato_ = recalc::SelezionaValuta(
        "select sum(Importo*Segno) from Movimenti left join Gestioni on Movimenti.idGestione=Gestioni.idGestione "
        "left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=1 and "
        "Movimenti.idEsercizio=" + E_ + " and Capitoli.Tipo not in('V','P','B','D','M') and " +
        DbNotTrue("Movimenti.bNonRipartire") + " and " + DbNotTrue("Movimenti.bIgnora") + " and " +
        DbNotTrue("Movimenti.bNoStato") + " and " + DbNotTrue("Gestioni.bNoRendiconto"));
}

// Splits the owner balances by sign. Balances of 120, -50 and 30 give 150 for the 'E' item and,
// with the sign turned, 50 for the 'R' item. Opening values come from the type S entries, closing
// values from SaldiTabelle.
void Corsa::DebitiCreditiCondomini()
{
    ScriviLogRicalcolo(clsString("Debiti/crediti condomini..."));
    const int e = Speciale('E');
    const int r = Speciale('R');
    if (e == 0 && r == 0)
        return;
    // Both items need both sums: each takes one side of the same balances.
    const auto somma = [](const std::string& sql, db::Currency& positivi, db::Currency& negativi,
                          db::Currency* totale) {
        recalc::Righe righe(sql);
        for (; !righe.Eof(); righe.Next()) {
            const db::Currency saldo = righe.GetCurrency("TotSaldo");
            // The split works on the balance of a unit and person pair, so a debit of one owner is
            // not set off against a credit of another.
            db::Currency& lato = saldo.Val > 0 ? positivi : negativi;
            lato = Somma(lato, saldo);
            if (totale != nullptr)
                *totale = Somma(*totale, saldo);
        }
    };
    db::Currency inizialiPositivi, inizialiNegativi, finaliPositivi, finaliNegativi;
    somma("select sum(Movimenti.Importo) as TotSaldo,Movimenti.idUnita,Movimenti.idPersona from Movimenti left join "
          "Gestioni on Movimenti.idGestione=Gestioni.idGestione left join Capitoli on "
          "Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=1 and Movimenti.idEsercizio=" + E_ +
              " and Capitoli.Tipo='S' and " + DbNotTrue("Movimenti.bNonRipartire") + " and " +
              DbNotTrue("Movimenti.bIgnora") + " and " + DbNotTrue("Movimenti.bNoStato") + " and " +
              DbNotTrue("Gestioni.bNoRendiconto") + " group by Movimenti.idUnita,Movimenti.idPersona",
          inizialiPositivi, inizialiNegativi, nullptr);
    // Only this call passes a total, so saldiRipartiti_ holds the closing balances without the
    // opening ones.
    somma("select sum(SaldiTabelle.Saldo) as TotSaldo,SaldiTabelle.idUnita,SaldiTabelle.idPersona from SaldiTabelle "
          "left join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella left join Gestioni on "
          "SaldiTabelle.idGestione=Gestioni.idGestione where Gestioni.idEsercizio=" + E_ +
              " and (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo='S') and SaldiTabelle.Tipo=1 group by "
              "SaldiTabelle.idUnita,SaldiTabelle.idPersona",
          finaliPositivi, finaliNegativi, &saldiRipartiti_);
    clsParQuery& q =
        Query("update Voci set Iniziale=:Iniziale,Finale=:Finale,AttPass=:AttPass where idVoce=:idVoce");
    const auto scrivi = [&q](int idVoce, db::Currency iniziale, db::Currency finale, int attPass) {
        // One of the two items may be missing while the other exists, and an update on id 0 would
        // fail the row check below.
        if (idVoce == 0)
            return;
        q.SetParamCurrency(clsString("Iniziale"), iniziale);
        q.SetParamCurrency(clsString("Finale"), finale);
        q.SetParamFloat(clsString("AttPass"), attPass);
        q.SetParamIntText(clsString("idVoce"), idVoce);
        if (q.Execute() != 1)
            throw std::runtime_error(sqlEngine->LastError() + " [" + q.Statement() + "]");
    };
    scrivi(e, inizialiPositivi, finaliPositivi, 1);
    scrivi(r, Meno(inizialiNegativi), Meno(finaliNegativi), -1);
}

void Corsa::RettificheVoci()
{
    ScriviLogRicalcolo(clsString("Somme e rettifiche..."));
    Finale(Speciale('B'), risultato_, true);
    // The 'T' item takes what the distribution left over: a result of 1000.00 against owner
    // balances of 999.98 gives 0.02. This needs the sums of SaldoConsuntivo and
    // DebitiCreditiCondomini.
    Finale(Speciale('T'), db::Currency::FromScaled(risultato_.Val - saldiRipartiti_.Val));
    // A hand-kept item is never reset, so an adjustment would be added to it again at each run: it takes none.
    recalc::Righe r("select Rettifiche.Importo,VociDa.Segno as SegnoDa,VociA.Segno as SegnoA,idDallaVoce,idAllaVoce,"
                    "VociDa.Manuale as ManualeDa,VociA.Manuale as ManualeA from Rettifiche left join Voci as VociDa "
                    "on Rettifiche.idDallaVoce=VociDa.idVoce left join Voci as VociA on "
                    "Rettifiche.idAllaVoce=VociA.idVoce where Rettifiche.idEsercizio=" + E_);
    // An adjustment takes the amount from one item and gives it to the other, each time with the
    // item's own sign. Moving 100 from an item with sign 1 to one with sign -1 changes both
    // closing values by -100.
    for (; !r.Eof(); r.Next()) {
        const db::Currency importo = r.GetCurrency("Importo");
        if (!r.GetBool("ManualeDa"))
            Finale(r.GetInt("idDallaVoce"),
                   Per(Meno(importo), static_cast<int>(r.GetCurrency("SegnoDa").Val / 10000)));
        if (!r.GetBool("ManualeA"))
            Finale(r.GetInt("idAllaVoce"), Per(importo, static_cast<int>(r.GetCurrency("SegnoA").Val / 10000)));
    }
}

// An item counts as 1 when its sign and its closing value agree, so a sign of -1 with a closing
// value of -30 gives 1. A zero closing value leaves a positive item at 1 and a negative one at -1.
// Later changes to Finale would make the result stale, so this runs after the adjustments.
void Corsa::Posizioni()
{
    ScriviLogRicalcolo(clsString("Segni delle Voci..."));
    recalc::Esegui("update Voci set AttPass=-1 where idEsercizio=" + E_);
    recalc::Esegui("update Voci set AttPass=1 where idEsercizio=" + E_ +
                   " and ((Segno>0 and coalesce(Finale,0)>=0) or (Segno<0 and Finale<0))");
}

// The old lines of the year are removed first, so a new run replaces them. Ordine is the index in
// righe_, which puts the titles at 0 and keeps the lines in the order the steps produced them.
void Corsa::ScriviDettaglio()
{
    recalc::Esegui("delete from DettaglioVoci where idEsercizio=" + E_);
    clsParQuery* q = sqlEngine->GetInsertQuery(clsString("DettaglioVoci"), clsString("idEsercizio,Ordine,Testo"));
    if (q == nullptr)
        throw std::runtime_error("istruzione non preparata [DettaglioVoci]");
    for (std::size_t i = 0; i < righe_.size(); ++i) {
        q->SetParamIntText(clsString("idEsercizio"), g_.idEsercizio);
        q->SetParamIntText(clsString("Ordine"), static_cast<int>(i));
        q->SetParamText(clsString("Testo"), righe_[i]);
        if (q->Execute() != 1)
            throw std::runtime_error(sqlEngine->LastError() + " [DettaglioVoci]");
    }
}

int Corsa::Esegui()
{
    // Comes first because the steps below look up the special items by kind.
    LeggiSpeciali();
    ScriviLogRicalcolo(clsString("Azzeramento Voci..."));
    // Computed items start again from their opening value, while hand-kept ones keep what they
    // have.
    recalc::Esegui("update Voci set Finale=Iniziale where coalesce(Manuale," + F_ + ")=" + F_ + " and idEsercizio=" +
                   E_);
    righe_.push_back(Intestazione());
    SommaVoci();
    ScriviSomme();
    VerificaGiroConti(g_);
    // Without a '-' item there is no fallback for payments whose item cannot be followed into this
    // year, so the whole step is left out.
    if (Speciale('-') != 0)
        PagamentiAltriEsercizi();
    SommeFinali();
    VociConti();
    SaldoConsuntivo();
    DebitiCreditiCondomini();
    RettificheVoci();
    Posizioni();
    ScriviDettaglio();
    VerificaStatoPatrimoniale(g_);
    return 1;
}

}  // namespace

// Returns 1 when the items were rebuilt and the flag was stored, otherwise 0. Standard exceptions
// from the run stop here and are logged, so the caller has to look at the result.
int RicalcolaVoci(clsGestione& g)
{
    g.bErroreSP = false;
    ScriviLogRicalcolo(clsString("Ricalcolo Voci..."));
    condavero::AvanzaProgresso();
    int esito = 0;
    try {
        // Declared inside the try block so that it is destroyed before the handler runs; the
        // logging and the flag update below therefore happen outside the abandoned transaction.
        clsTransaction scope(*sqlEngine);
        esito = Corsa(g).Esegui();
        // A commit that fails takes the same path as a failed step.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error().empty() ? "transazione non confermata" : scope.Error());
    } catch (const std::exception& e) {
        // Whatever the step wrote is undone; a sheet that could not be rebuilt is not square.
        g.LogRicalcolo(recalc::kLivelloErrore,
                       clsString("Errore nel ricalcolo Voci (") + clsGestione::TestoErrore(e.what()) + ")");
        g.bErroreSP = true;
        esito = 0;
    }
    // Stored after the transaction has ended, so the flag of a failed run survives the undoing of
    // its other writes. Exactly one year must be updated; anything else turns the result into 0.
    if (DbExecute("update Esercizi set bErroreSP=" + (g.bErroreSP ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse()) +
                  " where idEsercizio=" + std::to_string(g.idEsercizio)) != 1) {
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("Errore nel ricalcolo Voci (") + sqlEngine->LastError().c_str() + ")");
        esito = 0;
    }
    ScriviLogRicalcolo(clsString("Ricalcolo Voci completato"));
    return esito;
}
