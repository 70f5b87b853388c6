/*
 * Prints one convocation form for each person called to a chosen meeting, by filling a stored
 * print module with placeholder values. AssicuraModulo first sees that the module is in the
 * database with cells, writing the built-in layout when it has none. CreaRighe then asks for the
 * meeting, reads its row and its persons with their summed thousandths, and fills one copy of the
 * page for each person found. The meeting's values are shared by the copies, while a person's
 * values are merged on top for one copy at a time.
 */
#include "screen/reports/registry/clsStampaWordModuliConvocazioni.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Assemblee.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornWord.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// A cell of the shipped module: place and size in tenths of a millimetre, its text.
struct CellaConvocazione {
    int x;
    int y;
    int w;
    int h;
    // Points to a string literal, so a cell owns nothing. In these literals # follows each \xA7,
    // because a hex digit in that place would be read as part of the escape.
    const char* Testo;
};

// The addressee, both convocations, the agenda, the thousandths and the signature.
constexpr CellaConvocazione kCelleConvocazione[] = {
    {1100, 400, 800, 300, "#nominativo#\xA7#via#\xA7#indirizzo2#\xA7#indirizzo#"},
    {150, 850, 1800, 80, "Convocazione dell'assemblea #tipo# del #condominio#"},
    {150, 1000, 1800, 80, "Prima convocazione: #data# alle ore #ora# presso #luogo#"},
    {150, 1100, 1800, 80, "Seconda convocazione: #data2# alle ore #ora2# presso #luogo2#"},
    {150, 1250, 1800, 800, "Ordine del giorno:\xA7#odg#"},
    {150, 2100, 1800, 80, "Millesimi: #millesimi#"},
    {1100, 2300, 800, 150, "L'amministratore\xA7#amministratore#"},
};

// The id of the module, with the shipped cells when it has none; 0 when it cannot be made.
int AssicuraModulo(const clsString& nome)
{
    const std::string letterale = DbString(nome);
    const std::string cerca = "select idModulo from Moduli where Nome=" + letterale;
    int id = SelectInt(cerca);
    // A module that has at least one cell is returned as it stands, so the shipped layout never
    // overwrites a stored one.
    if (id != 0 && SelectInt("select count(*) from CelleModulo where idModulo=" + std::to_string(id)) > 0)
        return id;
    // The module row and its cells are written in one transaction; a return before Commit leaves
    // the work uncommitted, so a failed cell does not count as a finished module.
    clsTransaction scope(*sqlEngine);
    // A non-zero id at this point means a module row without cells: the row is kept and only the
    // cells are added.
    if (id == 0) {
        if (DbExecute("insert into Moduli(Nome,Sistema) values(" + letterale + "," + sqlEngine->SqlTrue() + ")") < 0)
            return 0;
        id = SelectInt(cerca);
    }
    // Raised before use, so the seven cells are stored with Ordine 1 to 7, in the order of the
    // array.
    int ordine = 0;
    for (const CellaConvocazione& c : kCelleConvocazione)
        if (DbExecute("insert into CelleModulo(idModulo,Pagina,Copia,x,y,w,h,Stile,Testo,Ordine) values(" +
                      std::to_string(id) + ",0,0," + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                      std::to_string(c.w) + "," + std::to_string(c.h) + ",'utente1'," + DbString(clsString(c.Testo)) +
                      "," + std::to_string(++ordine) + ")") < 0)
            return 0;
    // A refused commit gives 0 as well, which CreaRighe turns into an error message.
    return scope.Commit() ? id : 0;
}

}  // namespace

void clsStampaWordModuliConvocazioni::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // The shipped cells are stored with the style utente1, so the device needs that name before a
    // page is filled.
    for (const char* nome : {"utente1", "utente2", "utente3", "utente4"})
        Dispositivo->NeedStyle(clsString(nome), kSinistra);
}

