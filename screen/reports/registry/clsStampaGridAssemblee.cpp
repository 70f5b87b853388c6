/*
 * Builds the printed minutes of one condominium meeting as a tree of linked page cells.
 * ImpostaStili declares the styles and layout variables that CreaRighe later looks up by name.
 * CreaRighe lets the user pick a meeting, lays out header, footer and a body frame, then hangs
 * meeting data, agenda, attendance, resolutions with their votes and closing text inside that
 * frame. Cells get their place from links to cells made earlier, so the order of creation matters.
 * The pointer to the last cell is handed from one section to the next, and placeholders in the
 * texts are filled from one map.
 */
#include "screen/reports/registry/clsStampaGridAssemblee.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/rtf/Rtf.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornWord.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <array>
#include <exception>
#include <string>
#include <vector>

using condavero::clsCell;
using vornbase::clsString;
using namespace anagrafiche;

namespace {

// Percentages with two decimals, thousandths with three, as the minutes are signed.
std::string Percento(double valore)
{
    return clsString().AssignDouble(valore, 2, true, false).ToStdString() + "%";
}

std::string Millesimi(double valore)
{
    return clsString().AssignDouble(valore, 3, true, true).ToStdString();
}

// Link kinds of the page engine.
constexpr int kSotto = 0x8;
// Link values are bit masks and can be combined with |. Some are already sums: kDestraStessaCima
// (0x20402) is kStessaCima (0x20400) plus kDestraDi (0x2), and kSottoStessiBordi (0x308) and
// kSottoBordoSinistro (0x108) both contain kSotto (0x8).
constexpr int kSinistraDi = 0x1;
constexpr int kDestraDi = 0x2;
constexpr int kSottoStessiBordi = 0x308;
constexpr int kSottoBordoSinistro = 0x108;
constexpr int kDestraStessaCima = 0x20402;
constexpr int kStessaCima = 0x20400;
constexpr int kFondoSopra = 0x4000;
constexpr int kNelCorpo = 0x80000;
constexpr int kFondoFino = 0x800000;
// Cell options: on every page between the margins down to the bottom one; own page between the margins; own page
// and width.
constexpr int kCornice = 0x684;
// kLargo is kProprio (0x40) plus 0x280, the bits that kCornice also carries for lying between the
// margins.
constexpr int kLargo = 0x2c0;
constexpr int kProprio = 0x40;

// The text without carriage returns.
std::string SenzaRitorni(std::string testo)
{
    std::erase(testo, '\r');
    return testo;
}

// The resolution's text as its reader sees it: an RTF text (the meetings form keeps it so) by its words, never its
// control words.
std::string TestoDelibera(const std::string& testo)
{
    // The test comes first so that plain text passes through unchanged.
    return rtf::IsRtf(testo) ? rtf::TestoSemplice(testo) : testo;
}

// Who, when and where: the meeting of the convocation it is held in, its chair and secretary, each line only when
// the card gives it.
clsString TestataAssemblea(const vornbase::clsStrings& segnaposti, db::TDataSet* assemblea, int convocazione)
{
    // Expands a single placeholder by treating it as a whole text. The trim turns a value of
    // blanks into an empty string, which the tests below take as not given.
    const auto valore = [&](const char* chiave) {
        return clsString(chiave).ReplaceMap(segnaposti).Trim().ToStdString();
    };
    // Any call after the first uses the second set of date, time and place; 0 and 1 both use the
    // first.
    const bool seconda = convocazione > 1;
    // The day with its full year, as the minutes are signed.
    const db::TField* giorno = assemblea->FindField(seconda ? "Data2" : "Data");
    // A missing column and a null date both give an empty text, so the "del" part is left out
    // instead of printing a meaningless day.
    const std::string data =
        giorno == nullptr || giorno->IsNull() ? std::string() : condavero::TestoData(giorno->AsDateTime(), true);
    const std::string ora = valore(seconda ? "#ora2#" : "#ora#");
    const std::string luogo = valore(seconda ? "#luogo2#" : "#luogo#");
    // Type and call are always written; the pieces after them are appended one by one. With no
    // time but a place, the line goes straight from the date to ", presso ...".
    std::string testo = "Assemblea " + valore("#tipo#") + " in " + valore("#convocazione#") + " convocazione";
    if (!data.empty())
        testo += " del " + data;
    if (!ora.empty())
        testo += " alle ore " + ora;
    if (!luogo.empty())
        testo += ", presso " + luogo;
    if (const std::string presidente = valore("#presidente#"); !presidente.empty())
        testo += "\nPresidente: " + presidente;
    if (const std::string segretario = valore("#segretario#"); !segretario.empty())
        testo += "\nSegretario: " + segretario;
    return clsString::FromStdString(testo);
}

// The text of a vote by its first character, with its style.
std::pair<const char*, const char*> Voto(const std::string& voto)
{
    switch (voto.empty() ? '\0' : voto[0]) {
    case 'F':
        return {"Favorevole", "favorevole"};
    case 'C':
        return {"Contrario", "contrario"};
    case 'A':
        return {"Astenuto", "astenuto"};
    case '-':
        return {"Assente", "assente"};
    default:
        return {"???", "astenuto"};
    }
}

}  // namespace

