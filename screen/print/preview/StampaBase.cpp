/*
 * Prepares what a report needs before it draws: it finds the module row, chooses the grid or the
 * page document as device, and prints header, footer, remark and notes there. ImpostaStili is the
 * entry point: through ScegliDispositivo it runs CaricaModulo, then it fills Stili, whose handles
 * the printing methods use. Until it has run, Dispositivo is null and those methods do little or
 * nothing. StampaNote collects lines in the device's MemoLines, which StampaMemo later joins and
 * prints. History keys gather in Storico and reach the database when RegistraStorico is called.
 */
#include "screen/print/preview/StampaBase.h"

#include "engine/common/UtilDate.h"
#include "engine/common/ServiziApplicazione.h"
#include "screen/print/preview/Anteprima.h"

#include "engine/state/Contesto.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Intestazione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornWord.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"

#include <QCoreApplication>

#include <limits>
#include <memory>

using condavero::clsCell;
using condavero::TVornPrinter;
using vornbase::clsString;

namespace {

clsString Testo(const std::string& text)
{
    return clsString::FromStdString(text);
}


// A setting of the global defaults: the open defaults table when there is one, else the first row of Defaults.
class Predefiniti {
public:
    // The shared table is borrowed and may be closed, in which case a private query is opened and
    // own_ keeps it alive. With neither a table nor an engine dataSet_ stays null, and each
    // setting reads as unset.
    Predefiniti()
    {
        dataSet_ = damCondavero != nullptr ? damCondavero->tblDefaults : nullptr;
        if ((dataSet_ == nullptr || !dataSet_->Active()) && sqlEngine != nullptr) {
            own_.reset(DbQuery("select * from Defaults", false));
            dataSet_ = own_.get();
        }
    }
    // A missing field, a null and an empty table all count as false, so a setting must be stored
    // as true to take effect.
    bool Vero(const char* name) const
    {
        const db::TField* field = Campo(name);
        return field != nullptr && !field->IsNull() && field->AsBoolean();
    }
    clsString Testo(const char* name) const
    {
        const db::TField* field = Campo(name);
        return field != nullptr && !field->IsNull() ? clsString::FromStdString(field->AsString()) : clsString();
    }

private:
    // Reads the row the data set stands on and does not move it. Null covers a closed or empty
    // data set as well as an unknown name, so both callers need just one test.
    const db::TField* Campo(const char* name) const
    {
        if (dataSet_ == nullptr || !dataSet_->Active() || dataSet_->IsEmpty())
            return nullptr;
        return dataSet_->FindField(name);
    }

    // Not owned: it points either at the data module's table or at own_.
    db::TDataSet* dataSet_ = nullptr;
    std::unique_ptr<db::TDataSet> own_;
};

}  // namespace

// A new key carries the current date, while its module, person and unit stay -1 until the caller
// sets them.
clsStorico::clsStorico() : Data(condavero::ValoreData(condavero::Adesso(), true))
{
}

// Only stores its arguments. The device pointers stay null until ScegliDispositivo runs, because
// choosing them calls the virtual NomeModulo, which a base constructor could not dispatch to the
// derived report.
clsStampaBaseCondavero::clsStampaBaseCondavero(TfrmAnteprima* anteprima, int tipoDispositivo, int parametro)
    : Anteprima(anteprima), Parametro(parametro), TipoDispositivo(tipoDispositivo)
{
}

// Defined here because the header only forward declares db::TDataSet and vcl::TBitmap, and the
// unique_ptr members need the full types to delete them.
clsStampaBaseCondavero::~clsStampaBaseCondavero() = default;

