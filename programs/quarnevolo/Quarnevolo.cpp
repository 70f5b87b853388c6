// The set-up tool Quarnevolo.
#include "screen/setuptool/Quarnevolo.h"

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
    return QuarnevoloMain(app, std::vector<std::string>(argv + 1, argv + argc));
}
