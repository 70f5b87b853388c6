// The second unit's steps from 2018.985 to 2019.1052.
#include "engine/schema/LaterSteps.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/schema/SchemaOps.h"

namespace schema {

namespace {

using namespace passi;

// Lives in an unnamed namespace, so it does not collide with the function of the same name in
// Steps2016.cpp.
void VersionOnly(clsPasso& p)
{
    p.Versione();
}

// Ties many tables to Lavori through idLavoro, marks one main entry per unit in Subalterni and
// creates Detrazioni. 17 results go through p.C, which with Versione makes the 18 in the
// catalogue. The first two additions, the marking and the index rebuild stay outside that count.
void Step2018987(clsPasso& p)
{
    AggiungiColonne("TipoFornitori", "PercCassa Decimal(19,2), PercIVA Decimal(19,2)");
    AggiungiColonne("TipoFornitori", "bRitenutaSuCassa Bit");
    p.C(CreaTabella("TipiIntervento",
                    "idTipoIntervento Integer Identity(1,1), Nome char(254), Codice char(1), Note Text",
                    "idxKeyTipiIntervento"));
    p.C(AggiungiColonne("Capitoli", "idLavoro integer"));
    p.C(AggiungiColonne("Movimenti", "ImportoBase Decimal(19,2)"));
    p.C(EliminaColonne("Lavori", "Detrazione"));
    p.C(AggiungiColonne("Importi", "idLavoro integer"));
    p.C(AggiungiColonne("ImportiDerivati", "idLavoro integer"));
    p.C(AggiungiColonne("Totali", "idLavoro integer"));
    p.C(AggiungiColonne("SubentriSaldi", "idLavoro integer"));
    p.C(AggiungiColonne("SaldiTabelle", "idLavoro integer"));
    p.C(AggiungiColonne("Gestioni", "bErroreRiparto Bit"));
    p.C(AggiungiColonne("Lavori", "idTipoIntervento integer, Progressivo integer, Edificio integer"));
    p.C(AggiungiColonne("Unita", "idPertinenzaDi integer"));
    Servizi().Stato("Aggiornamento subalterni...");
    p.C(AggiungiColonne("Subalterni", "bPrincipale Bit"));
    // Picks the lowest id of each unit: for a unit with entries 12, 15 and 18 it is 12. Without
    // the null test, all entries that belong to no unit would form one group, and one of them
    // would be marked as well.
    const std::vector<int> principal =
        Interi("select min(idSubalterno) as idSubalterno from Subalterni where idUnita is not null group by idUnita");
    // The true value comes from the engine because databases write it differently. bPrincipale
    // must have been added above. Entries that were not picked are not written, so they keep the
    // state the new column gave them.
    PerIds("update Subalterni set bPrincipale=" + sqlEngine->SqlTrue() + " where idSubalterno in(#ids#)", principal);
    p.C(EseguiSql("update Gestioni set bErroreRiparto=0"));
    p.C(EseguiSql("update MovCU set CU03=0 where CU03 is null"));
    p.C(CreaTabella("Detrazioni",
                    "idDetrazione Integer Identity(1,1), idFlusso integer, idLavoro integer, idPersona integer, "
                    "idUnita integer, Totale Decimal(19,2), Riparto Decimal(19,2), Quota Decimal(19,2), "
                    "Pagato Decimal(19,2), Versato Decimal(19,2)",
                    "idxKeyDetrazioni"));
    p.C(CreaIndice("idxDetFluLavDet", "Detrazioni", "idFlusso,idLavoro,idPersona,idUnita,idDetrazione"));
    // The rebuild starts only after a yes, because && stops at a refusal. A negative result leads
    // to a message and nothing more: the step goes on to Versione in either case. The byte F9 is
    // the accented u in Latin-1 and Windows-1252. The blank behind it ends the escape, which would
    // otherwise take in a following hex digit.
    if (Servizi().Domanda("Vuoi ricostruire gli indici, per velocizzare Condavero?\n\nPotrebbe richiedere un po' "
                          "di tempo...") &&
        sqlEngine->RebuildIndexes() < 0)
        Servizi().Messaggio("Ricostruzione degli indici non riuscita: Condavero funziona lo stesso, "
                            "pi\xF9 lentamente.");
    p.Versione();
}

void Step2018988(clsPasso& p)
{
    // Removes a column that Step2018987 had just given to Detrazioni. The call is not counted,
    // hence the 1 in the catalogue.
    EliminaColonne("Detrazioni", "Totale");
    p.Versione();
}

void Step2018994(clsPasso& p)
{
    // Types 8 to 11 are withdrawn first, then the higher ones move down by 4 into the free
    // numbers: 12 becomes 8 and 15 becomes 11. In the reverse order the moved rows would be set to
    // 0 as well. For the same reason the pair must not run twice on one archive, as a second run
    // would clear the types just moved.
    EseguiNonContato("update Documenti set Tipo=0 where Tipo in(8,9,10,11)");
    EseguiNonContato("update Documenti set Tipo=Tipo-4 where Tipo>8");
    p.Versione();
}

void Step2018995(clsPasso& p)
{
    // The column starts without values. Step20191052 later fills it from the assembly.
    AggiungiColonne("DelibereAssemblea", "idTabella integer");
    p.Versione();
}

void Step2018997(clsPasso& p)
{
    p.C(AggiungiColonne("Persone", "Titolo varchar(80)"));
    p.Versione();
}

void Step2018999(clsPasso& p)
{
    p.C(EseguiSql("update Capitoli set Segno=1 where Tipo='V'"));
    p.Versione();
}

void Step20181001(clsPasso& p)
{
    // Comes before the index on Nome so that the index is built without these two rows.
    p.C(EseguiSql("delete from Operatori where Nome in('condavero','vorn')"));
    p.C(CreaIndice("idxOpNome", "Operatori", "Nome", true));
    p.Versione();
}

void Step20181006(clsPasso& p)
{
    // The uncounted additions of 2018.987 have usually made these columns already.
    p.C(AggiungiColonneSeMancano("TipoFornitori", "PercCassa Decimal(19,2), PercIVA Decimal(19,2)"));
    p.C(AggiungiColonne("MovCU", "ContributoCassa Decimal(19,2)"));
    // Has no condition, so it sets the rate on every supplier type, whatever the column held
    // before.
    p.C(EseguiSql("update TipoFornitori set PercIVA=22"));
    p.Versione();
}

void Step20181007(clsPasso& p)
{
    // One definition for both tables keeps the shipping and telephone columns of Persone and
    // Fornitori identical. Each call adds nine columns but counts as one change.
    const char* columns = "SpedDestinatario varchar(254), SpedIndirizzo1 varchar(254), SpedIndirizzo2 varchar(254), "
                          "SpedCAP varchar(5), SpedComune varchar(254), SpedProvincia varchar(2), "
                          "SpedNazione varchar(80), Telefono2 varchar(20), Telefono3 varchar(20)";
    p.C(AggiungiColonne("Persone", columns));
    p.C(AggiungiColonne("Fornitori", columns));
    p.Versione();
}

void Step20181011(clsPasso& p)
{
    p.C(AggiungiColonne("PersoneAssemblea", "Ordine integer"));
    // Uses Ordine, which exists only since the line above. Leading with idAssemblea and Ordine
    // lets one assembly be read in its chosen order.
    p.C(CreaIndice("idxPerAssemOrd", "PersoneAssemblea", "idAssemblea,Ordine,Persona,idPersona"));
    p.C(AggiungiColonne("Assemblee", "Data2 Date, Quando2 varchar(30), Luogo2 varchar(120)"));
    p.Versione();
}

void Step20181014(clsPasso& p)
{
    p.C(AggiungiColonne("Fornitori", "CCIAA varchar(80), Albo varchar(80), INAIL varchar(80), INPS varchar(80)"));
    p.C(CreaTabella("FattureElettroniche",
                    "idFatturaElettronica Integer Identity(1,1), idCondominio integer, idFornitore integer, "
                    "Acquisita Bit, Tipo varchar(4), Data Date, Numero varchar(20), Importo Decimal(19,2), "
                    "NomeFile varchar(254), xml Text",
                    "idxEFatt"));
    p.C(CreaIndice("idxEFatt2", "FattureElettroniche", "idCondominio,Data,idFatturaElettronica"));
    p.C(CreaTabella("RigheFattureElettroniche",
                    "idRigaFatturaElettronica Integer Identity(1,1), idFatturaElettronica integer, "
                    "idMovimento integer, CodiceArticolo varchar(70), Descrizione varchar(254), Totale Decimal(19,2), "
                    "Ordine integer",
                    "idxREFatt"));
    p.C(CreaIndice("idxREFatt2", "RigheFattureElettroniche", "idFatturaElettronica,Ordine,idRigaFatturaElettronica"));
    // Closes the link in both directions: an invoice line holds idMovimento, and the movement now
    // holds the id of the line. Code that changes one side has to look after the other, since no
    // foreign key is declared.
    p.C(AggiungiColonne("Movimenti", "idRigaFatturaElettronica integer"));
    p.Versione();
}

void Step20181015(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "idContoGes integer"));
    // Matches the exact name only. An account called "Conto corrente 2" keeps its Tipo, as does
    // any account not named here or in the next line.
    p.C(EseguiSql("update Conti set Tipo=0 where Nome='Conto corrente'"));
    p.C(EseguiSql("update Conti set Tipo=1 where Nome='Cassa'"));
    p.Versione();
}