void clsStampaGridAssemblee::ImpostaStili()
{
    // The base class sets up its own styles first; the ones added here are those CreaRighe fetches
    // through Stile. A new style name used there needs an entry here too.
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"vuoto", "default", "ombra", "testata", "piede", "titoli", "titoli2", "etichette", "note",
                        "testo", "testo1", "testo2", "testo3", "testo4", "testo5", "iniziotesto", "centrotesto",
                        "finetesto", "letture", "totali", "nomi", "firme", "favorevole", "contrario", "astenuto",
                        "presenti"});
    // The style for absent voters is requested by likeness to "astenuto", so that one has to be
    // asked for before it.
    ChiediStileSimile(*this, "assente", "astenuto");
    // The names must match the GetVarInt and GetVarBool calls in CreaRighe letter for letter,
    // since they are looked up as strings.
    DichiaraVariabili(*this, {{"ColonnaPresente", "200"},
                              {"ColonnaMillesimi", "200"},
                              {"ColonnaDelegato", "280"},
                              {"ColonnaPartecipanti", "160"},
                              {"ColonnaFirma", "280"},
                              {"ColonnaVotante", "700"},
                              {"ColonnaVoto", "180"},
                              {"SpezzaTesti", "0"},
                              {"OrdineAlfabetico", "S\xEC"}});
}

