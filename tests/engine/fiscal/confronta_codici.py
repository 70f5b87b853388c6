# Reads lines "CF <code>" or "IVA <code>" and prints 1 or 0 for each, as python3-stdnum judges the code.
import sys

from stdnum.it import codicefiscale, iva

with open(sys.argv[1], encoding="ascii") as codici:
    for riga in codici:
        tipo, codice = riga.rstrip("\n").split(" ", 1)
        modulo = codicefiscale if tipo == "CF" else iva
        print(1 if modulo.is_valid(codice) else 0)
