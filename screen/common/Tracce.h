#pragma once
// The program's traces, Qt's messages included, wait from here until its start names the log
// (vornbase::TracciaSuFile): nothing reaches the terminal. Called first, before the application object; Condavero
// and Quarnevolo both call it.
void InstallaTracceProgramma();
