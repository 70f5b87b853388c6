#pragma once
// The condominiums as accounts of the outside postal service: registration (or look-up by fiscal code), billing
// profile, MAV self-printing authorization, stored in the condominium's row.
#include "engine/VornBase/clsString.h"

class TfrmPasswordFascicolo;

// The postal address of a condominium being registered, with what its billing profile needs.
struct clsIndirizzo {
    vornbase::clsString nome;
    vornbase::clsString indirizzo;
    vornbase::clsString cap;
    vornbase::clsString comune;
    vornbase::clsString provincia;
    vornbase::clsString email;
    vornbase::clsString cf;
    vornbase::clsString piva;
    vornbase::clsString iban;
    bool addebitoDiretto = false;
};

// The setting holding the address of the service's free registration page.
inline constexpr const char* kImpostazioneRegistrazione = "PaginaRegistrazioneDoduvOzudadi";

// Creates the account's billing profile (asking first whether direct debit is allowed, and the IBAN when
// missing); its uuid, or the default profile's when none came back.
vornbase::clsString RegistraProfiloFatturazione(TfrmPasswordFascicolo& form, const vornbase::clsString& account,
                                                clsIndirizzo& indirizzo);
// The account's default billing profile; empty on failure.
vornbase::clsString LeggiProfiloFatturazionePredefinito(TfrmPasswordFascicolo& form,
                                                        const vornbase::clsString& account);
// The MAV self-printing authorization of the billing profile; empty on failure.
vornbase::clsString LeggiAutorizzazioneMAV(TfrmPasswordFascicolo& form, const vornbase::clsString& account,
                                           const vornbase::clsString& profilo);
