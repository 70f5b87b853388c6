// The main program Condavero.
#include "app/main/Programma.h"
#include "platform/vcl/Application.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    vcl::TApplication app(argc, argv);
    PreparaProgramma(std::vector<std::string>(argv, argv + argc));
    return WinMain(app);
}
