#pragma once
// The three data modules made with their rules bound, in the start's order; the destructor frees them in reverse.
class clsModuliDati {
public:
    clsModuliDati();
    clsModuliDati(const clsModuliDati&) = delete;
    clsModuliDati& operator=(const clsModuliDati&) = delete;
    ~clsModuliDati();
};
