#include "gather/ObjectPermissions.h"

QString DependencyObjectType(std::int32_t typeCode) {
    switch (typeCode) {
    case 1:
        return QStringLiteral("User-defined Datatype");
    case 2: // system table
    case 8: // user table
        return QStringLiteral("Table");
    case 4:
        return QStringLiteral("View");
    case 16:
        return QStringLiteral("Stored Procedure");
    case 64:
        return QStringLiteral("Default");
    case 128:
        return QStringLiteral("Rule");
    case 256:
        return QStringLiteral("Trigger");
    case 4096:
        return QStringLiteral("User-defined Function");
    default:
        return QStringLiteral("Unknown");
    }
}