void Step20181016(clsPasso& p)
{
    p.C(EliminaColonne("FattureElettroniche", "Acquisita"));
    // Thirteen columns in a single call, counted once. The index that follows needs idMovimento
    // and idGestione from this list, so it cannot be created earlier.
    p.C(AggiungiColonne("FattureElettroniche",
                        "idMovimento integer, idEsercizio integer, idGestione integer, idCapitolo integer, "
                        "idIntermediario integer, Progressivo integer, Ritenuta Decimal(19,2), IVA Decimal(19,2), "
                        "ContributoCassa Decimal(19,2), NonImponibile Decimal(19,2), ImponibileIVA Decimal(19,2), "
                        "ImponibileRitenuta Decimal(19,2), NettoFornitore Decimal(19,2)"));
    p.C(CreaIndice("idxFatEle2", "FattureElettroniche", "idMovimento,idGestione,idFatturaElettronica"));
    p.C(AggiungiColonne("Movimenti", "idFatturaElettronica integer"));
    p.Versione();
    // Runs after Versione and outside the count, so its result does not reach p.
    CambiaTipoColonna("Fornitori", "PIVA", "varchar(16)");
}

void Step20181017(clsPasso& p)
{
    p.C(CreaTabella("Testi", "idTesto Integer Identity(1,1), Tipo varchar(16), Testo Text, DataTesto DateTime",
                    "idxEsito"));
    p.Versione();
}

