#pragma once
// Brings the stored configuration of every print module to XML: the first stored form is kept in
// ConfigurazioneOld, a compact brace text is converted and written back on one line; XML rows stay as they are.
void ConvertiModuli();
