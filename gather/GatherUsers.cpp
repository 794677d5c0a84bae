#include "gather/GatherUsers.h"
