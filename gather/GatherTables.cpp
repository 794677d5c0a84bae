#include "gather/GatherTables.h"
