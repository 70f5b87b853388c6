/*
 * Rebuilds app.TabellaMacro, the table of placeholders that report texts are expanded with. The
 * values come in three layers: facts about the program, one wide row on the condominium with its
 * bank account and administrator, and then the bank account of the current management account if
 * it has one. The last layer reuses the keys of the second, so it has to run after it. Each layer
 * can end the work early, and what was put before stays in the table.
 */
#include "engine/state/Contesto.h"
#include "engine/state/Gestione.h"
#include "engine/state/Segnaposti.h"

#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/VornBase/Traccia.h"

#include <memory>
#include <string>

using vornbase::clsString;

namespace {

// The text ends with "=" because the condominium's id is appended to it. The left joins keep the
// row even when there is no bank account, bank or administrator; their columns are then null.
// Fornitori is joined twice, once as the bank and once as the administrator, so its columns need
// aliases such as AmmiTel to stay distinct from the condominium's own Telefono.
constexpr const char* kSelezione =
    "select Condomini.Indirizzo,Condomini.CAP,Condomini.Comune,Condomini.Provincia,Condomini.Telefono,Condomini.Fax,"
    "Condomini.Portiere,Condomini.CF,Condomini.CodiceWEB,Conti.NumeroConto,Conti.ABI,Conti.CAB,Conti.IBAN,"
    "Condomini.PEC,Condomini.EMail,Condomini.Interno,ForBanca.Ditta as Banca,ForAmmi.Ditta as Amministratore,"
    "ForAmmi.email as AmmiEMail,ForAmmi.Telefono as AmmiTel,ForAmmi.Cellulare as AmmiCell,ForAmmi.Fax as AmmiFax,"
    "ForAmmi.PIVA as AmmiPIVA,ForAmmi.Indirizzo as AmmiIndirizzo,ForAmmi.Indirizzo2 as AmmiIndirizzo2,"
    "ForAmmi.CAP as AmmiCAP,ForAmmi.Comune as AmmiComune,ForAmmi.Provincia as AmmiProvincia from Condomini "
    "left join Conti on Condomini.idConto=Conti.idConto left join Fornitori as ForBanca on "
    "Conti.idBanca=ForBanca.idFornitore left join Fornitori as ForAmmi on "
    "Condomini.idAmministratore=ForAmmi.idFornitore where Condomini.idCondominio=";

// Key and result column, in the order the table is filled.
constexpr const char* kChiavi[][2] = {
    {"#cond_cc#", "NumeroConto"},       {"#cond_banca#", "Banca"},          {"#cond_abi#", "ABI"},
    {"#cond_cab#", "CAB"},              {"#cond_iban#", "IBAN"},            {"#cond_tel#", "Telefono"},
    {"#cond_fax#", "Fax"},              {"#cond_portiere#", "Portiere"},    {"#cond_email#", "EMail"},
    {"#cond_pec#", "PEC"},              {"#cond_cf#", "CF"},                {"#cond_cap#", "CAP"},
    {"#cond_comune#", "Comune"},        {"#cond_indirizzo1#", "Indirizzo"}, {"#cond_codiceweb#", "CodiceWEB"},
    {"#cond_interno#", "Interno"},      {"#ammi_nome#", "Amministratore"},  {"#ammi_email#", "AmmiEMail"},
    {"#ammi_telefono#", "AmmiTel"},     {"#ammi_fax#", "AmmiFax"},          {"#ammi_piva#", "AmmiPIVA"},
    {"#ammi_cellulare#", "AmmiCell"},   {"#ammi_indirizzo#", "AmmiIndirizzo"},
    {"#ammi_indirizzo2#", "AmmiIndirizzo2"}, {"#ammi_cap#", "AmmiCAP"}, {"#ammi_comune#", "AmmiComune"},
    {"#ammi_provincia#", "AmmiProvincia"},
};

// Null and empty alike give an empty text; the value is not trimmed.
clsString Valore(db::TDataSet* dataSet, const char* campo)
{
    // A column absent from the result is treated like a null one, so a placeholder paired with it
    // becomes empty instead of raising an error.
    const db::TField* field = dataSet->FindField(campo);
    if (field == nullptr || field->IsNull())
        return clsString();
    return clsString(field->AsString().c_str());
}

}  // namespace

