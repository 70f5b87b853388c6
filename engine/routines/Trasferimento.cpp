/*
 * Copies a condominium between the database and an archive file, driven by one text script with a
 * block per table. Export runs clsToFerrolo over that script once per condominium, with macros
 * filled from its managements. Import runs a reduced script inside one transaction, then reads the
 * copier's old and new keys to check the rows, translate the postponed references and recalculate
 * what depends on them, in that order; only the final commit keeps anything. The parsed blocks
 * also drive the row-count comparison of two databases. Failures of the import reach the user
 * through one message function.
 */
#include "engine/routines/Trasferimento.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/FileModulo.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsToFerrolo.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/Driver.h"
#include "engine/ports/Dialogs.h"
#include "engine/schema/Archive.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// One block per table: its key, the export filter, the import filter and matching, the columns that refer to other
// rows ("detail": the row goes only with its owner). Lookups are matched by name.
const char* const kScript = R"(' Condominium copy script: masters before the rows that refer to them.
' A "set ... from" line translates a reference through the keys copied from that table; "detail" marks the owner.
' Columns the database numbers by itself are left to it ("set ... null").
file vuoto.qfa to #archivio

table z_TipiDocumento
	key IdTipoDocumento autoinc
	where Nome is not null
	merge Nome
}
table z_GruppiTipologie
	key idGruppoTipologie autoinc
	where Nome is not null
	merge Nome
}
table z_TipiVoce
	key 'Tipo
	merge Tipo
}
table TipoDelibere
	key idTipoDelibere autoinc
	where Descrizione is not null
	merge Descrizione
}
table TipoStoria
	key idTipoStoria autoinc
	where Descrizione is not null
	merge Descrizione
}
table TipoFornitori
	key IdTipoFornitore autoinc
	merge Tipo
}
table TipoManutenzioni
	key idTipoManutenzione autoinc
	where Descrizione is not null
	merge Descrizione
	set idTipoFornitore from TipoFornitori.IdTipoFornitore
}
table TipoMovimenti
	key idTipoMovimento autoinc
	where Descrizione is not null
	where_imp Descrizione>''
	merge Descrizione
}
table TipoScadenze
	key idTipoScadenza autoinc
	where Descrizione is not null
	where_imp Descrizione>''
	merge Descrizione
}
table TipoUnita
	key IdTipologia autoinc
	where Descrizione is not null
	where_imp Descrizione>''
	merge Descrizione
	set idGruppoTipologie from z_GruppiTipologie.idGruppoTipologie
}
table Causali
	key idCausale autoinc
	where Nome is not null
	where_imp Nome>''
	merge Nome
	set idCausaleGiro from Causali.idCausale
}
table z_TipiPagamento
	key IdTipoPagamento autoinc
	where Nome is not null
	where_imp Nome>''
	merge Nome
	set idCausale from Causali.idCausale
	set idConto from Conti.idConto
}
' The suppliers the condominium works with or its rows name.
table Fornitori
	key IdFornitore autoinc
	where IdFornitore in (select idFornitore from FornitoriCondominio where idCondominio=#idCondominio) or IdFornitore in (select IdAmministratore from Condomini where IdCondominio=#idCondominio) or IdFornitore in (select idBanca from Condomini where IdCondominio=#idCondominio) or IdFornitore in (select idAssicurazione from Condomini where IdCondominio=#idCondominio) or IdFornitore in (select idBanca from Conti where idCondominio=#idCondominio) or IdFornitore in (select idCompagnia from Polizze where idCondominio=#idCondominio) or IdFornitore in (select IdFornitore from Capitoli where IdEsercizio in (#idEsercizi)) or IdFornitore in (select IdFornitore from Movimenti where IdGestione in (#idGestioni))
	merge Ditta CF PIVA
	set IdTipo from TipoFornitori.IdTipoFornitore
	set idTipoScadenza from TipoScadenze.idTipoScadenza
	set idBanca from Fornitori.IdFornitore
}
table Condomini
	key IdCondominio autoinc
	where IdCondominio=#idCondominio
	set IdAmministratore from Fornitori.IdFornitore
	set idBanca from Fornitori.IdFornitore
	set idAssicurazione from Fornitori.IdFornitore
	set idTabellaAssemblea from Tabelle.IdTabella
	set idConto from Conti.idConto
	set idCassa from Conti.idConto
}
table Polizze
	key idPolizza autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idCompagnia from Fornitori.IdFornitore
}
table Persone
	key IdPersona autoinc
	where IdCondominio=#idCondominio
	set IdCondominio detail from Condomini.IdCondominio
}
table CoPersone
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idPersonaMaster detail from Persone.IdPersona
	set idPersonaSlave detail from Persone.IdPersona
}
table AliasMobile
	key idAliasMobile autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
}
table Fascicoli
	key idFascicolo autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idPersonaDestMultiBox from Persone.IdPersona
	set idFornitoreDestMultiBox from Fornitori.IdFornitore
	set idAliasMobile from AliasMobile.idAliasMobile
}
table ContenutiFascicolo
	key idContenutoFascicolo autoinc
	where idFascicolo in (select idFascicolo from Fascicoli where idCondominio=#idCondominio)
	set idFascicolo detail from Fascicoli.idFascicolo
	set idMAV from MAV.idMav
}
table DestinatariFascicolo
	key idDestinatarioFascicolo autoinc
	where idFascicolo in (select idFascicolo from Fascicoli where idCondominio=#idCondominio)
	set idFascicolo detail from Fascicoli.idFascicolo
	set idContenutoFascicolo from ContenutiFascicolo.idContenutoFascicolo
	set idPersona from Persone.IdPersona
	set idFornitore from Fornitori.IdFornitore
}
table Log
	key idLog autoinc
	where idFascicolo in (select idFascicolo from Fascicoli where idCondominio=#idCondominio)
	set idFascicolo detail from Fascicoli.idFascicolo
}
table Conti
	key idConto autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idBanca from Fornitori.IdFornitore
}
table F24
	key idF24 autoinc
	where idF24 in (select idF24 from RigheF24 where idCondominio=#idCondominio)
}
table RigheF24
	key idRigaF24 autoinc
	where idCondominio=#idCondominio
	set idF24 detail from F24.idF24
	set idCondominio detail from Condomini.IdCondominio
}
table Gruppi
	key IdGruppo autoinc
	where IdCondominio=#idCondominio
	order IdBase,IdGruppo
	set IdCondominio detail from Condomini.IdCondominio
	set IdBase from Gruppi.IdGruppo
	set Path null
}
table Unita
	key IdUnita autoinc
	where IdCondominio=#idCondominio
	set IdCondominio detail from Condomini.IdCondominio
	set IdTipoUnita from TipoUnita.IdTipologia
	set idProprietarioUni from Persone.IdPersona
	set idAffittuarioUni from Persone.IdPersona
	set idUsufruttuarioUni from Persone.IdPersona
	set idGruppoUni from Gruppi.IdGruppo
	set idPertinenzaDi from Unita.IdUnita
}
table GruppiUnita
	key IdGruppoUnita autoinc
	where IdUnita in (select IdUnita from Unita where IdCondominio=#idCondominio)
	set IdUnita detail from Unita.IdUnita
	set IdGruppo from Gruppi.IdGruppo
}
table Esercizi
	key IdEsercizio autoinc
	where IdCondominio=#idCondominio
	order IdEsercizio desc
	set IdCondominio detail from Condomini.IdCondominio
	set idToEse from Esercizi.IdEsercizio
	set idFromEse from Esercizi.IdEsercizio
}
table Tabelle
	key IdTabella autoinc
	where IdEsercizio in (#idEsercizi)
	set IdEsercizio detail from Esercizi.IdEsercizio
	set idFromTab from Tabelle.IdTabella
}
table Periodi4
	key idPeriodo4 autoinc
	where idGestione in (#idGestioni)
	set idGestione from Gestioni.IdGestione
	set idTabella from Tabelle.IdTabella
	set idGruppo from Gruppi.IdGruppo
}
table Voci
	key idVoce autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idCondominio from Condomini.IdCondominio
	set idConto from Conti.idConto
	set idFromVoce from Voci.idVoce
}
table VociCE
	key idVoceCE autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idCondominio from Condomini.IdCondominio
	set idTabella from Tabelle.IdTabella
	set idFromVoceCE from VociCE.idVoceCE
}
table DettaglioVoci
	key idDettaglioVoci autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
	set idVoce from Voci.idVoce
	set idMovimento from Movimenti.IdMovimento
}
table Capitoli
	key IdCapitolo autoinc
	where IdEsercizio in (#idEsercizi)
	set IdEsercizio detail from Esercizi.IdEsercizio
	set IdTabella from Tabelle.IdTabella
	set IdGruppo from Gruppi.IdGruppo
	set IdFornitore from Fornitori.IdFornitore
	set idFromCap from Capitoli.IdCapitolo
	set idVoce from Voci.idVoce
	set idVoceCE from VociCE.idVoceCE
	set idConto from Conti.idConto
	set idCausale from Causali.idCausale
	set idLavoro from Lavori.idLavoro
	set idSottocontoDi from Capitoli.IdCapitolo
	set idCapDerivato from Capitoli.IdCapitolo
	set idCapitoloSpese from Capitoli.IdCapitolo
}
table CapitoliDerivati
	key IdCapitoloDerivato autoinc
	where IdCapitolo in (select IdCapitolo from Capitoli where IdEsercizio in (#idEsercizi))
	set IdCapitolo detail from Capitoli.IdCapitolo
	set IdDerivato from Capitoli.IdCapitolo
}
table Gestioni
	key IdGestione autoinc
	where IdCondominio=#idCondominio
	order IdGestione desc
	set IdCondominio detail from Condomini.IdCondominio
	set IdEsercizio from Esercizi.IdEsercizio
	set idToGes from Gestioni.IdGestione
	set idCapRate from Capitoli.IdCapitolo
	set idCapAcconti from Capitoli.IdCapitolo
	set idCapInteressi from Capitoli.IdCapitolo
	set idContoGes from Conti.idConto
	set idCapSpeseMAV from Capitoli.IdCapitolo
	set idCapMAV from Capitoli.IdCapitolo
	set idLavoro from Lavori.idLavoro
}
table Rate
	key IdRata autoinc
	where IdGestione in (#idGestioni)
	set IdGestione detail from Gestioni.IdGestione
}
table ContatoriGestione
	key idContatoreGestione autoinc
	where idCondominio=#idCondominio
	set idContatoreGestione null
	set idCondominio detail from Condomini.IdCondominio
	set idEsercizio from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
}
table Storia
	key idStoria autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idTipoStoria from TipoStoria.idTipoStoria
	set idEsercizio from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
}
table Assemblee
	key idAssemblea autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idTabella from Tabelle.IdTabella
	set idGruppo from Gruppi.IdGruppo
	set idTipoDelibere from TipoDelibere.idTipoDelibere
}
table PersoneAssemblea
	key idPersonaAssemblea autoinc
	where idAssemblea in (select idAssemblea from Assemblee where idCondominio=#idCondominio)
	set idAssemblea detail from Assemblee.idAssemblea
	set idPersona from Persone.IdPersona
}
table DelibereAssemblea
	key idDeliberaAssemblea autoinc
	where idAssemblea in (select idAssemblea from Assemblee where idCondominio=#idCondominio)
	set idAssemblea detail from Assemblee.idAssemblea
	set idTipoDelibera from TipoDelibere.idTipoDelibere
	set idTabella from Tabelle.IdTabella
}
table VotoDelibera
	key idVotoDelibera autoinc
	where idAssemblea in (select idAssemblea from Assemblee where idCondominio=#idCondominio)
	set idVotoDelibera null
	set idDeliberaAssemblea detail from DelibereAssemblea.idDeliberaAssemblea
	set idPersonaAssemblea detail from PersoneAssemblea.idPersonaAssemblea
	set idAssemblea detail from Assemblee.idAssemblea
}
table Defaults
	key IdDefaults autoinc
	where IdCondominio=#idCondominio
	set IdCondominio detail from Condomini.IdCondominio
	set IdEsercizio from Esercizi.IdEsercizio
	set IdGestione from Gestioni.IdGestione
	set IdAmministratore from Fornitori.IdFornitore
	set IdOperatore null
}
table FornitoriCondominio
	key idFornitoriCondominio autoinc
	where idCondominio=#idCondominio
	unique idCondominio idFornitore
	set idFornitoriCondominio null
	set idCondominio detail from Condomini.IdCondominio
	set idFornitore from Fornitori.IdFornitore
}
table Letture
	key idLettura autoinc
	where IdEsercizio in (#idEsercizi)
	unique IdEsercizio IdTabella IdUnita Tipo
	set idLettura null
	set IdEsercizio detail from Esercizi.IdEsercizio
	set IdTabella from Tabelle.IdTabella
	set IdUnita from Unita.IdUnita
}
table Manutenzioni
	key idManutenzione autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idTipoManutenzione from TipoManutenzioni.idTipoManutenzione
	set idFornitore from Fornitori.IdFornitore
	set idUnita from Unita.IdUnita
	set idGruppo from Gruppi.IdGruppo
}
table Flussi
	key idFlusso autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idFascicolo from Fascicoli.idFascicolo
	set idAmministratore from Fornitori.IdFornitore
	set idIntermediario from Fornitori.IdFornitore
	set idFlussoRiferimento from Flussi.idFlusso
}
table DatiFlusso
	key idDatiFlusso autoinc
	where idCondominio=#idCondominio
	set idFlusso detail from Flussi.idFlusso
	set idCondominio from Condomini.IdCondominio
}
table Movimenti
	key IdMovimento autoinc
	where IdGestione in (#idGestioni)
	set IdGestione detail from Gestioni.IdGestione
	set IdMovimentoBase from Movimenti.IdMovimento
	set idFromGes from Gestioni.IdGestione
	set idEsercizio from Esercizi.IdEsercizio
	set IdCapitolo from Capitoli.IdCapitolo
	set IdUnita from Unita.IdUnita
	set IdPersona from Persone.IdPersona
	set IdTipoDoc from z_TipiDocumento.IdTipoDocumento
	set IdFornitore from Fornitori.IdFornitore
	set IdTipoPagamento from z_TipiPagamento.IdTipoPagamento
	set idRata from Rate.IdRata
	set idImportazione from Importazioni.idImportazione
	set idLavoro from Lavori.idLavoro
	set idFatturaElettronica from FattureElettroniche.idFatturaElettronica
	set idRigaFatturaElettronica from RigheFattureElettroniche.idRigaFatturaElettronica
	set idRigaMAV from RigheMAV.idRigaMav
	set idRigaEstratto from RigheEstratto.idRigaEstratto
	set idMovimentoBaseSpese from Movimenti.IdMovimento
}
table MovCU
	key idMovCU autoinc
	where idMovimento in (select IdMovimento from Movimenti where IdGestione in (#idGestioni))
	set idMovimento detail from Movimenti.IdMovimento
	set idFlusso from Flussi.idFlusso
	set idEsercizio from Esercizi.IdEsercizio
}
table Estratti
	key idEstratto autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idConto from Conti.idConto
}
table RigheEstratto
	key idRigaEstratto autoinc
	where idEstratto in (select idEstratto from Estratti where idCondominio=#idCondominio)
	set idEstratto detail from Estratti.idEstratto
	set idMovimento from Movimenti.IdMovimento
}
table MovCC
	key idMovCC autoinc
	where idCondominio=#idCondominio
	set idConto detail from Conti.idConto
	set idCondominio from Condomini.IdCondominio
	set idMovimento from Movimenti.IdMovimento
	set idEsercizio from Esercizi.IdEsercizio
	set idEsercizioReg from Esercizi.IdEsercizio
	set idCausale from Causali.idCausale
	set idMovCCGiro from MovCC.idMovCC
	set idRigaEstratto from RigheEstratto.idRigaEstratto
}
table MovConti
	key idMovConti autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idMovimento from Movimenti.IdMovimento
	set idCausale from Causali.idCausale
}
table Parametri
	key IdParametro autoinc
	where IdCondominio=#idCondominio
	set IdCondominio detail from Condomini.IdCondominio
	set IdEsercizio from Esercizi.IdEsercizio
	set IdGestione from Gestioni.IdGestione
}
table Scadenze
	key idScadenza autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idGestione from Gestioni.IdGestione
	set idTipoScadenza from TipoScadenze.idTipoScadenza
	set idMovimento from Movimenti.IdMovimento
	set idMovCC from MovCC.idMovCC
	set idFornitore from Fornitori.IdFornitore
}
table MAV
	key idMav autoinc
	where idGestione in (#idGestioni)
	set idGestione detail from Gestioni.IdGestione
	set idRata from Rate.IdRata
	set idConto from Conti.idConto
}
table RigheMAV
	key idRigaMav autoinc
	where idMav in (select idMav from MAV where idGestione in (#idGestioni))
	set idMav detail from MAV.idMav
	set idGestione from Gestioni.IdGestione
	set idPersona from Persone.IdPersona
	set idUnita from Unita.IdUnita
	set idMovimento from Movimenti.IdMovimento
	set idRata from Rate.IdRata
	set idEsitoMAV from EsitiMAV.idEsitoMAV
}
table CodiciMAV
	key idCodiceMAV autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idRigaMAV from RigheMAV.idRigaMav
}
table EsitiMAV
	key idEsitoMAV autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
}
table Subentri
	key IdSubentro autoinc
	where IdUnita in (select IdUnita from Unita where IdCondominio=#idCondominio)
	set IdUnita detail from Unita.IdUnita
	set IdProprietario from Persone.IdPersona
	set IdAffittuario from Persone.IdPersona
	set idUsufruttuario from Persone.IdPersona
}
table Subalterni
	key idSubalterno autoinc
	where idUnita in (select IdUnita from Unita where IdCondominio=#idCondominio)
	set idUnita detail from Unita.IdUnita
	set idCondominio from Condomini.IdCondominio
}
table Allegati
	key idAllegato autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idMaster null
}
table Contatori
	key idContatore autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idTabella from Tabelle.IdTabella
	set idUnita from Unita.IdUnita
	set idSubentro from Subentri.IdSubentro
}
table InfoLetture
	key idInfoLettura autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idTabella from Tabelle.IdTabella
	set idLetturista from Fornitori.IdFornitore
}
table Eccezioni
	key idEccezione autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
	set idSubentro from Subentri.IdSubentro
	set idTabella from Tabelle.IdTabella
}
table EsenzioniRiparto
	key idEsenzioneRiparto autoinc
	where idEsercizio in (#idEsercizi)
	set idEsercizio detail from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
	set idTabella from Tabelle.IdTabella
	set idGruppo from Gruppi.IdGruppo
	set idPersona from Persone.IdPersona
	set idUnita from Unita.IdUnita
	set idPersonaDst from Persone.IdPersona
	set idUnitaDst from Unita.IdUnita
}
table TipiIntervento
	key idTipoIntervento autoinc
	where Nome is not null
	merge Nome
}
table Lavori
	key idLavoro autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idTipoIntervento from TipiIntervento.idTipoIntervento
}
table LavoriFlusso
	key idLavoriFlusso autoinc
	where idFlusso in (select idFlusso from Flussi where idCondominio=#idCondominio)
	set idFlusso detail from Flussi.idFlusso
	set idLavoro from Lavori.idLavoro
}
table Detrazioni
	key idDetrazione autoinc
	where idFlusso in (select idFlusso from Flussi where idCondominio=#idCondominio)
	set idFlusso detail from Flussi.idFlusso
	set idLavoro from Lavori.idLavoro
	set idPersona from Persone.IdPersona
	set idUnita from Unita.IdUnita
}
table Bollettini
	key idBollettino autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idGestione from Gestioni.IdGestione
	set idPersona from Persone.IdPersona
	set idUnita from Unita.IdUnita
	set idMovimento from Movimenti.IdMovimento
	set idRata from Rate.IdRata
}
table RateTotali
	key IdTotaleRata autoinc
	where IdGestione in (#idGestioni)
	set IdGestione detail from Gestioni.IdGestione
	set IdRata from Rate.IdRata
	set IdPersona from Persone.IdPersona
	set idUnita from Unita.IdUnita
	set idMovimento from Movimenti.IdMovimento
}
table Importi
	key idImporto autoinc
	where idGestione in (#idGestioni)
	set idGestione detail from Gestioni.IdGestione
	set idTabella from Tabelle.IdTabella
	set idGruppo from Gruppi.IdGruppo
	set idUnita from Unita.IdUnita
	set idPersona from Persone.IdPersona
	set idLavoro from Lavori.idLavoro
}
table ImportiDerivati
	key idImportoDerivato autoinc
	where idMovimento in (select IdMovimento from Movimenti where IdGestione in (#idGestioni))
	set idMovimento detail from Movimenti.IdMovimento
	set idCapitolo from Capitoli.IdCapitolo
	set idPersona from Persone.IdPersona
	set idUnita from Unita.IdUnita
	set idLavoro from Lavori.idLavoro
	set idRata from Rate.IdRata
}
table Totali
	key idTotale autoinc
	where idGestione in (#idGestioni)
	set idGestione detail from Gestioni.IdGestione
	set idTabella from Tabelle.IdTabella
	set idGruppo from Gruppi.IdGruppo
	set idUnita from Unita.IdUnita
	set idPersona from Persone.IdPersona
	set idLavoro from Lavori.idLavoro
}
table SubentriSaldi
	key idSubentroSaldo autoinc
	where idGestione in (#idGestioni)
	set idGestione detail from Gestioni.IdGestione
	set idUnita from Unita.IdUnita
	set idSubentro null
	set idProprietario from Persone.IdPersona
	set idAffittuario from Persone.IdPersona
	set idUsufruttuario from Persone.IdPersona
	set idCoProprietario from Persone.IdPersona
	set idCoAffittuario from Persone.IdPersona
	set idCoUsufruttuario from Persone.IdPersona
	set idTabella from Tabelle.IdTabella
	set idGruppo from Gruppi.IdGruppo
	set idLavoro from Lavori.idLavoro
}
table SaldiTabelle
	key idSaldiTabelle autoinc
	where idGestione in (#idGestioni)
	set idGestione detail from Gestioni.IdGestione
	set idUnita from Unita.IdUnita
	set idTabella from Tabelle.IdTabella
	set idPersona from Persone.IdPersona
	set idGruppo from Gruppi.IdGruppo
	set idLavoro from Lavori.idLavoro
}
table FattureElettroniche
	key idFatturaElettronica autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idFornitore from Fornitori.IdFornitore
	set idMovimento from Movimenti.IdMovimento
	set idEsercizio from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
	set idCapitolo from Capitoli.IdCapitolo
	set idIntermediario from Fornitori.IdFornitore
}
table RigheFattureElettroniche
	key idRigaFatturaElettronica autoinc
	where idFatturaElettronica in (select idFatturaElettronica from FattureElettroniche where idCondominio=#idCondominio)
	set idFatturaElettronica detail from FattureElettroniche.idFatturaElettronica
	set idMovimento from Movimenti.IdMovimento
}
table Sezioni
	key idSezione autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idBase from Sezioni.idSezione
	set Path null
}
table Contenuti
	key idContenuto autoinc
	where idSezione in (select idSezione from Sezioni where idCondominio=#idCondominio)
	set idSezione detail from Sezioni.idSezione
	set idPersona from Persone.IdPersona
	set idCondominio from Condomini.IdCondominio
}
table Importazioni
	key idImportazione autoinc
	where idImportazione in (select idImportazione from Movimenti where IdGestione in (#idGestioni))
	set idFornitore from Fornitori.IdFornitore
}
table MovBanca
	key idMovBanca autoinc
	where idConto in (select idConto from Conti where idCondominio=#idCondominio)
	set idConto detail from Conti.idConto
	set idMovCC from MovCC.idMovCC
}
table Note
	key idNota autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idEsercizio from Esercizi.IdEsercizio
	set idGestione from Gestioni.IdGestione
}
table TestiWEB
	key idTestoWEB autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idPersona from Persone.IdPersona
}
table PubblicazioneWEB
	key idPubblicazioneWEB autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idPersona from Persone.IdPersona
}
table Acquisizioni
	key idAcquisizione autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
}
table PostaWEB
	key idPostaWEB autoinc
	where idCondominio=#idCondominio
	set idCondominio detail from Condomini.IdCondominio
	set idPersona from Persone.IdPersona
}
)";

