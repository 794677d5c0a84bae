/*
 * Maps a dependency row's object type code to the name written in its ObjectType column; codes 2
 * and 8 share "Table", and any code not listed gives "Unknown".
 */
#include "gather/ObjectPermissions.h"

QLatin1StringView DependencyObjectType(std::int32_t typeCode) {
    switch (typeCode) {
    case 1:
        return QLatin1StringView("User-defined Datatype");
    case 2: // system table
    case 8: // user table
        return QLatin1StringView("Table");
    case 4:
        return QLatin1StringView("View");
    case 16:
        return QLatin1StringView("Stored Procedure");
    case 64:
        return QLatin1StringView("Default");
    case 128:
        return QLatin1StringView("Rule");
    case 256:
        return QLatin1StringView("Trigger");
    case 4096:
        return QLatin1StringView("User-defined Function");
    default:
        return QLatin1StringView("Unknown");
    }
}
