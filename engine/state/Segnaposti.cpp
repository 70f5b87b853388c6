/*
 * Turns database rows and the current context into the texts that reports fill in: maps from keys
 * such as "#persona#" to values, addresses, a supplier block and formatted readings. The three
 * placeholder routines read the row's fields and put the values into a map that belongs to the
 * caller. Addresses are built in two ways: UnisciParti and LuogoPostale trim their parts and drop
 * blank ones, while ComponiIndirizzo joins its parts as given and tests them only for being empty.
 * Macros, footer text and reading digits come from the shared Gestione, so those results follow
 * the context at the time of the call.
 */
#include "engine/state/Segnaposti.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/state/Gestione.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"

using vornbase::clsString;

namespace {

std::string Campo(db::TDataSet* riga, const char* nome)
{
    return GetFieldAsString(riga, nome).ToStdString();
}

}  // namespace

void SegnapostiPersona(vornbase::clsStrings& segnaposti, db::TDataSet* persona)
{
    const auto metti = [&](const char* chiave, const std::string& valore) {
        segnaposti.Put(clsString(chiave), clsString::FromStdString(valore));
    };
    metti("#idPersona#", std::to_string(GetFieldAsInt(persona, "idPersona")));
    metti("#persona#", Campo(persona, "Nominativo"));
    metti("#pers_titolo#", Campo(persona, "Titolo"));
    metti("#pers_tel#", Campo(persona, "Telefono"));
    metti("#pers_tel2#", Campo(persona, "Telefono2"));
    metti("#pers_tel3#", Campo(persona, "Telefono3"));
    metti("#pers_fax#", Campo(persona, "Fax"));
    metti("#pers_email#", Campo(persona, "EMail"));
    metti("#pers_email2#", Campo(persona, "EMail2"));
    metti("#pers_pec#", Campo(persona, "PEC"));
    metti("#pers_via1#", Campo(persona, "Indirizzo"));
    // Both keys carry the same street, so a text written with either one is filled.
    metti("#pers_via#", Campo(persona, "Indirizzo"));
    metti("#pers_via2#", Campo(persona, "Indirizzo2"));
    metti("#pers_cap#", Campo(persona, "CAP"));
    metti("#pers_comune#", Campo(persona, "Comune"));
    metti("#pers_provincia#", Campo(persona, "Provincia"));
    // Street and place line are joined by the single byte 0xA7. When postcode, town and province
    // are all blank, LuogoPostale gives an empty text and UnisciParti leaves out the separator
    // too.
    metti("#pers_indirizzo#",
          UnisciParti({Campo(persona, "Indirizzo"), LuogoPostale(Campo(persona, "CAP"), Campo(persona, "Comune"),
                                                                 Campo(persona, "Provincia"), ", ")},
                      "\xA7"));
}

std::string TestoDecimale(double numero)
{
    return clsString().AssignDouble(numero, -1, true, false).ToStdString();
}

void SegnapostiAssemblea(vornbase::clsStrings& segnaposti, db::TDataSet* assemblea)
{
    segnaposti.AddFrom(Gestione.TabellaMacro, false, false, true);
    const auto metti = [&](const char* chiave, const std::string& valore) {
        segnaposti.Put(clsString(chiave), clsString::FromStdString(valore));
    };
    metti("#data#", GetFieldAsShortDateText(assemblea, "Data"));
    metti("#ora#", Campo(assemblea, "Quando"));
    metti("#odg#", Campo(assemblea, "Odg"));
    metti("#luogo#", Campo(assemblea, "Luogo"));
    metti("#data2#", GetFieldAsShortDateText(assemblea, "Data2"));
    metti("#ora2#", Campo(assemblea, "Quando2"));
    metti("#luogo2#", Campo(assemblea, "Luogo2"));
    metti("#tipo#", GetFieldAsInt(assemblea, "Tipo") != 0 ? "straordinaria" : "ordinaria");
    metti("#convocazione#", GetFieldAsInt(assemblea, "Convocazione") > 1 ? "seconda" : "prima");
    metti("#presidente#", Campo(assemblea, "Presidente"));
    metti("#segretario#", Campo(assemblea, "Segretario"));
    // The administrator's text is the context's footer and does not depend on the meeting row.
    metti("#amministratore#", Gestione.TestoFooter.ToStdString());
}

void SegnapostiPartecipante(vornbase::clsStrings& segnaposti, db::TDataSet* partecipante)
{
    const auto metti = [&](const char* chiave, const std::string& valore) {
        segnaposti.Put(clsString(chiave), clsString::FromStdString(valore));
    };
    metti("#idPersona#", std::to_string(GetFieldAsInt(partecipante, "idPersona")));
    metti("#persona#", Campo(partecipante, "Nominativo"));
    metti("#nominativo#", Campo(partecipante, "Nominativo"));
    metti("#via#", Campo(partecipante, "Indirizzo"));
    metti("#indirizzo2#", Campo(partecipante, "Indirizzo2"));
    // Here "#indirizzo#" is postcode, town and province, as in "10138 Torino (TO)", and the street
    // has its own key "#via#". In SegnapostiPersona, "#pers_indirizzo#" holds street and place
    // together.
    metti("#indirizzo#", Campo(partecipante, "CAP") + " " + Campo(partecipante, "Comune") + " (" +
                             Campo(partecipante, "Provincia") + ")");
    metti("#telefono#", Campo(partecipante, "Telefono"));
    metti("#cf#", Campo(partecipante, "CF"));
    metti("#millesimi#", Campo(partecipante, "Millesimi"));
}