std::string Minuscolo(std::string testo)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : testo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return testo;
}

// Table names and option names are compared this way, so the spelling in a "from" reference need
// not match the case of the "table" line it points to.
bool Uguali(const std::string& a, const std::string& b)
{
    return Minuscolo(a) == Minuscolo(b);
}

// Runs of blanks and tabs count as one separator and leave no empty words, so the script's leading
// tab disappears: "\tkey idConto autoinc" gives "key", "idConto", "autoinc". An empty or blank
// line gives an empty list, which callers test before reading the first word.
std::vector<std::string> Parole(const std::string& riga)
{
    std::vector<std::string> parole;
    std::string parola;
    // The blank added at the end closes the last word inside the loop; without it a line's final
    // word would be lost.
    for (const char c : riga + ' ') {
        if (c == ' ' || c == '\t') {
            if (!parola.empty())
                parole.push_back(parola);
            parola.clear();
        } else {
            parola += c;
        }
    }
    return parole;
}

// Lines keep their tabs and empty lines are kept too, since the same lines are handed to the
// copier for the export.
std::vector<std::string> RigheScript()
{
    std::vector<std::string> righe;
    std::string riga;
    for (const char c : ScriptEsportazione()) {
        // Dropping carriage returns makes the lines the same whether the source was saved with
        // CRLF or LF endings.
        if (c == '\r')
            continue;
        if (c == '\n') {
            righe.push_back(riga);
            riga.clear();
        } else {
            riga += c;
        }
    }
    // A last line without a line break would otherwise be dropped.
    if (!riga.empty())
        righe.push_back(riga);
    return righe;
}

