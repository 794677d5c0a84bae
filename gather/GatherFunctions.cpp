#include "gather/GatherFunctions.h"
