// The third unit: from 2022.1160 to 2023.1209, and the repair of the columns of its step 2023.1206.
#include "engine/schema/LaterSteps.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Progress.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/schema/SchemaOps.h"

namespace schema {

namespace {

// Serves the catalogue rows that change no table or data. The other functions carry the number of
// their row, so the gaps in the numbering (18, 23, 25, 26 and 30) are the rows that use this one.
void VersionOnly(clsPasso& p)
{
    p.Versione();
}

std::string StdText(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// The widths of the grids move from one setting of entries "name=value|..." to one setting per form.
void MigraGridWidths()
{
    condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application();
    if (application == nullptr)
        return;
    // The fallback is an empty text, so a missing setting goes through the loop once with an empty
    // entry and writes nothing.
    const std::string all =
        StdText(application->ReadSetting(vornbase::clsString("GridWidths"), vornbase::clsString()));
    std::size_t from = 0;
    // The last entry has no bar after it: bar becomes the size and from the size plus one, which
    // ends the loop before substr could be called past the end.
    while (from <= all.size()) {
        std::size_t bar = all.find('|', from);
        if (bar == std::string::npos)
            bar = all.size();
        const std::string entry = all.substr(from, bar - from);
        from = bar + 1;
        // Only the first equal sign splits, so the value may hold others. "Rate=40,60" is written
        // as FormOptions.frmRate with the value "40,60".
        const std::size_t equal = entry.find('=');
        if (entry.empty() || equal == std::string::npos)
            continue;
        std::string name = entry.substr(0, equal);
        // Added only when it is lacking, so "Rate" and "frmRate" go to the same setting and the
        // later entry wins.
        if (name.rfind("frm", 0) != 0)
            name = "frm" + name;
        // A form's options not carried over harm no data: the form opens with its defaults.
        if (!application->WriteSetting(vornbase::clsString(("FormOptions." + name).c_str()),
                                       vornbase::clsString(entry.substr(equal + 1).c_str())))
            vornbase::TracciaErrore("MigraFormOptions", "impostazione FormOptions." + name + " non salvata");
    }
}

// Shared by Step7, which adds the columns, and Step14, which adds them where they are lacking, so
// that both give the same three.
const char* const kBollo = "Bollo Decimal(19,2), CodiceCU06 integer, CodiceBollo integer";

// Links each unit to its own group and to the groups above it, found by path: a group matches when
// its Path is the beginning of the unit's group's Path. With the paths "1." and "1.4.", a unit of
// the second group gets a row for both. It only inserts, so a second run on a filled table would
// double the rows.
int FillGroupsAbove()
{
    const std::string joined = passi::Concat("Gruppi2.Path", "'%'");
    return EseguiSql("insert into GruppiUnitaExp(idCondominio,idUnita,idGruppoExp) select Unita.idCondominio,"
                     "Unita.idUnita,Gruppi2.idGruppo from Unita inner join GruppiUnita on "
                     "Unita.idUnita=GruppiUnita.idUnita inner join Gruppi on GruppiUnita.idGruppo=Gruppi.idGruppo "
                     "inner join Gruppi as Gruppi2 on Gruppi.Path like " +
                     joined);
}

int CreateGroupsAbove()
{
    // No key column is given, so CreaTabella takes the first, idGruppiUnitaExp.
    return CreaTabella("GruppiUnitaExp",
                       "idGruppiUnitaExp Integer Identity(1,1), idCondominio integer, idUnita integer, "
                       "idGruppoExp integer",
                       "idxGruExp");
}

void Step1(clsPasso& p)
{
    // The two moves stay outside p.C: SpostaColonna gives -1 when the old column is no longer
    // there, and the step goes on all the same.
    SpostaColonna("Ritenute", "VersamentoCreditiRecuperati", "VersCreditiRecuperati", "Decimal(19,2)");
    SpostaColonna("Ritenute", "CreditiImpostaUtilScomputo", "CredImpostaUtilScomputo", "Decimal(19,2)");
    p.C(CreaIndice("idxCapMas", "Capitoli", "idSottoContoDi,Ordine,Nome"));
    // The column must come before the index below, which holds it.
    p.C(AggiungiColonne("Contatori", "Ordine integer"));
    p.C(CreaIndice("idxCntOrd", "Contatori", "idTabella,Tipo,Ordine,idUnita,idSubentro"));
    p.Versione();
}

void Step2(clsPasso& p)
{
    p.C(CreaIndice("idxMovCapEseTip", "Movimenti", "idCapitolo,idEsercizio,Tipo,idGestione,Numero,Derivato,"
                                                   "idMovimento"));
    p.Versione();
}

void Step3(clsPasso& p)
{
    // The result is not looked at, so the step goes on whether or not the view could be dropped.
    EliminaVista("ViewMovimentiGestione");
    p.Versione();
}

void Step4(clsPasso& p)
{
    p.C(AggiungiColonne("Tabelle", "RicalcoloLetturaPrev integer"));
    p.Versione();
    // Gives the existing rows a plain 0 in the new column. It can run only after the column has
    // been added.
    EseguiNonContato("update Tabelle set RicalcoloLetturaPrev=0");
}

void Step5(clsPasso& p)
{
    p.C(AggiungiColonne("RigheMAV", "idRigaMAVold integer"));
    p.Versione();
}

void Step6(clsPasso& p)
{
    // A table that already has the column is left alone, and the step is then only its version.
    if (!EsisteColonna("RigheEstratto", "bIgnoraRiga"))
        AggiungiColonne("RigheEstratto", "bIgnoraRiga Bit");
    p.Versione();
}

void Step7(clsPasso& p)
{
    p.C(AggiungiColonne("TipoFornitori", kBollo));
    p.C(AggiungiColonne("RigheEstratto", "Fornitore varchar(254), NumeroDoc varchar(32)"));
    p.Versione();
}

void Step8(clsPasso& p)
{
    // Clears the links of a row to itself, and a backward link equal to the forward one. Row 5
    // with 7 in both columns loses idFromEse and keeps idToEse. Rows with a null there are not
    // touched, since a comparison with null is never true.
    p.C(EseguiSql("update Esercizi set idFromEse=NULL where idFromEse=idToEse or idFromEse=idEsercizio"));
    p.C(EseguiSql("update Esercizi set idToEse=NULL where idToEse=idEsercizio"));
    p.C(AggiungiColonne("Fornitori", "CausaleTributoFornitore char(1)"));
    p.Versione();
}

void Step9(clsPasso& p)
{
    // Comes before the two updates below, so that their names for the types F and V are the last
    // ones written.
    Servizi().RipristinaTipiCapitolo();
    p.C(AggiungiColonne("Gestioni", "idCapAcconti integer"));
    p.C(EseguiSql("update z_TipiCapitolo set NomeTipo='Accantonamento al Fondo' where CodiceTipo='F'"));
    p.C(EseguiSql("update z_TipiCapitolo set NomeTipo='Versamento Unico Rate' where CodiceTipo='V'"));
    p.Versione();
}

void Step10(clsPasso& p)
{
    p.C(AggiungiColonne("Persone", "DomCAP varchar(8), DomIndirizzo1 varchar(254), DomIndirizzo2 varchar(254), "
                                   "DomComune varchar(254), DomProvincia varchar(2), DomNazione varchar(254), "
                                   "Importazione Text"));
    p.C(AggiungiColonne("Condomini", "Importazione Text"));
    p.Versione();
}

void Step11(clsPasso& p)
{
    // The order matters: the index and the rows need the table. Step15 does the same work for an
    // archive that lacks it.
    p.C(CreateGroupsAbove());
    p.C(CreaIndice("idxGrxCndUniGru", "GruppiUnitaExp", "idCondominio,idUnita,idGruppoExp,idGruppiUnitaExp"));
    p.C(FillGroupsAbove());
    p.Versione();
}

void Step12(clsPasso& p)
{
    // The engine is used without a check, here and in the steps that ask it for SqlTrue or
    // SqlFalse: sqlEngine must be set before the catalogue's steps run.
    sqlEngine->ResetEngineFiles();
    p.Versione();
}

void Step13(clsPasso& p)
{
    p.C(EseguiSql("update Tabelle set RipartoSubentri=0 where RipartoSubentri=2"));
    p.C(EliminaColonne("Totali",
                       "PrecPro, PrecAff, PrecUsu, RatPro, RatAff, RatUsu, IntPro, IntAff, IntUsu, X, Y, Z"));
    p.Versione();
    MigraGridWidths();
}

void Step14(clsPasso& p)
{
    // Bollo stands for all three columns of kBollo, because AggiungiColonne adds all of them or
    // none.
    if (!EsisteColonna("TipoFornitori", "Bollo"))
        AggiungiColonne("TipoFornitori", kBollo);
    p.Versione();
    // Must run before GridWidths is emptied below, or the widths would be lost. After Step13 it
    // finds the same entries and writes the same values again.
    MigraGridWidths();
    // The old grid widths, already carried over, harm no data when they stay.
    if (condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application())
        if (!application->WriteSetting(vornbase::clsString("GridWidths"), vornbase::clsString()))
            vornbase::TracciaErrore("Step14", "impostazione GridWidths non svuotata");
}

void Step15(clsPasso& p)
{
    // The check also guards the rows: filling a table that is already there would repeat them.
    if (!EsisteTabella("GruppiUnitaExp")) {
        CreateGroupsAbove();
        CreaIndice("idxGrxCndUniGru", "GruppiUnitaExp", "idCondominio,idUnita,idGruppoExp,idGruppiUnitaExp");
        FillGroupsAbove();
    }
    p.Versione();
}

void CreateImports()
{
    CreaTabella("Acquisizioni",
                "idAcquisizione Integer Identity(1,1), idCondominio integer, FileName char(254), Data Date, "
                "Source Text, Ferrolo Text",
                "idxKeyImport");
    CreaIndice("idxImport", "Acquisizioni", "idCondominio,Data,idAcquisizione");
}

void Step16(clsPasso& p)
{
    // Only the table is checked: when it exists, its index is not looked for.
    if (!EsisteTabella("Acquisizioni"))
        CreateImports();
    p.Versione();
}

void Step17(clsPasso& p)
{
    p.C(AggiungiColonne("Fornitori", "bFornitoreOk Bit"));
    p.Versione();
}

void Step19(clsPasso& p)
{
    // Folds the old flags into one state. The updates run from the weakest to the strongest and
    // the last match wins: a row with BloccaRate true, idToGes 12 and Chiusa true goes through 2
    // and 5 and ends at 7. A row that matches none keeps 0.
    p.C(AggiungiColonne("Gestioni", "Stato integer"));
    EseguiNonContato("update Gestioni set Stato=0");
    EseguiNonContato("update Gestioni set Stato=2 where BloccaRate=" + sqlEngine->SqlTrue());
    EseguiNonContato("update Gestioni set Stato=5 where idToGes>0");
    EseguiNonContato("update Gestioni set Stato=7 where Chiusa=" + sqlEngine->SqlTrue());
    // Dropped only now, because the updates above read BloccaRate and Chiusa. Archiviata is not
    // carried into Stato.
    p.C(EliminaColonne("Gestioni", "BloccaRate, Archiviata, Chiusa"));
    p.Versione();
}

void Step20(clsPasso& p)
{
    p.C(AggiungiColonne("MovCC", "IgnoraMovCC Bit"));
    EseguiNonContato("update MovCC set IgnoraMovCC=" + sqlEngine->SqlFalse());
    p.Versione();
}

void Step21(clsPasso& p)
{
    // The result is not passed to p.C here, while Step22 makes the same call and passes it; hence
    // 1 and 2 as their numbers in the catalogue.
    Servizi().AggiornaTipiIntervento();
    p.Versione();
}

void Step22(clsPasso& p)
{
    p.C(Servizi().AggiornaTipiIntervento());
    p.Versione();
}

void Step24(clsPasso& p)
{
    // Makes the index of Step2 where it is lacking. The two column lists must stay alike, or
    // archives would differ by the way they came here.
    if (!EsisteIndice("Movimenti", "idxMovCapEseTip"))
        CreaIndice("idxMovCapEseTip", "Movimenti", "idCapitolo,idEsercizio,Tipo,idGestione,Numero,Derivato,"
                                                   "idMovimento");
    p.Versione();
}

void Step27(clsPasso& p)
{
    // The columns of this step are listed again in RiparaColonneMancanti; a change to one list
    // must be made in the other too.
    p.C(AggiungiColonne("RateTotali", "ImportoPreventivo Decimal(19,2), ImportoSaldi Decimal(19,2), "
                                      "ImportoAcconti Decimal(19,2), ImportoAccontiSaldi Decimal(19,2)"));
    p.C(AggiungiColonne("Rate", "QuotaAcconti Float, QuotaAccontiSaldi Float"));
    p.C(AggiungiColonne("Fascicoli", "MittenteCF varchar(16), MittentePIVA varchar(13)"));
    p.C(AggiungiColonne("Condomini", "bRegPostaNew Bit, MDAccountId integer, MDAccountUUId varchar(36)"));
    p.C(AggiungiColonne("ContenutiFascicolo", "GUID varchar(36)"));
    p.C(AggiungiColonne("Assemblee", "idGruppo integer"));
    p.Versione();
    // Needs the column added above. QuotaAccontiSaldi gets no starting value here.
    EseguiNonContato("update Rate set QuotaAcconti=cast(Valore as numeric)");
}

void Step28(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "bSeparaAccontiRate Bit"));
    p.C(AggiungiColonne("Flussi", "idFascicolo integer, Contenuti Text"));
    p.C(AggiungiColonne("Rate", "NumeroRata integer"));
    p.Versione();
    EseguiNonContato("update Gestioni set bSeparaAccontiRate=" + sqlEngine->SqlFalse());
    // Comes last, when NumeroRata and the bSeparaAccontiRate values are in place.
    Servizi().RiordinaRate(0);
}

void Step29(clsPasso& p)
{
    RiparaColonneMancanti();
    p.Versione();
}

}  // namespace

