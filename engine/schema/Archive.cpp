/*
 * Brings an archive from the number stored in Versioni up to the program's, and makes new archives
 * through the same upgrade stages. Steps are grouped in units that RunUnit executes; each stage
 * starts from the number read again after the one before it, so what was actually reached decides
 * what runs next. EseguiAggiornamento is the path for an existing archive: it turns away a newer
 * one, asks the user, then upgrades. CreaArchivio builds the base tables and runs the stages with
 * the questions silenced. The remaining functions insert the starting rows of the type tables.
 */
#include "engine/schema/Archive.h"

#include "engine/common/Progress.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/schema/LaterFrame.h"
#include "engine/schema/TestoVersione.h"
#include "engine/schema/Unit01.h"
#include "engine/schema/Unit02.h"
#include "engine/schema/Unit03.h"
#include "engine/schema/UpgradeHost.h"

#include "engine/VornBase/clsString.h"

#include <string>

namespace schema {

namespace {

// Thresholds compare the whole value unsigned: a negative stored number counts as newer than any program.
std::uint64_t Unsigned(std::int64_t number)
{
    // A stored -1 becomes 18446744073709551615, above any threshold, so no upgrade stage is run on
    // it.
    return static_cast<std::uint64_t>(number);
}

vornbase::clsString Str(const std::string& text)
{
    return vornbase::clsString(text.c_str());
}

// The first steps must stay ahead of the later ones, since the unit keeps them as one ordered
// list.
Unit MakeUnit01()
{
    Unit unit;
    unit.FirstEntries = {kNumeroBase, 400};
    unit.Steps = Unit01First();
    for (Step& step : Unit01Later())
        unit.Steps.push_back(std::move(step));
    return unit;
}

// While a new archive is made nobody is asked anything: its steps take their default answers and say nothing;
// errors, the program folder and the business routines stay the program's.
class clsSenzaDomande : public clsUpgradeHost {
public:
    // The present host and a copy of the services are taken before anything is replaced. Were
    // SetUpgradeHost called first, programma_ would refer to this object and the forwarding
    // methods would call themselves without end. Ask and Confirm are not overridden, so the base
    // class's answers apply.
    clsSenzaDomande() : programma_(UpgradeHost()), servizi_(Servizi())
    {
        SetUpgradeHost(this);
        Servizi().Domanda = [](const std::string&) { return false; };
        Servizi().Messaggio = [](const std::string&) {};
    }
    ~clsSenzaDomande() override
    {
        // Puts back just the two services the constructor changed, then the host. Being in the
        // destructor, this also happens when CreaArchivio returns early.
        Servizi().Domanda = servizi_.Domanda;
        Servizi().Messaggio = servizi_.Messaggio;
        SetUpgradeHost(&programma_);
    }
    void ShowError(const vornbase::clsString& text) override { programma_.ShowError(text); }
    void CloseMainWindow() override { programma_.CloseMainWindow(); }
    void CreateContextViews() override { programma_.CreateContextViews(); }
    std::string ProgramFolder() override { return programma_.ProgramFolder(); }
    int RinumeraRegistroCC(bool allYears) override { return programma_.RinumeraRegistroCC(allYears); }
    void AggiornaSubentri(int idCondominio, int second, int third) override
    {
        programma_.AggiornaSubentri(idCondominio, second, third);
    }
    int AggiornaGruppi(int idCondominio) override { return programma_.AggiornaGruppi(idCondominio); }

private:
    // A reference, not a copy: the program's host must outlive this object.
    clsUpgradeHost& programma_;
    ServiziAggiornamento servizi_;
};

// gruppo must equal a Nome in z_GruppiTipologie, because InserisciRigheBase finds the group's key
// by that name. A name not found there inserts no row, and the function returns false.
struct RigaTipoUnita {
    const char* descrizione;
    const char* gruppo;
};

constexpr RigaTipoUnita kTipiUnita[] = {
    {"Appartamento", "Abitazioni/Uffici"}, {"Ufficio", "Abitazioni/Uffici"}, {"Negozio", "Negozi"},
    {"Box", "Box"},                       {"Posto auto", "Box"},            {"Cantina", "Altro"},
    {"Soffitta", "Altro"},                {"Magazzino", "Altro"},
};

// ritenuta and limite are texts that go into the statement without quotes, so they must be written
// as SQL numbers: "0" for none, as an empty text would leave two commas in a row. codiceTributo
// and causale are quoted and may be empty.
struct RigaTipoFornitore {
    const char* tipo;
    bool unico;
    bool banca;
    const char* ritenuta;
    const char* codiceTributo;
    const char* causale;
    const char* limite;
};

// The 4 % of works contracted by the condominium (1019 for persons, 1020 for companies, causal W, not withheld
// under 500 euro), the 20 % of professionals (1040, causal A), and the kinds without withholding.
constexpr RigaTipoFornitore kTipiFornitori[] = {
    {"Imprese individuali (ritenuta 4% IRPEF)", true, false, "4", "1019", "W", "500"},
    {"Imprese societarie (ritenuta 4% IRES)", true, false, "4", "1020", "W", "500"},
    {"Professionisti (ritenuta 20%)", true, false, "20", "1040", "A", "0"},
    {"Fornitori senza ritenuta", true, false, "0", "", "", "0"},
    {"Utenze (acqua, luce, gas, telefono)", false, false, "0", "", "", "0"},
    {"Banche", false, true, "0", "", "", "0"},
};

constexpr const char* kTipiDocumento[] = {"Fattura", "Nota di credito", "Parcella", "Ricevuta", "Bolletta",
                                          "Scontrino"};

constexpr const char* kTipiPagamento[] = {"Bonifico", "Contanti", "Assegno", "Bollettino postale", "MAV",
                                          "Addebito diretto (SDD)", "Carta di pagamento"};

// Doubles each apostrophe as SQL literals require: L'acqua becomes 'L''acqua'.
std::string Quotato(const std::string& testo)
{
    std::string quotato = "'";
    for (const char c : testo)
        quotato += c == '\'' ? std::string("''") : std::string(1, c);
    return quotato + "'";
}

}  // namespace

// Built at the first call and kept to the end of the program, so the reference stays valid for
// callers. The two functions after it work the same way.
const Unit& Unita01()
{
    static const Unit unit = MakeUnit01();
    return unit;
}

const Unit& Unita02()
{
    static const Unit unit = MakeUnit02();
    return unit;
}

const Unit& PassiPropri()
{
    static const Unit unit = MakePassiPropri();
    return unit;
}

// Returns 0 without a connection or when Versioni has no row. Under the unsigned comparison 0 is
// the lowest number, so it counts as older than any threshold above it.
std::int64_t LeggiNumeroArchivio()
{
    if (sqlEngine == nullptr)
        return 0;
    clsSmartDataSet query("select Numero from Versioni", false);
    if (query.Eof())
        return 0;
    return static_cast<std::int64_t>(query.GetInt("Numero"));
}

bool CreaArchivio()
{
    // Must live for the whole function: the stages below reach the user through the host and
    // services it replaces.
    const clsSenzaDomande senzaDomande;
    // The making takes seconds on a server: the status area says so and its bar moves phase by phase.
    constexpr int kFasi = 5;
    condavero::MostraAvanzamento(vornbase::clsString("Creazione dell'archivio..."), 1, true);
    condavero::MostraPercentuale(0, kFasi);
    // The only failure that stops the making, since the stages after it work on these tables. A
    // later one that fails lowers the result and the rest still run.
    if (!CreaTabelleBase())
        return false;
    condavero::MostraPercentuale(1, kFasi);
    bool result = EseguiAggiornamento01(LeggiNumeroArchivio());
    condavero::MostraPercentuale(2, kFasi);
    std::int64_t numero = LeggiNumeroArchivio();
    // The call stands to the left of && so that it runs even when result is already false; the
    // other order would skip the stage. The two stages below are written the same way.
    if (Unsigned(numero) < Unsigned(kSogliaUnita02))
        result = EseguiAggiornamento02(numero) && result;
    condavero::MostraPercentuale(3, kFasi);
    numero = LeggiNumeroArchivio();
    if (Unsigned(numero) < Unsigned(kSogliaUnita03))
        result = EseguiPassiAggiornamento03(numero) == 1 && result;
    condavero::MostraPercentuale(4, kFasi);
    result = RunUnit(PassiPropri(), LeggiNumeroArchivio()) && result;
    condavero::MostraPercentuale(kFasi, kFasi);
    condavero::MostraAvanzamento(vornbase::clsString(), 1, false);
    return result;
}

bool InserisciRigheBase()
{
    if (sqlEngine == nullptr)
        return false;
    clsEngine& motore = *sqlEngine;
    const auto flag = [&motore](bool valore) { return valore ? motore.SqlTrue() : motore.SqlFalse(); };
    bool fatto = true;
    // Each statement must insert exactly one row to count as done. The execution comes before "&&
    // fatto", so after a failure the remaining rows are still tried.
    const auto esegui = [&motore, &fatto](const std::string& sql) { fatto = motore.Execute(sql) == 1 && fatto; };
    for (const RigaTipoUnita& tipo : kTipiUnita)
        esegui("insert into TipoUnita(Descrizione,idGruppoTipologie) select " + Quotato(tipo.descrizione) +
               ",idGruppoTipologie from z_GruppiTipologie where Nome=" + Quotato(tipo.gruppo));
    // The closing constants fill PercCassa to CodiceBollo, with 22 for PercIVA and 0 or false for
    // the others. For professionals the numbers and codes read 20, '1040', 'A', 0 and then 0, 22,
    // false, 0, 0, 0.
    for (const RigaTipoFornitore& tipo : kTipiFornitori)
        esegui(std::string("insert into TipoFornitori(Tipo,Unico,Banca,PercRitenuta,CodiceTributo,CausaleCU01,Limite,"
                           "PercCassa,PercIVA,bRitenutaSuCassa,Bollo,CodiceCU06,CodiceBollo) values(") +
               Quotato(tipo.tipo) + "," + flag(tipo.unico) + "," + flag(tipo.banca) + "," + tipo.ritenuta + "," +
               Quotato(tipo.codiceTributo) + "," + Quotato(tipo.causale) + "," + tipo.limite + ",0,22," + flag(false) +
               ",0,0,0)");
    for (const char* nome : kTipiDocumento)
        esegui("insert into z_TipiDocumento(Nome) values(" + Quotato(nome) + ")");
    for (const char* nome : kTipiPagamento)
        esegui("insert into z_TipiPagamento(Nome) values(" + Quotato(nome) + ")");
    return InserisciTipiDelibere() && fatto;
}

// Both kinds get the same values and differ only in description. In column order the pairs are 2
// and 3 for MilleVal and PersVal with their Div, then 1 and 2 for the second set; of the four
// flags only bInviaPro is true.
bool InserisciTipiDelibere()
{
    if (sqlEngine == nullptr)
        return false;
    clsEngine& motore = *sqlEngine;
    bool fatto = true;
    for (const char* tipo : {"Ordinaria", "Straordinaria"})
        fatto = motore.Execute("insert into TipoDelibere(Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,MilleVal2,"
                               "MilleDiv2,PersVal2,PersDiv2,Confronto,bInviaPro,bInviaAff,bInviaUsu,bVotaUsu) "
                               "values(" + Quotato(tipo) + ",2,3,2,3,1,2,1,2,1," + motore.SqlTrue() + "," +
                               motore.SqlFalse() + "," + motore.SqlFalse() + "," + motore.SqlFalse() + ")") == 1 &&
                fatto;
    return fatto;
}

}  // namespace schema