// One "set ... from" line of a block, reduced to what the later translation of keys needs.
struct Riferimento {
    std::string Colonna;
    // The table alone: the column after the dot is cut off, because the key maps are kept per
    // table.
    std::string Sorgente;
    // True for the owner's reference. A table without a key of its own is recognised through it,
    // see RigheNuove.
    bool Dettaglio = false;
};

// A table's block without the parts that only the copier uses, such as the order, the import
// filter and the columns set to null.
struct Blocco {
    std::string Tabella;
    // Empty when the block has no key line, as for CoPersone. A leading apostrophe stays in the
    // text, as in "'Tipo", so code that puts the key in a query has to exclude that case.
    std::string Chiave;
    // The raw condition with its macros still in place; ContaRighe fills them in. Empty when the
    // block has no filter.
    std::string Filtro;
    // Set when the table can match rows that already exist. A new key recorded by the copy is then
    // no proof that the row was added, and the largest key before the import decides.
    bool Fusione = false;
    std::vector<Riferimento> Riferimenti;
};

// The blocks of the script as the copier reads them.
std::vector<Blocco> BlocchiScript()
{
    std::vector<Blocco> blocchi;
    bool aperto = false;
    for (const std::string& riga : RigheScript()) {
        const std::vector<std::string> parole = Parole(riga);
        // An apostrophe opens a comment line of the script. The test looks at the first word
        // alone, so "key 'Tipo" is still read as a key line.
        if (parole.empty() || parole[0].front() == '\'' || parole[0].front() == '{')
            continue;
        const std::string comando = Minuscolo(parole[0]);
        if (comando == "table" && parole.size() > 1) {
            // From here on each command is applied to the last block of the list, which is why the
            // block is added as soon as its name is known.
            blocchi.push_back({parole[1], {}, {}, false, {}});
            aperto = true;
        } else if (!aperto) {
            // Lines outside a block, such as the "file" line at the top, are ignored; back() on a
            // still empty list would be undefined.
            continue;
        } else if (comando == "key" && parole.size() > 1) {
            blocchi.back().Chiave = parole[1];
        } else if (comando == "where") {
            // Skips the five letters and the one blank after them, so "\twhere Nome is not null"
            // gives "Nome is not null". The rest of the line is taken whole because conditions
            // contain blanks. "where_imp" is a different word and does not get here.
            blocchi.back().Filtro = riga.substr(riga.find("where") + 6);
        } else if (comando == "merge" || comando == "unique") {
            // A "unique" line leaves the flag as it was; it is the "merge" line that turns it on,
            // and nothing in the block turns it off again.
            blocchi.back().Fusione = blocchi.back().Fusione || comando == "merge";
        } else if (comando == "set" && parole.size() > 3) {
            // With "detail" the word "from" moves one place to the right: "set idF24 detail from
            // F24.idF24" has it at 3 and the source at 4, "set idBanca from Fornitori.IdFornitore"
            // at 2 and 3.
            const bool dettaglio = Minuscolo(parole[2]) == "detail";
            const std::size_t da = dettaglio ? 3 : 2;
            // The index test protects the access to the source word. Lines like "set Path null"
            // have three words and never reach this branch, so they yield no reference.
            if (da + 1 < parole.size() && Minuscolo(parole[da]) == "from")
                blocchi.back().Riferimenti.push_back(
                    {parole[1], parole[da + 1].substr(0, parole[da + 1].find('.')), dettaglio});
        } else if (comando == "}") {
            // Closing the block makes stray lines before the next "table" line harmless.
            aperto = false;
        }
    }
    return blocchi;
}

