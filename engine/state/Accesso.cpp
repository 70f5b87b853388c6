#include "engine/state/Gestione.h"

#include "engine/state/Scelte.h"
#include "engine/state/Operatori.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/VornBase/Traccia.h"

#include <cmath>
#include <memory>
#include <stdexcept>

using vornbase::clsString;

namespace {

// A failing statement raises, so that a database error can never pass for an empty table.
std::unique_ptr<db::TDataSet> Leggi(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    if (righe == nullptr)
        throw std::runtime_error(sqlEngine->LastError());
    return righe;
}

std::string Quoted(const clsString& text)
{
    return condavero::StringaSql(std::string_view(text.Text(), static_cast<std::size_t>(text.Length())));
}

}  // namespace

bool clsGestione::AccessoOperatore()
{
    idAmministratoreOperatore = 0;
    if (Leggi("select count(*) from Operatori")->Fields(0)->AsInteger() == 0)
        return true;
    idAmministratoreOperatore = -1;
    clsString codifica;
    clsString password;
    if (!ChiediOperatore(NomeOperatore, codifica, password, false, clsString("Operatore")))
        return false;
    const std::unique_ptr<db::TDataSet> riga =
        Leggi("select idOperatore,MD5,idAmministratoreOp,Permessi from Operatori where lower(Nome)=lower(" +
              Quoted(NomeOperatore) + ") order by idOperatore");
    if (riga->IsEmpty())
        return false;
    bool riscrivere = false;
    if (!VerificaPasswordOperatore(GetFieldAsString(riga.get(), "MD5"), NomeOperatore, password, riscrivere))
        return false;
    if (riscrivere && DbExecute("update Operatori set MD5=" + Quoted(CodificaPasswordOperatore(NomeOperatore, password)) +
                                " where idOperatore=" + std::to_string(GetFieldAsInt(riga.get(), "idOperatore"))) < 0)
        throw std::runtime_error(sqlEngine->LastError());
    idAmministratoreOperatore = GetFieldAsInt(riga.get(), "idAmministratoreOp");
    const db::TField* permessi = riga->FieldByName("Permessi");
    UnscrambleToLines(clsString(permessi->IsNull() ? "" : permessi->AsString().c_str()), Rights);
    return true;
}

bool clsGestione::SendSupportRequest(const clsString& caption, clsString& description, clsString& email,
                                     const clsString& prompt, const clsString&, bool askEmail)
{
    if (!ChiediAssistenza(caption, description, email, prompt, askEmail))
        return false;
    description += clsString("\n[") + NomeCondominio + " - " + DescrizioneEsercizio + " - " + DescrizioneGestione + "]";
    RegistraRichiestaAssistenza(caption, email, description);
    return true;
}

void clsGestione::RegistraRichiestaAssistenza(const clsString&, const clsString& email, const clsString& testo)
{
    try {
        EsitoTollerato(DbExecute("insert into Assistenze(Data,email,Testo) values(" +
                                 DbDate(db::TDateTime{std::floor(db::Now().Val)}, false) + "," + Quoted(email) + "," +
                                 Quoted(testo) + ")"),
                       "clsGestione::RegistraRichiestaAssistenza");
    } catch (const std::exception&) {
        // The request still counts as sent.
        vornbase::TracciaEccezione("clsGestione::RegistraRichiestaAssistenza");
    }
}