clsString EspandiMacroContesto(const clsString& testo)
{
    return testo.ReplaceMap(Gestione.TabellaMacro);
}

std::string UnisciParti(std::initializer_list<std::string> parti, const std::string& separatore)
{
    std::string testo;
    for (const std::string& parte : parti) {
        // A part made of blanks, tabs or line ends has no first visible character and is skipped:
        // "Via Roma", "  " and "Torino" with ", " give "Via Roma, Torino".
        const std::size_t inizio = parte.find_first_not_of(" \t\r\n");
        if (inizio == std::string::npos)
            continue;
        const std::size_t fine = parte.find_last_not_of(" \t\r\n");
        // The separator goes in front of a part, once something has been written, so none is added
        // at the start or at the end.
        if (!testo.empty())
            testo += separatore;
        testo += parte.substr(inizio, fine - inizio + 1);
    }
    return testo;
}

std::string LuogoPostale(const std::string& cap, const std::string& comune, const std::string& provincia,
                         const std::string& dopoCap)
{
    // UnisciParti with one part serves as a trim: a province of blanks becomes empty and gets no
    // brackets around it.
    const std::string sigla = UnisciParti({provincia}, "");
    // Worked from the inside out: "Torino" and "(TO)" become "Torino (TO)", then the postcode is
    // set before it with dopoCap. With no postcode the result is "Torino (TO)" and dopoCap is not
    // used.
    return UnisciParti({cap, UnisciParti({comune, sigla.empty() ? sigla : "(" + sigla + ")"}, " ")}, dopoCap);
}

std::string ComponiIndirizzo(const std::vector<std::string>& parti, bool piuRighe)
{
    // The parts are read by position below, so any other count is turned away before an index
    // could run past the end.
    if (parti.size() != 5)
        return {};
    std::string testo = parti[0];
    if (!parti[1].empty())
        testo += (piuRighe ? "\n" : " ") + parti[1];
    // The postcode decides for the whole place line: town and province are written only after one.
    // On one line, "Via Roma 1", "", "10138", "Torino", "TO" gives "Via Roma 1, 10138 Torino
    // (TO)".
    if (!parti[2].empty()) {
        testo += (piuRighe ? "\n" : ", ") + parti[2] + " " + parti[3];
        if (!parti[4].empty())
            testo += " (" + parti[4] + ")";
    }
    return testo;
}

std::string IndirizzoRecord(db::TDataSet* riga, bool piuRighe)
{
    // The order of the five fields matters, because ComponiIndirizzo knows them by position alone.
    return ComponiIndirizzo({Campo(riga, "Indirizzo"), Campo(riga, "Indirizzo2"), Campo(riga, "CAP"),
                             Campo(riga, "Comune"), Campo(riga, "Provincia")},
                            piuRighe);
}

std::string TestoFornitore(db::TDataSet* fornitore)
{
    std::string testo = Campo(fornitore, "Ditta") + "\n" + Campo(fornitore, "Indirizzo") + " " +
                        Campo(fornitore, "Indirizzo2") + "\n" + TestoIndirizzo(fornitore, std::string());
    // The surname decides whether the personal data follow; without one the text ends at the place
    // line.
    if (!Campo(fornitore, "Cognome").empty())
        testo += "\n" + Campo(fornitore, "Cognome") + " " + Campo(fornitore, "Nome") + "\n" + " " +
                 Campo(fornitore, "CF") + " " + Campo(fornitore, "NascitaComune") + " " +
                 Campo(fornitore, "NascitaProvincia") + " " + Campo(fornitore, "NascitaData");
    return testo;
}

std::string CampiFornitore()
{
    // Holds the fields that TestoFornitore names itself, so a field added there must be added here
    // for queries built from this list. The query must know the table as Fornitori, and the list
    // has no comma at either end.
    return "Fornitori.idFornitore,Fornitori.Ditta,Fornitori.PIVA,Fornitori.Indirizzo,Fornitori.Indirizzo2,"
           "Fornitori.Cap,Fornitori.Comune,Fornitori.Provincia,Fornitori.Cognome,Fornitori.Nome,"
           "Fornitori.NascitaComune,Fornitori.NascitaProvincia,Fornitori.NascitaData,Fornitori.CF";
}

std::string TestoLettura(db::Currency valore, int decimali)
{
    // A count such as -1 asks for the context's digits, and CifreLetture is then used as it
    // stands.
    if (decimali < 0 || decimali > 3)
        decimali = Gestione.CifreLetture;
    return condavero::FormattaImporto(valore, decimali, true);
}
