#pragma once
// The FatturaPA 1.2 document held as a tree of small value classes: each reads its element group from a node of
// the base library's XML tree and writes it back into a new one.
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

#include <string>

namespace vornbase {

class clsXML;

class clsFattSet {
public:
    virtual bool ReadXml(clsXML* node) = 0;
    virtual bool WriteXml(clsXML* node) = 0;
    virtual clsString ToText();
    virtual ~clsFattSet() = default;
};

class clsFattIdFiscale : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString IdPaese;
    clsString IdCodice;
};

class clsFattContatti : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString Telefono;
    clsString Fax;
    clsString Email;
};

class clsFattDatiTrasmissione : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsFattIdFiscale IdTrasmittente;
    clsString ProgressivoInvio;
    clsString FormatoTrasmissione;
    clsString CodiceDestinatario;
    clsString PECDestinatario;
    clsFattContatti ContattiTrasmittente;
};

class clsFattAnagrafica : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString Denominazione;
    clsString Nome;
    clsString Cognome;
    clsString Titolo;
    clsString CodEORI;
};

class clsFattDatiAnagrafici : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsFattIdFiscale IdFiscaleIVA;
    clsString CodiceFiscale;
    clsFattAnagrafica Anagrafica;
    clsString AlboProfessionale;
    clsString ProvinciaAlbo;
    clsString NumeroIscrizioneAlbo;
    clsDateTime DataIscrizioneAlbo;
    clsString RegimeFiscale;
};

class clsFattIndirizzo : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString Indirizzo;
    clsString NumeroCivico;
    clsString CAP;
    clsString Comune;
    clsString Provincia;
    clsString Nazione;
};

class clsFattIscrizioneREA : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString Ufficio;
    clsString NumeroREA;
    double CapitaleSociale = 0;
    clsString SocioUnico;
    clsString StatoLiquidazione;
};

class clsFattSoggetto : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsFattDatiAnagrafici DatiAnagrafici;
    clsFattIndirizzo Sede;
    clsFattIndirizzo StabileOrganizzazione;
    clsFattIscrizioneREA IscrizioneREA;
    clsFattContatti Contatti;
    clsString RiferimentoAmministrazione;
};

// Line-level records.
class clsFattCodiceArticolo {
public:
    virtual bool ReadXml(clsXML* node);
    virtual bool WriteXml(clsXML* node);
    virtual ~clsFattCodiceArticolo() = default;
    clsString CodiceTipo;
    clsString CodiceValore;
};

class clsFattScontoMaggiorazione {
public:
    virtual bool ReadXml(clsXML* node);
    virtual bool WriteXml(clsXML* node);
    virtual ~clsFattScontoMaggiorazione() = default;
    clsString Tipo;
    double Percentuale = 0;
    double Importo = 0;
};

class clsFattAltriDatiGestionali {
public:
    virtual bool ReadXml(clsXML* node);
    virtual bool WriteXml(clsXML* node);
    virtual ~clsFattAltriDatiGestionali() = default;
    clsString TipoDato;
    clsString RiferimentoTesto;
    double RiferimentoNumero = 0;
    clsDateTime RiferimentoData;
};

class clsFattDatiRiepilogo : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    // Adds this summary into the total: the highest rate, the sums of the amounts.
    int AddTo(clsFattDatiRiepilogo& total) const;
    double AliquotaIVA = 0;
    double SpeseAccessorie = 0;
    double Arrotondamento = 0;
    double ImponibileImporto = 0;
    double Imposta = 0;
    clsString Natura;
    clsString EsigibilitaIVA;
    clsString RiferimentoNormativo;
};

// General document data.
class clsFattDatiRitenuta : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString TipoRitenuta;
    clsString CausalePagamento;
    double ImportoRitenuta = 0;
    double AliquotaRitenuta = 0;
};

class clsFattDatiBollo : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString BolloVirtuale;
    double ImportoBollo = 0;
};

class clsFattDatiCassaPrevidenziale : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString TipoCassa;
    double AlCassa = 0;
    double ImportoContributoCassa = 0;
    double ImponibileCassa = 0;
    double AliquotaIVA = 0;
    double Ritenuta = 0;
    clsString Natura;
    clsString RiferimentoAmministrazione;
};

class clsFattDatiDDT {
public:
    virtual bool ReadXml(clsXML* node);
    virtual bool WriteXml(clsXML* node);
    virtual ~clsFattDatiDDT() = default;
    clsString NumeroDDT;
    clsDateTime DataDDT;
    int RiferimentoNumeroLinea = 0;
};

class clsFattDatiDocumentiCorrelati {
public:
    virtual bool ReadXml(clsXML* node);
    virtual bool WriteXml(clsXML* node);
    virtual ~clsFattDatiDocumentiCorrelati() = default;
    // 'O' order, 'C' contract, 'Z' agreement, 'R' receipt.
    char TipoDati = 0;
    clsString RiferimentoNumeroLinea;
    clsString IdDocumento;
    clsDateTime Data;
    clsString NumItem;
    clsString CodiceCommessaConvenzione;
    clsString CodiceCUP;
    clsString CodiceCIG;
};

