/*
 * Shows message boxes and an upper-case text prompt through the vcl port, and holds the Italian
 * consent pages. Text arrives as the program's own byte strings, becomes QString just before the
 * port is called, and a typed answer is turned back afterwards. The warning and information boxes
 * go through MostraMessageBox, so the caption fallback and the default-button choice sit in one
 * place. The consent pages are only handed out here; showing them and acting on the answer is up
 * to the caller.
 */
#include "engine/common/UtilDialogs.h"

#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"

#include "engine/ports/Dialogs.h"

namespace condavero {

using vornbase::clsString;

namespace {

// Takes the first title that is not empty: the caller's caption, then the vcl application title,
// then the Name of the clsVCLApplication object. The pointer to that object is tested because a
// box may be asked for while there is none; the title is then empty.
QString Title(const std::string& caption)
{
    if (!caption.empty())
        return ToQt(caption);
    if (const QString title = vcl::ApplicationTitle(); !title.isEmpty())
        return title;
    if (clsVCLApplication* application = clsVCLApplication::Application())
        return ToQt(application->Name);
    return QString();
}

// Accented letters are single Windows-1252 bytes, such as \xE0 for an a with grave accent. A hex
// escape swallows each hex digit that follows it, so where a digit or a letter from a to f comes
// next the literal must be split in two. The order of the pages is the index TestoPrivacy takes,
// and its upper bound of 2 must change with their number.
const char* const kPagine[] = {
    "Informativa privacy: versione del 11 aprile 2023\n\n"
    "Il programma conserva sul computer dell'utente, o sul server del suo studio, i dati dei condomini, delle "
    "persone e dei fornitori che l'utente stesso inserisce; Vorn non li riceve e non li tratta, salvo quanto "
    "indicato nella nomina a responsabile del trattamento per l'assistenza remota e il controllo degli archivi.\n"
    "Titolare del trattamento dei dati inseriti resta l'amministratore che utilizza il programma.\n\n"
    "Limitazione di responsabilit\xE0: il programma \xE8 uno strumento di calcolo e di archivio; i risultati vanno "
    "verificati dall'utente, che resta responsabile delle comunicazioni, dei versamenti e degli adempimenti che "
    "ne derivano. Vorn non risponde di danni derivanti da un uso improprio, da dati errati o da archivi non "
    "salvati.\n\n"
    "Accetta premendo su \"s\xEC\"/\"conferma\" o rifiuta con \"no\"/\"annulla\".",

    "Approvazione specifica delle clausole (art. 1341, comma 2, del codice civile)\n\n"
    "Ai sensi dell'art. 1341, comma 2, del codice civile l'utente dichiara di aver letto e di approvare "
    "specificamente le clausole relative alla limitazione di responsabilit\xE0, alla durata e al rinnovo della "
    "licenza d'uso, alla sospensione dell'assistenza e al foro competente.\n\n"
    "Accetta premendo su \"s\xEC\"/\"conferma\" o rifiuta con \"no\"/\"annulla\".",

    "Nomina temporanea a responsabile del trattamento (art. 28 del Regolamento UE 2016/679)\n\n"
    "Quando l'utente chiede assistenza remota o il controllo dei propri archivi, nomina il tecnico che lo assiste "
    "responsabile del trattamento per il solo tempo dell'intervento.\n"
    "Finalit\xE0: risolvere il problema segnalato e verificare l'integrit\xE0 degli archivi.\n"
    "Modalit\xE0: collegamento remoto avviato dall'utente o invio degli archivi da lui richiesto; i dati non sono "
    "copiati n\xE9 comunicati a terzi e le copie ricevute sono cancellate alla fine dell'intervento.\n"
    "Liceit\xE0: il trattamento \xE8 necessario all'esecuzione del contratto di assistenza.\n"
    "L'interessato pu\xF2 esercitare i diritti degli articoli da 15 a 22 del Regolamento rivolgendosi al "
    "titolare del trattamento.\n\n"
    "Accetta premendo su \"s\xEC\"/\"conferma\" o rifiuta con \"no\"/\"annulla\".",
};

}  // namespace

int MostraMessageBox(const std::string& text, bool secondDefault, int flags, const std::string& caption)
{
    return vcl::MessageBox(ToQt(text), Title(caption), flags | (secondDefault ? vcl::MB_DEFBUTTON2 : 0));
}

int MostraAvviso(const std::string& text, const std::string& caption)
{
    return MostraMessageBox(text, false, vcl::MB_OK | vcl::MB_ICONWARNING, caption);
}

int MostraInformazione(const std::string& text, const std::string& caption)
{
    return MostraMessageBox(text, false, vcl::MB_OK | vcl::MB_ICONINFORMATION, caption);
}

std::string ChiediTestoMaiuscolo(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText)
{
    // Capitals are made while the answer is still a QString, so accented letters are raised too.
    // The default returned on cancel takes the same path and also comes back in capitals.
    const QString answer = vcl::InputBox(ToQt(caption), ToQt(prompt), ToQt(defaultText));
    return FromQt(answer.toUpper());
}

clsString ChiediTestoMaiuscolo(const clsString& caption, const clsString& prompt, const clsString& defaultText)
{
    return clsString::FromStdString(
        ChiediTestoMaiuscolo(caption.ToStdString(), prompt.ToStdString(), defaultText.ToStdString()));
}

clsString TestoPrivacy(int index)
{
    if (index < 0 || index > 2)
        return clsString();
    return clsString(kPagine[index]);
}

}  // namespace condavero
