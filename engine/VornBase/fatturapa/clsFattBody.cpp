// General document data, bodies with their lines and attachments, and the whole document.
#include "engine/VornBase/fatturapa/clsFattSet.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/fatturapa/FattLettura.h"

#include <cstdint>

namespace vornbase {

using namespace fatt;

namespace {

// Longest description a line keeps, measured by clsString::Length.
constexpr int kDescrizioneMax = 1000;

} // namespace

// All four elements are required, so a missing or malformed one throws ErroreLettura out of this
// method and up to clsFattLotto::ReadXml, which catches it. The result is always true and says
// nothing about the content. Errors in the records below take the same way up.
bool clsFattDatiRitenuta::ReadXml(clsXML* node)
{
    TipoRitenuta = Testo(node, "TipoRitenuta", Valore::Richiesto);
    CausalePagamento = Testo(node, "CausalePagamento", Valore::Richiesto);
    ImportoRitenuta = Importo(node, "ImportoRitenuta", kDecimaliImporto, Valore::Richiesto);
    AliquotaRitenuta = Aliquota(node, "AliquotaRitenuta", Valore::Richiesto);
    return true;
}

bool clsFattDatiRitenuta::WriteXml(clsXML* node)
{
    // An empty group writes nothing; one that is there carries every amount the format requires, 0 included.
    if (TipoRitenuta.IsEmpty() && CausalePagamento.IsEmpty() && ImportoRitenuta == 0.0 && AliquotaRitenuta == 0.0)
        return true;
    // The schema's order: the causal comes after the amounts.
    ScriviTesto(node, "TipoRitenuta", TipoRitenuta);
    ScriviImporto(node, "ImportoRitenuta", ImportoRitenuta);
    // Two decimals are what Aliquota accepts on reading: a rate of 20 goes out as 20.00.
    ScriviImporto(node, "AliquotaRitenuta", AliquotaRitenuta);
    ScriviTesto(node, "CausalePagamento", CausalePagamento);
    return true;
}

bool clsFattDatiBollo::ReadXml(clsXML* node)
{
    BolloVirtuale = Testo(node, "BolloVirtuale", Valore::Richiesto);
    // Optional since version 1.2.1 of the format; the writer leaves out a stamp of 0.
    ImportoBollo = Importo(node, "ImportoBollo", kDecimaliImporto);
    return true;
}

bool clsFattDatiBollo::WriteXml(clsXML* node)
{
    // Required by version 1.2 of the format: a stamp group that is there writes its amount, 0 included.
    if (BolloVirtuale.IsEmpty() && ImportoBollo == 0.0)
        return true;
    ScriviTesto(node, "BolloVirtuale", BolloVirtuale);
    ScriviImporto(node, "ImportoBollo", ImportoBollo);
    return true;
}

bool clsFattDatiCassaPrevidenziale::ReadXml(clsXML* node)
{
    TipoCassa = Testo(node, "TipoCassa", Valore::Richiesto);
    AlCassa = Aliquota(node, "AlCassa", Valore::Richiesto);
    ImportoContributoCassa = Importo(node, "ImportoContributoCassa", kDecimaliImporto, Valore::Richiesto);
    // An absent element and a written 0 both read as 0. The writer leaves out a 0, so an absent
    // element stays absent when the record is written back.
    ImponibileCassa = Importo(node, "ImponibileCassa", kDecimaliImporto);
    AliquotaIVA = Aliquota(node, "AliquotaIVA", Valore::Richiesto);
    // The element is the flag "SI", no amount: the model keeps none.
    Ritenuta = 0;
    Natura = Testo(node, "Natura");
    RiferimentoAmministrazione = Testo(node, "RiferimentoAmministrazione");
    return true;
}

bool clsFattDatiCassaPrevidenziale::WriteXml(clsXML* node)
{
    // A single filled field, a Natura alone for instance, makes the group count as present, and
    // the required amounts then go out as 0.00.
    if (TipoCassa.IsEmpty() && AlCassa == 0.0 && ImportoContributoCassa == 0.0 && ImponibileCassa == 0.0 &&
        AliquotaIVA == 0.0 && Ritenuta == 0.0 && Natura.IsEmpty() && RiferimentoAmministrazione.IsEmpty())
        return true;
    // The rate, the contribution and the VAT rate are required, 0 included; the taxable amount is optional.
    ScriviTesto(node, "TipoCassa", TipoCassa);
    ScriviImporto(node, "AlCassa", AlCassa);
    ScriviImporto(node, "ImportoContributoCassa", ImportoContributoCassa);
    ScriviImportoNonZero(node, "ImponibileCassa", ImponibileCassa);
    ScriviImporto(node, "AliquotaIVA", AliquotaIVA);
    ScriviImportoNonZero(node, "Ritenuta", Ritenuta);
    // Natura goes out only beside a rate of 0: with AliquotaIVA at 22 the record keeps it in
    // memory but does not write it.
    if (AliquotaIVA == 0.0)
        ScriviTesto(node, "Natura", Natura);
    ScriviTesto(node, "RiferimentoAmministrazione", RiferimentoAmministrazione);
    return true;
}

bool clsFattDatiDDT::ReadXml(clsXML* node)
{
    NumeroDDT = Testo(node, "NumeroDDT", Valore::Richiesto);
    DataDDT = Data(node, "DataDDT", Valore::Richiesto);
    // A value that is present lies between 1 and 9999, which leaves 0 free to mean absent;
    // WriteXml tests for it.
    RiferimentoNumeroLinea = Intero(node, "RiferimentoNumeroLinea", 1, kLineaMassima);
    return true;
}

bool clsFattDatiDDT::WriteXml(clsXML* node)
{
    ScriviTesto(node, "NumeroDDT", NumeroDDT);
    ScriviData(node, "DataDDT", DataDDT);
    if (RiferimentoNumeroLinea != 0)
        ScriviTesto(node, "RiferimentoNumeroLinea", clsString(std::to_string(RiferimentoNumeroLinea).c_str()));
    return true;
}

// TipoDati is not set here, because the kind is given by the element's name and not by its
// content. Whoever fills DatiDocumentiCorrelati has to set it, or clsFattDatiGenerali::WriteXml
// passes the item over.
bool clsFattDatiDocumentiCorrelati::ReadXml(clsXML* node)
{
    RiferimentoNumeroLinea = Testo(node, "RiferimentoNumeroLinea");
    IdDocumento = Testo(node, "IdDocumento", Valore::Richiesto);
    // The qualifier is needed: inside this class Data means the member, which hides the reader of
    // that name.
    Data = fatt::Data(node, "Data");
    NumItem = Testo(node, "NumItem");
    CodiceCommessaConvenzione = Testo(node, "CodiceCommessaConvenzione");
    CodiceCUP = Testo(node, "CodiceCUP");
    CodiceCIG = Testo(node, "CodiceCIG");
    return true;
}

bool clsFattDatiDocumentiCorrelati::WriteXml(clsXML* node)
{
    ScriviTesto(node, "RiferimentoNumeroLinea", RiferimentoNumeroLinea);
    ScriviTesto(node, "IdDocumento", IdDocumento);
    ScriviData(node, "Data", Data);
    ScriviTesto(node, "NumItem", NumItem);
    ScriviTesto(node, "CodiceCommessaConvenzione", CodiceCommessaConvenzione);
    ScriviTesto(node, "CodiceCUP", CodiceCUP);
    ScriviTesto(node, "CodiceCIG", CodiceCIG);
    return true;
}

bool clsFattDatiAnagraficiVettore::ReadXml(clsXML*)
{
    return true;
}

bool clsFattDatiAnagraficiVettore::WriteXml(clsXML*)
{
    return true;
}

bool clsFattDatiTrasporto::ReadXml(clsXML*)
{
    return true;
}

bool clsFattDatiTrasporto::WriteXml(clsXML*)
{
    return true;
}

bool clsFattDatiGeneraliDocumento::ReadXml(clsXML* node)
{
    TipoDocumento = Testo(node, "TipoDocumento", Valore::Richiesto);
    Divisa = Testo(node, "Divisa", Valore::Richiesto);
    Data = DataDocumento(node, "Data");
    Numero = Testo(node, "Numero", Valore::Richiesto);
    // Optional: blank, it is absent.
    ImportoTotaleDocumento = Importo(node, "ImportoTotaleDocumento", kDecimaliImporto);
    // Importo gives 0 both for an absent total and for a written 0.00. This flag keeps them apart:
    // 0.00 sets it, a missing or blank element clears it.
    ConImportoTotale = ConValore(node, "ImportoTotaleDocumento");
    Arrotondamento = Importo(node, "Arrotondamento", kDecimaliImporto);
    Causale = Testo(node, "Causale");
    Art73 = Testo(node, "Art73");
    // LeggiRecord reads the first child of the name and leaves the record as it was when there is
    // none, so these groups are not reset by a second read. Start from a fresh object.
    LeggiRecord(node, "DatiRitenuta", DatiRitenuta);
    LeggiRecord(node, "DatiBollo", DatiBollo);
    LeggiRecord(node, "DatiCassaPrevidenziale", DatiCassaPrevidenziale);
    LeggiRecord(node, "ScontoMaggiorazione", ScontoMaggiorazione);
    // Every withholding group (income tax and social-security withholdings may stand side by side) and every
    // pension-fund group.
    ElencoRitenute.Clear();
    ElencoCasse.Clear();
    // The first group of each kind ends up in two places, in its record above and as item 0 of its
    // list, and WriteXml counts on that.
    for (int i = 0; node != nullptr && i < node->ChildCount(); ++i) {
        clsXML* child = node->ChildAt(i);
        if (child == nullptr)
            continue;
        if (child->GetName().CompareText("DatiRitenuta", false) == 0) {
            auto* ritenuta = new clsFattDatiRitenuta();
            // The list gets the item before it is read, so the pointer is not lost if ReadXml
            // throws.
            ElencoRitenute.Add(ritenuta);
            ritenuta->ReadXml(child);
        } else if (child->GetName().CompareText("DatiCassaPrevidenziale", false) == 0) {
            auto* cassa = new clsFattDatiCassaPrevidenziale();
            ElencoCasse.Add(cassa);
            cassa->ReadXml(child);
        }
    }
    return true;
}

// Elements are appended in the order of these calls. Moving a line moves an element in the output,
// and the schema fixes the sequence.
bool clsFattDatiGeneraliDocumento::WriteXml(clsXML* node)
{
    ScriviTesto(node, "TipoDocumento", TipoDocumento);
    ScriviTesto(node, "Divisa", Divisa);
    ScriviData(node, "Data", Data);
    ScriviTesto(node, "Numero", Numero);
    ScriviRecord(node, "DatiRitenuta", DatiRitenuta);
    // Item 0 stands for the group just written from DatiRitenuta, so the loop starts at 1: with
    // two groups read, the record gives the first and item 1 the second. A change to the first has
    // to be made in DatiRitenuta, since its twin in the list is not written.
    for (int i = 1; i < ElencoRitenute.Count(); ++i)
        if (clsFattDatiRitenuta* altra = ElencoRitenute.GetItem(i))
            ScriviRecord(node, "DatiRitenuta", *altra);
    ScriviRecord(node, "DatiBollo", DatiBollo);
    ScriviRecord(node, "DatiCassaPrevidenziale", DatiCassaPrevidenziale);
    // The same split as for the withholdings: the record is the first fund, and a list that is
    // empty or has a single item adds nothing.
    for (int i = 1; i < ElencoCasse.Count(); ++i)
        if (clsFattDatiCassaPrevidenziale* altra = ElencoCasse.GetItem(i))
            ScriviRecord(node, "DatiCassaPrevidenziale", *altra);
    ScriviRecord(node, "ScontoMaggiorazione", ScontoMaggiorazione);
    ScriviImportoNonZero(node, "ImportoTotaleDocumento", ImportoTotaleDocumento);
    ScriviImportoNonZero(node, "Arrotondamento", Arrotondamento);
    ScriviTesto(node, "Causale", Causale);
    ScriviTesto(node, "Art73", Art73);
    return true;
}

bool clsFattDatiGenerali::ReadXml(clsXML* node)
{
    LeggiRecord(node, "DatiGeneraliDocumento", DatiGeneraliDocumento);
    if (clsXML* ddt = Figlio(node, "DatiDDT")) {
        auto* item = new clsFattDatiDDT();
        DatiDDT.Add(item);
        item->ReadXml(ddt);
    }
    return true;
}

bool clsFattDatiGenerali::WriteXml(clsXML* node)
{
    ScriviRecord(node, "DatiGeneraliDocumento", DatiGeneraliDocumento);
    for (int i = 0; i < DatiDocumentiCorrelati.Count(); ++i) {
        clsFattDatiDocumentiCorrelati* item = DatiDocumentiCorrelati.GetItem(i);
        if (item == nullptr)
            continue;
        // TipoDati picks the element name, 'O' giving DatiOrdineAcquisto for example. Any other
        // code gives null, and the item is left out without an error. Elements come out in list
        // order, not grouped by kind, so the list has to be filled in the order wanted in the
        // document.
        const char* name = item->TipoDati == 'O'   ? "DatiOrdineAcquisto"
                           : item->TipoDati == 'C' ? "DatiContratto"
                           : item->TipoDati == 'Z' ? "DatiConvenzione"
                           : item->TipoDati == 'R' ? "DatiRicezione"
                                                   : nullptr;
        if (name != nullptr)
            ScriviRecord(node, name, *item);
    }
    for (int i = 0; i < DatiDDT.Count(); ++i)
        if (clsFattDatiDDT* item = DatiDDT.GetItem(i))
            ScriviRecord(node, "DatiDDT", *item);
    ScriviRecord(node, "DatiTrasporto", DatiTrasporto);
    return true;
}

// Meant for a new object: AltriDatiGestionali is added to without being emptied, and absent groups
// keep what the object held.
bool clsFattLinea::ReadXml(clsXML* node)
{
    NumeroLinea = Intero(node, "NumeroLinea", 1, kLineaMassima, Valore::Richiesto);
    TipoCessionePrestazione = Testo(node, "TipoCessionePrestazione");
    LeggiRecord(node, "CodiceArticolo", CodiceArticolo);
    Descrizione = Testo(node, "Descrizione", Valore::Richiesto);
    // Taken before the cut, so it keeps the length as received: a text of 1200 gives 1200 here,
    // while Descrizione keeps the first 1000.
    LunghezzaDescrizione = Descrizione.Length();
    if (Descrizione.Length() > kDescrizioneMax)
        Descrizione = Descrizione.Left(kDescrizioneMax);
    // Qualified because the member hides the reader of the same name. An absent quantity reads as
    // 0 and WriteXml leaves out a 0, so no element appears that was not there.
    Quantita = fatt::Quantita(node, "Quantita");
    UnitaMisura = Testo(node, "UnitaMisura");
    DataInizioPeriodo = Data(node, "DataInizioPeriodo");
    DataFinePeriodo = Data(node, "DataFinePeriodo");
    // Required means written, not different from 0: a price of 0.00 passes, a blank one is
    // refused.
    PrezzoUnitario = Importo(node, "PrezzoUnitario", kDecimaliPrezzo, Valore::Richiesto);
    LeggiRecord(node, "ScontoMaggiorazione", ScontoMaggiorazione);
    PrezzoTotale = Importo(node, "PrezzoTotale", kDecimaliPrezzo, Valore::Richiesto);
    AliquotaIVA = Aliquota(node, "AliquotaIVA", Valore::Richiesto);
    // The element is the flag "SI", no amount: the model keeps none.
    Ritenuta = 0;
    Natura = Testo(node, "Natura");
    RiferimentoAmministrazione = Testo(node, "RiferimentoAmministrazione");
    for (clsXML* element : Figli(node, "AltriDatiGestionali")) {
        auto* item = new clsFattAltriDatiGestionali();
        AltriDatiGestionali.Add(item);
        item->ReadXml(element);
    }
    return true;
}

bool clsFattLinea::WriteXml(clsXML* node)
{
    // Written whatever its value. A line built in memory needs a number from 1 to 9999, or ReadXml
    // would refuse the result.
    ScriviTesto(node, "NumeroLinea", clsString(std::to_string(NumeroLinea).c_str()));
    ScriviTesto(node, "TipoCessionePrestazione", TipoCessionePrestazione);
    ScriviRecord(node, "CodiceArticolo", CodiceArticolo);
    ScriviTesto(node, "Descrizione", Descrizione);
    // Quantities share the price writer: 2 goes out as 2.00 and 0.125 as 0.125.
    ScriviPrezzoNonZero(node, "Quantita", Quantita);
    ScriviTesto(node, "UnitaMisura", UnitaMisura);
    ScriviData(node, "DataInizioPeriodo", DataInizioPeriodo);
    ScriviData(node, "DataFinePeriodo", DataFinePeriodo);
    // Both prices are required, 0 included (a free line).
    ScriviPrezzo(node, "PrezzoUnitario", PrezzoUnitario);
    ScriviRecord(node, "ScontoMaggiorazione", ScontoMaggiorazione);
    ScriviPrezzo(node, "PrezzoTotale", PrezzoTotale);
    ScriviImporto(node, "AliquotaIVA", AliquotaIVA);
    ScriviImportoNonZero(node, "Ritenuta", Ritenuta);
    // As for the pension fund, Natura is written only beside a rate of 0.
    if (AliquotaIVA == 0.0)
        ScriviTesto(node, "Natura", Natura);
    ScriviTesto(node, "RiferimentoAmministrazione", RiferimentoAmministrazione);
    for (int i = 0; i < AltriDatiGestionali.Count(); ++i)
        if (clsFattAltriDatiGestionali* item = AltriDatiGestionali.GetItem(i))
            ScriviRecord(node, "AltriDatiGestionali", *item);
    return true;
}

bool clsFattAllegato::ReadXml(clsXML* node)
{
    NomeAttachment = Testo(node, "NomeAttachment", Valore::Richiesto);
    AlgoritmoCompressione = Testo(node, "AlgoritmoCompressione");
    FormatoAttachment = Testo(node, "FormatoAttachment");
    DescrizioneAttachment = Testo(node, "DescrizioneAttachment");
    Attachment = Testo(node, "Attachment", Valore::Richiesto);
    // In memory the attachment is the decoded content, while the document holds Base64. Decoding
    // works in place, after Testo has checked that the encoded text is there.
    Attachment.DecodeBase64();
    return true;
}

bool clsFattAllegato::WriteXml(clsXML* node)
{
    ScriviTesto(node, "NomeAttachment", NomeAttachment);
    ScriviTesto(node, "AlgoritmoCompressione", AlgoritmoCompressione);
    ScriviTesto(node, "FormatoAttachment", FormatoAttachment);
    ScriviTesto(node, "DescrizioneAttachment", DescrizioneAttachment);
    // EncodeBase64 changes the string it is called on. Working on a copy keeps Attachment decoded,
    // so writing the record twice does not encode it twice.
    clsString codificato = Attachment;
    codificato.EncodeBase64();
    ScriviTesto(node, "Attachment", codificato);
    return true;
}

// Adds to the lists without emptying them, so a body object is read once; clsFattLotto makes a new
// one for each element.
bool clsFattBody::ReadXml(clsXML* node)
{
    LeggiRecord(node, "DatiGenerali", DatiGenerali);
    // Lines and summaries only where the format puts them: directly below the goods and services group.
    if (clsXML* beni = Figlio(node, "DatiBeniServizi")) {
        for (clsXML* element : Figli(beni, "DettaglioLinee")) {
            auto* linea = new clsFattLinea();
            DettaglioLinee.Add(linea);
            linea->ReadXml(element);
        }
        // This container is filled with AddValue and read with GetAt, unlike the lists beside it,
        // but here too the item goes in before it is read.
        for (clsXML* element : Figli(beni, "DatiRiepilogo")) {
            auto* riepilogo = new clsFattDatiRiepilogo();
            DatiRiepilogo.AddValue(riepilogo);
            riepilogo->ReadXml(element);
        }
    }
    for (clsXML* element : Figli(node, "Allegati")) {
        auto* allegato = new clsFattAllegato();
        Allegati.Add(allegato);
        allegato->ReadXml(element);
    }
    return true;
}

bool clsFattBody::WriteXml(clsXML* node)
{
    ScriviRecord(node, "DatiGenerali", DatiGenerali);
    // Lines and summaries go below this group, where ReadXml looks for them. It is added even when
    // both lists are empty and then has no children.
    if (clsXML* beni = node->AddElement("DatiBeniServizi")) {
        for (int i = 0; i < DettaglioLinee.Count(); ++i)
            if (clsFattLinea* linea = DettaglioLinee.GetItem(i))
                ScriviRecord(beni, "DettaglioLinee", *linea);
        for (int i = 0; i < DatiRiepilogo.Count(); ++i)
            if (clsFattDatiRiepilogo* riepilogo = DatiRiepilogo.GetAt(i))
                ScriviRecord(beni, "DatiRiepilogo", *riepilogo);
    }
    for (int i = 0; i < Allegati.Count(); ++i)
        if (clsFattAllegato* allegato = Allegati.GetItem(i))
            ScriviRecord(node, "Allegati", *allegato);
    return true;
}

// Adds to what total already holds and does not reset it, which lets clsFattLotto run several
// bodies into one total. The first caller has to start with a new record.
bool clsFattBody::AddSummariesTo(clsFattDatiRiepilogo& total) const
{
    for (int i = 0; i < DatiRiepilogo.Count(); ++i)
        if (const clsFattDatiRiepilogo* riepilogo = DatiRiepilogo.GetAt(i))
            riepilogo->AddTo(total);
    return true;
}

bool clsFattLotto::ReadXml(clsXML* node)
{
    clsXML* root = Figlio(node, "FatturaElettronica");
    // Emptied before the first return, so that after a false result an empty Errore means the root
    // element was not found, and a text means a value was refused.
    Errore.clear();
    if (root == nullptr)
        return false;
    // Only ErroreLettura becomes a false result; another exception, such as one from a failed
    // allocation, goes on to the caller.
    try {
        if (clsXML* header = Figlio(root, "FatturaElettronicaHeader")) {
            LeggiRecord(header, "DatiTrasmissione", DatiTrasmissione);
            LeggiRecord(header, "CedentePrestatore", CedentePrestatore);
            LeggiRecord(header, "CessionarioCommittente", CessionarioCommittente);
        }
        for (clsXML* element : Figli(root, "FatturaElettronicaBody")) {
            auto* body = new clsFattBody();
            FatturaElettronicaBody.Add(body);
            body->ReadXml(element);
        }
    } catch (const ErroreLettura& e) {
        Errore = e.what();
        // Bodies read before the refused value go too, so a batch is not left half filled. The
        // header records are not reset, so their content counts only after a true result.
        FatturaElettronicaBody.Clear(true, false);
        return false;
    }
    return true;
}

bool clsFattLotto::WriteXml(clsXML* node)
{
    node->AddDeclaration();
    clsXML* root = node->AddElement("FatturaElettronica");
    root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->SetAttribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    // The attribute repeats FormatoTrasmissione, so that field has to be filled before writing.
    root->SetAttribute("versione", DatiTrasmissione.FormatoTrasmissione);
    root->SetAttribute("xmlns", "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
    clsXML* header = root->AddElement("FatturaElettronicaHeader");
    // An empty xmlns takes the header and what lies below it out of the default namespace set on
    // the root. Each body gets the same, or its elements would inherit the root's namespace.
    header->SetAttribute("xmlns", "");
    ScriviRecord(header, "DatiTrasmissione", DatiTrasmissione);
    ScriviRecord(header, "CedentePrestatore", CedentePrestatore);
    ScriviRecord(header, "CessionarioCommittente", CessionarioCommittente);
    for (int i = 0; i < FatturaElettronicaBody.Count(); ++i) {
        clsFattBody* body = FatturaElettronicaBody.GetItem(i);
        if (body == nullptr)
            continue;
        // Added directly and not through ScriviRecord, because the attribute has to be set on the
        // element itself.
        clsXML* element = root->AddElement("FatturaElettronicaBody");
        element->SetAttribute("xmlns", "");
        body->WriteXml(element);
    }
    // Has to come last: ScriviTesto and ScriviRecord add an element even when there is nothing to
    // put in it, and those elements are still in the tree at this point.
    node->RemoveEmptyNodes();
    return true;
}

bool clsFattLotto::AddSummariesTo(clsFattDatiRiepilogo& total) const
{
    for (int i = 0; i < FatturaElettronicaBody.Count(); ++i)
        if (const clsFattBody* body = FatturaElettronicaBody.GetItem(i))
            body->AddSummariesTo(total);
    return true;
}

clsString clsFattLotto::ToText()
{
    clsFattDatiRiepilogo total;
    AddSummariesTo(total);
    const clsFattDatiAnagrafici& venditore = CedentePrestatore.DatiAnagrafici;
    clsString text("____ lotto #");
    // The object's address as a number. It tells apart objects alive at the same time but can
    // differ from run to run, so the text is no stable key.
    text += clsString(std::to_string(reinterpret_cast<std::uintptr_t>(this)).c_str());
    text += "\r\n\tPrezzo: ";
    text += TestoNumeroFattura(total.ImponibileImporto);
    text += "\r\n\tIVA: ";
    text += TestoNumeroFattura(total.Imposta);
    text += "\r\n\tArrotondamento: ";
    text += TestoNumeroFattura(total.Arrotondamento);
    text += "\r\n\tTotale: ";
    // With 100 taxable, 22 tax and a rounding of -0.01 this prints 121.99; the ten decimals of
    // TestoNumeroFattura round away the tiny errors of adding doubles.
    text += TestoNumeroFattura(total.ImponibileImporto + total.Imposta + total.Arrotondamento);
    text += "\r\n\tfornitore: ";
    text += venditore.Anagrafica.Denominazione;
    text += "\r\n\t\tCF: ";
    text += venditore.IdFiscaleIVA.IdCodice;
    text += "\r\n\t\tSede: ";
    text += CedentePrestatore.Sede.Comune;
    text += "\r\n";
    return text;
}

} // namespace vornbase
