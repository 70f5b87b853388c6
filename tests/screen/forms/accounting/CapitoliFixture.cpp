/*
 * Prepares the condominium the chapter tests work on and offers short helpers to post tables,
 * chapters and entries through the data modules. SetUp has the condominium built once as a model,
 * starts the test on a copy and then reads the ids back from that copy. The ids kept in the
 * members are what the helpers and the tests build their SQL with. The current management account
 * lives in the global Gestione, so the members and Gestione have to agree before a test begins.
 * TearDown clears the global form state before the archive is closed.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/Avanzamento.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/TDataSet.h"

#include <QDate>
#include <QDesktopServices>

namespace ripartizione::test {

AperturaFile::AperturaFile()
{
    // Qt calls the handler by the slot's name, so the text must stay equal to the name of the slot
    // Apri. Only addresses of the file scheme are diverted.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Apri");
}

AperturaFile::~AperturaFile()
{
    // Gives file addresses back to the system's own handling, so later tests are not caught by
    // this one.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void AperturaFile::Apri(const QUrl& url)
{
    Aperti.push_back(url.toLocalFile());
}

void RipartizioneTest::SetUp()
{
    ArchivioTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here or
    // the rest would run without an archive.
    if (IsSkipped())
        return;
    // The condominium is made through the modules once per process and database; each test starts on a copy.
    PreparaModello("fiore", [this] {
        CacheCondavero.Aggiorna(true);
        NuovoCondominio();
    });
    // The asserts in NuovoCondominio leave only that function; without this check SetUp would go
    // on with a half-made model.
    if (HasFatalFailure())
        return;
    // The lookup cache lives for the process: ids of other tests' archives must not answer here.
    CacheCondavero.Aggiorna(true);
    Start();
    // NuovoCondominio does not run for a test that finds the model ready, and its members would
    // still be 0. The ids are therefore read from the copy every time.
    LeggiCondominio();
}

void RipartizioneTest::TearDown()
{
    // The recalculation form, its history and its listener are global, so they are cleared while
    // the archive is still there. Deleting a null frmRicalcolo does nothing, which suits tests
    // that never opened it.
    AzzeraRegistroForm();
    delete frmRicalcolo;
    AzzeraStoricoRicalcolo();
    RegistraAscoltoRicalcolo(nullptr);
    ArchivioTest::TearDown();
}

// Finds a table by its component name in the year's module, then the condominium's, then the
// general one; the first match wins. The table is opened on first use, so callers can append at
// once. An unknown name records a failure and gives null, so pass a name that one of the three
// modules has.
db::TADOTable* RipartizioneTest::Modulo(const char* nome)
{
    for (db::TDataModule* modulo : {static_cast<db::TDataModule*>(damEsercizio),
                                    static_cast<db::TDataModule*>(damCondominio),
                                    static_cast<db::TDataModule*>(damCondavero)})
        if (auto* tabella = modulo->FindComponent<db::TADOTable>(nome)) {
            if (!tabella->Active())
                tabella->Open();
            return tabella;
        }
    ADD_FAILURE() << "nessuna tabella " << nome;
    return nullptr;
}

void RipartizioneTest::LeggiCondominio()
{
    const std::string condominio = std::to_string(
        idCondominio = static_cast<int>(Int("select idCondominio from Condomini where Nome='Condominio Fiore'")));
    ASSERT_NE(idCondominio, 0);
    // Makes the condominium's first management account the current one; the year and account ids
    // are then taken from Gestione rather than queried again.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(
        static_cast<int>(Int("select min(idGestione) from Gestioni where idCondominio=" + condominio))));
    ASSERT_EQ(Gestione.idCondominio, idCondominio);
    idEsercizio = Gestione.idEsercizio;
    idGestione = Gestione.idGestione;
    // Picks the highest group that is no other group's base. With group 1 on top and 2 and 3
    // standing on it, the candidates are 2 and 3 and the result is 3. The null bases must be left
    // out of the inner select, because one null there makes "not in" match no row at all.
    idGruppo = static_cast<int>(Int("select max(idGruppo) from Gruppi where idCondominio=" + condominio +
                                    " and idGruppo not in(select idBase from Gruppi where idBase is not null)"));
    // Same names and order as in NuovoCondominio: index i is both the person and the unit whose
    // Interno is i + 1.
    const char* nomi[] = {"ROSSI MARIO", "BIANCHI ANNA", "VERDI LUCA", "NERI SARA"};
    for (int i = 0; i < 4; ++i) {
        idPersona[i] = static_cast<int>(Int(std::string("select idPersona from Persone where Nominativo='") + nomi[i] +
                                            "' and idCondominio=" + condominio));
        idUnita[i] = static_cast<int>(Int("select idUnita from Unita where Interno='" + std::to_string(i + 1) +
                                          "' and idCondominio=" + condominio));
        ASSERT_NE(idPersona[i], 0);
        ASSERT_NE(idUnita[i], 0);
    }
}

void RipartizioneTest::NuovoCondominio()
{
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    SetFieldAsString(condomini, "Nome", "Condominio Fiore");
    // Posting the condominium is what brings its year and management account and makes them
    // current; the asserts below hold the module to that before anything is built on it.
    condomini->Post();
    idCondominio = GetFieldAsInt(condomini, "idCondominio");
    ASSERT_NE(idCondominio, 0);
    ASSERT_EQ(Gestione.idCondominio, idCondominio);
    idEsercizio = Gestione.idEsercizio;
    idGestione = Gestione.idGestione;
    ASSERT_NE(idGestione, 0);
    // The units go into the last group of the new condominium's tree, the one no other group stands on.
    idGruppo = static_cast<int>(Int("select max(idGruppo) from Gruppi where idCondominio=" +
                                    std::to_string(idCondominio) + " and idGruppo not in(select idBase from Gruppi "
                                    "where idBase is not null)"));

    db::TDataSet* persone = Modulo("tblPersone");
    const char* nomi[] = {"ROSSI MARIO", "BIANCHI ANNA", "VERDI LUCA", "NERI SARA"};
    for (int i = 0; i < 4; ++i) {
        persone->Append();
        SetFieldAsString(persone, "Nominativo", nomi[i]);
        SetFieldAsInt(persone, "Tipo", 1);
        persone->Post();
        idPersona[i] = static_cast<int>(Int(std::string("select idPersona from Persone where Nominativo='") + nomi[i] +
                                            "' and idCondominio=" + std::to_string(idCondominio)));
    }
    db::TDataSet* unita = Modulo("tblUnita");
    db::TDataSet* subentri = Modulo("tblSubentri");
    for (int i = 0; i < 4; ++i) {
        unita->Append();
        SetFieldAsString(unita, "Interno", std::to_string(i + 1));
        SetFieldAsInt(unita, "Ordine", i + 1);
        SetFieldAsInt(unita, "idGruppoUni", idGruppo);
        unita->Post();
        idUnita[i] = static_cast<int>(Int("select idUnita from Unita where Interno='" + std::to_string(i + 1) +
                                          "' and idCondominio=" + std::to_string(idCondominio)));
        // Only the owner is set on this row, so it must be appended right after its unit is
        // posted, while the unit table still stands on that unit.
        subentri->Append();
        SetFieldAsInt(subentri, "idProprietario", idPersona[i]);
        subentri->Post();
    }
}

int RipartizioneTest::NuovaTabella(const std::string& nome)
{
    db::TDataSet* tabelle = Modulo("tblTabelle");
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", nome);
    tabelle->Post();
    // The id is given by the database, so it is read after Post, from the row the dataset still
    // stands on.
    return GetFieldAsInt(tabelle, "idTabella");
}

int RipartizioneTest::NuovoCapitolo(const std::string& nome, const char* tipo, const char* competenza, int idTabella)
{
    db::TDataSet* capitoli = Modulo("tblCapitoli");
    capitoli->Append();
    SetFieldAsString(capitoli, "Nome", nome);
    SetFieldAsString(capitoli, "Tipo", tipo);
    SetFieldAsString(capitoli, "Competenza", competenza);
    // A table id of 0 means a chapter without a table: the field is left untouched instead of
    // being set to 0.
    if (idTabella != 0)
        SetFieldAsInt(capitoli, "idTabella", idTabella);
    capitoli->Post();
    return GetFieldAsInt(capitoli, "idCapitolo");
}

// The amount is given in ten-thousandths, the scale of Currency, so 125000 stands for 12.50 and no
// floating point is involved. The filter query is opened before the entries table.
int RipartizioneTest::NuovoMovimento(int idCapitolo, long long decimiMillesimi)
{
    damEsercizio->sqlFiltroMovCons->Open();
    db::TADOTable* consuntivo = damEsercizio->tblMovimentiConsuntivo;
    if (!consuntivo->Active())
        consuntivo->Open();
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", idCapitolo);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(decimiMillesimi));
    consuntivo->Post();
    return GetFieldAsInt(consuntivo, "idMovimento");
}

}  // namespace ripartizione::test
