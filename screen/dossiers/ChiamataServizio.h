#pragma once
// The REST calls of the outside postal service as the account commands make them: the envelope with the call
// "call", the end point below the service's API root, the checks of the answer and the body as Base64 of its JSON.
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXML.h"

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsCStrings;
}

struct ChiamataRest {
    vornbase::clsString endPoint;
    vornbase::clsString metodo;  // empty: the helper's default
    vornbase::clsString statoValido;
    vornbase::clsString tipoValido;
    const vornbase::clsXML* corpo = nullptr;  // the body's tree, written as compact JSON in UTF-8
    bool binario = false;                     // a download: the answer is {"data": Base64 of the bytes}
};

// A body tree: an unnamed object; its "data/attributes" element is made by Attributi.
vornbase::clsXML CorpoRichiesta();
vornbase::clsXML* Attributi(vornbase::clsXML& corpo);
// A string member of the body.
void ValoreTesto(vornbase::clsXML* nodo, const char* nome, const vornbase::clsString& valore);

// Makes the call with an empty account. True when the helper succeeded; the answer text either way ("Errore", a
// line break and what went wrong on failure, also when the envelope could not be made).
bool EseguiChiamataRest(TfrmPasswordFascicolo& form, const ChiamataRest& chiamata, vornbase::clsString& risposta);
// Sends a request document whose envelope is set; true when the helper succeeded.
bool ChiamaServizio(const vornbase::clsXML& radice, vornbase::clsString& risposta);
// The answer's JSON, from its first "{": false, with an empty tree, when it has none or it is not whole.
[[nodiscard]] bool LeggiRispostaServizio(const vornbase::clsString& risposta, vornbase::clsXML& albero);
// The value below the answer's "/data": the first of the names that is not empty.
vornbase::clsString ValoreDati(vornbase::clsXML& albero, const char* nome, const char* riserva = nullptr);

// A line of the command's messages.
void AggiungiMessaggio(vornbase::clsCStrings& messaggi, const vornbase::clsString& testo);
// A text column of the current row, without blanks around it.
vornbase::clsString CampoTesto(db::TDataSet* dati, const char* nome);
