#include "scanner.h"

#include "sim_scanner.h"

namespace norvela {

std::unique_ptr<Scanner> OpenScanner(HWND hOwner, std::string* pError) {
    (void)pError;
    return std::make_unique<SimScanner>(hOwner);
}

}  // namespace norvela