bool EseguiAggiornamento01(std::int64_t numero)
{
    return schema::RunUnit(schema::Unita01(), numero);
}

bool EseguiAggiornamento02(std::int64_t numero)
{
    return schema::RunUnit(schema::Unita02(), numero);
}

// Takes a failure to open Versioni as a sign that other stations are still connected, and tries
// again for as long as the user answers Yes. The opening is only a probe: the table is closed at
// once and is not held during the upgrade.
bool VerificaPostazioniConnesse()
{
    if (sqlEngine == nullptr)
        return false;
    for (;;) {
        db::TDataSet* table = sqlEngine->OpenTable("Versioni", true);
        if (table != nullptr) {
            sqlEngine->CloseDataSet(table);
            return true;
        }
        const clsUpgradeHost::Answer answer = UpgradeHost().Ask(
            vornbase::clsString("Ci sono ancora delle postazioni connesse a Condavero, non posso aggiornare gli "
                                "archivi.\n\nChiudi gli altri Condavero aperti, prima di proseguire."));
        if (answer != clsUpgradeHost::Answer::Yes)
            return false;
    }
}

bool EseguiAggiornamento(std::int64_t numero)
{
    using schema::Unsigned;
    bool result = true;
    int lastSum = 0;
    bool unit03Ran = false;
    // Runs before the question further down, so the version shown to the user is the one reached
    // here.
    if (Unsigned(numero) < Unsigned(schema::kSogliaUnita01)) {
        EseguiAggiornamento01(numero);
        numero = schema::LeggiNumeroArchivio();
    }
    clsUpgradeHost& host = UpgradeHost();
    // An archive at exactly the program's number enters neither branch: nothing is asked and
    // control goes on to the stages.
    if (Unsigned(numero) > Unsigned(schema::kNumeroProgramma)) {
        host.ShowError(schema::Str("Questi archivi sono stati utilizzati dalla versione " + TestoVersione(numero) +
                                   " di Condavero!\n\nDevi aggiornare il programma su questa postazione."));
        bArchiviPiuRecenti = true;
        bChiudiProgramma = true;
    } else if (Unsigned(numero) < Unsigned(schema::kNumeroProgramma)) {
        const bool confirmed = host.Confirm(schema::Str(
            "Ora verranno aggiornati gli archivi\n\n dalla versione " + TestoVersione(numero) + " alla versione " +
            TestoVersione(schema::kNumeroProgramma) +
            ".\n\nDevi chiudere Condavero su tutte le altre eventuali postazioni connesse in rete agli archivi, "
            "prima di proseguire.\n\nProseguo?"));
        // The stations are tested only after the user has agreed.
        if (!confirmed || !VerificaPostazioniConnesse()) {
            // The archive stays as it is, at its number: a first start killed half-way leaves part of the tables.
            host.ShowError(schema::Str("Gli archivi non sono stati aggiornati: sono rimasti alla versione " +
                                       TestoVersione(numero) + ", incompleti per questa versione di Condavero (" +
                                       TestoVersione(schema::kNumeroProgramma) +
                                       "), che non pu\xF2 usarli.\n\nCondavero si chiude senza modificarli: al "
                                       "prossimo avvio potrai aggiornarli."));
            bChiudiProgramma = true;
        }
    }
    // Also true if the flag was set before this call; either way no later stage touches the
    // archive.
    if (bChiudiProgramma) {
        host.CloseMainWindow();
        // Set again after CloseMainWindow, so the flag is true on return whatever that call did to
        // it.
        bChiudiProgramma = true;
        return false;
    }
    if (Unsigned(numero) < Unsigned(schema::kSogliaUnita02)) {
        EseguiAggiornamento02(numero);
        numero = schema::LeggiNumeroArchivio();
    }
    if (Unsigned(numero) < Unsigned(schema::kSogliaUnita03)) {
        EseguiPassiAggiornamento03(numero);
        unit03Ran = true;
        numero = schema::LeggiNumeroArchivio();
    }
    // Runs even when the number is already the program's. lastSum comes back through the pointer,
    // and a value above 0 has the context views created again, as a run of unit 03 does.
    result = schema::RunUnit(schema::PassiPropri(), numero, &lastSum);
    if (unit03Ran || lastSum > 0)
        host.CreateContextViews();
    if (result)
        condavero::MostraAvanzamento(vornbase::clsString("Archivio aggiornato."), 0, false);
    return result;
}
