#pragma once
// The main window's image list of tree icons, shared by the trees of groups and by their icon pickers.
namespace vcl {
class TImageList;
}

// Built on first use and kept to the end of the program; an icon is known by its index.
vcl::TImageList* IconeAlbero();