// The position in the script is also the copy order, which Rinvii relies on: a reference to an
// equal or higher position pointed to rows not yet copied. If a table had two blocks the first
// would count; -1 means the script does not have it.
int Posizione(const std::vector<Blocco>& blocchi, const std::string& tabella)
{
    for (std::size_t i = 0; i < blocchi.size(); ++i)
        if (Uguali(blocchi[i].Tabella, tabella))
            return static_cast<int>(i);
    return -1;
}

std::string Macro(const std::string& nome, const std::string& valore)
{
    return nome + "=" + valore;
}

std::string Testo(const clsString& testo)
{
    return testo.ToStdString();
}

// The application's long-operation mark while it lives.
class OperazioneLunga {
public:
    // The earlier state is remembered so that a nested long operation does not clear the mark of
    // the one around it. app_ has to be declared before prima_, since members are initialised in
    // that order and prima_ reads app_.
    OperazioneLunga()
        : app_(condavero::clsVCLApplication::Application()), prima_(app_ != nullptr && app_->bAttesa)
    {
        // Without an application object the class does nothing, here and in the destructor.
        if (app_ != nullptr)
            app_->bAttesa = true;
    }
    // A copy would restore the mark twice, the second time possibly over a newer state.
    OperazioneLunga(const OperazioneLunga&) = delete;
    OperazioneLunga& operator=(const OperazioneLunga&) = delete;
    ~OperazioneLunga()
    {
        // Running in the destructor covers every way out of the import, early returns and
        // exceptions included.
        if (app_ != nullptr)
            app_->bAttesa = prima_;
    }

private:
    condavero::clsVCLApplication* app_;
    bool prima_;
};