// Resolves NomeModulo to a row of Moduli and copies its SQL, break keys and title into the object.
// Success means idModulo is above zero; a missing engine or an exception gives false.
bool clsStampaBaseCondavero::CaricaModulo()
{
    Modulo = NomeModulo();
    Tag = Variante();
    if (sqlEngine == nullptr)
        return false;
    try {
        // The preview's own table is used when there is one, and the search below moves its
        // current row. Otherwise a private table is opened and closed again with this method.
        db::TDataSet* moduli = Anteprima != nullptr ? Anteprima->tblModuli.get() : nullptr;
        std::unique_ptr<db::TDataSet> proprio;
        if (moduli == nullptr) {
            proprio.reset(DbTable("Moduli", true));
            moduli = proprio.get();
        }
        if (moduli == nullptr)
            return false;
        if (!moduli->Active())
            moduli->Open();
        // A leading asterisk means that the rest is a column of Condomini holding the module id.
        // With "*colonna" and condominium 7 the id comes from "select colonna from Condomini where
        // idCondominio=7", and Modulo then becomes the name of the row found.
        if (Modulo.Left(1) == clsString("*")) {
            const std::string colonna = Modulo.Mid(1).ToStdString();
            if (Gestione.idCondominio == 0) {
                condavero::MostraMessaggio(clsString("Prima devi selezionare un condominio!"), true, false);
            } else {
                idModulo = SelectInt("select " + colonna + " from Condomini where idCondominio=" +
                                     std::to_string(Gestione.idCondominio));
                // Zero means nothing was selected, and an id without a row in Moduli is treated
                // the same way: idModulo goes back to 0 and the user is told where to choose.
                if (idModulo != 0 && LocateId(moduli, "idModulo", idModulo)) {
                    Modulo = GetFieldAsString(moduli, "Nome");
                } else {
                    idModulo = 0;
                    condavero::MostraMessaggio(
                        clsString("Il condominio non ha moduli selezionati. Selezionali nei campi Modulo "
                                  "bollettini/Avvisi/Ricevute della scheda 'Opzioni' del Condominio corrente."),
                        true, false);
                }
            }
        } else if (LocateText(moduli, "Nome", Modulo.ToStdString())) {
            idModulo = GetFieldAsInt(moduli, "idModulo");
        }
        // Without a row of its own the module keeps no SQL, break keys or title.
        const bool trovato = idModulo > 0 && !moduli->IsEmpty() && GetFieldAsInt(moduli, "idModulo") == idModulo;
        Sql = trovato ? GetFieldAsString(moduli, "Sql") : clsString();
        LeggiRotture(trovato ? GetFieldAsString(moduli, "Rotture") : clsString());
        Titolo = trovato ? GetFieldAsString(moduli, "Titolo") : clsString();
        // A module without a title is shown under its name.
        if (Titolo.IsEmpty() && trovato)
            Titolo = GetFieldAsString(moduli, "Nome");
    } catch (const std::exception&) {
        return false;
    }
    return idModulo > 0;
}

int clsStampaBaseCondavero::LeggiRotture(db::TDataSet* moduli)
{
    return LeggiRotture(GetFieldAsString(moduli, "Rotture"));
}