void Step20191018(clsPasso& p)
{
    p.C(AggiungiColonne("ImportiDerivati", "NoteDer varchar(254)"));
    p.Versione();
}

void Step20191020(clsPasso& p)
{
    p.C(AggiungiColonne("FattureElettroniche", "CausalePagamento char(1)"));
    p.C(AggiungiColonne("Rate", "TipoRata integer"));
    p.C(EseguiSql("update Rate set TipoRata=0"));
    p.C(AggiungiColonne("Fascicoli", "bUsaPEC Bit"));
    p.C(EseguiSql("update Fascicoli set bUsaPEC=0"));
    p.C(AggiungiColonne("Bollettini", "idGestione integer"));
    // Needs Bollettini.idGestione from the line above. The four indexes after it use columns that
    // this step does not add.
    p.C(CreaIndice("idxBollIds", "Bollettini", "idCondominio,idGestione,idPersona,idUnita"));
    p.C(CreaIndice("idxSubSalGesTip", "SubentriSaldi", "idGestione,Tipo"));
    p.C(CreaIndice("idxTotGesTip", "Totali", "idGestione,Tipo"));
    p.C(CreaIndice("idxLettSomTipSom", "LettureSomma", "Tipo,SommaLetture"));
    p.C(CreaIndice("idxCapTipSegId", "Capitoli", "Tipo,Segno,idCapitolo"));
    p.Versione();
}

void Step20191022(clsPasso& p)
{
    // Removes totals whose instalment no longer exists. Rows with a null idRata stay, because "not
    // in" is not true for null. By the same rule a null among the selected ids would make the
    // statement delete nothing.
    EseguiNonContato("delete from RateTotali where idRata not in(select idRata from Rate)");
    p.C(AggiungiColonne("Gestioni", "bRateConsuntivo Bit"));
    p.C(EseguiSql("update Gestioni set bRateConsuntivo=0"));
    p.Versione();
}

void Step20191025(clsPasso& p)
{
    p.C(AggiungiColonne("Persone", "CodiceWEB varchar(64)"));
    p.Versione();
}