// Rebuilds the whole document from scratch. Leaving without a chosen meeting returns before the
// preview is built; from the try block onwards, both normal end and handled errors reach the
// Preview call at the bottom.
void clsStampaGridAssemblee::CreaRighe()
{
    const clsString titolo("Verbale Assemblea");
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    vornbase::clsCInts scelta;
    const int idAssemblea = ScegliAssemblea(nullptr, &scelta);
    if (idAssemblea <= 0) {
        condavero::MostraInformazione("Prima di stampare il verbale, devi creare o selezionare un'assemblea",
                                      std::string());
        return;
    }
    // A failure here is traced and does not stop the printout, because the queries below select
    // the meeting by its id and not by the table's current row.
    if (!PosizionaAssemblea(idAssemblea))
        vornbase::TracciaErrore("PosizionaAssemblea", "meetings table not on " + std::to_string(idAssemblea));
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    // The rectangle starts at 0,0, so destra and sotto act as starting width and height. The final
    // position comes from the links added to the returned cell.
    const auto cella = [this](const clsString& testo, const char* stile, int destra, int sotto, int opzioni) {
        return Documento->AddCell(testo, Stile(*this, stile), vcl::Rect(0, 0, destra, sotto), 0, opzioni, 0,
                                  clsString(), 1, 0, 0, 0, 0);
    };
    try {
        const std::string meeting = std::to_string(idAssemblea);
        // This row set stays open for the whole block: the header, the agenda and, at the very
        // end, the conclusions are read from it.
        const auto assemblea = Righe("select * from Assemblee where idAssemblea=" + meeting);
        vornbase::clsStrings segnaposti;
        // Has to run before the first ReplaceMap: meeting header, agenda and conclusions all draw
        // on this map.
        SegnapostiAssemblea(segnaposti, assemblea.get());
        const int convocazione = GetFieldAsInt(assemblea.get(), "Convocazione");
        // Unlike the other Colonna variables, this one is used as the starting height of the body
        // frame, not as a column width.
        const int altezzaCorpo = Documento->GetVarInt(clsString("ColonnaPartecipanti"), 160);
        const int colonnaFirma = Documento->GetVarInt(clsString("ColonnaFirma"), 200);
        const int colonnaDelegato = Documento->GetVarInt(clsString("ColonnaDelegato"), 200);
        const int colonnaMillesimi = Documento->GetVarInt(clsString("ColonnaMillesimi"), 280);
        const int colonnaPresente = Documento->GetVarInt(clsString("ColonnaPresente"), 280);
        const int colonnaVotante = Documento->GetVarInt(clsString("ColonnaVotante"), 700);
        const int colonnaVoto = Documento->GetVarInt(clsString("ColonnaVoto"), 180);
        const bool spezza = Documento->GetVarBool(clsString("SpezzaTesti"), false);
        const bool alfabetico = Documento->GetVarBool(clsString("OrdineAlfabetico"), true);

        Stili[0] = Documento->CreateStyle(clsString("default"), 340, 0);
        if (condavero::TVornStyle* ombra = Documento->GetStyleP(Stile(*this, "ombra")); ombra != nullptr)
            ombra->SetShadow(10, 0xC0C0C0, 0);

        // Header and footer are created before the body because the body hangs between them, 20
        // units below the one and 20 above the other.
        clsCell* testata = StampaTestataModulo(titolo, false, false, vornbase::EmptyInts());
        clsCell* piede = StampaPiedeModulo();
        clsCell* corpo = cella(clsString(), "vuoto", 0, altezzaCorpo, kCornice);
        corpo->AddLinkCell(testata, kSotto, 20);
        corpo->AddLinkCell(piede, kFondoSopra, 20);
        // Ties a cell to the body frame and hands back the result of AddLinkCell, so calls can be
        // nested or chained.
        const auto nelCorpo = [&](clsCell* c) { return c->AddLinkCell(corpo, kNelCorpo, 0); };

        clsCell* riunione = nelCorpo(cella(TestataAssemblea(segnaposti, assemblea.get(), convocazione), "testo4", 0, 10, kLargo));
        clsCell* odg = nelCorpo(cella(GetFieldAsString(assemblea.get(), "Odg").ReplaceMap(segnaposti), "testo4", 0,
                                      10, kLargo)
                                    ->AddLinkCell(riunione, kSotto, 20));

        // Attendance: headings from the right edge leftwards, the names stretched to the left edge.
        const auto intestazione = [&](const char* testo, int larghezza) {
            clsCell* c = cella(clsString(testo), "titoli", larghezza, 10, kProprio);
            return c->AddLinkCell(odg, kSotto, 40);
        };
        // The signature column is the anchor of the row of headings: the other four are each
        // linked to the left of the one made before, so this one must come first.
        clsCell* firma = intestazione("FIRMA", colonnaFirma)->AddLinkCell(corpo, kNelCorpo | 0x20, 0);
        clsCell* delegato = nelCorpo(intestazione("DELEGATO", colonnaDelegato)->AddLinkCell(firma, kSinistraDi, 0));
        clsCell* millesimi =
            nelCorpo(intestazione("MILLES.", colonnaMillesimi)->AddLinkCell(delegato, kSinistraDi, 0));
        clsCell* presente =
            nelCorpo(intestazione("PRES.", colonnaPresente)->AddLinkCell(millesimi, kSinistraDi, 0));
        // The width of 10 is just a start value. The cell is tied on the right to PRES. and on the
        // left to the frame, so it takes whatever the fixed columns leave.
        clsCell* nome = intestazione("PROPRIETARIO", 10)
                            ->AddLinkCell(presente, kSinistraDi, 0)
                            ->AddLinkCell(corpo, kNelCorpo | 0x100, 0);
        // Starts with the headings, so the first person's cells go beneath them. The order must
        // agree with the column numbers 0 to 4 passed to corpoCella.
        std::array<clsCell*, 5> code{nome, presente, millesimi, delegato, firma};
        int presenti = 0;
        int persone = 0;
        double millesimiPresenti = 0;
        double millesimiTotali = 0;
        // The left join keeps an attendance row even when its person is not found. The closing
        // idPersonaAssemblea settles ties, so people with the same name come out in the same order
        // on each print.
        const auto partecipanti =
            Righe("select Persone.Nominativo,Presente,Delegato,Millesimi,Persone.Ordine from PersoneAssemblea left "
                  "join Persone on PersoneAssemblea.idPersona=Persone.idPersona where idAssemblea=" + meeting +
                  " order by " + (alfabetico ? "Persone.Nominativo" : "Persone.Ordine,Persone.Nominativo") +
                  ",PersoneAssemblea.idPersonaAssemblea");
        // The callback gets fine = true when the rows have run out: there is nothing to read then,
        // and false ends the scan. Returning true asks for the next row.
        ScorriRighe(partecipanti.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = partecipanti.get();
            const bool presenza = GetFieldAsInt(r, "Presente") != 0;
            const double quota = Numero(r, "Millesimi");
            ++persone;
            // Absent people count towards the totals as well. With quotas 100, 200 and 200 and the
            // first two present, the result is 2 of 3 people and 300 of 500 thousandths, that is
            // 60%.
            millesimiTotali += quota;
            if (presenza) {
                ++presenti;
                millesimiPresenti += quota;
            }
            const auto corpoCella = [&](const clsString& testo, std::size_t colonna, clsCell* riga, const char* s) {
                return Documento->LinkBodyCell(testo, corpo, code[colonna], riga, nullptr, Stile(*this, s), 0, 0);
            };
            // The name cell is made without a row partner; the four cells after it receive it as
            // riga, which keeps them on the same line.
            clsCell* riga = corpoCella(GetFieldAsString(r, "Nominativo"), 0, nullptr, "nomi");
            corpoCella(clsString(presenza ? "SI" : "NO"), 1, riga, "etichette");
            corpoCella(clsString::FromStdString(Millesimi(quota)), 2, riga, "letture");
            corpoCella(GetFieldAsString(r, "Delegato"), 3, riga, "nomi");
            // Left empty on purpose of signing: it is the space for the handwritten signature.
            corpoCella(clsString(), 4, riga, "firme");
            return true;
        });
        // Each line is written only when its divisor is not zero. The factor 100.0 makes the head
        // count a floating-point division; with integers, 2 of 3 would give 66 instead of 66.67.
        std::string quorum;
        if (persone != 0)
            quorum = "Persone presenti: " + std::to_string(presenti) + "/" + std::to_string(persone) + " = " +
                     Percento(presenti * 100.0 / persone) + "\n";
        if (millesimiTotali != 0)
            quorum += "Millesimi presenti: " + Millesimi(millesimiPresenti) + "/" + Millesimi(millesimiTotali) +
                      " = " + Percento(millesimiPresenti * 100 / millesimiTotali);
        // Created even when the text is empty, because it is the anchor for the first resolution,
        // and for the conclusions if the meeting has no resolutions.
        clsCell* ultima = Documento->LinkBodyCell(clsString::FromStdString(quorum), corpo, code[0], nullptr, nullptr,
                                                  Stile(*this, "presenti"), 0, 0);

        // Resolutions, one row per vote; the votes fill the two sides in turn, across resolutions too.
        std::string maggioranze;
        // A meeting of no stated call counts as a first call, as its votes are counted.
        if (convocazione == 0 || convocazione == 1)
            maggioranze = ",MilleVal as Mv,MilleDiv as Md,PersVal as Pv,PersDiv as Pd";
        else if (convocazione == 2)
            maggioranze = ",MilleVal2 as Mv,MilleDiv2 as Md,PersVal2 as Pv,PersDiv2 as Pd";
        // Left joins keep a resolution that has no votes, as one row with null vote fields.
        // Sorting by idDeliberaAssemblea after Ordine keeps the rows of one resolution together
        // even when two share the same Ordine, which the change-of-id test below relies on. The
        // "is not null" terms fix the place of rows without Ordine instead of leaving it to the
        // database's handling of nulls.
        const auto delibere = Righe(
            "select DelibereAssemblea.idDeliberaAssemblea,DelibereAssemblea.ordine as DelOrdine,"
            "DelibereAssemblea.TitoloDelibera,Delibera,Nominativo,Persone.Ordine,Voto,Approvata,bStampaVotazione,"
            "bStampaEsitoVotazione,DelibereAssemblea.Note,PersoneFavorevoli,PersoneVotanti,MillesimiFavorevoli,"
            "MillesimiVotanti,VotoDelibera.idPersonaAssemblea" + maggioranze + " from DelibereAssemblea left join "
            "TipoDelibere on TipoDelibere.idTipoDelibere=DelibereAssemblea.idTipoDelibera left join VotoDelibera on "
            "VotoDelibera.idDeliberaAssemblea=DelibereAssemblea.idDeliberaAssemblea left join PersoneAssemblea on "
            "VotoDelibera.idPersonaAssemblea=PersoneAssemblea.idPersonaAssemblea left join Persone on "
            "PersoneAssemblea.idPersona=Persone.idPersona where DelibereAssemblea.idAssemblea=" + meeting +
            " order by (DelibereAssemblea.Ordine is not null),DelibereAssemblea.Ordine,DelibereAssemblea.idDeliberaAssemblea,(Persone.Ordine is not null),Persone.Ordine,"
            "Persone.Nominativo,VotoDelibera.idPersonaAssemblea");
        // No row has been seen yet; -1 makes the first resolution count as a new one.
        int precedente = -1;
        int esito = 1;
        int lato = 0;
        // The voter-name and vote tails of the left and right sides.
        std::array<clsCell*, 2> nomi{};
        // Both entries stay null until the first resolution has been laid out; the spacer below
        // tests the left one for this.
        std::array<clsCell*, 2> voti{};
        bool votazione = false;
        ScorriRighe(delibere.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = delibere.get();
            const auto testo = [r](const char* campo) { return GetFieldAsString(r, campo); };
            // Read again on each row because the vote part further down needs it also on rows that
            // do not start a resolution.
            votazione = GetFieldAsBool(r, "bStampaVotazione");
            const int idDelibera = GetFieldAsInt(r, "idDeliberaAssemblea");
            // A new id opens a new block: title, text, outcome, notes and vote headings are laid
            // out once, from the first row of the resolution. Later rows with the same id add just
            // their vote.
            if (idDelibera != precedente) {
                const double favorevoli = Numero(r, "MillesimiFavorevoli");
                const double votanti = Numero(r, "MillesimiVotanti");
                const int personeFavorevoli = GetFieldAsInt(r, "PersoneFavorevoli");
                const int personeVotanti = GetFieldAsInt(r, "PersoneVotanti");
                clsCell* spazio = cella(clsString(), "vuoto", 10, 10, kProprio);
                // The empty spacer hangs under the left vote column and has its bottom tied to the
                // right one, so the next title clears both. For the first resolution there are no
                // vote columns, and the quorum cell takes their place.
                spazio->AddLinkCell(voti[0] != nullptr ? voti[0] : ultima, kSotto, 0);
                // At the frame's left edge, not outside it.
                spazio->AddLinkCell(corpo, kNelCorpo | 0x100, 0);
                spazio->AddLinkCell(voti[1], kFondoFino, 0);
                clsCell* c = cella(clsString::FromStdString(SenzaRitorni(testo("TitoloDelibera").ToStdString())),
                                   "titoli2", 10, 10, kLargo);
                nelCorpo(c->AddLinkCell(spazio, kSotto, 20));
                // RTF is turned into plain text first, since carriage returns and line breaks are
                // then those of the words and not of the RTF source. From here on the byte 0xA7
                // stands for a line break; without SpezzaTesti it stays in the single cell's text.
                std::string delibera = SenzaRitorni(TestoDelibera(testo("Delibera").ToStdString()));
                for (char& carattere : delibera)
                    if (carattere == '\n')
                        carattere = '\xA7';
                std::vector<std::string> righe;
                if (spezza) {
                    // For "ab", marker, "cd": fine is 2 and gives "ab", inizio becomes 3, and the
                    // next search finds nothing. The count npos - 3 is then far too large, but
                    // substr cuts it to the end and gives "cd". An empty text still yields one
                    // empty piece, so righe is never empty.
                    for (std::size_t inizio = 0;;) {
                        const std::size_t fine = delibera.find('\xA7', inizio);
                        righe.push_back(delibera.substr(inizio, fine - inizio));
                        if (fine == std::string::npos)
                            break;
                        inizio = fine + 1;
                    }
                } else {
                    righe.push_back(delibera);
                }
                for (std::size_t i = 0; i < righe.size(); ++i) {
                    // One piece takes "testo"; two take first and last style; with three or more,
                    // those between take "centrotesto".
                    const char* stile = righe.size() == 1        ? "testo"
                                        : i == 0                 ? "iniziotesto"
                                        : i + 1 == righe.size() ? "finetesto"
                                                                 : "centrotesto";
                    clsCell* rigo = cella(clsString::FromStdString(righe[i]), stile, 10, 10, kLargo);
                    // The first piece stands 20 below the title, the next ones 1 below each other.
                    // c moves along, so it is the lowest cell of the block at each step.
                    nelCorpo(rigo->AddLinkCell(c, kSotto, i == 0 ? 20 : 1));
                    c = rigo;
                }
                if (GetFieldAsBool(r, "bStampaEsitoVotazione")) {
                    // The number advances only for resolutions whose outcome is printed: if the
                    // second of three is not, the others are numbered 1 and 2. When maggioranze is
                    // empty, the query has no Mv, Md, Pv and Pd columns, so they must not be read.
                    const std::string minimi = "Delibera N." + std::to_string(esito++) + "\n" +
                                               "Millesimi minimi di Approvazione: " +
                                               (maggioranze.empty() ? "" : testo("Mv").ToStdString()) + "/" +
                                               (maggioranze.empty() ? "" : testo("Md").ToStdString()) + "\n" +
                                               "Presenze minime di Approvazione: " +
                                               (maggioranze.empty() ? "" : testo("Pv").ToStdString()) + "/" +
                                               (maggioranze.empty() ? "" : testo("Pd").ToStdString());
                    // Stays empty if either divisor is zero; its cell is still added between the
                    // minimums and the outcome.
                    std::string conteggio;
                    if (votanti != 0 && personeVotanti != 0)
                        conteggio = "Millesimi Favorevoli: " + Millesimi(favorevoli) + "/" + Millesimi(votanti) +
                                    " = " + Percento(favorevoli * 100 / votanti) + "\nVotanti Favorevoli: " +
                                    std::to_string(personeFavorevoli) + "/" + std::to_string(personeVotanti) +
                                    " = " + Percento(personeFavorevoli * 100.0 / personeVotanti);
                    const std::pair<std::string, const char*> esiti[] = {
                        {minimi, "testo1"},
                        {conteggio, "testo2"},
                        {GetFieldAsBool(r, "Approvata") ? "DELIBERA APPROVATA" : "DELIBERA NON APPROVATA", "testo3"}};
                    for (const auto& [parole, stile] : esiti) {
                        clsCell* e = cella(clsString::FromStdString(parole), stile, 10, 10, kProprio);
                        nelCorpo(e->AddLinkCell(c, kSottoStessiBordi, 0));
                        c = e;
                    }
                }
                if (!testo("Note").IsEmpty()) {
                    clsCell* nota = cella(testo("Note"), "note", 10, 10, kProprio);
                    nelCorpo(nota->AddLinkCell(c, kSottoStessiBordi, 0));
                    c = nota;
                }
                if (votazione) {
                    clsCell* votante = cella(clsString("NOME VOTANTE"), "titoli", colonnaVotante, 10, kProprio);
                    // c is not moved on to the headings. Two name and vote pairs stand side by
                    // side; with the declared widths they take 700 + 180 + 10 + 700 + 180 = 1770
                    // units.
                    nelCorpo(votante->AddLinkCell(c, kSottoBordoSinistro, 0));
                    clsCell* voto = cella(clsString("VOTO"), "titoli", colonnaVoto, 10, kProprio);
                    voto->AddLinkCell(votante, kDestraStessaCima, 0);
                    clsCell* votante2 = cella(clsString("NOME VOTANTE"), "titoli", colonnaVotante, 10, kProprio);
                    votante2->AddLinkCell(voto, kStessaCima, 0)->AddLinkCell(voto, kDestraDi, 10);
                    clsCell* voto2 = cella(clsString("VOTO"), "titoli", colonnaVoto, 10, kProprio);
                    voto2->AddLinkCell(votante2, kDestraStessaCima, 0);
                    nomi = {votante, votante2};
                    voti = {voto, voto2};
                } else {
                    // With no vote table, both sides end at the last cell of the block, so the
                    // next spacer starts there.
                    nomi = {c, c};
                    voti = {c, c};
                }
                // Covers a resolution that prints no votes; otherwise the vote cells below replace
                // it.
                ultima = c;
                precedente = idDelibera;
            }
            // A resolution without votes gives one row with no vote: nothing to print for it.
            if (votazione && !IsFieldNull(r, "idPersonaAssemblea")) {
                const auto [parola, stile] = Voto(testo("Voto").ToStdString());
                // Name and vote go to the same side, and the vote receives the name cell as its
                // row partner to stay level with it.
                clsCell* votante = Documento->LinkBodyCell(testo("Nominativo"), corpo, nomi[lato], nullptr, nullptr,
                                                           Stile(*this, "nomi"), 0, 0);
                ultima = Documento->LinkBodyCell(clsString(parola), corpo, voti[lato], votante, nullptr,
                                                 Stile(*this, stile), 0, 0);
            }
            // Runs for each row, printed or not, and is not reset at a new resolution: after three
            // votes in the first one, the next starts on the right side.
            lato = 1 - lato;
            return true;
        });

        // The placeholders are filled before the empty test, so a text that expands to nothing
        // adds no cell.
        const clsString conclusioni = GetFieldAsString(assemblea.get(), "Conclusioni").ReplaceMap(segnaposti);
        if (!conclusioni.IsEmpty())
            nelCorpo(cella(conclusioni, "testo5", 0, 10, kLargo)->AddLinkCell(ultima, kSotto, 40));
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridAssemblee::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Reached after a handled error too, so the cells built up to that point are shown and the
    // window title does not stay on "Creo le righe...".
    Documento->Preview();
    ImpostaTitoloAnteprima(titolo);
}
