#include "screen/reports/registry/clsStampaGridAnagrafe.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/SommeCoPersone.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <vector>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// A member of a co-obligated group as its rows print it.
struct Coobbligato {
    clsString Nome;
    clsString Residenza;
    clsString Quota;
};

// Text and a second line after "§" when that is not empty.
clsString ConSeconda(const clsString& prima, const clsString& seconda)
{
    return seconda.IsEmpty() ? prima : prima + "\xA7" + seconda;
}

// The members of every group of the condominium, by group record, in one query.
std::map<int, std::vector<Coobbligato>> LeggiCoobbligati(int idCondominio)
{
    std::map<int, std::vector<Coobbligato>> gruppi;
    const auto membri = Righe(
        "select CoPersone.idPersonaMaster,Nominativo,CF,Valore,Somma,Persone.CAP,Persone.Comune,Persone.Provincia,"
        "Persone.Indirizzo,Persone.Indirizzo2 from CoPersone inner join Persone on "
        "CoPersone.idPersonaSlave=Persone.idPersona where CoPersone.idCondominio=" + std::to_string(idCondominio) +
        " order by CoPersone.idPersonaMaster," + sqlEngine->SqlNullsFirst("Persone.Ordine") +
        ",Persone.Nominativo,Persone.idPersona");
    for (; !membri->Eof(); membri->Next()) {
        db::TDataSet* r = membri.get();
        gruppi[GetFieldAsInt(r, "idPersonaMaster")].push_back(
            {ConSeconda(GetFieldAsString(r, "Nominativo"), GetFieldAsString(r, "CF")),
             ConSeconda(GetFieldAsString(r, "Indirizzo"), clsString::FromStdString(TestoIndirizzo(r, std::string()))),
             GetFieldAsString(r, "Valore") + "/" + GetFieldAsString(r, "Somma")});
    }
    return gruppi;
}

// The thousandths of the property table of the year chosen, by unit; empty without a choice or a table.
std::map<int, double> LeggiMillesimi()
{
    std::map<int, double> millesimi;
    vornbase::clsCInts anni;
    const int idEsercizio = ScegliEsercizio(nullptr, &anni, clsString("per la Tabella di Propriet\xE0"),
                                            Gestione.idCondominio, nullptr);
    if (idEsercizio <= 0)
        return millesimi;
    const int idTabella = SelectInt("select idTabella from Tabelle where bTabellaPro=" + sqlEngine->SqlTrue() +
                                    " and idEsercizio=" + std::to_string(idEsercizio));
    if (idTabella == 0)
        return millesimi;
    const auto letture =
        Righe("select idUnita,Lettura from Letture where Tipo=1 and idTabella=" + std::to_string(idTabella));
    for (; !letture->Eof(); letture->Next())
        millesimi[GetFieldAsInt(letture.get(), "idUnita")] = Numero(letture.get(), "Lettura");
    return millesimi;
}

// Each holding with each person of the condominium it names, once even when it names one person twice: owner,
// tenant and usufructuary each joined on its own key, so that the join is one lookup a holding.
std::string TitolariSubentri(const std::string& condominio)
{
    std::string sql;
    for (const char* colonna : {"idProprietario", "idAffittuario", "idUsufruttuario"})
        sql += std::string(sql.empty() ? "" : " union ") + "select idSubentro," + colonna +
               " as idTitolare from Subentri where " + colonna +
               " in (select idPersona from Persone where idCondominio=" + condominio + ")";
    return sql;
}

}  // namespace

void clsStampaGridAnagrafe::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "cellevuote", "nomi", "coobbligati1", "coobbligati2", "testo",
                        "subentri", "interni", "millesimi", "testo1", "testo2", "testo3", "testo4", "indirizzi"});
    DichiaraVariabili(*this, {{"colonnanomi", "400"},
                              {"colonnaresidenza", "400"},
                              {"colonnatitolo", "230"},
                              {"colonnainterno", "230"},
                              {"colonnacomune", "0"},
                              {"colonnafoglio", "230"},
                              {"colonnasubalterno", "230"},
                              {"colonnasuperficie", "230"},
                              {"colonnamillesimi", "0"},
                              {"stampaperiodo", "1"},
                              {"stampacessati", "0"}});
}

