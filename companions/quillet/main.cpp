/*
 * Runs quillet's start routine, with widgets allowed when a desktop exists.
 */
#include "companions/common/Companion.h"
#include "companions/quillet/Module1.h"

int main(int argc, char** argv) {
    return companions::runCompanion(argc, argv, true, quillet::Main);
}