// Adds the column groups of Step27 that a table lacks. It can be repeated: once the markers are
// there, a run changes nothing.
void RiparaColonneMancanti()
{
    struct Check {
        const char* Table;
        const char* Marker;
        const char* Columns;
    };
    // The marker is the first column of its group. As a group is added whole or not at all, a
    // missing marker stands for the whole group: Fascicoli without MittenteCF gets MittentePIVA
    // too.
    const Check checks[] = {
        {"RateTotali", "ImportoPreventivo",
         "ImportoPreventivo Decimal(19,2), ImportoSaldi Decimal(19,2), ImportoAcconti Decimal(19,2), "
         "ImportoAccontiSaldi Decimal(19,2)"},
        {"Rate", "QuotaAcconti", "QuotaAcconti Float, QuotaAccontiSaldi Float"},
        {"Fascicoli", "MittenteCF", "MittenteCF varchar(16), MittentePIVA varchar(13)"},
        {"Condomini", "bRegPostaNew", "bRegPostaNew Bit, MDAccountId integer, MDAccountUUId varchar(36)"},
        {"ContenutiFascicolo", "GUID", "GUID varchar(36)"},
        {"Assemblee", "idGruppo", "idGruppo integer"},
    };
    for (const Check& check : checks)
        if (!EsisteColonna(check.Table, check.Marker)) {
            // The bar moves only for a group that is really added, so between none and six times a
            // run.
            condavero::AvanzaProgresso();
            // The result is not looked at: a group that fails does not keep the next ones from
            // being tried.
            AggiungiColonne(check.Table, check.Columns);
        }
}

