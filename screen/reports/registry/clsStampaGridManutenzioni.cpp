/*
 * Lays out maintenance records of the current condominium as linked cells on a page document.
 * CreaRighe places header, footer and a body area between them, queries the records and hands each
 * one to Elenco for variant 0 or to Lettera for the others. Both position a cell by linking it to
 * one created earlier, so the order of creation is part of the layout. Elenco carries the ends of
 * its two columns from record to record through an array owned by CreaRighe, while Lettera can
 * stop the build before the preview. The shared Gestione state supplies the condominium's id and
 * the texts about it.
 */
#include "screen/reports/registry/clsStampaGridManutenzioni.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

using condavero::clsCell;
using vornbase::clsString;
using namespace anagrafiche;

namespace {

// The current record of a table of a data module; 0 without one.
int IdCorrente(db::TDataModule* modulo, const char* tabella, const char* campo)
{
    // A null module, a missing table, a closed table and an empty one all end in 0. The checks run
    // in this order because each relies on the one before: the field is read only from an open
    // table with a record.
    db::TDataSet* righe = modulo != nullptr ? modulo->FindComponent<db::TADOTable>(tabella) : nullptr;
    if (righe == nullptr || !righe->Active() || righe->IsEmpty())
        return 0;
    return GetFieldAsInt(righe, campo);
}

// The insurer set in the current condominium's registry; 0 without one.
int AssicurazioneCondominio()
{
    // The id is used by Lettera as a key of Fornitori, so the insurer is stored among the
    // suppliers.
    return SelectInt("select idAssicurazione from Condomini where idCondominio=" +
                     std::to_string(Gestione.idCondominio));
}

// The text without its carriage returns: CR LF prints one line break.
clsString SenzaCR(const clsString& testo)
{
    std::string righe = testo.ToStdString();
    righe.erase(std::remove(righe.begin(), righe.end(), '\r'), righe.end());
    return clsString::FromStdString(righe);
}

// Accepts yes with or without the accent, in either case of the plain letters. Only a to z are
// raised, so in "s\xEC" the s becomes S while the accented byte stays as it is, which is what the
// second comparison expects. Any other text, the empty one included, means no.
bool StampaTelFax(const clsString& testo)
{
    std::string maiuscolo = testo.ToStdString();
    for (char& c : maiuscolo)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return maiuscolo == "SI" || maiuscolo == "S\xEC";
}

}  // namespace

void clsStampaGridManutenzioni::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"default", "testata", "piede", "colonne", "titoli", "nominativi", "spazi"});
    // The defaults for the sections of the letter are repeated in the acceso calls of Lettera;
    // keep the two in step.
    DichiaraVariabili(*this, {{"condominio", "0"},
                              {"amministratore", "0"},
                              {"descrizione", "1"},
                              {"danneggiati", "1"},
                              {"note", "1"},
                              {"palazzina", "1"},
                              {"proprietario", "1"},
                              {"stampatelfax", "Si"}});
}

clsString clsStampaGridManutenzioni::IndirizzoFornitore(db::TDataSet* righe)
{
    return GetFieldAsString(righe, "Fornitore") + "\n" + GetFieldAsString(righe, "Indirizzo") + "\n" +
           GetFieldAsString(righe, "CAP") + " - " + GetFieldAsString(righe, "Comune") + "(" +
           GetFieldAsString(righe, "Provincia") + ")";
}

