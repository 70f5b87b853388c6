/*
 * Holds the field interface's one out-of-line member, its virtual destructor.
 */
#include "engine/VornFerrolo/values/clsField.h"

namespace ferrolo {

clsField::~clsField() = default;

} // namespace ferrolo