// Run it again whenever the condominium, the year or the account in app changes, because the table
// holds copied texts and not references to the context.
void EspandiMacro(clsGestione& app)
{
    vornbase::clsStrings& tabella = app.TabellaMacro;
    // Cleared outside the try block, so after a failure the table holds only rows of this rebuild
    // and none of the previous context.
    tabella.Clear(true);
    try {
        // These two need no database, so they are put before the query and are present even when
        // no condominium is found.
        tabella.Put(clsString("#exe#"), clsString(condavero::CartellaProgramma().c_str()));
        tabella.Put(clsString("#release#"), clsString(condavero::VersioneFile(true).c_str()));
        std::unique_ptr<db::TDataSet> riga(DbQuery(kSelezione + std::to_string(app.idCondominio), false));
        if (riga == nullptr || riga->IsEmpty())
            return;
        db::TDataSet* r = riga.get();
        const auto testo = [r](const char* campo) { return Valore(r, campo).ToStdString(); };
        const std::string via = testo("Indirizzo");
        // Built once because both forms of the address below use it.
        const std::string luogo = LuogoPostale(testo("CAP"), testo("Comune"), testo("Provincia"), ", ");
        tabella.Put(clsString("#condominio#"), Gestione.NomeCondominio);
        // Same parts, two layouts: here street and place stand on separate lines, while
        // #condominio_ind# puts name, street and place on a single line separated by blanks.
        tabella.Put(clsString("#cond_indirizzo#"), clsString::FromStdString(UnisciParti({via, luogo}, "\n")));
        tabella.Put(clsString("#condominio_ind#"),
                    clsString::FromStdString(UnisciParti({Gestione.NomeCondominio.ToStdString(), via, luogo}, " ")));
        tabella.Put(clsString("#nome_gestione#"), app.DescrizioneGestione);
        tabella.Put(clsString("#nome_esercizio#"), app.DescrizioneEsercizio);
        // Each pair gives the placeholder and the column of kSelezione to read, so a new
        // placeholder needs its column in that query as well.
        for (const auto& chiave : kChiavi)
            tabella.Put(clsString(chiave[0]), Valore(r, chiave[1]));
        std::unique_ptr<db::TDataSet> conto(DbQuery(
            "select idContoGes,Conti.NumeroConto,Fornitori.Ditta,Conti.ABI,Conti.CAB,Conti.IBAN from Gestioni "
            "left join Conti on Gestioni.idContoGes=Conti.idConto left join Fornitori on "
            "Conti.idBanca=Fornitori.idFornitore where Gestioni.idGestione=" +
                std::to_string(app.idGestione) + " and Gestioni.idCondominio=" + std::to_string(app.idCondominio) +
                " and Gestioni.idContoGes is not null",
            false));
        // Without an account of its own the management account keeps the bank details of the
        // condominium put above.
        if (conto == nullptr || conto->IsEmpty() || GetFieldAsInt(conto.get(), "idContoGes") == 0)
            return;
        // The bank's name is called Ditta here, not Banca as in kSelezione, because this query
        // joins Fornitori once and without an alias.
        const char* proprie[][2] = {{"#cond_cc#", "NumeroConto"}, {"#cond_banca#", "Ditta"}, {"#cond_abi#", "ABI"},
                                     {"#cond_cab#", "CAB"},         {"#cond_iban#", "IBAN"}};
        // The five values are put as a block, null ones included: an account without an IBAN gives
        // an empty #cond_iban# and does not borrow the condominium's.
        for (const auto& chiave : proprie)
            tabella.Put(clsString(chiave[0]), Valore(conto.get(), chiave[1]));
    } catch (const std::exception&) {
        // The rows added so far stay until the next rebuild.
        vornbase::TracciaEccezione("EspandiMacro");
    }
}
