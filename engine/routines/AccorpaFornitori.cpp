/*
 * Merges duplicate suppliers after the user confirms. The suppliers that have both codes are read
 * and sorted so that duplicates stand next to each other; one pass then cuts the list into runs,
 * and each run longer than one is folded into its first element. Folding clears links that would
 * collide, redirects the references and deletes the surplus suppliers last. A failed statement
 * becomes an exception that ends the whole pass, so the transaction around it reports failure and
 * the user sees the error text.
 */
#include "engine/routines/AccorpaFornitori.h"

#include "engine/state/Fabbrica.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsString.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using regole::Elenco;
using regole::Id;
using vornbase::clsString;

namespace {

// The references to a supplier, moved in this order (the bank of a statement is its account's, Conti.idBanca).
constexpr const char* kRiferimentiFornitore[][2] = {
    {"Movimenti", "idFornitore"},       {"FornitoriCondominio", "idFornitore"}, {"Condomini", "idAmministratore"},
    {"Polizze", "idCompagnia"},         {"DestinatariFascicolo", "idFornitore"}, {"Capitoli", "idFornitore"},
    {"Defaults", "idAmministratore"},   {"Manutenzioni", "idFornitore"},       {"Conti", "idBanca"},   
    {"InfoLetture", "idLetturista"},    {"FattureElettroniche", "idFornitore"}, {"Scadenze", "idFornitore"},
};

struct FornitoreDoppio {
    int Id = 0;
    QString Ditta;
    QString PIVA;
    QString CF;
};

// Used both for sorting and for finding the runs; the two must agree, or equal suppliers could end
// up apart and be missed.
QString ChiaveFornitore(const QString& testo)
{
    return testo.toCaseFolded();
}

// Turns a failed statement into an exception, so that AccorpaInUno cannot go on to delete
// suppliers whose references were not moved.
void EseguiAccorpa(const std::string& sql)
{
    if (!regole::Esegui(sql))
        throw db::EDatabaseError(sqlEngine->LastError());
}

// Moves the references of the others onto the one kept and deletes the others.
void AccorpaInUno(int tenuto, const std::vector<int>& altri)
{
    // The list of the others must not be empty, since it fills the in(...) of each statement; the
    // caller passes only runs of two or more.
    const std::string k = Id(tenuto);
    const std::string l = Elenco(altri);
    // A condominium keeps one link: the kept supplier's own, else the first of the others.
    EseguiAccorpa("delete from FornitoriCondominio where idFornitore in(" + l +
                  ") and idCondominio in(select idCondominio from FornitoriCondominio where idFornitore=" + k + ")");
    // What is left here are condominiums the kept supplier has no link to. If suppliers 7 and 9
    // both serve condominium 3 through rows 40 and 52, row 40 stays and 52 goes; the loop below
    // then gives row 40 to the kept supplier. Moving the links before these two deletes would
    // leave a condominium linked twice to the same supplier.
    EseguiAccorpa("delete from FornitoriCondominio where idFornitore in(" + l +
                  ") and idFornitoriCondominio not in(select min(idFornitoriCondominio) from FornitoriCondominio "
                  "where idFornitore in(" + l + ") group by idCondominio)");
    for (const auto& [tabella, colonna] : kRiferimentiFornitore)
        EseguiAccorpa(std::string("update ") + tabella + " set " + colonna + "=" + k + " where " + colonna + " in(" +
                      l + ")");
    // The supplier's own attachments.
    EseguiAccorpa("update Allegati set idMaster=" + k + " where Tipo=1 and idMaster in(" + l + ")");
    // Has to stay last: until the updates above have run, other tables still refer to these ids.
    EseguiAccorpa("delete from Fornitori where idFornitore in(" + l + ")");
}

std::vector<FornitoreDoppio> LeggiFornitoriDoppi()
{
    // The >'' tests drop null as well as empty codes, so suppliers lacking either code are never
    // taken for duplicates of each other.
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select idFornitore,Ditta,PIVA,CF from Fornitori where PIVA>'' and CF>'' order by PIVA,CF,Ditta", true));
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    std::vector<FornitoreDoppio> fornitori;
    for (; !righe->Eof(); righe->Next())
        fornitori.push_back({righe->FieldByName("idFornitore")->AsInteger(),
                             QString::fromLatin1(righe->FieldByName("Ditta")->AsString()),
                             QString::fromLatin1(righe->FieldByName("PIVA")->AsString()),
                             QString::fromLatin1(righe->FieldByName("CF")->AsString())});
    // The runs by VAT number and fiscal code whatever their case, each led by the first name.
    std::stable_sort(fornitori.begin(), fornitori.end(), [](const FornitoreDoppio& a, const FornitoreDoppio& b) {
        // The unfolded Ditta comes last to settle names that differ only in case, and the stable
        // sort leaves full ties in query order. This decides which supplier survives, because the
        // first of each run is the one kept.
        return std::tuple(ChiaveFornitore(a.PIVA), ChiaveFornitore(a.CF), ChiaveFornitore(a.Ditta), a.Ditta) <
               std::tuple(ChiaveFornitore(b.PIVA), ChiaveFornitore(b.CF), ChiaveFornitore(b.Ditta), b.Ditta);
    });
    return fornitori;
}

}  // namespace

bool AccorpaFornitori()
{
    if (condavero::MostraMessageBox("Vuoi accorpare i Fornitori che hanno la stessa PIVA e Codice Fiscale?", true,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return false;
    ChiudiTutteLeForm();
    int totale = 0;
    std::string errore;
    // Exceptions are caught inside the lambda so that their text reaches errore; the false result
    // carries the failure out to the message below.
    const bool fatto = regole::InUnaTransazione([&totale, &errore] {
        try {
            const std::vector<FornitoreDoppio> fornitori = LeggiFornitoriDoppi();
            for (std::size_t inizio = 0; inizio < fornitori.size();) {
                std::size_t fine = inizio + 1;
                // fine stops one past the run. With rows A and B sharing both codes and C
                // different, inizio 0 gives fine 2, B is merged into A, and the next run starts at
                // C.
                while (fine < fornitori.size() && ChiaveFornitore(fornitori[fine].PIVA) == ChiaveFornitore(fornitori[inizio].PIVA) &&
                       ChiaveFornitore(fornitori[fine].CF) == ChiaveFornitore(fornitori[inizio].CF))
                    ++fine;
                if (fine - inizio > 1) {
                    condavero::AvanzaProgresso();
                    std::vector<int> altri;
                    for (std::size_t i = inizio + 1; i < fine; ++i)
                        altri.push_back(fornitori[i].Id);
                    AccorpaInUno(fornitori[inizio].Id, altri);
                    // Counts the suppliers removed, not the runs: a run of three adds 2.
                    totale += static_cast<int>(altri.size());
                }
                inizio = fine;
            }
            return true;
        } catch (const std::exception& e) {
            errore = condavero::TestoEccezione(e).ToStdString();
            return false;
        }
    });
    if (!fatto) {
        condavero::MostraMessaggio(clsString(("Non ho accorpato i Fornitori: l'archivio \xe8 rimasto com'era. " +
                                              errore).c_str()),
                                   true, false);
        return false;
    }
    // Finding no duplicates is a successful transaction, yet the caller gets false, the same as
    // for a refusal or an error.
    if (totale == 0) {
        condavero::MostraMessaggio(clsString("Non ho accorpato alcun Fornitore!"), true, false);
        return false;
    }
    condavero::MostraMessaggio(clsString(("Ho accorpato " + std::to_string(totale) + " Fornitori").c_str()), false,
                               false);
    return true;
}
