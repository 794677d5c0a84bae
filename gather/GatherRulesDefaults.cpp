#include "gather/GatherRulesDefaults.h"
