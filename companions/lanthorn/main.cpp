#include "companions/common/Companion.h"
#include "companions/lanthorn/mod_Reg.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int status = companions::runCompanion(argc, argv, true, lanthorn::Main);
    // A registration routine still running in the library must not see the process take its
    // objects down around it: end without running any more of the program's own clean-up.
    if (lanthorn::RegistrationAbandoned()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
