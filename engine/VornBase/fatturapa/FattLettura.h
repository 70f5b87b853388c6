#pragma once
// The read and write conventions shared by the element classes.
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXML.h"

#include <vector>

namespace vornbase {


namespace fatt {

// The first direct child of that name (letter case ignored); null when absent.
clsXML* Figlio(clsXML* node, const char* name);
// Whether the schema requires the element's value: a required element there but blank refuses the document, an
// optional blank one reads as absent.
enum class Valore { Facoltativo, Richiesto };
// The element's text as written; empty when absent.
clsString Testo(clsXML* node, const char* name, Valore valore = Valore::Facoltativo);
// The schema's decimals: amounts and rates, then prices and quantities; line numbers.
inline constexpr int kDecimaliImporto = 2;
inline constexpr int kDecimaliPrezzo = 8;
inline constexpr int kLineaMassima = 9999;
// The schema's integer digits: 11 for amounts and prices, 12 for quantities.
inline constexpr int kCifreImporto = 11;
inline constexpr int kCifreQuantita = 12;
// The element's number, date or integer read whole (LetturaTesto.h); 0 or no date when absent. An amount with more
// decimals than the schema gives the element (2 for amounts and rates, 8 for prices and quantities) or more integer
// digits, an integer outside its limits or any other text throws ErroreLettura naming the element and the value as
// written.
double Importo(clsXML* node, const char* name, int decimali, Valore valore = Valore::Facoltativo);
// A rate: 2 decimals, from 0 to 100.
double Aliquota(clsXML* node, const char* name, Valore valore = Valore::Facoltativo);
// A quantity: 8 decimals, 12 integer digits, never negative.
double Quantita(clsXML* node, const char* name);
clsDateTime Data(clsXML* node, const char* name, Valore valore = Valore::Facoltativo);
// The document's date: required, from 1970-01-01 as the schema sets.
clsDateTime DataDocumento(clsXML* node, const char* name);
// "dei 2", "degli 8", "degli 11": the number with the plural article that goes before it.
std::string ConArticolo(long long numero);
int Intero(clsXML* node, const char* name, int minimo, int massimo, Valore valore = Valore::Facoltativo);
// Whether the element is there with a value that is not blank.
bool ConValore(clsXML* node, const char* name);
// Every direct child of that name (letter case ignored), in document order.
std::vector<clsXML*> Figli(clsXML* node, const char* name);
// Fills the empty node xml with the document read from JSON in the shape of its XML form: an array under a key
// gives one element of that name per item, in order, an object item its members and a plain item its text.
void FormaXml(const clsXML& json, clsXML& xml);

void ScriviTesto(clsXML* node, const char* name, const clsString& value);
void ScriviImporto(clsXML* node, const char* name, double value);
void ScriviImportoNonZero(clsXML* node, const char* name, double value);
// Prices, quantities and the other elements of 8 decimals: as many as the value has, at least 2.
void ScriviPrezzo(clsXML* node, const char* name, double value);
void ScriviPrezzoNonZero(clsXML* node, const char* name, double value);
void ScriviData(clsXML* node, const char* name, const clsDateTime& value);
// A sub-record read only when its element is there.
template <class Record> void LeggiRecord(clsXML* node, const char* name, Record& record)
{
    if (clsXML* child = Figlio(node, name))
        record.ReadXml(child);
}
// A sub-record always appended as an element, then written into it.
template <class Record> void ScriviRecord(clsXML* node, const char* name, Record& record)
{
    if (clsXML* child = node->AddElement(name))
        record.WriteXml(child);
}

} // namespace fatt
} // namespace vornbase