// Looks up the latest period that began on or before the record's date. With periods starting in
// 2020 and 2022 and a record of 2021, the descending order puts the 2020 one first and only that
// row is read. The column name goes into the join unchanged, so callers pass a literal one, as
// Lettera does with idProprietario and idAffittuario.
clsString clsStampaGridManutenzioni::PersonaUnita(db::TDataSet* righe, const std::string& colonna)
{
    try {
        const double giorno = Giorno(righe, "Data");
        const auto persona = ApriRighe(
            "select UniDal,Nominativo,Telefono,Telefono2,Telefono3 from Subentri left join Persone on "
            "Persone.idPersona=Subentri." + colonna + " where idUnita=" +
            std::to_string(GetFieldAsInt(righe, "idUnita")) + " and UniDal<=" + DbDate(db::TDateTime{giorno}, false) +
            " order by UniDal desc");
        if (persona == nullptr || persona->Eof())
            return clsString();
        const clsString nome = GetFieldAsString(persona.get(), "Nominativo");
        // The left join can return a period with nobody in that column. The empty result lets
        // Lettera leave out the tenant's lines.
        if (nome.IsEmpty())
            return clsString();
        clsString testo = nome + "Tel.";
        for (const char* telefono : {"Telefono", "Telefono2", "Telefono3"}) {
            const clsString numero = GetFieldAsString(persona.get(), telefono);
            if (!numero.IsEmpty())
                testo = testo + " " + numero;
        }
        // Failures derived from std::exception end in an empty text as well, so a lookup that goes
        // wrong costs the letter a name but does not stop it.
        return testo;
    } catch (const std::exception&) {
        return clsString();
    }
}

// Walks the path by its dots and runs one query per element, looking for the group of this
// condominium whose own path ends in that element. Elements 3 and 7 search for '%.3' and '%.7',
// and with the names "Scala A" and "Interno" the result is ", Scala A, Interno". The leading comma
// stays, and an empty path adds no names.
clsString clsStampaGridManutenzioni::NomiGruppi(const std::string& path)
{
    std::string nomi;
    int posizione = 1;
    // ProssimoElemento moves posizione forward, and the loop ends once it is no longer positive.
    // An empty element is skipped without a query, since it would search for '%.'.
    while (posizione > 0) {
        const std::string elemento = condavero::ProssimoElemento(path, ".", posizione);
        if (elemento.empty())
            continue;
        nomi += ", " + SelectString("select Nome from Gruppi where idCondominio=" +
                                    std::to_string(Gestione.idCondominio) + " and Path like " +
                                    condavero::StringaSql("%." + elemento) + " order by idGruppo");
    }
    return clsString::FromStdString(nomi);
}

