#!/usr/bin/env python3
"""The writing rights check on a copy of the source tree: a click or an action planted in a form file that runs a
statement, writes through a data set or chooses into one, itself or through a function or helper of the file,
without being declared as writing fails the check with a line naming the file and the line of the click, as does a
writing button given another click; the same declared, a chooser given no data set, a statement only written in a
comment or a string, a list's row removed, a reading button given another click and a click that runs none are not
reported; a declaration taken off a form's real button is reported; a form's opening that writes is reported unless it
tells a reader apart; a double click that writes is reported unless declared or asking the right, as is one taken by a
filter of the form, and a real double click's declaration taken off is reported; a control's own key that writes is
reported unless it asks the right.

Usage: write_right_check_test.py --root SOURCE_TREE
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGUMENTS = None

# (file, what is planted, the code planted at the end of the file, whether the check reports it). The line reported
# is the one holding "CLIC".
CASES = [
    ('screen/forms/registry/Gruppi.cpp', 'a click that runs a statement',
     'void PiantaUno()\n{\n    Riga({Comando, "cmdUno", "uno", {},\n'
     '          {.clic = [this] { DbExecute("delete from Gruppi"); }}}); // CLIC\n}', True),
    ('screen/forms/accounting/Causali.cpp', 'a click whose function of the file runs a statement',
     'void TfrmCausali::PiantaScrive()\n{\n    sqlEngine->Execute("update Causali set Nome=null");\n}\n'
     'void PiantaDue()\n{\n    Riga({Comando, "cmdDue", "due", {}, {.clic = [this] { PiantaScrive(); }}}); // CLIC\n}',
     True),
    ('screen/flows/FormMAV.cpp', 'an action that runs a statement',
     'void PiantaTre()\n{\n'
     '    actTre->OnExecute = [this](QObject*) { DbExecuteByIds("delete from Mav", ids); }; // CLIC\n}',
     True),
    ('screen/forms/registry/Persone.cpp', 'the same click declared as writing',
     'void PiantaQuattro()\n{\n    Riga({Comando, "cmdQuattro", "quattro", {},\n'
     '          {.clic = [this] { DbExecute("delete from Persone"); }, .scrive = true}});\n}', False),
    ('screen/forms/accounting/Voci.cpp', 'the action declared as writing',
     'void PiantaCinque()\n{\n    DichiaraScrittura(actCinque);\n'
     '    actCinque->OnExecute = [this](QObject*) { DbExecute("delete from Voci"); };\n}', False),
    ('screen/forms/accounting/Voci.cpp', 'a writing action declared only in a comment and a string',
     'void PiantaCommento()\n{\n    // DichiaraScrittura(actCommento);\n'
     '    Messaggio("DichiaraScrittura(actCommento)");\n'
     '    actCommento->OnExecute = [this](QObject*) { DbExecute("delete from Voci"); }; // CLIC\n}', True),
    ('screen/forms/accounting/Esercizi.cpp', 'the record form\'s own moving actions',
     'void PiantaMuovi()\n{\n    actMoveUp->OnExecute = [this](QObject*) { DbExecute("update Esercizi set Ordine=1"); };\n'
     '    actMoveDown->OnExecute = [this](QObject*) { DbExecute("update Esercizi set Ordine=2"); };\n}', False),
    ('screen/forms/accounting/Rate.cpp', 'a statement in a comment and a string, and a click that only reads',
     'void PiantaSei()\n{\n    // .clic = [this] { DbExecute("x"); }\n'
     '    Riga({Comando, "cmdSei", "DbExecute(x)", {}, {.clic = [this] { SelectInt("select 1"); }}});\n}', False),
    ('screen/forms/registry/Fornitori.cpp', 'a handler given to a helper with the command\'s name',
     'void PiantaSette()\n{\n    const auto fa = [](const char* nome, std::function<void()> clic) { return nome; };\n'
     '    fa("cmdSette", [this] { DbExecute("delete from Fornitori"); }); // CLIC\n}', True),
    ('screen/forms/registry/Condomini.cpp', 'a member function given with the action\'s name',
     'void TfrmCondomini::PiantaOttoFa()\n{\n    DbExecute("delete from Condomini");\n}\n'
     'void PiantaOtto()\n{\n    Azione(&barra, "actOtto", "otto", nullptr, &TfrmCondomini::PiantaOttoFa); // CLIC\n}',
     True),
    ('screen/forms/registry/Unita.cpp', 'a handler that makes a dossier of the merge',
     'void PiantaNove()\n{\n    fa("cmdNove", [this] { DossierUnione fascicoli; }); // CLIC\n}', True),
    ('screen/forms/registry/Tipi.cpp', 'the same handlers declared',
     'void PiantaDieci()\n{\n    DichiaraScrittura(Azione(&barra, "actDieci", "d", nullptr, &TfrmTipi::PiantaDieci));\n'
     '    const auto scrive = [](const char* nome, std::function<void()> clic) {\n'
     '        return Pezzo({Comando, nome, "", {}, {.clic = std::move(clic), .scrive = true}});\n    };\n'
     '    scrive("cmdDieci", [this] { DbExecute("delete from Tipi"); });\n}', False),
    ('screen/forms/accounting/Esercizi.cpp', 'a click that writes through its form\'s data set',
     'void PiantaUndici()\n{\n    Riga({Comando, "cmdUndici", "u", {},\n'
     '          {.clic = [this] { Master()->Edit(); SetFieldAsInt(Master(), "Ordine", 1); Master()->Post(); }}});'
     ' // CLIC\n}',
     True),
    ('screen/forms/accounting/Gestioni.cpp', 'a click whose function of the file deletes a data set\'s row',
     'void TfrmGestioni::PiantaCancella()\n{\n    tblGestioni->Delete();\n}\n'
     'void PiantaDodici()\n{\n'
     '    Riga({Comando, "cmdDodici", "d", {}, {.clic = [this] { PiantaCancella(); }}}); // CLIC\n}',
     True),
    ('screen/forms/accounting/Registro.cpp', 'a click that edits its row through the field helpers',
     'void PiantaQuindici()\n{\n'
     '    Riga({Comando, "cmdQuindici", "q", {}, {.clic = [this] { EditRecord(Master()); }}}); // CLIC\n}', True),
    ('screen/flows/FormMAV.cpp', 'an action that appends to a data set',
     'void PiantaTredici()\n{\n    actTredici->OnExecute = [this](QObject*) { righe.Append(); }; // CLIC\n}', True),
    ('screen/forms/accounting/Lavori.cpp', 'a list\'s Delete of an index, and a helper whose flag declares by default',
     'void PiantaQuattordici()\n{\n'
     '    Riga({Comando, "cmdQuattordici", "q", {}, {.clic = [this] { lista->Delete(0); }}});\n'
     '    const auto comando = [](const char* nome, std::function<void()> clic, bool scrive = true) {\n'
     '        return Pezzo({Comando, nome, "", {}, {.clic = std::move(clic), .scrive = scrive}});\n    };\n'
     '    comando("cmdQuattordici", [this] { tblLavori->Post(); });\n}', False),
    ('screen/forms/registry/Registri.cpp', 'a helper whose flag declares only when given',
     'void PiantaDiciassette()\n{\n'
     '    const auto voce = [](const char* nome, std::function<void()> clic, bool scrive = false) {\n'
     '        return Pezzo({Comando, nome, "", {}, {.clic = std::move(clic), .scrive = scrive}});\n    };\n'
     '    voce("cmdDiciassette", [this] { tblRegistri->Post(); }); // CLIC\n}', True),
    ('screen/forms/registry/Gruppi.cpp', 'a click that writes in a row declared as not writing',
     'void PiantaDiciotto()\n{\n    Riga({Comando, "cmdDiciotto", "d", {},\n'
     '          {.clic = [this] { DbExecute("delete from Gruppi"); }, .scrive = false}}); // CLIC\n}', True),
    ('screen/forms/accounting/Movimenti.cpp', 'a writing button of a frame given the form\'s own click',
     'void TfrmMovimenti::PiantaVenti()\n{\n'
     '    frameMovimenti->cmdRicalcolaPagato->OnClick = [this](QObject*) { frameMovimenticmdRicalcolaPagatoClick(); };'
     ' // CLIC\n}', True),
    ('screen/forms/accounting/Movimenti.cpp', 'a reading button of a frame given the form\'s own click',
     'void TfrmMovimenti::PiantaVentuno()\n{\n'
     '    frameMovimenti->cmdEstratto->OnClick = [this](QObject*) { frameMovimenticmdEstrattoClick(); };\n}', False),
    ('screen/forms/registry/Gruppi.cpp', 'a declared click after a braced option of its row',
     'void PiantaVentidue()\n{\n    Riga({Comando, "cmdVentidue", "v", {},\n'
     '          {.colonne = {1, 2}, .clic = [this] { DbExecute("delete from Gruppi"); }, .scrive = true}});\n}', False),
]
# A click's value runs to the end of its lambda, past its first statement; a row's option other than true declares
# nothing.
CASES += [
    ('screen/forms/registry/Gruppi.cpp', 'a click that writes after a first statement that reads',
     'void PiantaTrentasette()\n{\n    Riga({Comando, "cmdTrentasette", "t", {},\n'
     '          {.clic = [this] { SelectInt("select 1"); DbExecute("delete from Gruppi"); }}}); // CLIC\n}', True),
    ('screen/forms/registry/Fornitori.cpp', 'a handler given with the command\'s name beside an option not writing',
     'void PiantaTrentotto()\n{\n'
     '    fa("cmdTrentotto", [this] { DbExecute("delete from Fornitori"); }, {.scrive = false}); // CLIC\n}', True),
]
# A chooser given a data set writes the id chosen into it; given nullptr it only reads.
CASES += [
    ('screen/forms/accounting/Capitoli.cpp', 'a click that chooses into its card\'s record',
     'void PiantaVenti()\n{\n    Riga({Comando, "cmdVenti", "...", {},\n'
     '          {.clic = [this] { ScegliTabella(Master(), nullptr, clsString()); }}}); // CLIC\n}', True),
    ('screen/forms/accounting/Rate.cpp', 'a click whose function of the file chooses into a detail',
     'void TfrmRate::PiantaSceglie()\n{\n    ScegliPersona(datDettagli->DataSet(), nullptr, nullptr, clsString());\n}\n'
     'void PiantaVentuno()\n{\n'
     '    Riga({Comando, "cmdVentuno", "...", {}, {.clic = [this] { PiantaSceglie(); }}}); // CLIC\n}', True),
    ('screen/forms/accounting/Voci.cpp', 'a chooser inside the lambda given to a helper of the click',
     'void PiantaVentidue()\n{\n    Riga({Comando, "cmdVentidue", "...", {},\n'
     '          {.clic = SuSchedaAperta(this, [this] { ScegliVoce(Master()); }), .accanto = true}}); // CLIC\n}',
     True),
    ('screen/forms/accounting/Esercizi.cpp', 'a helper lambda of the file that edits the row it is given',
     'void PiantaVentitre()\n{\n'
     '    const auto persona = [](const char* campo) {\n'
     '        return [campo] { EditRecord(tblEsercizi); SetFieldAsInt(tblEsercizi, campo, 1); };\n    };\n'
     '    Riga({Comando, "cmdVentitre", "...", {}, {.clic = persona("idPersona")}}); // CLIC\n}', True),
    ('screen/forms/accounting/Gestioni.cpp',
     'a chooser that only gives the id, a picker\'s member of a chooser\'s name and one declared',
     'void PiantaVentiquattro()\n{\n'
     '    Riga({Comando, "cmdFiltro", "...", {},\n'
     '          {.clic = [this] { AggiungiFiltro(Master(), ScegliCausale(nullptr, nullptr, clsString())); }}});\n'
     '    Riga({Comando, "cmdScelta", "...", {}, {.clic = [this] { porta->ScegliDaQuery(sql, colonne); }}});\n'
     '    Riga({Comando, "cmdConto", "...", {},\n'
     '          {.clic = [this] { ScegliConto(Master(), nullptr, clsString()); }, .scrive = true}});\n}', False),
    ('screen/forms/registry/Persone.cpp', 'a chooser called with no data set at all',
     'void PiantaNessuno()\n{\n'
     '    Riga({Comando, "cmdNessuno", "...", {}, {.clic = [this] { Mostra(ScegliCausale()); }}});\n}', False),
    ('screen/forms/registry/Registri.cpp', 'a function of the file named as a chooser, over a list',
     'std::string ScegliFornitore(const std::vector<std::string>& voci)\n{\n    return voci.front();\n}\n'
     'void PiantaVenticinque()\n{\n'
     '    Riga({Comando, "cmdVenticinque", "...", {}, {.clic = [this] { ScegliFornitore(elenco); }}});\n}', False),
]
# A button's click set in code, and a member of the form defined in another of its files.
CASES += [
    ('screen/forms/registry/Gruppi.cpp', 'a button\'s own click that edits its card\'s row',
     'void PiantaVentisei()\n{\n'
     '    cmdVentisei->OnClick = [this](QObject*) { EditRecord(Master()); }; // CLIC\n}', True),
    ('screen/forms/registry/Gruppi.cpp', 'a button\'s own click given to ClicCheScrive',
     'void PiantaVentisette()\n{\n'
     '    cmdSette->OnClick = [clic = ClicCheScrive(cmdSette, [this] { EditRecord(Master()); })](QObject*) {\n'
     '        clic();\n    };\n}', False),
    ('screen/forms/registry/Unita.cpp', 'a click whose member of the form, defined in another file, chooses',
     'void PiantaVentotto()\n{\n'
     '    Riga({Comando, "cmdVentotto", "...", {}, {.clic = [this] { PiantaAltroFile(); }}}); // CLIC\n}', True),
    ('screen/forms/registry/UnitaSubentri.cpp', 'the member of the form in another file',
     'void TfrmUnita::PiantaAltroFile()\n{\n'
     '    ScegliGruppo(Master(), nullptr, clsString(), clsString("idGruppo"));\n}', False),
    ('screen/forms/accounting/Causali.cpp', 'a click that opens a form whose constructor sets up a writing button',
     'TfrmPiantaForm::TfrmPiantaForm(QWidget* owner)\n{\n'
     '    Riga({Comando, "cmdScrive", "s", {},\n'
     '          {.clic = [this] { DbExecute("delete from Causali"); }, .scrive = true}});\n}\n'
     'void PiantaVentinove()\n{\n'
     '    Riga({Comando, "cmdVentinove", "...", {}, {.clic = [this] { new TfrmPiantaForm(this); }}});\n}', False),
]
# A form's opening that writes, itself or through a function of the file, unless it tells a reader apart.
CASES += [
    ('screen/forms/registry/Tipi.cpp', 'a form\'s show that rebuilds the tree paths',
     'void TfrmPiantaA::FormShow() // CLIC\n{\n    AggiornaPercorsiGruppi(Gestione.idCondominio);\n}', True),
    ('screen/forms/accounting/Causali.cpp', 'a form\'s creation whose function of the file runs a statement',
     'void TfrmPiantaB::PiantaRipara()\n{\n    DbExecute("update Causali set Nome=null");\n}\n'
     'void TfrmPiantaB::FormCreate() // CLIC\n{\n    PiantaRipara();\n}', True),
    ('screen/forms/registry/Condomini.cpp', 'a form\'s activation that writes for a reader too',
     'void TfrmPiantaF::FormActivate() // CLIC\n{\n    DbExecute("update Condomini set Nome=null");\n}', True),
    ('screen/forms/registry/Persone.cpp', 'a form\'s activation that writes only for a writer',
     'void TfrmPiantaC::FormActivate()\n{\n    if (!SoloLettura())\n        DbExecute("update Persone set Nome=null");\n}',
     False),
    ('screen/forms/registry/Fornitori.cpp', 'a form\'s show that writes only when the right is granted',
     'void TfrmPiantaD::FormShow()\n{\n    if (ScritturaConsentita(this))\n        DbExecute("update Fornitori set Ditta=null");\n}',
     False),
]
# The exceptions name one handler or one opening of their file: the file's other writers are still reported.
CASES += [
    ('screen/app/shell/ManutenzioneArchivi.cpp', 'a click that writes beside the console\'s excepted one',
     'void PiantaEccezione()\n{\n'
     '    Riga({Comando, "cmdPianta", "p", {}, {.clic = [this] { DbExecute("delete from Gruppi"); }}}); // CLIC\n}',
     True),
    ('screen/forms/accounting/Movimenti.cpp', 'a form\'s show that writes, in a file whose creation is excepted',
     'void TfrmPiantaE::FormShow() // CLIC\n{\n    DbExecute("update Movimenti set Importo=0");\n}', True),
]
# What ends a click's value, and the member calls that only bear a chooser's name.
CASES += [
    ('screen/forms/registry/Persone.cpp', 'a reading click beside a declared writing double click of its row',
     'void PiantaValore()\n{\n    Griglia("dbg", dat, {}, {.clic = [this] { ApriForm(clsString("frmPersone")); },\n'
     '                            .doppioClic = [this] { tblPersone->Edit(); }, .doppioClicScrive = true});\n}',
     False),
    ('screen/forms/accounting/Capitoli.cpp', 'a chooser\'s name called on an object or through a pointer',
     'void PiantaMembro()\n{\n'
     '    Riga({Comando, "cmdMembro", "...", {}, {.clic = [this] { finestra.ScegliTabella(Master(), nullptr); }}});\n'
     '    Riga({Comando, "cmdPuntatore", "...", {}, {.clic = [this] { porta->ScegliTabella(Master(), nullptr); }}});\n}',
     False),
]
# A helper lambda that names its return type is followed too; a text that is no command's name makes no command.
CASES += [
    ('screen/forms/registry/Fornitori.cpp', 'a click whose helper lambda with a return type runs a statement',
     'void PiantaTipo()\n{\n'
     '    const auto svuota = [this]() -> bool { return DbExecute("delete from Fornitori") > 0; };\n'
     '    Riga({Comando, "cmdTipo2", "t", {}, {.clic = [this] { svuota(); }}}); // CLIC\n}', True),
    ('screen/forms/registry/Tipi.cpp', 'a text that only begins as a command\'s name, given with a writing lambda',
     'void PiantaTesto()\n{\n    Traccia("cmdline", [this] { DbExecute("delete from Tipi"); });\n'
     '    Traccia("actual", [this] { DbExecute("delete from Tipi"); });\n}', False),
]
# An excepted command's name excepts that command alone, not another that begins with it.
CASES += [
    ('screen/forms/registry/WizardCondominioNew.cpp', 'a command whose name begins with an excepted one',
     'void PiantaOltre()\n{\n'
     '    Azione(&barra, "actAggiungiRiga", "a", nullptr, [this] { DbExecute("delete from Condomini"); }); // CLIC\n}',
     True),
]
# Double clicks: given to the seam, to a grid's row, to a control's own handler, or taken by a filter of the form.
CASES += [
    ('screen/forms/registry/Gruppi.cpp', 'a double click that runs a statement',
     'void PiantaTrenta()\n{\n    SuDoppioClic(lblTrenta, [this] { DbExecute("delete from Gruppi"); }); // CLIC\n}', True),
    ('screen/forms/registry/Unita.cpp', 'a double click that passes true to its statement but is not declared',
     'void PiantaVero()\n{\n'
     '    SuDoppioClic(lblVero, [this] { Ricalcola(true); DbExecute("delete from Unita"); }); // CLIC\n}', True),
    ('screen/forms/accounting/Rate.cpp', 'a writing double click given false',
     'void PiantaFalso()\n{\n'
     '    SuDoppioClic(lblFalso, [this] { DbExecute("delete from Rate"); }, false); // CLIC\n}', True),
    ('screen/forms/registry/Persone.cpp', 'the same double click declared as writing',
     'void PiantaTrentuno()\n{\n    SuDoppioClic(lblTrentuno, [this] { DbExecute("delete from Persone"); }, true);\n}',
     False),
    ('screen/forms/accounting/Causali.cpp', 'a grid\'s double click whose function of the file posts its row',
     'void TfrmCausali::PiantaPosta()\n{\n    Master()->Post();\n}\n'
     'void PiantaTrentadue()\n{\n    Griglia("dbg", dat, {}, {.doppioClic = [this] { PiantaPosta(); }}); // CLIC\n}', True),
    ('screen/forms/accounting/Rate.cpp', 'a grid\'s double click declared as writing, and one that only opens a form',
     'void PiantaTrentatre()\n{\n'
     '    Griglia("dbg", dat, {}, {.doppioClic = [this] { tblRate->Edit(); }, .doppioClicScrive = true});\n'
     '    Griglia("dbh", dat, {}, {.doppioClic = [this] { ApriForm(clsString("frmRate")); }});\n}', False),
    ('screen/forms/registry/Tipi.cpp', 'a grid\'s writing double click beside a declared writing click of its row',
     'void PiantaRiga()\n{\n    Griglia("dbg", dat, {}, {.clic = [this] { tblTipi->Post(); }, .scrive = true,\n'
     '                            .doppioClic = [this] { tblTipi->Delete(); }}); // CLIC\n}', True),
    ('screen/forms/registry/Fornitori.cpp', 'a list\'s own double click that deletes a row',
     'void PiantaTrentaquattro()\n{\n'
     '    lstTrenta->OnDblClick = [this](QObject*) { tblFornitori->Delete(); }; // CLIC\n}', True),
    ('screen/forms/registry/Unita.cpp', 'a list\'s own double click that asks the right',
     'void PiantaTrentacinque()\n{\n    lstTrenta->OnDblClick = [this](QObject*) {\n'
     '        if (ScritturaConsentita(lstTrenta))\n            tblUnita->Delete();\n    };\n}', False),
    ('screen/forms/accounting/Lavori.cpp', 'a double click taken by a filter of the form',
     'bool TfrmLavori::PiantaFiltro(QObject* oggetto, QEvent* evento)\n{\n'
     '    return evento->type() == QEvent::MouseButtonDblClick; // CLIC\n}', True),
    ('screen/setuptool/Archivi.cpp', 'a double click of the set-up tool\'s own filter',
     'bool PiantaTrentasei(QEvent* evento)\n{\n    return evento->type() == QEvent::MouseButtonDblClick;\n}', False),
    ('screen/forms/registry/Assemblee.cpp', 'a box\'s own key that clears its field',
     'void PiantaTasto()\n{\n'
     '    box->OnKeyDown = [this](QObject*, int& tasto, Qt::KeyboardModifiers) { EditRecord(Master()); }; // CLIC\n}',
     True),
    ('screen/forms/accounting/Voci.cpp', 'a grid\'s own key press that adds a row',
     'void PiantaInvio()\n{\n'
     '    dbg->OnKeyPress = [this](QObject*, QChar&) { tblVoci->Append(); }; // CLIC\n}', True),
    ('screen/forms/registry/Unita.cpp', 'a box\'s own key that asks the right',
     'void PiantaTastoChiesto()\n{\n    box->OnKeyDown = [this](QObject*, int&, Qt::KeyboardModifiers) {\n'
     '        if (ScritturaConsentita(box))\n            EditRecord(Master());\n    };\n}', False),
]
# Every other way a click writes, each alone in a click of its own: a data set's own writing and the field helpers, the
# statements of the engine and of a connection.
WRITERS = ['tblGruppi->Insert()', 'Master()->Append()', 'Master().Post()', 'tblGruppi->Delete()', 'tblGruppi->Edit()',
           'AppendRecord(Master())', 'PostIfEditing(Master())', 'PostDataSource(Master())',
           'CopyRecords(Master(), tblGruppi)', 'DbExecuteSql("delete from Gruppi")',
           'ExecuteCount("delete from Gruppi")', 'EseguiSql("delete from Gruppi")',
           'engine->Execute("delete from Gruppi")', 'Engine->Execute("delete from Gruppi")',
           'Connessione()->ExecuteDirect("delete from Gruppi")', 'GetConnection()->Execute("delete from Gruppi")',
           'connection->ExecuteCount("delete from Gruppi")', 'sqlEngine->ExecuteSql("delete from Gruppi")']
CASES += [('screen/forms/registry/Gruppi.cpp', f'a click that writes by {writer}',
           f'void PiantaScrive{n}()\n{{\n    Riga({{Comando, "cmdScrive{n}", "s", {{}}, '
           f'{{.clic = [this] {{ {writer}; }}}}}}); // CLIC\n}}', True) for n, writer in enumerate(WRITERS)]
# Real buttons whose declaration is taken off: one that runs a statement, one that zips a dossier's documents, one
# that posts its card's row.
UNDECLARED = [('screen/forms/registry/Persone.cpp', '"cmdTipoPagamentoATutti"'),
              ('screen/dossiers/FormFascicoli.cpp', '"cmdAccorpa"'),
              ('screen/forms/registry/Fornitori.cpp', '"cmdCopiaPIVA"'),
              # Choosers that write the id chosen into the card's record, directly or through a helper of the click.
              ('screen/forms/registry/Fornitori.cpp', '"cmdTipo"'),
              ('screen/forms/accounting/Capitoli.cpp', '"cmdSceltaCausale"'),
              ('screen/forms/accounting/EsenzioniRiparto.cpp', '"cmdUnita"'),
              ('screen/dossiers/FormFascicoli.cpp', '"cmdSceltaPersonaPersonali"'),
              # A click whose member, in another file of the form, writes the person chosen.
              ('screen/forms/registry/Unita.cpp', '"cmdAff"'),
              # A click that runs the member handed to a helper of the file, which deletes a registration.
              ('screen/forms/accounting/MovCC.cpp', '"cmdDelAnomalia"')]
# Real commands given to helpers, with the text that declares them and the text it becomes once taken off.
HELPERS = [
    ('screen/app/shell/ManutenzioneAzioni.cpp', '.clic = std::move(clic), .scrive = true}',
     '.clic = std::move(clic)}', ['cmdUUEncode', 'cmdUUDecode']),
    ('screen/dossiers/Documenti.cpp', 'DichiaraScrittura(\n                Azione(&barra, "actFascicola"',
     '(\n                Azione(&barra, "actFascicola"', ['actFascicola']),
    ('screen/forms/registry/Tipi.cpp',
     '[clic = condavero::ClicCheScrive(cmdCodice, [this] { cmdCodiceClick(); })](QObject*) {\n        clic();\n    };',
     '[this](QObject*) { cmdCodiceClick(); };', ['cmdCodice\'s click']),
    # The groups' card rebuilding the paths whoever opens it.
    ('screen/forms/registry/Gruppi.cpp', 'if (condavero::SoloLetturaPer(this)) {', 'if (false) {',
     ['TfrmGruppi::FormShow']),
]
# Real double clicks whose declaration is taken off, with the text it is and becomes, and the text of the line reported:
# the link to the previous management account cleared by a statement, a unit put into a group, a group's icon edited.
DOUBLES = [
    ('screen/forms/accounting/MovimentiConsuntivo.cpp', '[this] { txtIdFromGesDblClick(); }, true)',
     '[this] { txtIdFromGesDblClick(); })', 'SuDoppioClic(txtIdFromGes'),
    ('screen/forms/registry/Gruppi.cpp', '.doppioClic = [this] { dbgDblClick(); },\n                                '
     '.doppioClicScrive = true}', '.doppioClic = [this] { dbgDblClick(); }}', '.doppioClic = [this] { dbgDblClick'),
    ('screen/forms/registry/Gruppi.cpp', '||\n        !condavero::ScritturaConsentita(grdIconeGruppi))', ')',
     'icone.OnDblClick'),
]


def copy_tree(root, target):
    """The sources of the screen folder, the scripts folder and the choosers' headers."""
    def ignore(folder, names):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            return [name for name in names if name not in ('screen', 'scripts')]
        return [name for name in names if os.path.isfile(os.path.join(folder, name)) and rel != 'scripts'
                and not name.endswith('.cpp')]
    shutil.copytree(root, target, ignore=ignore)
    headers = os.path.join(root, 'engine', 'state')
    os.makedirs(os.path.join(target, 'engine', 'state'))
    for name in os.listdir(headers):
        if name.endswith('.h'):
            shutil.copy(os.path.join(headers, name), os.path.join(target, 'engine', 'state', name))


