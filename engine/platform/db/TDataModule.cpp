/*
 * Guards the component list at both ends: names are checked on the way in, and the list is emptied
 * from the back.
 */
#include "engine/platform/db/TDataModule.h"

#include <stdexcept>

namespace db {

TDataModule::~TDataModule()
{
    // A vector does not promise the order in which it destroys its elements, hence the explicit
    // popping.
    while (!components_.empty())
        components_.pop_back();
}

int TDataModule::IndexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->Name == name)
            return static_cast<int>(i);
    return -1;
}

void TDataModule::Append(std::unique_ptr<Base> component)
{
    if (!component->Name.empty() && IndexOf(component->Name) >= 0)
        throw std::invalid_argument("Un componente di nome " + component->Name + " esiste già in " + Name);
    components_.push_back(std::move(component));
}

}  // namespace db
