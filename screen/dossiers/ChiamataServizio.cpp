/*
 * Turns a ChiamataRest into a request document, sends it through the application's helper and
 * reads the JSON that comes back. EseguiChiamataRest gets the envelope from EseguiChiamataWeb,
 * adds the end point, checks and body, and hands the document to ChiamaServizio. A caller then
 * parses the answer with LeggiRispostaServizio and picks single values with ValoreDati.
 */
#include "screen/dossiers/ChiamataServizio.h"

#include "engine/common/clsVCLApplication.h"
#include "engine/data/FieldReaders.h"
#include "screen/dossiers/ChiamataWeb.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsCStrings.h"

using vornbase::clsString;
using vornbase::clsXML;

namespace {

constexpr const char* kSenzaCollegamento = "Errore\r\nNon riesco a collegarmi al sito di DoduvOzudadi!";

}  // namespace

clsXML CorpoRichiesta()
{
    return clsXML(clsXML::kObject, nullptr, clsString());
}

clsXML* Attributi(clsXML& corpo)
{
    return corpo.FindChild("data", true)->FindChild("attributes", true);
}

void ValoreTesto(clsXML* nodo, const char* nome, const clsString& valore)
{
    nodo->AddValue(clsString(nome), valore, true);
}

bool ChiamaServizio(const clsXML& radice, clsString& risposta)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    // The answer is emptied first, so with no application object the caller gets false and an
    // empty text, not that of an earlier call.
    risposta = clsString();
    return app != nullptr && app->CallHelperDll(radice, risposta) == 0;
}

bool EseguiChiamataRest(TfrmPasswordFascicolo& form, const ChiamataRest& chiamata, clsString& risposta)
{
    namespace busta = vorncall::envelope;
    clsXML radice;
    clsXML* dati = radice.AddElement(busta::kRequest);
    // The envelope comes first: when it cannot be made nothing is sent, and the answer carries the
    // connection error in its place.
    if (!EseguiChiamataWeb(form, dati, clsString(), clsString(), clsString("call"), false)) {
        risposta = clsString(kSenzaCollegamento);
        return false;
    }
    dati->SetAttribute(busta::kEndPoint, chiamata.endPoint);
    if (!chiamata.metodo.IsEmpty())
        dati->SetAttribute(busta::kMethod, chiamata.metodo);
    dati->SetAttribute(busta::kValidStatus, chiamata.statoValido);
    dati->SetAttribute(busta::kValidDataType, chiamata.tipoValido);
    if (chiamata.corpo != nullptr) {
        // The JSON is made UTF-8 before Base64, so the encoded bytes are those of the UTF-8 text.
        clsString json = chiamata.corpo->ToJson(clsString(), true).ToUtf8();
        json.EncodeBase64();
        dati->SetAttribute(busta::kBody, json);
    }
    if (chiamata.binario)
        dati->SetAttribute(busta::kOutputType, busta::kBinary);
    return ChiamaServizio(radice, risposta);
}

bool LeggiRispostaServizio(const clsString& risposta, clsXML& albero)
{
    // Text before the first brace is skipped: 'OK {"data":1}' is parsed from position 3.
    const int graffa = risposta.FindChar('{');
    if (graffa >= 0 && albero.ParseJson(risposta.Mid(graffa)))
        return true;
    albero.Clear();
    return false;
}

clsString ValoreDati(clsXML& albero, const char* nome, const char* riserva)
{
    clsXML* dati = albero.FindPath("/data");
    if (dati == nullptr)
        return clsString();
    // The reserve name is tried only when the first value is empty before trimming; a value of
    // blanks alone comes back empty.
    clsString valore = dati->GetChildValue(nome);
    if (valore.IsEmpty() && riserva != nullptr)
        valore = dati->GetChildValue(riserva);
    valore.Trim();
    return valore;
}

void AggiungiMessaggio(vornbase::clsCStrings& messaggi, const clsString& testo)
{
    messaggi.Add(new clsString(testo));
}

clsString CampoTesto(db::TDataSet* dati, const char* nome)
{
    clsString valore = GetFieldAsString(dati, nome);
    valore.Trim();
    return valore;
}
