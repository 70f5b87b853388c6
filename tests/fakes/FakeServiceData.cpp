// Prints the service data (second argument) as the maker's service-data page sends them for the call key (first
// argument): enciphered, after a name and "=", scrambled under the key's decimal text, in hexadecimal.
#include "engine/VornBase/clsString.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    vornbase::clsString data(argv[2]);
    data.Encipher();
    vornbase::clsString payload = vornbase::clsString("dati=") + data;
    payload.ScrambleToHex(vornbase::clsString(argv[1]));
    std::printf("%s\n", payload.Text());
    return 0;
}