void clsStampaWordModuliConvocazioni::CreaRighe()
{
    vornbase::clsCInts scelta;
    const int idAssemblea = ScegliAssemblea(nullptr, &scelta);
    // Zero or less means that no meeting was chosen; nothing has been cleared yet, so the preview
    // keeps what it had.
    if (idAssemblea <= 0) {
        condavero::MostraInformazione("Prima di stampare le convocazioni, devi creare o selezionare un'assemblea",
                                      std::string());
        return;
    }
    // A failed positioning is only traced and the print goes on: the meeting's row is read below
    // by its id, not from the table's current record.
    if (!PosizionaAssemblea(idAssemblea))
        vornbase::TracciaErrore("PosizionaAssemblea", "meetings table not on " + std::to_string(idAssemblea));
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    try {
        const int modulo = AssicuraModulo(NomeModulo());
        if (modulo == 0)
            throw std::runtime_error("Non riesco a preparare il modulo delle convocazioni: " + sqlEngine->LastError());
        idModulo = modulo;
        const std::string meeting = std::to_string(idAssemblea);
        const auto assemblea = Righe("select * from Assemblee where idAssemblea=" + meeting);
        vornbase::clsStrings segnaposti;
        SegnapostiAssemblea(segnaposti, assemblea.get());
        std::vector<int> persone;
        // Without persons the query is not built, since an empty list would give "in()", which is
        // not valid SQL.
        if (PersoneDaConvocare(idAssemblea, persone) > 0) {
            std::string elenco;
            // Ids 4, 9 and 12 become "4,9,12".
            for (const int id : persone)
                elenco += (elenco.empty() ? "" : ",") + std::to_string(id);
            // Every unit the person holds, as owner, tenant or usufructuary, counts once.
            const std::string campi = "Persone.idPersona,Persone.Nominativo,Persone.Titolo,Persone.Indirizzo,"
                                      "Persone.Indirizzo2,Persone.CAP,Persone.Comune,Persone.Provincia,"
                                      "Persone.Telefono,Persone.CF";
            // The left join on Letture keeps a person whose units have no reading in the meeting's
            // table. The null test on Residente is needed because a null compared with <> is not
            // true in SQL and would drop the person.
            const auto righe = Righe(
                "select " + campi + ",sum(Letture.Lettura) as Millesimi from Persone inner join Unita on "
                "Unita.idCondominio=" + std::to_string(GetFieldAsInt(assemblea.get(), "idCondominio")) +
                " and (Unita.idProprietarioUni=Persone.idPersona or Unita.idAffittuarioUni=Persone.idPersona or "
                "Unita.idUsufruttuarioUni=Persone.idPersona) left join Letture on Unita.idUnita=Letture.idUnita and "
                "Letture.idTabella=" + std::to_string(GetFieldAsInt(assemblea.get(), "idTabella")) +
                " and Letture.Tipo=1 where (Persone.Residente is null or Persone.Residente<>2) and "
                "Persone.idPersona in(" + elenco + ") group by " + campi);
            // The rows in the order of the persons to convoke.
            std::map<int, std::unique_ptr<vornbase::clsStrings>> partecipanti;
            for (; !righe->Eof(); righe->Next()) {
                auto mappa = std::make_unique<vornbase::clsStrings>();
                SegnapostiPartecipante(*mappa, righe.get());
                mappa->Put(clsString("#millesimi#"),
                           clsString::FromStdString(TestoDecimale(Numero(righe.get(), "Millesimi"))));
                partecipanti[GetFieldAsInt(righe.get(), "idPersona")] = std::move(mappa);
            }
            const CelleLetteUnaVolta celle(*this);
            int copia = 0;
            for (const int id : persone) {
                // A person the query left out, for instance with Residente 2 or without a unit in
                // the building, gets no page and uses up no copy number.
                const auto trovato = partecipanti.find(id);
                if (trovato == partecipanti.end())
                    continue;
                condavero::AvanzaProgresso();
                // The meeting's values go in first and the person's after them, so each copy is
                // built in the same order.
                Variabili.Merge(segnaposti, true);
                // Runs for the first copy only, before any person's values are merged in this run.
                if (copia == 0)
                    PubblicaMacro(Variabili);
                Variabili.Merge(*trovato->second, true);
                // Copies are numbered without gaps: if the second of three persons is skipped, the
                // other two get 0 and 1.
                RiempiPaginaCorrente(copia++, 0, 0, 10000, 10000);
            }
        }
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaWordModuliConvocazioni::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Reached after a caught error too, so the preview opens with whatever was filled until then.
    Documento->Preview();
    ImpostaTitoloAnteprima(clsString("Modulo Convocazione Assemblea"));
}
