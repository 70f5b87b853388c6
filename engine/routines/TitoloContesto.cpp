/*
 * Joins the parts left to right, adding a separator only when both sides have text: with an empty
 * year and management "Ordinaria", the period is "Ordinaria" alone, and "Rossi" then gives "Rossi
 * - Ordinaria".
 */
#include "engine/routines/TitoloContesto.h"

using vornbase::clsString;

clsString TitoloContesto(const clsString& condominio, const clsString& cf, const clsString& esercizio,
                         const clsString& gestione, const clsString& connessione)
{
    clsString titolo = condominio;
    if (!cf.IsEmpty())
        titolo = titolo + " CF:" + cf;
    clsString periodo = esercizio;
    if (!gestione.IsEmpty())
        periodo = periodo.IsEmpty() ? gestione : periodo + " " + gestione;
    if (!periodo.IsEmpty())
        titolo = titolo.IsEmpty() ? periodo : titolo + " - " + periodo;
    if (!connessione.IsEmpty())
        titolo = titolo + " T:" + connessione;
    titolo.Trim();
    return titolo;
}