void Step20191029(clsPasso& p)
{
    p.C(CreaTabella("PubblicazioneWEB",
                    "idPubblicazioneWEB Integer Identity(1,1), idCondominio integer, idPersona integer, "
                    "Sezione varchar(254), Titolo varchar(254), NomeFile varchar(254), Documento Text, "
                    "Pubblicato DateTime, Modificato Bit, Ordine integer",
                    "idxWEB"));
    p.C(CreaIndice("idxWebCond", "PubblicazioneWEB", "idCondominio,Ordine,idPersona,idPubblicazioneWEB"));
    // Leaves only 1, -1 or null in Segno. A 0 becomes -1, while null does not satisfy "not in" and
    // remains. Step2018999 has already set Tipo 'V' to 1, so those rows are not affected unless
    // changed since.
    p.C(EseguiSql("update Capitoli set Segno=-1 where segno not in(1,-1)"));
    p.Versione();
}

void Step20191039(clsPasso& p)
{
    // Runs ahead of the counted changes and gives nothing to p. Step20191041 calls it once more.
    Servizi().NormalizzaCodiciMovCU();
    p.C(AggiungiColonne("Defaults", "bMostraOrdineCondomini Bit"));
    p.C(AggiungiColonne("Movimenti", "bIgnora Bit"));
    p.C(EseguiSql("update Defaults set bMostraOrdineCondomini=0"));
    p.C(EseguiSql("update Movimenti set bIgnora=0"));
    p.Versione();
}

void Step20191041(clsPasso& p)
{
    Servizi().NormalizzaCodiciMovCU();
    p.C(AggiungiColonne("Fornitori", "Ordine integer"));
    p.C(AggiungiColonne("FornitoriCondominio", "Ordine integer"));
    p.C(AggiungiColonne("DelibereAssemblea", "Ordine integer"));
    // Existing suppliers have received no Ordine yet, so they tie on the first column and fall
    // back to Ditta. In the two indexes below such ties are settled by the row id.
    p.C(CreaIndice("idxForOrdineDit", "Fornitori", "Ordine,Ditta,idFornitore"));
    p.C(CreaIndice("idxForCondOrdine", "FornitoriCondominio", "idCondominio,Ordine,idFornitoriCondominio"));
    p.C(CreaIndice("idxDelOrdine", "DelibereAssemblea", "idAssemblea,Ordine,idDeliberaAssemblea"));
    p.Versione();
}

void Step20191046(clsPasso& p)
{
    p.C(AggiungiColonne("Capitoli", "bImpostaNoRiparto Bit"));
    p.C(AggiungiColonne("ImportiDerivati", "idRata integer"));
    p.C(AggiungiColonne("Persone", "email2 varchar(250)"));
    p.C(EseguiSql("update Capitoli set bImpostaNoRiparto=0"));
    p.Versione();
}

void Step20191048(clsPasso& p)
{
    p.C(AggiungiColonne("Fornitori", "email2 varchar(250)"));
    p.Versione();
}

void Step20191050(clsPasso& p)
{
    // Not counted: the 2 in the catalogue stands for the index and Versione.
    CambiaTipoColonna("Capitoli", "Nome", "varchar(250)");
    p.C(CreaIndice("idxCapEseTip", "Capitoli", "IdEsercizio,Tipo,IdCapitolo"));
    p.Versione();
}

void Step20191051(clsPasso& p)
{
    p.C(AggiungiColonne("Gestioni", "InizioGes Date, FineGes Date"));
    // decimal(7,2) leaves five digits before the point, so these amounts reach 99999.99 at most.
    p.C(AggiungiColonne("Movimenti", "PagatoGes decimal(7,2), PagatoRitGes decimal(7,2), AccontiEse decimal(7,2), "
                                     "AccontiGes decimal(7,2)"));
    // Starts the new AccontiEse from the existing Acconti, which stays in place. The other three
    // new amounts get no value here.
    p.C(EseguiSql("update Movimenti set AccontiEse=Acconti"));
    p.C(AggiungiColonne("Subalterni", "ComuneSub varchar(4), SezioneAmministrativa varchar(1), "
                                      "SezioneUrbana varchar(3)"));
    p.C(AggiungiColonne("Operatori", "idAmministratoreOp integer"));
    p.C(EliminaColonne("CapitoliDerivati", "bCalcolato, Residuo"));
    p.Versione();
}

