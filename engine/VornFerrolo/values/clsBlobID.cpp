/*
 * Moves a 64-bit id to and from eight file bytes, lowest byte first, whatever the byte order of
 * the machine.
 */
#include "engine/VornFerrolo/values/clsBlobID.h"

#include "engine/VornBase/clsFile.h"

namespace ferrolo {

bool clsBlobID::ReadFromFile(vornbase::clsFile& file)
{
    if (!file.IsOk())
        return false;
    unsigned char bytes[8] = {};
    if (file.ReadBytes(bytes, 8) != 8) {
        id_ = 0;
        return false;
    }
    id_ = 0;
    // Taken from the last byte down, so 01 02 and six zero bytes give 0x0201.
    for (int i = 7; i >= 0; --i)
        id_ = (id_ << 8) | bytes[i];
    return true;
}

bool clsBlobID::WriteToFile(vornbase::clsFile& file) const
{
    if (!file.IsOk())
        return false;
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(id_ >> (8 * i));
    return file.WriteBytes(bytes, 8) && file.IsOk();
}

} // namespace ferrolo
