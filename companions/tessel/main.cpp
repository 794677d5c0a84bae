/*
 * Runs tessel's start routine as a core application, with messages printed.
 */
#include "companions/common/Companion.h"
#include "companions/tessel/Module1.h"

int main(int argc, char** argv) {
    return companions::runCompanion(argc, argv, false, tessel::Main);
}