// The copier's progress callback: it shows the name of the table in hand and ignores the two
// numbers.
void MostraStato(const clsTabExport& tabella, int, int)
{
    condavero::MostraAvanzamento(clsString::FromStdString(tabella.Table));
}

// An integer key text, or nothing.
bool Intero(const std::string& testo, long long& valore)
{
    if (testo.empty())
        return false;
    std::size_t fine = 0;
    try {
        // stoll throws for text that does not start with a number and for one out of range; both
        // mean here that the key is not a usable integer.
        valore = std::stoll(testo, &fine);
    } catch (const std::exception&) {
        return false;
    }
    // The whole text has to be used up: "12" passes, while "12a" stops at position 2 of 3 and is
    // refused, although valore has already been changed to 12. Callers must therefore look at
    // valore only after a true result.
    return fine == testo.size();
}

// The copier's definition of the table, or none.
const clsTabExport* Definizione(const clsToFerrolo& copiatore, const std::string& tabella)
{
    // The pointer belongs to the copier and stays good only while the copier and its TableDefs do.
    for (const auto& definizione : copiatore.TableDefs)
        if (Uguali(definizione->Table, tabella))
            return definizione.get();
    return nullptr;
}

// A temporary table of integer pairs, filled in slices.
class TabellaTemporanea {
public:
    // With coppie the table has the columns vecchia and nuova; without, vecchia alone, used as a
    // plain list of keys.
    TabellaTemporanea(db::TADOConnection& connessione, std::string nome, bool coppie)
        : connessione_(connessione), nome_(std::move(nome)), coppie_(coppie)
    {
        // The name is fixed by the caller, so a table left in the same session by an earlier run
        // has to go first, or the create would fail.
        connessione_.Execute("drop table if exists " + nome_);
        connessione_.Execute("create temporary table " + nome_ + " (vecchia integer primary key" +
                             (coppie_ ? ", nuova integer)" : ")"));
    }
    // Each object stands for one table in the database: a copy would drop it while the other still
    // uses it.
    TabellaTemporanea(const TabellaTemporanea&) = delete;
    TabellaTemporanea& operator=(const TabellaTemporanea&) = delete;
    ~TabellaTemporanea()
    {
        // An exception leaving a destructor would end the program, above all when it runs during
        // the unwinding of another error.
        try {
            connessione_.Execute("drop table if exists " + nome_);
        } catch (const std::exception&) {
            // The table goes with the session.
            vornbase::TracciaEccezione("TabellaTemporanea::~TabellaTemporanea");
        }
    }
    // Rows are gathered into one text, "(7,31),(8,32)" for pairs or "(31),(32)" for a list, where
    // nuova is ignored. vecchia is the primary key, so the caller must not add the same one twice;
    // both callers filter through a set.
    void Aggiungi(long long vecchia, long long nuova)
    {
        valori_ += (valori_.empty() ? "(" : ",(") + std::to_string(vecchia) +
                   (coppie_ ? "," + std::to_string(nuova) + ")" : ")");
        // Sending 500 rows at a time spares one statement per key and keeps the statement's length
        // bounded. What remains after the last full slice waits for a call of Invia.
        if (++righe_ == 500)
            Invia();
    }
    // Has to be called once after the last Aggiungi, because the destructor does not send pending
    // rows. With nothing pending it does nothing, so after exactly 500 rows the closing call sends
    // no empty insert.
    void Invia()
    {
        if (righe_ > 0)
            connessione_.Execute("insert into " + nome_ + " values " + valori_);
        valori_.clear();
        righe_ = 0;
    }
    const std::string& Nome() const { return nome_; }

private:
    // Held by reference: the connection has to outlive the table, whose destructor still uses it.
    db::TADOConnection& connessione_;
    std::string nome_;
    bool coppie_;
    // The pending rows as SQL text, in step with righe_; both are emptied together after sending.
    std::string valori_;
    int righe_ = 0;
};

// The references that the copy could not translate (to the block itself or to a later one) set through the run's
// key maps on the rows the import added; a key not in the map becomes null.
class Rinvii {
public:
    // Everything is held by reference, so the blocks, the copier and the map of largest keys must
    // outlive the object. It has to be built after the copy, when the copier holds its key pairs.
    Rinvii(db::TADOConnection& connessione, const std::vector<Blocco>& blocchi, const clsToFerrolo& copiatore,
           const std::map<std::string, long long>& massimi)
        : connessione_(connessione), blocchi_(blocchi), copiatore_(copiatore), massimi_(massimi)
    {
    }

    void Esegui()
    {
        // Blocks are taken in script order, but the order does not matter for the result: each
        // update reads the key maps, not rows changed by another update.
        for (std::size_t i = 0; i < blocchi_.size(); ++i) {
            const Blocco& blocco = blocchi_[i];
            // Only the first block of a table is worked on, since translating its columns twice
            // would look up new keys as if they were old ones.
            if (Posizione(blocchi_, blocco.Tabella) != static_cast<int>(i))
                continue;
            // One statement per table: a null stays null, as no key maps it.
            std::string colonne;
            // References to earlier tables are left alone because the copy has already translated
            // them. For Condomini, idBanca points to Fornitori, which comes before, and is
            // skipped; idConto points to Conti, which comes after, and gives "idConto=(select
            // nuova from ferrolo_mappa_conti where vecchia=Condomini.idConto)". A source not in
            // the script has position -1 and is skipped too.
            for (const Riferimento& rif : blocco.Riferimenti)
                if (Posizione(blocchi_, rif.Sorgente) >= static_cast<int>(i))
                    colonne += (colonne.empty() ? "" : ",") + rif.Colonna + "=(select nuova from " +
                               Mappa(rif.Sorgente) + " where vecchia=" + blocco.Tabella + "." + rif.Colonna + ")";
            // The list of new rows is built only if there is a column to set, which spares a
            // temporary table for blocks without postponed references.
            const std::string nuove = colonne.empty() ? std::string() : RigheNuove(blocco);
            // An empty condition means that the import added no rows here. The update must never
            // run without a condition: it would translate the references of the rows that were
            // there before.
            if (!nuove.empty())
                connessione_.Execute("update " + blocco.Tabella + " set " + colonne + " where " + nuove);
        }
    }

private:
    const clsTabExport* Copiato(const std::string& tabella) const { return Definizione(copiatore_, tabella); }