// Builds one block: an empty starting cell, a title, then a left column from the date down to the
// damaged parties and a right column with description, notes, groups and floor. The old contents
// of fondo are used at the top and replaced only at the end, so a block hangs from the previous
// one whichever of its columns was longer.
void clsStampaGridManutenzioni::Elenco(db::TDataSet* r, clsCell* area, std::array<clsCell*, 2>& fondo)
{
    const auto cella = [this](const clsString& testo, const char* stile, const vcl::TRect& rettangolo, int opzioni) {
        return Documento->AddCell(testo, Stile(*this, stile), rettangolo, 0, opzioni, 0, clsString(), 1, 0, 0, 0, 0);
    };
    const clsString data = TestoGiorno(r, "Data", false);
    const clsString ora = TestoOraCampo(r, "Ora");
    // The cells are laid out once, in order: a block starts 5 mm below the lower of the previous block's two
    // columns, and a block that does not fit the page goes on with the next one.
    clsCell* inizio = cella(clsString(), "spazi", vcl::Rect(0, 0, 10, 0), 0x2C0);
    // Null ends mean the first record, which starts from the top of the body area. Later blocks
    // link to both ends, because either column may reach further down.
    if (fondo[0] == nullptr) {
        inizio->AddLinkCell(area, 0x80040, 0);
    } else {
        inizio->AddLinkCell(fondo[0], 0x8, 0);
        inizio->AddLinkCell(fondo[1], 0x1000000, 0);
        inizio->AddLinkCell(area, 0x80000, 0);
    }
    clsCell* t = cella(clsString("Richiesta Manutenzione Nr. ") +
                           clsString::FromStdString(std::to_string(GetFieldAsInt(r, "idManutenzione"))) + " del " +
                           data + " alle " + ora,
                       "titoli", vcl::Rect(0, 0, 0, 0), 0x2C0);
    t->AddLinkCell(inizio, 0x40, 0);
    t->AddLinkCell(inizio, 0x2000000, 0);
    t->AddLinkCell(area, 0x80000, 0);
    clsCell* l1 = cella(data, "colonne", vcl::Rect(0, 0, 1000, 0), 0xC0);
    l1->AddLinkCell(t, 0x8, 20);
    l1->AddLinkCell(area, 0x80000, 0);
    // sinistra is the last cell of the left column. Each text in the loop hangs from it and takes
    // its place, so another line needs only another entry in the list.
    clsCell* sinistra = l1;
    // 1 prints "Risolto" and 0 "Da Fare"; any other value leaves the text after "Stato: " empty.
    const int risolto = GetFieldAsInt(r, "Risolto");
    for (const clsString& testo :
         {ora, clsString("Stato: ") + (risolto == 1 ? "Risolto" : risolto == 0 ? "Da Fare" : ""),
          GetFieldAsString(r, "DescTipo"), IndirizzoFornitore(r), SenzaCR(GetFieldAsString(r, "Danneggiati"))}) {
        clsCell* l = cella(testo, "colonne", vcl::Rect(0, 0, 10, 10), 0xC0);
        l->AddLinkCell(sinistra, 0x208, 0);
        l->AddLinkCell(area, 0x80000, 0);
        sinistra = l;
    }
    // The right column starts level with the left, both 20 below the title, and is linked beside
    // the first left cell.
    clsCell* r1 = cella(SenzaCR(GetFieldAsString(r, "Descrizione")), "colonne", vcl::Rect(0, 0, 10, 10), 0x2040);
    r1->AddLinkCell(t, 0x8, 20);
    r1->AddLinkCell(l1, 0x2000, 20);
    r1->AddLinkCell(area, 0x80000, 0);
    clsCell* r2 = cella(SenzaCR(GetFieldAsString(r, "Note")), "colonne", vcl::Rect(0, 0, 10, 10), 0x2040);
    r2->AddLinkCell(r1, 0x308, 0);
    r2->AddLinkCell(area, 0x80000, 0);
    clsCell* r3 = cella(NomiGruppi(GetFieldAsString(r, "Path").ToStdString()) + "Piano: " +
                            GetFieldAsString(r, "Piano"),
                        "colonne", vcl::Rect(0, 0, 10, 10), 0x2040);
    r3->AddLinkCell(r2, 0x308, 0);
    r3->AddLinkCell(area, 0x80000, 0);
    // One empty cell is put 50 under the last cell of each column, the 5 mm between blocks. Index
    // 0 is the left column and 1 the right, as the links at the top of the next block expect.
    for (std::size_t i = 0; i < fondo.size(); ++i) {
        fondo[i] = cella(clsString(), "spazi", vcl::Rect(0, 0, 0, 0), 0x40);
        fondo[i]->AddLinkCell(i == 0 ? sinistra : r3, 0x8, 50);
    }
}

