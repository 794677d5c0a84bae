#include "gather/GatherRoles.h"