    // The old keys of the table and the first new key of each.
    const std::string& Mappa(const std::string& tabella)
    {
        // Each map is built once and reused, as tables like Persone or Movimenti are referred to
        // by many blocks.
        auto trovata = mappe_.find(Minuscolo(tabella));
        if (trovata != mappe_.end())
            return trovata->second->Nome();
        auto mappa = std::make_unique<TabellaTemporanea>(connessione_, "ferrolo_mappa_" + Minuscolo(tabella), true);
        // Keeps the old keys unique, as the primary key demands. With the pairs 7 to 31 and 7 to
        // 32 only the first is stored.
        std::set<long long> viste;
        if (const clsTabExport* copiata = Copiato(tabella); copiata != nullptr)
            for (const clsTabKey& chiave : copiata->Keys()) {
                long long vecchia = 0;
                long long nuova = 0;
                // The order of the tests matters: Intero fills vecchia before the set sees it, and
                // an old key counts as seen even when its new key turns out not to be an integer.
                if (Intero(chiave.OldKey, vecchia) && viste.insert(vecchia).second && Intero(chiave.NewKey, nuova))
                    mappa->Aggiungi(vecchia, nuova);
            }
        // Sends the last partial slice before any update reads the map. For a table the copier
        // does not know the map stays empty, and references to it become null.
        mappa->Invia();
        return mappe_.emplace(Minuscolo(tabella), std::move(mappa)).first->second->Nome();
    }

    // The condition on the rows of the block that this import added: by their new keys (above the largest key
    // before the import where lookups could match existing rows), or by the rows their owner added.
    std::string RigheNuove(const Blocco& blocco)
    {
        const std::string nome = Minuscolo(blocco.Tabella);
        // An empty condition is remembered as well, so a table without new rows is not examined
        // again.
        if (const auto trovata = nuove_.find(nome); trovata != nuove_.end())
            return trovata->second;
        std::string condizione;
        const clsTabExport* copiata = Copiato(blocco.Tabella);
        std::string colonna = blocco.Chiave;
        const clsTabExport* chiavi = copiata;
        long long minimo = 0;
        // Without a key of its own the table's rows are found through their owner: the first
        // "detail" reference whose source is in the script gives both the column and the list of
        // keys. For CoPersone that is idCondominio with the new keys of Condomini.
        if (colonna.empty()) {
            chiavi = nullptr;
            for (const Riferimento& rif : blocco.Riferimenti)
                if (rif.Dettaglio && Posizione(blocchi_, rif.Sorgente) >= 0) {
                    colonna = rif.Colonna;
                    chiavi = Copiato(rif.Sorgente);
                    break;
                }
        } else if (blocco.Fusione) {
            // If the largest key was 40 and the copier reports 12, 41 and 42, then 12 is an
            // existing row that was matched and stays untouched, while 41 and 42 are new. Without
            // merging the limit stays 0 and each positive key counts.
            const auto massimo = massimi_.find(nome);
            minimo = massimo != massimi_.end() ? massimo->second : 0;
        }
        // No definition or no keys leaves the condition empty, which Esegui takes as nothing to
        // update.
        if (chiavi != nullptr && chiavi->KeyCount() > 0) {
            auto righe = std::make_unique<TabellaTemporanea>(connessione_, "ferrolo_nuove_" + nome, false);
            std::set<long long> viste;
            for (const clsTabKey& chiave : chiavi->Keys()) {
                long long nuova = 0;
                // The set is needed because several old keys can lead to the same new one, for
                // instance two suppliers of the archive matched to a single row.
                if (Intero(chiave.NewKey, nuova) && nuova > minimo && viste.insert(nuova).second)
                    righe->Aggiungi(nuova, 0);
            }
            righe->Invia();
            condizione = colonna + " in (select vecchia from " + righe->Nome() + ")";
            // The condition names the temporary table, so the table has to live as long as the
            // condition may be used; it is dropped when the Rinvii object goes.
            righe_.push_back(std::move(righe));
        }
        nuove_.emplace(nome, condizione);
        return nuove_[nome];
    }

    db::TADOConnection& connessione_;
    const std::vector<Blocco>& blocchi_;
    const clsToFerrolo& copiatore_;
    const std::map<std::string, long long>& massimi_;
    // Key maps by lower-case table name. The tables are held through pointers, so a name returned
    // by Mappa stays valid when further maps are added.
    std::map<std::string, std::unique_ptr<TabellaTemporanea>> mappe_;
    // The finished conditions by lower-case table name, empty ones included.
    std::map<std::string, std::string> nuove_;
    // Not read again: it only keeps the lists of new keys alive for the conditions in nuove_.
    std::vector<std::unique_ptr<TabellaTemporanea>> righe_;
};

// The new keys of the table's rows, once each.
std::vector<int> ChiaviNuove(const clsToFerrolo& copiatore, const std::string& tabella)
{
    // The list keeps the order in which the copier recorded the keys, and a table it does not know
    // gives an empty list. The linear search for repeats makes the cost grow with the square of
    // the number of keys.
    std::vector<int> chiavi;
    if (const clsTabExport* definizione = Definizione(copiatore, tabella); definizione != nullptr)
        for (const clsTabKey& chiave : definizione->Keys()) {
            long long nuova = 0;
            if (Intero(chiave.NewKey, nuova) &&
                std::find(chiavi.begin(), chiavi.end(), static_cast<int>(nuova)) == chiavi.end())
                chiavi.push_back(static_cast<int>(nuova));
        }
    return chiavi;
}

// Takes UTF-8 text and converts it for display. That is why the callers turn a clsString, such as
// the file name, into UTF-8 before joining it to the message.
void Errore(const std::string& testo)
{
    condavero::MostraMessaggio(clsString::FromStdString(testo).FromUtf8(), true, false);
}

// The first IBAN of the rows the import added that is no IBAN or whose check digits disagree, with its owner:
// "la persona ROSSI MARIO: L'IBAN ... non è valido: ..."; empty when all are sound.
std::string IbanErrato(db::TADOConnection& connessione, const clsToFerrolo& copiatore)
{
    // Table, key column, column with the owner's name, and the words that introduce the owner in
    // the message. The texts go into the query as they stand, so they have to be plain
    // identifiers.
    const struct {
        const char* tabella;
        const char* chiave;
        const char* nome;
        const char* chi;
    } tabelle[] = {{"Persone", "IdPersona", "Nominativo", "la persona "},
                   {"Conti", "idConto", "Nome", "il conto "},
                   {"Fornitori", "IdFornitore", "Ditta", "il fornitore "}};
    // Persons are checked first, then accounts, then suppliers, and the search ends at the first
    // bad IBAN: the user sees one at a time.
    for (const auto& t : tabelle)
        for (const int id : ChiaviNuove(copiatore, t.tabella)) {
            const db::ResultSet rs = connessione.Query(std::string("select ") + t.nome + ",IBAN from " + t.tabella +
                                                       " where " + t.chiave + "=" + std::to_string(id));
            // A missing row or a null IBAN is no error, as the field is optional.
            if (rs.RowCount() == 0 || rs.Cells[1].IsNull())
                continue;
            const std::string iban = rs.Cells[1].ToString();
            // A field of blanks alone counts as empty and passes. The validity test gets the text
            // as it is stored, not the trimmed one.
            if (!vornbase::SenzaSpaziAttorno(iban).empty() && !vornbase::IbanValido(iban))
                return t.chi + std::string(vornbase::SenzaSpaziAttorno(rs.Cells[0].ToString())) + ": " +
                       clsString::FromStdString(vornbase::IbanNonValido(iban)).ToUtf8().ToStdString();
        }
    return std::string();
}