// Writes one record as a letter: addressee, subject with number and date, then the sections
// switched on by the document's variables. Variant 1 goes to the record's supplier, the other to
// the condominium's insurer. A claim without an insurer shows a message and returns false before
// any cell is added, while a request whose supplier id is 0 is still printed, without the phone
// cell.
bool clsStampaGridManutenzioni::Lettera(db::TDataSet* r, clsCell* area)
{
    const auto cella = [this](const clsString& testo, const char* stile, const vcl::TRect& rettangolo, int opzioni) {
        return Documento->AddCell(testo, Stile(*this, stile), rettangolo, 0, opzioni, 0, clsString(), 1, 0, 0, 0, 0);
    };
    const auto acceso = [this](const char* nome, int predefinito) {
        return Documento->GetVarInt(clsString(nome), predefinito) != 0;
    };
    const bool richiesta = Variante() == 1;
    const int destinatario = richiesta ? GetFieldAsInt(r, "idFornitore") : AssicurazioneCondominio();
    if (!richiesta && destinatario == 0) {
        condavero::MostraMessaggio(clsString("Impostare nell'anagrafica del condominio il nome dell'assicurazione!"),
                                   true, false);
        return false;
    }
    // The query names Ditta as Fornitore because IndirizzoFornitore reads that field name, here
    // and on the records in Elenco.
    const auto fornitore = Righe("select Ditta as Fornitore,Indirizzo,CAP,Comune,Provincia,Telefono,Fax from "
                                 "Fornitori where idFornitore=" + std::to_string(destinatario));
    clsCell* a = cella(IndirizzoFornitore(fornitore.get()), "nominativi", vcl::Rect(900, 0, 10, 10), 0x240);
    a->AddLinkCell(area, 0x40, 200);
    if (StampaTelFax(Documento->GetVarStr(clsString("stampatelfax"))) && destinatario != 0)
        cella(clsString("Tel: ") + GetFieldAsString(fornitore.get(), "Telefono") + "\nFax: " +
                  GetFieldAsString(fornitore.get(), "Fax"),
              "nominativi", vcl::Rect(0, 0, 10, 10), 0x40)
            ->AddLinkCell(a, 0x308, 50);
    const char* oggetto = richiesta ? "RICHIESTA DI INTERVENTO" : "DENUNCIA SINISTRO";
    clsCell* precedente = cella(clsString("OGGETTO:\n") + oggetto +
                                    "\n\nNUMERO: " +
                                    clsString::FromStdString(std::to_string(GetFieldAsInt(r, "idManutenzione"))) +
                                    "   DEL: " + TestoGiorno(r, "Data", false) + "   ORE: " + TestoOraCampo(r, "Ora"),
                                "titoli", vcl::Rect(0, 0, 10, 10), 0x2C0);
    precedente->AddLinkCell(a, 0x8, 200);
    // Each section is linked below the last one written and becomes the anchor for the next. A
    // section switched off does not move precedente, so the following one closes up and leaves no
    // gap.
    const auto segue = [&](const clsString& testo, const char* stile, int distanza) {
        clsCell* c = cella(testo, stile, vcl::Rect(0, 0, 10, 10), 0x2C0);
        c->AddLinkCell(precedente, 0x8, distanza);
        precedente = c;
    };
    if (acceso("condominio", 0))
        segue(clsString("CONDOMINIO:\n") + Gestione.NomeCondominio + ", " + Gestione.IndirizzoCondominio + " - CF:" +
                  Gestione.CFCondominio,
              "colonne", 100);
    if (acceso("palazzina", 1))
        segue(clsString("PALAZZINA: ") + NomiGruppi(GetFieldAsString(r, "Path").ToStdString()), "colonne", 50);
    // The owner's heading is printed even when no owner is found; the tenant's part is added only
    // when PersonaUnita returns a text.
    if (acceso("proprietario", 1)) {
        clsString testo = clsString("Proprietario:\n  ") + PersonaUnita(r, "idProprietario");
        const clsString inquilino = PersonaUnita(r, "idAffittuario");
        if (!inquilino.IsEmpty())
            testo = testo + "\nInquilino: \n  " + inquilino;
        segue(testo, "colonne", 50);
    }
    if (acceso("amministratore", 0))
        segue(clsString("AMMINISTRATORE:\n") + Gestione.TestoAmministratore, "colonne", 50);
    // This title and the subject above are printed whatever the variables say; the switches govern
    // only the sections around them.
    segue(clsString("SPECIFICHE INTERVENTO"), "titoli", 200);
    if (acceso("descrizione", 1))
        segue(SenzaCR(clsString("DESCRIZIONE INTERVENTO:\n") + GetFieldAsString(r, "Descrizione")), "colonne", 50);
    if (acceso("danneggiati", 1))
        segue(SenzaCR(clsString("DANNEGGIATI:\n") + GetFieldAsString(r, "Danneggiati")), "colonne", 50);
    if (acceso("note", 1))
        segue(SenzaCR(clsString("NOTE:\n") + GetFieldAsString(r, "Note")), "colonne", 50);
    return true;
}

