#pragma once

namespace ferrolo {

// What the bound tree view hangs on a node: 0 and the key of the record it shows.
struct clsTreeData {
    int Kind = 0;
    int Key = 0;
};

}  // namespace ferrolo