class Tree:
    """A copy of the source tree in a scratch folder, with code planted in it."""

    def __init__(self, folder):
        self.root = os.path.join(folder, 'tree')
        copy_tree(ARGUMENTS.root, self.root)

    def check(self):
        command = [sys.executable, os.path.join(self.root, 'scripts', 'write-right-check.py'), '--root', self.root]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        return run.returncode, run.stdout.splitlines()

    def read(self, rel):
        with open(os.path.join(self.root, rel), encoding='utf-8') as file:
            return file.read()

    def write(self, rel, text):
        with open(os.path.join(self.root, rel), 'w', encoding='utf-8') as file:
            file.write(text)

    def plant(self, rel, code):
        """Adds the code at the end of the file; gives the line marked CLIC (0 when none is)."""
        text = self.read(rel)
        if not text.endswith('\n'):
            text += '\n'
        first = text.count('\n') + 2
        self.write(rel, text + '\n' + code + '\n')
        lines = code.split('\n')
        marked = [n for n, line in enumerate(lines) if 'CLIC' in line]
        return first + marked[0] if marked else 0

    def undeclare(self, rel, name):
        """Takes `.scrive = true` off the row of that name; gives the line of its click."""
        text = self.read(rel)
        row = text.index(name)
        declared = text.index('.scrive = true', row)
        before = text[:declared].rstrip()
        self.write(rel, before.rstrip(',') + text[declared + len('.scrive = true'):].lstrip(',').lstrip())
        return text.count('\n', 0, text.index('.clic', row)) + 1


