#include "gather/GatherViews.h"
