#include "gather/TableColumns.h"