// An empty entry takes the default silently, while text that is no integer takes it with a
// message.
int clsStampaBaseCondavero::NumeroRottura(const std::string& voce, int predefinito) const
{
    const std::string_view testo = vornbase::SenzaSpaziAttorno(voce);
    if (testo.empty())
        return predefinito;
    // The limits are those of int, so the cast below cannot lose digits and an oversized number is
    // handled as invalid.
    if (const auto letto =
            vornbase::LeggiIntero(testo, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        return static_cast<int>(*letto);
    // Told with its value; the print goes on with the default.
    condavero::MostraMessaggio(clsString("Chiavi di rottura del modulo '") + Modulo + "': " +
                                   clsString::FromStdString(vornbase::InteroNonValido(testo)) + ", vale " +
                                   clsString::FromStdString(std::to_string(predefinito)) + ".",
                               true, false);
    return predefinito;
}

// Splits the text at bars into keys and each key at commas into field, type, groups per page and
// step. "idUnita,rtPagina,2,1350|idPersona" gives two keys: the first has RecordInPagina 2 and
// Altezza 1350, the second an empty type and the defaults 1 and 0. Earlier keys are dropped first.
// Empty text still yields one key with an empty field, so the result is at least 1 and a caller
// must look at the contents, not at the count.
int clsStampaBaseCondavero::LeggiRotture(const clsString& testo)
{
    Rotture.clear();
    clsString intero = testo;
    intero.Trim();
    // Starts with one empty part so that back() is valid from the first character.
    std::vector<std::string> parti(1);
    // A bar between apostrophes belongs to the text and does not end the key; the apostrophes
    // themselves are kept.
    bool apice = false;
    for (const char c : intero.ToStdString()) {
        if (c == '\'')
            apice = !apice;
        if (c == '|' && !apice)
            parti.emplace_back();
        else
            parti.back() += c;
    }
    for (const std::string& parte : parti) {
        std::vector<std::string> voci(1);
        for (const char c : parte) {
            if (c == ',')
                voci.emplace_back();
            else
                voci.back() += c;
        }
        clsRottura rottura;
        rottura.Campo = Testo(voci[0]);
        if (voci.size() > 1)
            rottura.Tipo = Testo(voci[1]);
        rottura.RecordInPagina = voci.size() > 2 ? NumeroRottura(voci[2], 1) : 1;
        rottura.Altezza = voci.size() > 3 ? NumeroRottura(voci[3], 0) : 0;
        Rotture.push_back(rottura);
    }
    return static_cast<int>(Rotture.size());
}

// Loads the module first, because a name starting with an asterisk is replaced by the real one
// there and IniSection must receive the final name. The result of the load is not tested: a report
// without a module still gets its device. Both devices are set whatever the kind, and with another
// kind Dispositivo keeps its value.
TVornPrinter* clsStampaBaseCondavero::ScegliDispositivo()
{
    CaricaModulo();
    if (Anteprima != nullptr) {
        Griglia = Anteprima->grd;
        Documento = Anteprima->word;
        if (TipoDispositivo == kGriglia)
            Dispositivo = Griglia;
        else if (TipoDispositivo == kDocumento)
            Dispositivo = Documento;
        Griglia->IniSection = Modulo;
        Documento->IniSection = Modulo;
    }
    return Dispositivo;
}

// The value becomes Tag, which separates the history rows of reports sharing one module; a report
// with variants overrides it.
int clsStampaBaseCondavero::Variante()
{
    return 0;
}

// Must run before the report draws: it sets the device, the style handles, the page zoom and
// Privacy. Without a device it stops after ScegliDispositivo and leaves the handles as they were.
void clsStampaBaseCondavero::ImpostaStili()
{
    if (sqlEngine != nullptr)
        EspandiMacro(Gestione);
    ScegliDispositivo();
    if (Dispositivo == nullptr)
        return;
    const std::pair<const char*, int> stili[] = {
        {"default", StileDefault}, {"testata", StileTestata}, {"piede", StilePiede}, {"note", StileNote},
        {"righe", StileRighe},     {"colonne", StileColonne}, {"spazi", StileSpazi},
    };
    // Each handle is stored at its fixed index in Stili, which the printing methods use instead of
    // the name. The header has frame options of its own; the other styles in this list share 1364.
    for (const auto& [nome, indice] : stili)
        Stili[indice] = Dispositivo->NeedStyle(clsString(nome), indice == StileTestata ? 82420 : 1364);
    // Amounts flush right; in a grid inside the four frame lines that its other cells draw.
    Stili[StileImporti] = Dispositivo->NeedStyle(clsString("importi"), Dispositivo == Griglia ? 0x1154 : 0x1000);
    // These defaults are requested before the reads below.
    const std::pair<const char*, const char*> variabili[] = {
        {"PageZoomWidth", "100"}, {"PageZoomHeight", "100"},       {"RipetiColonne", "0"},
        {"RipetiRighe", "0"},     {"Privacy", "1"},                {"TitoloStampa", "#titolo#"},
        {"TestataPrimaPagina", "0"}, {"StampaPiede", "S\xEC"},     {"StampaTestata", "S\xEC"},
        {"LivelloNote", "0"},
    };
    for (const auto& [nome, valore] : variabili)
        Dispositivo->NeedVar(clsString(nome), clsString(valore));
    Dispositivo->RemoveVar(clsString("ZoomX"));
    Dispositivo->RemoveVar(clsString("ZoomY"));
    // The variables hold percentages and the device takes factors: 100 becomes 1 here, and the
    // preview boxes further down multiply by 100 again to show 100.
    Dispositivo->SetPageZoomHeight(Dispositivo->GetVarDouble(clsString("PageZoomHeight"), 100) * 0.01);
    Dispositivo->SetPageZoomWidth(Dispositivo->GetVarDouble(clsString("PageZoomWidth"), 100) * 0.01);
    // Repeated rows and columns are set on the grid alone, as they are not part of the common
    // device.
    if (Dispositivo == Griglia && Griglia != nullptr) {
        Griglia->SetTitleColumns(Dispositivo->GetVarInt(clsString("RipetiColonne"), 0));
        Griglia->SetTitleRows(Dispositivo->GetVarInt(clsString("RipetiRighe"), 0));
    }
    if (Anteprima != nullptr) {
        Anteprima->cmdAutoZoom->SetChecked(Dispositivo->GetAutoZoom());
        Anteprima->txtPageZoomHeight->SetText(QString::number(Dispositivo->PageZoomHeight() * 100));
        Anteprima->txtPageZoomWidth->SetText(QString::number(Dispositivo->PageZoomWidth() * 100));
    }
    Dispositivo->SetFirstPageOnlyHeader(Dispositivo->GetVarBool(clsString("TestataPrimaPagina"), false));
    Privacy = Dispositivo->GetVarInt(clsString("Privacy"), 1) != 0;
}

void clsStampaBaseCondavero::CreaRighe() {}

// Collects the notes of the module that are global or belong to the current condominium, year or
// management. The old lines are cleared before the checks, so a report without a module or
// condominium does not keep those of an earlier run.
void clsStampaBaseCondavero::StampaNote()
{
    if (Dispositivo == nullptr)
        return;
    Dispositivo->MemoLines.clear();
    if (idModulo <= 0 || Gestione.idCondominio == 0 || sqlEngine == nullptr)
        return;
    // Level 0 notes are taken whatever the variable says; LivelloNote adds one more level. With
    // its default 0 the list is "0,0" and selects level 0 alone.
    const int livello = Dispositivo->GetVarInt(clsString("LivelloNote"), 0);
    const std::string vero = sqlEngine->SqlTrue();
    std::unique_ptr<db::TDataSet> note(DbQuery(
        "select * from Note where idModulo=" + std::to_string(idModulo) + " and Livello in(0," +
            std::to_string(livello) + ") and (bNotaGlobale=" + vero + " or idCondominio=" +
            std::to_string(Gestione.idCondominio) + " or idEsercizio=" + std::to_string(Gestione.idEsercizio) +
            " or idGestione=" + std::to_string(Gestione.idGestione) +
            ") order by bNotaGlobale desc,idCondominio,idEsercizio,idGestione,Ordine,Livello",
        true));
    for (; note != nullptr && !note->Eof(); note->Next()) {
        // An overriding note discards those read before it, so the sort order of the query decides
        // the result: A, then B overriding, then C leaves B and C.
        if (GetFieldAsBool(note.get(), "bSovrascrivi"))
            Dispositivo->MemoLines.clear();
        Dispositivo->MemoLines.push_back(GetFieldAsString(note.get(), "Nota"));
    }
}

// Prints what StampaNote, or the report itself, left in MemoLines, so it has to come after them.
void clsStampaBaseCondavero::StampaMemo()
{
    if (Dispositivo == nullptr)
        return;
    clsString testo;
    for (std::size_t i = 0; i < Dispositivo->MemoLines.size(); ++i) {
        // A section sign separates the notes, none leading or trailing: three lines a, b and c
        // become "a§b§c". Macros are replaced afterwards, once over the joined text.
        if (i > 0)
            testo += clsString("\xA7");
        testo += Dispositivo->MemoLines[i];
    }
    testo = testo.ReplaceMap(Gestione.TabellaMacro);
    if (Griglia != nullptr)
        Griglia->SetMemo(testo, Stili[StileNote]);
}

clsString clsStampaBaseCondavero::NomePersona(db::TDataSet* riga) const
{
    clsString nome;
    if (Privacy) {
        nome = GetFieldAsString(riga, "NomePrivacy");
        nome.Trim();
    }
    // The privacy name is trimmed before this test, so one made of blanks falls back to the full
    // name too.
    if (nome.IsEmpty()) {
        nome = GetFieldAsString(riga, "Nominativo");
        nome.Trim();
    }
    return nome;
}

// Sets the remark anew at each call, and empties it when the default is off, so that an earlier
// text does not remain. The date is appended after " - " only if StampaData is on as well.
void clsStampaBaseCondavero::StampaRemarkData()
{
    if (Dispositivo == nullptr)
        return;
    const Predefiniti predefiniti;
    if (!predefiniti.Vero("StampaRemark")) {
        Dispositivo->Remark = clsString();
        return;
    }
    clsString remark = Gestione.SiteAddress;
    if (predefiniti.Vero("StampaData"))
        remark += clsString(" - ") + Testo(db::FormatItalianDateTime(condavero::Adesso(), false));
    Dispositivo->Remark = remark;
}

// Builds the header text from the current management and gives it to the grid if the grid is the
// chosen device and StampaTestata allows it. The remark is refreshed in either case.
void clsStampaBaseCondavero::StampaTestataGriglia(const clsString& titolo, bool senzaCondominio,
                                                  bool senzaGestione, bool soloEsercizio,
                                                  const vornbase::clsCInts& gestioni)
{
    if (Dispositivo == nullptr)
        return;
    // TitoloStampa is a template: its default "#titolo#" yields the title itself, and a user's
    // text around the mark is kept.
    const clsString titoloStampa = Dispositivo->GetVarStr(clsString("TitoloStampa"))
                                       .Replaced(clsString("#titolo#"), titolo, false, false);
    const clsString testata =
        DatiIntestazioneStampa(Gestione, senzaCondominio, senzaGestione, soloEsercizio, gestioni, titoloStampa);
    // The device's own panel widths come first; the global default serves when they are empty.
    clsString larghezze = Dispositivo->GetVarStr(clsString("PannelliTestata"));
    if (larghezze.IsEmpty())
        larghezze = Predefiniti().Testo("HeaderPanelWidths");
    // A negative handle means no style, so the header style is requested again with a complete
    // font and colour description.
    if (Stili[StileTestata] < 0)
        Stili[StileTestata] = Dispositivo->NeedStyle(clsString("testata"), clsString("Times New Roman"), 12, 82420,
                                                     vcl::TFontStyles(), vcl::clBlack, 1, vcl::clBlack, vcl::clWhite,
                                                     vcl::bsClear, 0);
    if (Dispositivo->GetVarBool(clsString("StampaTestata"), true) && Griglia != nullptr && Dispositivo == Griglia)
        Griglia->SetHeader(testata, Stili[StileTestata], larghezze, Gestione.SfondoPanel, Gestione.SfondoHeader,
                           static_cast<condavero::enPicturePos>(Gestione.SfondoPos), Gestione.SfondoDmm,
                           Gestione.SfondoMargineDmm);
    StampaRemarkData();
}

// The short form for reports on a whole year: condominium and management are not left out, and no
// list of managements is passed.
void clsStampaBaseCondavero::StampaTestataTitolo(const clsString& titolo)
{
    StampaTestataGriglia(titolo, false, false, true, vornbase::EmptyInts());
}

void clsStampaBaseCondavero::StampaPiedeGriglia()
{
    if (Dispositivo == nullptr || Griglia == nullptr || !Dispositivo->GetVarBool(clsString("StampaPiede"), true))
        return;
    Griglia->SetFooter(Gestione.TestoFooter.ReplaceMap(Gestione.TabellaMacro), Stili[StilePiede], Gestione.FirmaLogo,
                       static_cast<condavero::enPicturePos>(Gestione.FirmaPos), Gestione.FirmaDmm,
                       Gestione.FirmaMargineDmm);
}

// The document counterpart of StampaTestataGriglia: the header is an ordinary cell, returned so
// the caller can work on it. Null means that no cell was added, because there is no document or
// the header is switched off, so callers must test it. The remark is set before that check and is
// therefore updated even without a header.
clsCell* clsStampaBaseCondavero::StampaTestataModulo(const clsString& titolo, bool senzaCondominio,
                                                     bool soloEsercizio, const vornbase::clsCInts& gestioni)
{
    StampaRemarkData();
    if (Dispositivo == nullptr || Documento == nullptr || !Dispositivo->GetVarBool(clsString("StampaTestata"), true))
        return nullptr;
    const clsString testata =
        DatiIntestazioneStampa(Gestione, senzaCondominio, false, soloEsercizio, gestioni, titolo);
    return Documento->AddCell(testata, Stili[StileTestata], vcl::Rect(0, 0, 0, 160), 0, 0x9290, 0,
                              Gestione.SfondoHeader, Gestione.SfondoPos, Gestione.SfondoDmm, 0, 0,
                              Gestione.SfondoMargineDmm);
}

// Adds the footer as a cell of the document, with its macros replaced. As with the header, the
// result is null when nothing was added.
clsCell* clsStampaBaseCondavero::StampaPiedeModulo()
{
    if (Dispositivo == nullptr || Documento == nullptr || !Dispositivo->GetVarBool(clsString("StampaPiede"), true))
        return nullptr;
    return Documento->AddCell(Gestione.TestoFooter.ReplaceMap(Gestione.TabellaMacro), Stili[StilePiede],
                              vcl::Rect(0, 0, 10, 10), 0, 0xC2A0, 0, Gestione.FirmaLogo, Gestione.FirmaPos,
                              Gestione.FirmaDmm, 0, 0, Gestione.FirmaMargineDmm);
}

void clsStampaBaseCondavero::ImpostaTitoloAnteprima(const clsString& testo)
{
    if (Anteprima != nullptr)
        Anteprima->SetCaption(condavero::ToQt(testo));
}

void clsStampaBaseCondavero::PubblicaMacro(const vornbase::clsStrings& macro)
{
    if (Anteprima != nullptr)
        Anteprima->ImpostaMacro(macro);
}

// The base has no records, so opening and advancing both answer false; a report that prints record
// by record overrides them.
bool clsStampaBaseCondavero::ApriRecord()
{
    return false;
}

bool clsStampaBaseCondavero::ProssimoRecord()
{
    return false;
}

// True lets the page go on; the base has nothing to prepare.
bool clsStampaBaseCondavero::PreparaPagina(int, int)
{
    return true;
}

// Releases the record's data and texts and puts the index back to -1, the value it has before a
// first record.
bool clsStampaBaseCondavero::ChiudiRecord()
{
    DatiRecord.reset();
    TestiRecord.clear();
    IndiceRecord = -1;
    return true;
}

namespace {

// The day of the date, 0 for an empty date.
db::TDateTime Giorno(const vornbase::clsDateTime& data)
{
    if (data.IsEmpty())
        return db::TDateTime{};
    db::DateParts parti;
    parti.Year = data.GetYear();
    parti.Month = data.GetMonth();
    parti.Day = data.GetDay();
    return db::EncodeDateTime(parti);
}

// A key never set (-1) is written as null, as 0 is.
std::string IdStorico(int id)
{
    return id <= 0 ? std::string("null") : std::to_string(id);
}

}  // namespace

// True means that no row exists yet for this module, day, Tag and management, not that some were
// counted. Unit and person are not part of the test. Without an engine it is false, so nothing is
// queued.
bool clsStampaBaseCondavero::ContaStorico(int modulo, const vornbase::clsDateTime& data)
{
    if (sqlEngine == nullptr)
        return false;
    return SelectInt("select count(idStoricoStampe) from StoricoStampe  where idModulo=" + std::to_string(modulo) +
                     " and Data=" + DbDateOrMin(Giorno(data), false) +
                     " and Tag=" + std::to_string(Tag) + " and idGestione=" + std::to_string(Gestione.idGestione)) == 0;
}

// Takes ownership only on success: the caller's pointer is then null, while on false it keeps its
// key. The check looks at the database and not at Storico, so several keys of one module and day,
// one for each unit or person, can be queued in the same build.
bool clsStampaBaseCondavero::AggiungiStorico(std::unique_ptr<clsStorico>& chiave)
{
    if (chiave == nullptr || !ContaStorico(chiave->idModulo, chiave->Data))
        return false;
    Storico.push_back(std::move(chiave));
    return true;
}


// Writes one row for the report itself, if today has none, then one for each queued key. The keys
// were checked when they were added and are not checked again here; doing so would let the first
// row inserted for a module and day shut out the other units and persons.
void clsStampaBaseCondavero::RegistraStorico()
{
    if (sqlEngine == nullptr)
        return;
    // Both kinds of row share these three leading values, so their order must match the column
    // lists of both inserts.
    const std::string contesto = DbId(Gestione.idCondominio) + "," + DbId(Gestione.idEsercizio) + "," +
                                 DbId(Gestione.idGestione);
    const vornbase::clsDateTime oggi = condavero::ValoreData(condavero::Adesso(), true);
    const db::TDateTime giorno = Giorno(oggi);
    if (ContaStorico(idModulo, oggi))
        EsitoTollerato(
            DbExecute("insert into StoricoStampe(idCondominio,idEsercizio,idGestione,idModulo,Tag,Data) Values (" +
                      contesto + "," + DbId(idModulo) + "," + std::to_string(Tag) + "," + DbDate(giorno, false) + ")"),
            "clsStampaBaseCondavero::RegistraStorico");
    for (const auto& chiave : Storico) {
        const db::TDateTime data = Giorno(chiave->Data);
        EsitoTollerato(
            DbExecute(
                "insert into StoricoStampe(idCondominio,idEsercizio,idGestione,idUnita,idPersona,idModulo,Note,Tag,"
                "Data) Values (" +
                contesto + "," + IdStorico(chiave->idUnita) + "," + IdStorico(chiave->idPersona) + "," +
                IdStorico(chiave->idModulo) + "," + DbString(chiave->Note) + "," + std::to_string(Tag) + "," +
                DbDateOrNull(data, false) + ")"),
            "clsStampaBaseCondavero::RegistraStorico");
    }
}