// The import's own script: a reference of a block to its own table stays as the archive holds it, to be set
// after the copy with the others that the copy could not translate.
std::vector<std::string> RigheImportazione()
{
    std::vector<std::string> righe;
    // The table of the block being read, since a "set" line does not say which table it belongs
    // to.
    std::string tabella;
    for (const std::string& riga : RigheScript()) {
        const std::vector<std::string> parole = Parole(riga);
        if (!parole.empty() && Minuscolo(parole[0]) == "table" && parole.size() > 1)
            tabella = parole[1];
        if (!parole.empty() && Minuscolo(parole[0]) == "set" && parole.size() > 3) {
            const std::string& sorgente = parole.back();
            // Inside the Fornitori block "set idBanca from Fornitori.IdFornitore" is left out,
            // while the same line in Condomini stays. Reading from the end of the line works with
            // and without "detail". Rinvii parses the full script and so still knows the omitted
            // reference; the two must agree, or the column would keep the archive's keys.
            if (Uguali(sorgente.substr(0, sorgente.find('.')), tabella) &&
                Minuscolo(parole[parole.size() - 2]) == "from")
                continue;
        }
        righe.push_back(riga);
    }
    return righe;
}

// The macros of the condominium's filters: its id and the lists of its years and managements ("0" for none).
std::vector<std::pair<std::string, std::string>> MacroCondominio(db::TADOConnection& connessione, int idCondominio)
{
    // The years are read from the managements, so a year with two managements appears twice, as in
    // "5,5"; inside an "in" list the repeat changes nothing.
    std::string esercizi;
    std::string gestioni;
    const db::ResultSet rs = connessione.Query("select idEsercizio,idGestione from Gestioni where idCondominio=" +
                                               std::to_string(idCondominio));
    for (std::size_t r = 0; r < rs.RowCount(); ++r) {
        // The cells lie row after row in one sequence with two columns, so row 1 has its year in
        // cell 2 and its management in cell 3.
        esercizi += (r > 0 ? "," : "") + std::to_string(rs.Cells[r * 2].ToInt64());
        gestioni += (r > 0 ? "," : "") + std::to_string(rs.Cells[r * 2 + 1].ToInt64());
    }
    // An empty list would turn the filters into "in ()", which many databases refuse; "in (0)"
    // stays valid SQL.
    return {{"#idCondominio", std::to_string(idCondominio)},
            {"#idEsercizi", esercizi.empty() ? "0" : esercizi},
            {"#idGestioni", gestioni.empty() ? "0" : gestioni}};
}

// The count of the block's rows of the condominium on the connection; -1 when it cannot be read.
long long ContaRighe(db::TADOConnection& connessione, const std::vector<Blocco>& blocchi, std::size_t i,
                     const std::vector<std::pair<std::string, std::string>>& macro)
{
    const std::string filtro = [&] {
        std::string testo = blocchi[i].Filtro;
        // With the years 3 and 4, "IdEsercizio in (#idEsercizi)" becomes "IdEsercizio in (3,4)". A
        // filter can hold a macro many times, as that of Fornitori does, hence the loop; the
        // search goes on behind the inserted value, so replaced text is not scanned again.
        for (const auto& [nome, valore] : macro)
            for (std::size_t at = testo.find(nome); at != std::string::npos; at = testo.find(nome, at + valore.size()))
                testo.replace(at, nome.size(), valore);
        return testo;
    }();
    try {
        // The filter must not be empty, or the query would end in a bare "where"; ConfrontaArchivi
        // skips such blocks.
        const db::ResultSet rs =
            connessione.Query("select count(*) from " + blocchi[i].Tabella + " where " + filtro);
        return rs.RowCount() > 0 ? rs.Cells[0].ToInt64() : 0;
    } catch (const db::ESqlError&) {
        // A table or column that one of the two databases lacks ends here instead of stopping the
        // whole comparison. The value cannot be confused with a real count, which is 0 or more.
        return -1;
    }
}

}  // namespace

// The text is built at the first call and then shared, so the returned reference stays valid for
// the rest of the program.
const std::string& ScriptEsportazione()
{
    static const std::string script = kScript;
    return script;
}

// Number 0 stands for all condominiums, taken by name. The result is true only if every copy
// succeeded and the file could then be restricted; when the query finds no condominium it is
// false.
bool EsportaCondominio(const clsString& file, int idCondominio, bool bUTF8, bool bVuoto, const clsString& escluse)
{
    if (sqlEngine == nullptr || sqlEngine->GetConnection() == nullptr)
        return false;
    db::TADOConnection& connessione = *sqlEngine->GetConnection();
    // Written into the archive as VERSIONE, which the import compares with its own number to
    // refuse archives that are too new.
    const std::string versione = std::to_string(schema::LeggiNumeroArchivio());
    // Numbers and names are read into memory first, and the inner block releases the result set
    // before the copies start using the same connection.
    std::vector<std::pair<int, std::string>> condomini;
    {
        const db::ResultSet rs = connessione.Query(
            "select idCondominio,Nome from Condomini" +
            (idCondominio != 0 ? " where idCondominio=" + std::to_string(idCondominio) : std::string()) +
            " order by Nome");
        for (std::size_t r = 0; r < rs.RowCount(); ++r)
            condomini.emplace_back(static_cast<int>(rs.Cells[r * 2].ToInt64()),
                                   rs.Cells[r * 2 + 1].IsNull() ? std::string() : rs.Cells[r * 2 + 1].ToString());
    }
    const std::vector<std::string> righe = RigheScript();
    bool risultato = false;
    bool primo = true;
    for (const auto& [id, nome] : condomini) {
        condavero::MostraAvanzamento(clsString::FromStdString(nome).FromUtf8());
        std::vector<std::string> macro;
        // Computed anew for each condominium, because the lists of years and managements go into
        // the filters of that run.
        for (const auto& [nome, valore] : MacroCondominio(connessione, id))
            macro.push_back(Macro(nome, valore));
        macro.push_back(Macro("#archivio", Testo(file)));
        std::vector<std::pair<std::string, std::string>> opzioni = {{"VERSIONE", versione}};
        if (bUTF8)
            opzioni.emplace_back("UTF8", "1252");
        // A fresh copier for each condominium, so the keys of one are not mixed with those of the
        // next.
        clsToFerrolo copiatore;
        // All runs name the same file, and primo is true for the first one alone. Progress by
        // table is shown for a single condominium; for all of them the callback is empty and the
        // name shown at the top of the loop serves instead.
        risultato = copiatore.CopyTables(sqlEngine, righe, macro, opzioni, false, bVuoto, Testo(escluse),
                                         std::string(), &connessione, primo,
                                         idCondominio != 0 ? clsToFerrolo::TProgresso(MostraStato)
                                                           : clsToFerrolo::TProgresso());
        primo = false;
        // The first failure ends the loop and decides the result, so condominiums already copied
        // do not turn it into a success.
        if (!risultato)
            break;
    }
    // The export holds personal data: the owner's alone.
    return risultato && vornbase::FilePrivato(file.SystemPath());
}