class WriteRightCheckTest(unittest.TestCase):
    def test_the_tree_as_it_stands_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            code, found = Tree(folder).check()
            self.assertEqual((code, found), (0, []))

    def test_each_undeclared_writer_planted_is_reported_where_it_stands(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            expected = {}
            for rel, what, code, reported in CASES:
                line = tree.plant(rel, code)
                if reported:
                    expected[what] = f'{rel}:{line}:'
            for rel, name in UNDECLARED:
                expected[name + ' undeclared'] = f'{rel}:{tree.undeclare(rel, name)}:'
            code, found = tree.check()
            self.assertEqual(code, 1)
            for what, place in expected.items():
                self.assertTrue(any(line.startswith(place) for line in found), f'{what}: {place} not in {found}')
            self.assertEqual(len(found), len(expected), f'only the planted writers are reported: {found}')

    def test_the_maintenance_and_documents_commands_undeclared_are_reported(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            for rel, declared, undeclared, _ in HELPERS:
                text = tree.read(rel)
                self.assertIn(declared, text, rel)
                tree.write(rel, text.replace(declared, undeclared))
            code, found = tree.check()
            self.assertEqual(code, 1)
            for rel, _, _, commands in HELPERS:
                for command in commands:
                    self.assertTrue(any(line.startswith(rel + ':') and f' {command} runs ' in line for line in found),
                                    f'{command} not in {found}')

    def test_the_real_double_clicks_undeclared_are_reported(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            for rel, declared, undeclared, _ in DOUBLES:
                text = tree.read(rel)
                self.assertIn(declared, text, rel)
                tree.write(rel, text.replace(declared, undeclared))
            expected = set()
            for rel, _, _, marker in DOUBLES:
                text = tree.read(rel)
                expected.add(f'{rel}:{text.count(chr(10), 0, text.index(marker)) + 1}:')
            code, found = tree.check()
            self.assertEqual(code, 1)
            self.assertEqual({line[:line.index(':', line.index(':') + 1) + 1] for line in found}, expected, found)


def main():
    global ARGUMENTS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == '__main__':
    main()