class clsFattDatiAnagraficiVettore : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
};

// Transport data: nothing of it is read or written.
class clsFattDatiTrasporto : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsFattDatiAnagraficiVettore DatiAnagraficiVettore;
};

class clsFattDatiGeneraliDocumento : public clsFattSet {
public:
    clsFattDatiGeneraliDocumento() : ElencoRitenute(1), ElencoCasse(1) {}
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString TipoDocumento;
    clsString Divisa;
    clsDateTime Data;
    clsString Numero;
    double ImportoTotaleDocumento = 0;
    // Whether the document gives its total at all.
    bool ConImportoTotale = false;
    double Arrotondamento = 0;
    clsString Causale;
    clsString Art73;
    // The first withholding and pension-fund groups; every group of the document is in ElencoRitenute and
    // ElencoCasse, in document order.
    clsFattDatiRitenuta DatiRitenuta;
    clsFattDatiBollo DatiBollo;
    clsFattScontoMaggiorazione ScontoMaggiorazione;
    clsFattDatiCassaPrevidenziale DatiCassaPrevidenziale;
    clsPCollection<clsFattDatiRitenuta> ElencoRitenute;
    clsPCollection<clsFattDatiCassaPrevidenziale> ElencoCasse;
};

class clsFattDatiGenerali : public clsFattSet {
public:
    clsFattDatiGenerali() : DatiDocumentiCorrelati(1), DatiDDT(1) {}
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsFattDatiGeneraliDocumento DatiGeneraliDocumento;
    clsPCollection<clsFattDatiDocumentiCorrelati> DatiDocumentiCorrelati;
    clsPCollection<clsFattDatiDDT> DatiDDT;
    clsFattDatiTrasporto DatiTrasporto;
};

// Body, lines, attachments.
class clsFattLinea : public clsFattSet {
public:
    clsFattLinea() : AltriDatiGestionali(1) {}
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    int NumeroLinea = 0;
    clsString TipoCessionePrestazione;
    // Its first 1000 characters; LunghezzaDescrizione the length the file gives.
    clsString Descrizione;
    int LunghezzaDescrizione = 0;
    clsString UnitaMisura;
    clsString Natura;
    clsString RiferimentoAmministrazione;
    clsDateTime DataInizioPeriodo;
    clsDateTime DataFinePeriodo;
    double Quantita = 0;
    double PrezzoUnitario = 0;
    double PrezzoTotale = 0;
    double AliquotaIVA = 0;
    double Ritenuta = 0;
    clsFattCodiceArticolo CodiceArticolo;
    clsFattScontoMaggiorazione ScontoMaggiorazione;
    clsPCollection<clsFattAltriDatiGestionali> AltriDatiGestionali;
};

class clsFattAllegato : public clsFattSet {
public:
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    clsString NomeAttachment;
    clsString AlgoritmoCompressione;
    clsString FormatoAttachment;
    clsString DescrizioneAttachment;
    clsString Attachment;
};

class clsFattBody : public clsFattSet {
public:
    clsFattBody() : DettaglioLinee(1), DatiRiepilogo(true), Allegati(1) {}
    bool ReadXml(clsXML* node) override;
    bool WriteXml(clsXML* node) override;
    bool AddSummariesTo(clsFattDatiRiepilogo& total) const;
    clsFattDatiGenerali DatiGenerali;
    clsPCollection<clsFattLinea> DettaglioLinee;
    clsCollection<clsFattDatiRiepilogo, clsString> DatiRiepilogo;
    clsPCollection<clsFattAllegato> Allegati;
};

// One whole document ("FatturaElettronica"): the header and the bodies.
class clsFattLotto : public clsFattSet {
public:
    clsFattLotto() : FatturaElettronicaBody(1) {}
    // The node is the document node (the parent of "FatturaElettronica"), namespace prefixes already removed;
    // false, nothing changed, without a "FatturaElettronica" child. An element that does not read (an amount, a
    // date, an integer) gives false with no body kept and Errore naming it.
    [[nodiscard]] bool ReadXml(clsXML* node) override;
    // Adds the declaration and the root to an empty document node, then removes the empty elements.
    bool WriteXml(clsXML* node) override;
    clsString ToText() override;
    bool AddSummariesTo(clsFattDatiRiepilogo& total) const;
    clsFattDatiTrasmissione DatiTrasmissione;
    clsFattSoggetto CedentePrestatore;
    clsFattSoggetto CessionarioCommittente;
    clsPCollection<clsFattBody> FatturaElettronicaBody;
    std::string Errore;
};

// Amounts as the document writes them: two decimals, a point, a leading minus.
clsString TestoImportoFattura(double value);
// Up to ten decimals, trailing zeros and a bare point removed.
clsString TestoNumeroFattura(double value);

} // namespace vornbase