// True is returned only after a successful commit. Each failure found after the transaction starts
// shows a message and leaves without committing, so new checks belong before the commit and should
// follow the same pattern.
bool ImportaCondominio(const clsString& file)
{
    const OperazioneLunga attesa;
    if (sqlEngine == nullptr || sqlEngine->GetConnection() == nullptr)
        return false;
    db::TADOConnection& connessione = *sqlEngine->GetConnection();
    // Taken from the full script, not from the reduced one given to the copier, so that Rinvii
    // sees the references of a table to itself.
    const std::vector<Blocco> blocchi = BlocchiScript();
    try {
        // Opened before the largest keys are read, so that the reading, the copy and all later
        // corrections belong to the same transaction.
        clsTransaction transazione(&connessione);
        // Where lookups may match rows already there, the rows the import adds are those above the largest key.
        std::map<std::string, long long> massimi;
        // Must run before the copy, since afterwards the largest key would already include the new
        // rows. Tables that do not merge need no limit, and a key marked with an apostrophe is not
        // a number to compare.
        for (const Blocco& blocco : blocchi)
            if (blocco.Fusione && !blocco.Chiave.empty() && blocco.Chiave.front() != '\'') {
                const db::ResultSet rs =
                    connessione.Query("select max(" + blocco.Chiave + ") from " + blocco.Tabella);
                // An empty table gives null for max; 0 then makes every added row count as new.
                massimi[Minuscolo(blocco.Tabella)] =
                    rs.RowCount() > 0 && !rs.Cells[0].IsNull() ? rs.Cells[0].ToInt64() : 0;
            }
        // Has to live until the end of the block: its definitions hold the key pairs, the refused
        // rows and the error text read below.
        clsToFerrolo copiatore;
        // Empty before the call; what the loop below finds in it comes from the copy.
        std::vector<std::pair<std::string, std::string>> opzioni;
        if (!copiatore.CopyTables(sqlEngine, RigheImportazione(), {Macro("#archivio", Testo(file))}, opzioni, true,
                                  false, std::string(), "Defaults,Assistenze", &connessione, false,
                                  clsToFerrolo::TProgresso(MostraStato))) {
            // A text from the copier about a value gives the precise reason; without it the
            // message can only list the possible causes.
            if (!copiatore.ErroreValore.empty()) {
                Errore("Non riesco a importare l'archivio \"" + file.ToUtf8().ToStdString() + "\": " +
                       clsString::FromStdString(copiatore.ErroreValore).ToUtf8().ToStdString() +
                       ". Non ho importato nulla.");
                return false;
            }
            Errore("Non riesco a importare l'archivio \"" + file.ToUtf8().ToStdString() +
                   "\": il file manca, non è leggibile o il database non ha accettato la copia. Non ho importato "
                   "nulla.");
            return false;
        }
        // A later program's archive may hold columns this one does not know: they would be lost.
        for (const auto& [nome, valore] : opzioni) {
            long long versione = 0;
            // Only a higher number is refused: with 120 here, an archive of 121 is turned away
            // while 120 and 119 go on. An archive without the option, or with a text that is no
            // integer, is not stopped by this test.
            if (Uguali(nome, "VERSIONE") && Intero(valore, versione) && versione > schema::LeggiNumeroArchivio()) {
                Errore("L'archivio viene da una versione più recente del programma (" + valore +
                       "): aggiornare il programma prima di importarlo. Non ho importato nulla.");
                return false;
            }
        }
        std::string rifiutate;
        // One refused row is enough to cancel everything, because rows that refer to it would lose
        // their target. All the tables concerned are gathered first, so that a single message
        // names them with their reasons.
        for (const auto& definizione : copiatore.TableDefs)
            if (definizione->Refused > 0)
                rifiutate += (rifiutate.empty() ? "" : ", ") + definizione->Table + " (" + definizione->RefusalReason +
                             ")";
        if (!rifiutate.empty()) {
            Errore("Il database ha rifiutato righe delle tabelle " + rifiutate +
                   ": l'importazione è stata annullata e non ho importato nulla.");
            return false;
        }
        // Checked before the references are set, which spares that work for an import that will be
        // cancelled anyway.
        if (const std::string errato = IbanErrato(connessione, copiatore); !errato.empty()) {
            Errore("Non ho importato nulla: " + errato);
            return false;
        }
        // The temporary object ends with the statement, and with it go all its temporary tables,
        // before the recalculation below.
        Rinvii(connessione, blocchi, copiatore, massimi).Esegui();
        // These steps need the translated references: until Rinvii has run, Gruppi.IdBase and
        // Sezioni.idBase still hold the archive's keys. The script also leaves the Path columns of
        // both tables empty, so their values do not come with the copy.
        for (const int id : ChiaviNuove(copiatore, "Condomini")) {
            // A negative result means failure and cancels the import; zero and above are accepted.
            if (AggiornaGruppi(id) < 0) {
                Errore("Non riesco ad aggiornare i gruppi delle unità del condominio importato: non ho importato "
                       "nulla.");
                return false;
            }
            AggiornaPercorsiSezioni(id);
            AggiornaSubentri(id, 0, 0);
        }
        // Runs per year rather than per condominium, for each new year, and also after Rinvii, as
        // the links between chapters are among the references it sets.
        for (const int id : ChiaviNuove(copiatore, "Esercizi"))
            AggiornaPercorsiCapitoli(id);
        // The commit itself can fail, and its reason goes into the message; until it has succeeded
        // nothing may be reported as imported.
        if (!transazione.Commit()) {
            Errore("Non riesco a importare l'archivio: " + transazione.Error());
            return false;
        }
        return true;
    } catch (const std::exception& errore) {
        // When this runs, the objects of the try block are already destroyed, the transaction
        // included. The long-operation mark is declared outside and is still set while the message
        // is shown.
        Errore("Non riesco a importare l'archivio: " + condavero::TestoEccezione(errore).ToStdString() + ". Non ho importato nulla.");
        return false;
    }
}

// Goes through all condominiums, as number 0 asks, with the flag for an empty archive set and no
// table excluded.
bool EsportaArchivioVuoto(const clsString& file, bool bUTF8)
{
    return EsportaCondominio(file, 0, bUTF8, true, clsString());
}

// Compares row counts, not contents: an empty result means that no table differs in number. A
// difference reads "Rate: copia 12, archivio 14". The same condominium number is used on both
// sides, so it has to mean the same condominium in both.
clsString ConfrontaArchivi(clsEngine& copia, int idCondominio)
{
    // Index 0 is the copy and 1 the current archive; the macros below follow the same order.
    db::TADOConnection* connessioni[2] = {copia.GetConnection(),
                                          sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr};
    if (connessioni[0] == nullptr || connessioni[1] == nullptr)
        return clsString("Archivi non disponibili");
    const std::vector<Blocco> blocchi = BlocchiScript();
    std::vector<std::pair<std::string, std::string>> macro[2];
    // Each side gets the lists from its own managements, so a management present on one side alone
    // shows up as a difference in the tables that depend on it.
    for (int a = 0; a < 2; ++a)
        macro[a] = MacroCondominio(*connessioni[a], idCondominio);
    std::string righe;
    // Each table has one block of the script.
    for (std::size_t i = 0; i < blocchi.size(); ++i) {
        // Tables without a filter, such as TipoFornitori, are not compared. Lookup tables whose
        // filter names no condominium, like Causali, are counted over the whole database.
        if (blocchi[i].Filtro.empty())
            continue;
        const long long nellaCopia = ContaRighe(*connessioni[0], blocchi, i, macro[0]);
        const long long nellArchivio = ContaRighe(*connessioni[1], blocchi, i, macro[1]);
        // A table that can be read on one side only shows -1 for the other; if neither side can
        // read it, both are -1 and no line is written.
        if (nellaCopia != nellArchivio)
            righe += blocchi[i].Tabella + ": copia " + std::to_string(nellaCopia) + ", archivio " +
                     std::to_string(nellArchivio) + "\n";
    }
    return clsString::FromStdString(righe).FromUtf8();
}

// The import of the print forms is done by ImportaModulo; this function supplies the file dialog
// and turns an exception into a message and the result 0.
int ImportaModuli(db::TDataSet* moduli, db::TDataSet* celle, const clsString& file, const clsString& nuovoNome,
                  bool bScegli, bool bScarica)
{
    vcl::TOpenDialog dialogo;
    dialogo.Title = QStringLiteral("Importa moduli di stampa");
    dialogo.Filter = QStringLiteral("Moduli di stampa (*.mvq)|*.mvq");
    dialogo.DefaultExt = QStringLiteral("mvq");
    try {
        // The dialog is handed over only when the user is to choose; otherwise the null pointer
        // leaves the given file name as the source. It is a local object, so the pointer is good
        // for this call alone.
        return ImportaModulo(moduli, celle, file, nuovoNome, bScegli ? &dialogo : nullptr, bScarica);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
        return 0;
    }
}