void Step20191052(clsPasso& p)
{
    p.C(AggiungiColonne("VotoDelibera", "MillesimiVoto decimal(12,4)"));
    p.C(AggiungiColonne("DelibereAssemblea", "MillesimiFavorevoli decimal(12,4), MillesimiVotanti decimal(12,4), "
                                             "PersoneFavorevoli integer, PersoneVotanti integer"));
    // Gives each resolution the table of its assembly, but only where none is set, so choices made
    // since Step2018995 survive. If the assembly has no table either, the value stays null. The
    // subquery must yield a single row, which requires idAssemblea to be unique in Assemblee.
    p.C(EseguiSql("update DelibereAssemblea set idTabella=(select Assemblee.idTabella from Assemblee where "
                  "Assemblee.idAssemblea=DelibereAssemblea.idAssemblea) where idTabella is null"));
    p.Versione();
    // Called last, when the new columns exist and idTabella has been filled.
    Servizi().AggiornaMillesimiVoti(0, 0);
}

}  // namespace

// Called by CatalogoUnita02Da2016 while the catalogue is being built, directly after the rows up
// to 2017.979.
void AppendSteps2018(std::vector<PassoAggiornamento>& steps)
{
    // The rule for the third value is the same as in Steps2016.cpp: p.C calls plus one for
    // Versione. Step20191020 has eleven and carries 12. Rows rise by their second value, so a new
    // step goes behind those it depends on.
    const std::vector<PassoAggiornamento> more = {
        {"Aggiornamento 2018.985", 2018110985, 1, "2018.985", VersionOnly},
        {"Aggiornamento 2018.987", 2018110987, 18, "2018.987", Step2018987},
        {"Aggiornamento 2018.988", 2018110988, 1, "2018.988", Step2018988},
        {"Aggiornamento 2018.994", 2018110994, 1, "2018.994", Step2018994},
        {"Aggiornamento 2018.995", 2018110995, 1, "2018.995", Step2018995},
        {"Aggiornamento 2018.997", 2018110997, 2, "2018.997", Step2018997},
        {"Aggiornamento 2018.999", 2018110999, 2, "2018.998", Step2018999},
        {"Aggiornamento 2018.1001", 2018121001, 3, "2018.1001", Step20181001},
        {"Aggiornamento 2018.1006", 2018121006, 4, "2018.1006", Step20181006},
        {"Aggiornamento 2018.1007", 2018121007, 3, "2018.1007", Step20181007},
        {"Aggiornamento 2018.1011", 2018121011, 4, "2018.1011", Step20181011},
        {"Aggiornamento 2018.1014", 2018121014, 7, "2018.1014", Step20181014},
        {"Aggiornamento 2018.1015", 2018121015, 4, "2018.1015", Step20181015},
        {"Aggiornamento 2018.1016", 2018121016, 5, "2018.1016", Step20181016},
        {"Aggiornamento 2018.1017", 2018131017, 2, "2018.1017", Step20181017},
        {"Aggiornamento 2019.1018", 2019131018, 2, "2019.1018", Step20191018},
        {"Aggiornamento 2019.1020", 2019191020, 12, "2019.1020", Step20191020},
        {"Aggiornamento 2019.1022", 2019191022, 3, "2019.1022", Step20191022},
        {"Aggiornamento 2019.1025", 2019191025, 2, "2019.1025", Step20191025},
        {"Aggiornamento 2019.1027", 2019191027, 1, "2019.1027", VersionOnly, {2019191026}},
        {"Aggiornamento 2019.1029", 2019191029, 4, "2019.1029", Step20191029},
        {"Aggiornamento 2019.1036", 2019191036, 1, "2019.1036", VersionOnly},
        {"Aggiornamento 2019.1039", 2019191039, 5, "2019.1039", Step20191039},
        {"Aggiornamento 2019.1041", 2019191041, 7, "2019.1041", Step20191041},
        {"Aggiornamento 2019.1046", 2019191046, 5, "2019.1046", Step20191046},
        {"Aggiornamento 2019.1048", 2019191048, 2, "2019.1048", Step20191048},
        {"Aggiornamento 2019.1050", 2019191050, 2, "2019.1050", Step20191050},
        {"Aggiornamento 2019.1051", 2019191051, 7, "2019.1051", Step20191051},
        {"Aggiornamento 2019.1052", 2019191052, 4, "2019.1052", Step20191052},
    };
    // Appends copies behind the rows already present, which are left untouched and keep their
    // order.
    steps.insert(steps.end(), more.begin(), more.end());
}

}  // namespace schema
