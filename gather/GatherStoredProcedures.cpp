#include "gather/GatherStoredProcedures.h"
