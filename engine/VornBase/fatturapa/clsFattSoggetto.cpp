// Transmission data, parties, line-level records and summaries.
#include "engine/VornBase/fatturapa/clsFattSet.h"

#include "engine/VornBase/fatturapa/FattLettura.h"

namespace vornbase {

using namespace fatt;

// The result is a constant true, here and in the other readers below, so it tells a caller nothing
// about a missing or blank element; what is mandatory is stated only by the Valore::Richiesto
// passed to each call.
bool clsFattIdFiscale::ReadXml(clsXML* node)
{
    IdPaese = Testo(node, "IdPaese", Valore::Richiesto);
    IdCodice = Testo(node, "IdCodice", Valore::Richiesto);
    return true;
}

bool clsFattIdFiscale::WriteXml(clsXML* node)
{
    ScriviTesto(node, "IdPaese", IdPaese);
    ScriviTesto(node, "IdCodice", IdCodice);
    return true;
}

bool clsFattContatti::ReadXml(clsXML* node)
{
    Telefono = Testo(node, "Telefono");
    Fax = Testo(node, "Fax");
    Email = Testo(node, "Email");
    return true;
}

// Blank fields are handed on without a test, since clsFattLotto::WriteXml removes empty elements
// once the whole tree is built.
bool clsFattContatti::WriteXml(clsXML* node)
{
    ScriviTesto(node, "Telefono", Telefono);
    ScriviTesto(node, "Fax", Fax);
    ScriviTesto(node, "Email", Email);
    return true;
}

bool clsFattDatiTrasmissione::ReadXml(clsXML* node)
{
    LeggiRecord(node, "IdTrasmittente", IdTrasmittente);
    ProgressivoInvio = Testo(node, "ProgressivoInvio", Valore::Richiesto);
    FormatoTrasmissione = Testo(node, "FormatoTrasmissione", Valore::Richiesto);
    CodiceDestinatario = Testo(node, "CodiceDestinatario", Valore::Richiesto);
    PECDestinatario = Testo(node, "PECDestinatario");
    LeggiRecord(node, "ContattiTrasmittente", ContattiTrasmittente);
    return true;
}

bool clsFattDatiTrasmissione::WriteXml(clsXML* node)
{
    ScriviRecord(node, "IdTrasmittente", IdTrasmittente);
    ScriviTesto(node, "ProgressivoInvio", ProgressivoInvio);
    ScriviTesto(node, "FormatoTrasmissione", FormatoTrasmissione);
    ScriviTesto(node, "CodiceDestinatario", CodiceDestinatario);
    // The format fixes the order of sibling elements, and the contacts come before
    // PECDestinatario. The calls here must keep that order, which is not the order of ReadXml or
    // of the fields.
    ScriviRecord(node, "ContattiTrasmittente", ContattiTrasmittente);
    ScriviTesto(node, "PECDestinatario", PECDestinatario);
    return true;
}

bool clsFattAnagrafica::ReadXml(clsXML* node)
{
    // The name of a company, or that of a person: the one given must be whole, the other may stand blank.
    const bool persona = ConValore(node, "Nome") || ConValore(node, "Cognome");
    // A single filled name part is enough to make this a person: with Nome given and Cognome
    // blank, persona is true, so both parts become required and Denominazione optional. With
    // neither part given, Denominazione is the required one.
    Denominazione = Testo(node, "Denominazione", persona ? Valore::Facoltativo : Valore::Richiesto);
    Nome = Testo(node, "Nome", persona ? Valore::Richiesto : Valore::Facoltativo);
    Cognome = Testo(node, "Cognome", persona ? Valore::Richiesto : Valore::Facoltativo);
    Titolo = Testo(node, "Titolo");
    CodEORI = Testo(node, "CodEORI");
    return true;
}

bool clsFattAnagrafica::WriteXml(clsXML* node)
{
    ScriviTesto(node, "Denominazione", Denominazione);
    ScriviTesto(node, "Nome", Nome);
    ScriviTesto(node, "Cognome", Cognome);
    ScriviTesto(node, "Titolo", Titolo);
    ScriviTesto(node, "CodEORI", CodEORI);
    return true;
}

bool clsFattDatiAnagrafici::ReadXml(clsXML* node)
{
    LeggiRecord(node, "IdFiscaleIVA", IdFiscaleIVA);
    CodiceFiscale = Testo(node, "CodiceFiscale");
    LeggiRecord(node, "Anagrafica", Anagrafica);
    AlboProfessionale = Testo(node, "AlboProfessionale");
    ProvinciaAlbo = Testo(node, "ProvinciaAlbo");
    NumeroIscrizioneAlbo = Testo(node, "NumeroIscrizioneAlbo");
    DataIscrizioneAlbo = Data(node, "DataIscrizioneAlbo");
    // The seller's tax regime is required; the buyer's data have none.
    const bool cedente = node->Parent() != nullptr && node->Parent()->GetName().CompareText("CedentePrestatore", false) == 0;
    // The same class serves seller and buyer, and only the name of the enclosing element tells
    // them apart, so the node must still be attached to its parent when it is read. A node without
    // a parent is treated like the buyer's, with an optional regime.
    RegimeFiscale = Testo(node, "RegimeFiscale", cedente ? Valore::Richiesto : Valore::Facoltativo);
    return true;
}

bool clsFattDatiAnagrafici::WriteXml(clsXML* node)
{
    ScriviRecord(node, "IdFiscaleIVA", IdFiscaleIVA);
    ScriviTesto(node, "CodiceFiscale", CodiceFiscale);
    ScriviRecord(node, "Anagrafica", Anagrafica);
    ScriviTesto(node, "AlboProfessionale", AlboProfessionale);
    ScriviTesto(node, "ProvinciaAlbo", ProvinciaAlbo);
    ScriviTesto(node, "NumeroIscrizioneAlbo", NumeroIscrizioneAlbo);
    ScriviData(node, "DataIscrizioneAlbo", DataIscrizioneAlbo);
    ScriviTesto(node, "RegimeFiscale", RegimeFiscale);
    return true;
}

bool clsFattIndirizzo::ReadXml(clsXML* node)
{
    Indirizzo = Testo(node, "Indirizzo", Valore::Richiesto);
    NumeroCivico = Testo(node, "NumeroCivico");
    CAP = Testo(node, "CAP", Valore::Richiesto);
    Comune = Testo(node, "Comune", Valore::Richiesto);
    Provincia = Testo(node, "Provincia");
    Nazione = Testo(node, "Nazione", Valore::Richiesto);
    return true;
}

bool clsFattIndirizzo::WriteXml(clsXML* node)
{
    // A blank country counts as Italian. This matters for an address that was never filled, such
    // as an unused StabileOrganizzazione: as a foreign one it would get the fixed postcode and
    // province below, and would no longer be empty when empty elements are removed.
    const bool italiano = Nazione.IsEmpty() || Nazione.CompareText("IT", false) == 0;
    ScriviTesto(node, "Indirizzo", Indirizzo);
    ScriviTesto(node, "NumeroCivico", NumeroCivico);
    // Italian postcodes are cut to five characters, so "00184-1" gives "00184". For a foreign
    // address, say Nazione "FR" and CAP "75001", the file gets "00000" here and "EE" as province;
    // the fields themselves keep their values.
    ScriviTesto(node, "CAP", italiano ? CAP.Left(5) : clsString("00000"));
    ScriviTesto(node, "Comune", Comune);
    ScriviTesto(node, "Provincia", italiano ? Provincia : clsString("EE"));
    ScriviTesto(node, "Nazione", Nazione);
    return true;
}

bool clsFattIscrizioneREA::ReadXml(clsXML* node)
{
    Ufficio = Testo(node, "Ufficio", Valore::Richiesto);
    NumeroREA = Testo(node, "NumeroREA", Valore::Richiesto);
    CapitaleSociale = Importo(node, "CapitaleSociale", kDecimaliImporto);
    SocioUnico = Testo(node, "SocioUnico");
    StatoLiquidazione = Testo(node, "StatoLiquidazione", Valore::Richiesto);
    return true;
}

bool clsFattIscrizioneREA::WriteXml(clsXML* node)
{
    ScriviTesto(node, "Ufficio", Ufficio);
    ScriviTesto(node, "NumeroREA", NumeroREA);
    // Zero stands for "not given": the field starts at 0 and is left out when it is 0, so a
    // capital stated as zero in a file that was read is not written again.
    ScriviImportoNonZero(node, "CapitaleSociale", CapitaleSociale);
    ScriviTesto(node, "SocioUnico", SocioUnico);
    ScriviTesto(node, "StatoLiquidazione", StatoLiquidazione);
    return true;
}

// Used for both parties of the document. The groups are read alike for each; the one difference,
// the tax regime, is settled inside DatiAnagrafici.
bool clsFattSoggetto::ReadXml(clsXML* node)
{
    LeggiRecord(node, "DatiAnagrafici", DatiAnagrafici);
    LeggiRecord(node, "Sede", Sede);
    LeggiRecord(node, "StabileOrganizzazione", StabileOrganizzazione);
    LeggiRecord(node, "IscrizioneREA", IscrizioneREA);
    LeggiRecord(node, "Contatti", Contatti);
    RiferimentoAmministrazione = Testo(node, "RiferimentoAmministrazione");
    return true;
}

bool clsFattSoggetto::WriteXml(clsXML* node)
{
    ScriviRecord(node, "DatiAnagrafici", DatiAnagrafici);
    ScriviRecord(node, "Sede", Sede);
    ScriviRecord(node, "StabileOrganizzazione", StabileOrganizzazione);
    ScriviRecord(node, "IscrizioneREA", IscrizioneREA);
    ScriviRecord(node, "Contatti", Contatti);
    ScriviTesto(node, "RiferimentoAmministrazione", RiferimentoAmministrazione);
    return true;
}

bool clsFattCodiceArticolo::ReadXml(clsXML* node)
{
    CodiceTipo = Testo(node, "CodiceTipo", Valore::Richiesto);
    CodiceValore = Testo(node, "CodiceValore", Valore::Richiesto);
    return true;
}

bool clsFattCodiceArticolo::WriteXml(clsXML* node)
{
    ScriviTesto(node, "CodiceTipo", CodiceTipo);
    ScriviTesto(node, "CodiceValore", CodiceValore);
    return true;
}

bool clsFattScontoMaggiorazione::ReadXml(clsXML* node)
{
    Tipo = Testo(node, "Tipo", Valore::Richiesto);
    Percentuale = fatt::Aliquota(node, "Percentuale");
    // The qualifier is needed: inside this class the plain name Importo means the double member,
    // which hides the function of namespace fatt.
    Importo = fatt::Importo(node, "Importo", kDecimaliImporto);
    return true;
}

bool clsFattScontoMaggiorazione::WriteXml(clsXML* node)
{
    ScriviTesto(node, "Tipo", Tipo);
    // A discount may be given as a rate or as an amount, and the one left at zero is not written:
    // Percentuale 10 with Importo 0 yields Tipo and Percentuale only.
    ScriviImportoNonZero(node, "Percentuale", Percentuale);
    ScriviImportoNonZero(node, "Importo", Importo);
    return true;
}

bool clsFattAltriDatiGestionali::ReadXml(clsXML* node)
{
    TipoDato = Testo(node, "TipoDato", Valore::Richiesto);
    RiferimentoTesto = Testo(node, "RiferimentoTesto");
    // Handled with the precision of a price, in reading and in writing, not with the two decimals
    // of an amount.
    RiferimentoNumero = Importo(node, "RiferimentoNumero", kDecimaliPrezzo);
    RiferimentoData = Data(node, "RiferimentoData");
    return true;
}

bool clsFattAltriDatiGestionali::WriteXml(clsXML* node)
{
    ScriviTesto(node, "TipoDato", TipoDato);
    ScriviTesto(node, "RiferimentoTesto", RiferimentoTesto);
    ScriviPrezzoNonZero(node, "RiferimentoNumero", RiferimentoNumero);
    // The date is optional, and an invalid one means that none was given.
    if (RiferimentoData.IsValid())
        ScriviData(node, "RiferimentoData", RiferimentoData);
    return true;
}

bool clsFattDatiRiepilogo::ReadXml(clsXML* node)
{
    AliquotaIVA = Aliquota(node, "AliquotaIVA", Valore::Richiesto);
    SpeseAccessorie = Importo(node, "SpeseAccessorie", kDecimaliImporto);
    // The rounding takes the price precision, unlike the other amounts of the summary; WriteXml
    // matches this with ScriviPrezzoNonZero.
    Arrotondamento = Importo(node, "Arrotondamento", kDecimaliPrezzo);
    ImponibileImporto = Importo(node, "ImponibileImporto", kDecimaliImporto, Valore::Richiesto);
    Imposta = Importo(node, "Imposta", kDecimaliImporto, Valore::Richiesto);
    Natura = Testo(node, "Natura");
    EsigibilitaIVA = Testo(node, "EsigibilitaIVA");
    RiferimentoNormativo = Testo(node, "RiferimentoNormativo");
    return true;
}

bool clsFattDatiRiepilogo::WriteXml(clsXML* node)
{
    // The rate, the taxable amount and the tax are mandatory, so they are written even when zero,
    // as in an exempt summary; only the extra charges and the rounding are dropped at zero.
    ScriviImporto(node, "AliquotaIVA", AliquotaIVA);
    // Natura explains why no tax is due, so it goes out only at rate zero: with a rate of 22 a
    // filled Natura stays in the object but not in the file. Its place is right after the rate,
    // hence a separate test from the one at the end.
    if (AliquotaIVA == 0.0)
        ScriviTesto(node, "Natura", Natura);
    ScriviImportoNonZero(node, "SpeseAccessorie", SpeseAccessorie);
    ScriviPrezzoNonZero(node, "Arrotondamento", Arrotondamento);
    ScriviImporto(node, "ImponibileImporto", ImponibileImporto);
    ScriviImporto(node, "Imposta", Imposta);
    // The two closing elements exclude each other: a taxed summary can state when the tax falls
    // due, an untaxed one cites the legal basis.
    if (AliquotaIVA != 0.0) {
        if (!EsigibilitaIVA.IsEmpty())
            ScriviTesto(node, "EsigibilitaIVA", EsigibilitaIVA);
    } else {
        ScriviTesto(node, "RiferimentoNormativo", RiferimentoNormativo);
    }
    return true;
}

// Accumulates into total without resetting it, so the caller starts from a fresh object. Summaries
// of 100 at 10% (tax 10) and 200 at 22% (tax 44) give rate 22, taxable 300, tax 54; the total's
// tax is therefore not its rate times its taxable amount. The text fields of total are left alone.
int clsFattDatiRiepilogo::AddTo(clsFattDatiRiepilogo& total) const
{
    if (AliquotaIVA > total.AliquotaIVA)
        total.AliquotaIVA = AliquotaIVA;
    total.Arrotondamento += Arrotondamento;
    total.ImponibileImporto += ImponibileImporto;
    total.SpeseAccessorie += SpeseAccessorie;
    total.Imposta += Imposta;
    return 1;
}

} // namespace vornbase