void clsStampaGridAnagrafe::CreaRighe()
{
    const clsString titoloAnteprima("Anagrafe Condominiale");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    db::TDateTime dal;
    db::TDateTime al;
    if (!condavero::ChiediPeriodo(dal, al)) {
        ImpostaTitoloAnteprima(titoloAnteprima);
        return;
    }
    dal.Val = std::floor(dal.Val);
    al.Val = std::floor(al.Val);
    try {
        std::vector<int> gruppi;
        RicalcolaSommeCoPersone(Gestione.idCondominio, gruppi);
        const std::string condominio = std::to_string(Gestione.idCondominio);
        const double minDal = std::floor(SelectDateTime(
            "select min(UniDal) from Unita inner join Subentri on Unita.idUnita=Subentri.idUnita where "
            "Unita.idCondominio=" + condominio));

        const std::pair<const char*, int> larghezze[] = {
            {"colonnanomi", 200},     {"colonnaresidenza", 200},  {"colonnatitolo", 200},
            {"colonnainterno", 200},  {"colonnacomune", 0},       {"colonnafoglio", 200},
            {"colonnasubalterno", 200}, {"colonnasuperficie", 200}, {"colonnamillesimi", 0},
            {"colonnaindirizzo", 0}};
        std::vector<int> larghezza;
        for (const auto& [nome, base] : larghezze)
            larghezza.push_back(std::max(0, Griglia->GetVarInt(clsString(nome), base)));
        const bool periodo = Griglia->GetVarBool(clsString("stampaperiodo"), true);
        const bool cessati = Griglia->GetVarBool(clsString("stampacessati"), false);
        Griglia->SetTitleRows(1);
        for (int i = 0; i < 10; ++i)
            Griglia->SetColumnWidthDmm(i, larghezza[static_cast<std::size_t>(i)]);
        Griglia->SelectFirstCell();

        std::string titolo = "Anagrafe Condominiale";
        if (dal.Val > minDal)
            titolo += " dal " + condavero::TestoData(dal);
        if (al.Val <= condavero::Adesso().Val)
            titolo += " al " + condavero::TestoData(al);
        StampaTestataGriglia(clsString::FromStdString(titolo), false, true, false, vornbase::EmptyInts());
        StampaPiedeGriglia();

        clsString interno = Gestione.InternoCondominio;
        interno.Trim(' ');
        interno = interno.IsEmpty() ? clsString("INTERNO") : interno.Upper();
        const clsString intestazioni[] = {
            clsString("NOME\xA7" "CF"),
            clsString("RESIDENZA"),
            clsString(periodo ? "TITOLO\xA7PERIODO" : "TITOLO"),
            interno + "\xA7" "CATEGORIA",
            clsString("COMUNE\xA7SEZIONE AMM/URB"),
            clsString("FOGLIO\xA7MAPPALE"),
            clsString("SUBALTERNO\xA7VANI"),
            clsString("SUPERFICIE\xA7RENDITA"),
            clsString("MILLESIMI"),
            clsString("INDIRIZZO\xA7" "ANNOTAZIONI")};
        for (const clsString& testo : intestazioni)
            Griglia->AddCell(testo, Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        const std::map<int, double> millesimi =
            larghezza[8] != 0 ? LeggiMillesimi() : std::map<int, double>();
        const std::map<int, std::vector<Coobbligato>> membri = LeggiCoobbligati(Gestione.idCondominio);

        const auto primiNulli = [](const char* chiave) { return sqlEngine->SqlNullsFirst(chiave); };
        // A holding without an end is still open; one without a start held from the first day.
        std::string sql =
            "select Persone.Ordine,Persone.idPersona,Persone.Nominativo,Persone.CF,Persone.CAP,Persone.Comune,"
            "Persone.Provincia,Persone.Indirizzo,Persone.Indirizzo2,Persone.bCoPersone,Subentri.UniDal,"
            "Subentri.UniAl,Subentri.idProprietario,Subentri.idAffittuario,Subentri.idUsufruttuario,Unita.Ordine,"
            "Unita.Interno,Unita.idUnita,Subalterni.ComuneSub,Subalterni.SezioneAmministrativa,"
            "Subalterni.SezioneUrbana,Subalterni.Foglio,Subalterni.Mappale,Subalterni.Subalterno,"
            "Subalterni.SubalternoBarra,Subalterni.Vani,Subalterni.m2,Subalterni.Categoria,Subalterni.Rendita,"
            "Subalterni.DataDal,Subalterni.DataAl,Subalterni.Indirizzo as SubIndirizzo,Subalterni.Annotazioni "
            "from Persone inner join (" + TitolariSubentri(condominio) +
            ") Titoli on Titoli.idTitolare=Persone.idPersona inner join Subentri on "
            "Subentri.idSubentro=Titoli.idSubentro left join Unita on Subentri.idUnita=Unita.idUnita left join "
            "Subalterni on Subalterni.idUnita=Subentri.idUnita where Persone.idCondominio=" + condominio;
        if (!cessati)
            sql += " and (Persone.Residente is null or Persone.Residente<>2)";
        sql += " and (Subentri.UniDal is null or Subentri.UniDal<=" + DbDate(al, false) +
               ") and (Subentri.UniAl is null or Subentri.UniAl>=" + DbDate(dal, false) + ")";
        sql += " order by " + primiNulli("Persone.Ordine") + "," + primiNulli("Persone.Nominativo") +
               ",Persone.idPersona," + primiNulli("Unita.Ordine") + "," + primiNulli("Unita.Interno") + "," +
               primiNulli("Subentri.UniDal") + ",Subentri.idSubentro," + primiNulli("Subalterni.Ordine") +
               ",Subalterni.idSubalterno";
        // The handles of the row styles, read once.
        const int stileCoobbligati1 = Stile(*this, "coobbligati1");
        const int stileCoobbligati2 = Stile(*this, "coobbligati2");
        const int stileIndirizzi = Stile(*this, "indirizzi");
        const int stileInterni = Stile(*this, "interni");
        const int stileMillesimi = Stile(*this, "millesimi");
        const int stileNomi = Stile(*this, "nomi");
        const int stileSubentri = Stile(*this, "subentri");
        const int stileTesto = Stile(*this, "testo");
        const int stileTesto1 = Stile(*this, "testo1");
        const int stileTesto2 = Stile(*this, "testo2");
        const int stileTesto3 = Stile(*this, "testo3");
        const int stileTesto4 = Stile(*this, "testo4");
        const auto righe = ApriRighe(sql);
        const double fineEsercizio = std::floor(Gestione.Fine);
        int precedente = 0;
        bool primo = true;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            const auto testo = [r](const char* nome) { return GetFieldAsString(r, nome); };
            const int idPersona = GetFieldAsInt(r, "idPersona");
            const int idUnita = GetFieldAsInt(r, "idUnita");
            clsString subalterno = testo("Subalterno");
            if (!testo("SubalternoBarra").IsEmpty())
                subalterno += clsString("/") + testo("SubalternoBarra");
            const char* titolo = idPersona == GetFieldAsInt(r, "idAffittuario")     ? "Affittuario"
                                 : idPersona == GetFieldAsInt(r, "idUsufruttuario") ? "Usufruttuario"
                                                                                      : "Proprietario";
            if (!primo && idPersona == precedente) {
                Griglia->AddCell(clsString(), stileNomi);
                Griglia->AddCell(clsString(), stileTesto);
            } else if (GetFieldAsBool(r, "bCoPersone")) {
                Griglia->AddCell(clsString("* coobbligati\xA7") + testo("Nominativo"), stileCoobbligati1);
                Griglia->AddCell(testo("Indirizzo") + "\xA7" + clsString::FromStdString(TestoIndirizzo(r, "")),
                                 stileTesto);
            } else {
                Griglia->AddCell(testo("Nominativo") + "\xA7" + testo("CF"), stileNomi);
                Griglia->AddCell(testo("Indirizzo") + "\xA7" + clsString::FromStdString(TestoIndirizzo(r, "")),
                                 stileTesto);
            }
            std::string periodoTesto;
            if (periodo) {
                const double inizio = Giorno(r, "UniDal");
                const double termine = Giorno(r, "UniAl");
                if (inizio != 0 && inizio > minDal)
                    periodoTesto += "\xA7" "dal " + condavero::TestoDataBreve(db::TDateTime{inizio});
                if (termine != 0 && termine < fineEsercizio)
                    periodoTesto += "\xA7" "al " + condavero::TestoDataBreve(db::TDateTime{termine});
            }
            Griglia->AddCell(clsString(titolo) + clsString::FromStdString(periodoTesto), stileSubentri);
            Griglia->AddCell(ConSeconda(testo("Interno"), testo("Categoria")), stileInterni);
            Griglia->AddCell(testo("ComuneSub") + "\xA7" + testo("SezioneAmministrativa") + " " +
                                 testo("SezioneUrbana"),
                             stileTesto4);
            Griglia->AddCell(ConSeconda(testo("Foglio"), testo("Mappale")), stileTesto1);
            Griglia->AddCell(ConSeconda(subalterno, testo("Vani")), stileTesto2);
            clsString superficie = testo("m2");
            if (!superficie.IsEmpty())
                superficie += " m2\xA7";
            if (!testo("Rendita").IsEmpty())
                superficie += testo("Rendita") + " \x80";
            Griglia->AddCell(superficie, stileTesto3);
            clsString quota;
            const auto valore = millesimi.find(idUnita);
            if (std::string(titolo) == "Proprietario" && valore != millesimi.end())
                quota.AssignDouble(valore->second, -1, false, false);
            Griglia->AddCell(quota, stileMillesimi);
            clsString indirizzo = ConSeconda(testo("SubIndirizzo"), testo("Annotazioni"));
            indirizzo.Trim('\xA7');
            Griglia->AddCell(indirizzo, stileIndirizzi);
            Griglia->SelectNextRow(true, false, 0);

            const auto gruppo = membri.find(idPersona);
            if (gruppo != membri.end())
                for (const Coobbligato& membro : gruppo->second) {
                    Griglia->AddCell(membro.Nome, stileCoobbligati2);
                    Griglia->AddCell(membro.Residenza, stileTesto);
                    Griglia->AddCell(clsString(titolo) + "\xA7quota: " + membro.Quota, stileSubentri);
                    for (const int stile : {stileInterni, stileTesto4, stileTesto1, stileTesto2, stileTesto3,
                                            stileMillesimi})
                        Griglia->AddCell(clsString(), stile);
                    Griglia->SelectNextRow(true, false, 0);
                }
            precedente = idPersona;
            primo = false;
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridAnagrafe::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(titoloAnteprima);
}
