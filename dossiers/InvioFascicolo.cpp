/*
 * Gives callers a dispatch function to link against; calling it has no effect.
 */
#include "dossiers/InvioFascicolo.h"

void ApriInvioFascicolo(char, int, int) {}