// The steps in the order of their ids, which rise from row to row. The number after the id is the
// count of the step's p.C calls plus one for p.Versione: Step1 has three and one, so 4; Step27 has
// six and one, so 7. Calls outside p.C are not counted, and adding or removing a p.C call means
// changing the number.
const std::vector<PassoAggiornamento>& CatalogoUnita03()
{
    // Built once, at the first call, and kept until the program ends, so the reference stays valid
    // for the callers.
    static const std::vector<PassoAggiornamento> steps = {
        {"Aggiornamento 2022.1160", 2022221160, 4, "2022.1160", Step1},
        {"Aggiornamento 2022.1161", 2022221161, 2, "2022.1161", Step2},
        {"Aggiornamento 2022.1163", 2022221163, 1, "2022.1163", Step3, {2022221162}},
        {"Aggiornamento 2022.1164", 2022221164, 2, "2022.1164", Step4},
        {"Aggiornamento 2022.1166", 2022221166, 2, "2022.1166", Step5},
        {"Aggiornamento 2022.1167", 2022221167, 1, "2022.1167", Step6},
        {"Aggiornamento 2022.1169", 2022221169, 3, "2022.1169", Step7},
        {"Aggiornamento 2023.1171", 2023011171, 4, "2023.1171", Step8},
        {"Aggiornamento 2023.1172", 2023021172, 4, "2023.1172", Step9},
        {"Aggiornamento 2023.1173", 2023021173, 3, "2023.1173", Step10},
        {"Aggiornamento 2023.1176", 2023021176, 4, "2023.1176", Step11},
        {"Aggiornamento 2023.1176", 2023021177, 1, "2023.1177", Step12},
        {"Aggiornamento 2023.1179", 2023021179, 3, "2023.1179", Step13},
        {"Aggiornamento 2023.1180", 2023021180, 1, "2023.1180", Step14},
        {"Aggiornamento 2023.1183", 2023031183, 1, "2023.1183", Step15},
        {"Aggiornamento 2023.1186", 2023041186, 1, "2023.1186", Step16},
        {"Aggiornamento 2023.1187", 2023041187, 2, "2023.1187", Step17},
        {"Aggiornamento 2023.1188", 2023041188, 1, "2023.1188", VersionOnly},
        {"Aggiornamento 2023.1189", 2023051189, 3, "2023.1189", Step19},
        {"Aggiornamento 2023.1191", 2023061191, 2, "2023.1191", Step20},
        {"Aggiornamento 2023.1194", 2023061194, 1, "2023.1194", Step21},
        {"Aggiornamento 2023.1195", 2023061195, 2, "2023.1195", Step22},
        {"Aggiornamento 2023.1200", 2023071200, 1, "2023.1200", VersionOnly},
        {"Aggiornamento 2023.1203", 2023071203, 1, "2023.1203", Step24},
        {"Aggiornamento 2023.1204", 2023072104, 1, "2023.1204", VersionOnly},
        {"Aggiornamento 2023.1205", 2023081204, 1, "2023.1205", VersionOnly},
        {"Aggiornamento 2023.1206", 2023091206, 7, "2023.1206", Step27, {2023081205}},
        {"Aggiornamento 2023.1207", 2023091207, 4, "2023.1207", Step28},
        {"Aggiornamento 2023.1208", 2023091208, 1, "2023.1208", Step29},
        {"Aggiornamento 2023.1209", 2023091209, 1, "2023.1209", VersionOnly},
    };
    return steps;
}

}  // namespace schema