// Clears the document, places the frame, then draws the records. It reads the variables and styles
// that ImpostaStili registers, so that has to run first.
void clsStampaGridManutenzioni::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Documento->DestroyCells();
    const int variante = Variante();
    static constexpr const char* kTitoli[] = {"Richieste Manutenzioni Condominio", "Richiesta di Intervento",
                                              "Denuncia Assicurativa"};
    const clsString titolo(kTitoli[variante]);
    try {
        // The list takes every record of the condominium. A letter takes one: a Parametro of 15
        // gives " and idManutenzione=15", and with 0 the current record of tblManutenzioni is
        // used, whose own fallback of 0 also ends up in the condition.
        const std::string condizione =
            variante == 0 ? std::string()
                          : " and idManutenzione=" +
                                std::to_string(Parametro != 0
                                                   ? Parametro
                                                   : IdCorrente(damCondominio, "tblManutenzioni", "idManutenzione"));
        clsCell* testata = StampaTestataModulo(titolo, false, false, vornbase::EmptyInts());
        clsCell* piede = StampaPiedeModulo();
        // The body area is an empty cell tied to the header above and the footer below, 20 from
        // each. Blocks and letters are linked to it, so it has to exist before the first record is
        // drawn.
        clsCell* area = Documento->AddCell(clsString(), Stile(*this, "default"), vcl::Rect(0, 0, 0, 0), 0, 0x284, 0,
                                           clsString(), 1, 0, 0, 0, 0);
        area->AddLinkCell(testata, 0x8, 20);
        area->AddLinkCell(piede, 0x4000, 20);
        // Left joins keep a record that has no type, supplier, unit or group. The condominium
        // condition also holds for the letters, so an id belonging to another condominium finds no
        // record.
        const auto righe = Righe(
            "select idManutenzione,Manutenzioni.idUnita,Manutenzioni.idFornitore,Manutenzioni.Data,Manutenzioni.Ora,"
            "Manutenzioni.Descrizione,Manutenzioni.Risolto,Manutenzioni.Piano,Manutenzioni.Note,"
            "Manutenzioni.Danneggiati,TipoManutenzioni.Descrizione as DescTipo,Fornitori.Ditta as Fornitore,"
            "Fornitori.Indirizzo,Fornitori.CAP,Fornitori.Comune,Fornitori.Provincia,Fornitori.Telefono,Fornitori.Fax,"
            "Gruppi.Path from Manutenzioni left join TipoManutenzioni on "
            "TipoManutenzioni.idTipoManutenzione=Manutenzioni.idTipoManutenzione left join Fornitori on "
            "Fornitori.idFornitore=Manutenzioni.idFornitore left join Unita on Unita.idUnita=Manutenzioni.idUnita "
            "left join Gruppi on Gruppi.idGruppo=Manutenzioni.idGruppo where Manutenzioni.idCondominio=" +
            std::to_string(Gestione.idCondominio) + condizione +
            " order by idManutenzione,Manutenzioni.Data,Manutenzioni.Ora");
        // fondo lives outside the callback because each block needs the ends left by the one
        // before; the braces set both to null, which Elenco takes as the first record.
        std::array<clsCell*, 2> fondo{};
        bool avanti = true;
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            if (variante == 0)
                Elenco(righe.get(), area, fondo);
            else
                avanti = Lettera(righe.get(), area);
            return avanti;
        });
        // The claim without an insurer leaves here, so no preview is opened after the message
        // already shown by Lettera.
        if (!avanti)
            return;
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridManutenzioni::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Caught errors continue to this point, so the preview opens with the cells laid out before
    // the failure.
    Documento->Preview();
    ImpostaTitoloAnteprima(titolo);
}
