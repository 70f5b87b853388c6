// The main program Condavero.
#include "programs/main/Programma.h"
#include "screen/common/PorteComuni.h"
#include "screen/common/Tracce.h"
#include "screen/platform/vcl/Application.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    InstallaTracceProgramma();
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    PreparaProgramma(std::vector<std::string>(argv, argv + argc));
    return WinMain(app);
}
