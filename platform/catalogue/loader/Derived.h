#pragma once

// Internal to the snapshot loader: the values derived at load. What an object derives from
// itself alone (defaults of its own keys) is filled as soon as it is read; what needs the whole
// database (permission entries by grantee, roles by member, bindings) once every check passed.
// Nothing here can fail.

#include "platform/catalogue/Nodes.h"

#include <QHash>
#include <QLatin1StringView>
#include <QStringView>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace catalogue::detail::loader {

// The names of the privilege and object type codes ("" for other codes).
QLatin1StringView privilegeName(std::int32_t code);
QLatin1StringView objectTypeName(std::int32_t code);

// Once read.
void completePermission(PermissionNode& entry);
void completeOwnedObject(OwnedObjectNode& object);
void completeTable(TableNode& table);
void completeView(ViewNode& view);

// Once the whole snapshot passed its checks.
void deriveDatabase(DatabaseNode& db, const ServerNode& server);

// The rules, defaults and datatypes of a database by what columns and datatypes name them by.
struct Bindings {
    explicit Bindings(const DatabaseNode& db);
    // Adds a table column to the bound columns of its rule, default and datatypes.
    void bind(const ColumnNode* c) const;

    // Keyed by owner and name, as views of the nodes' own texts: a look-up builds no string.
    using OwnerAndName = std::pair<QStringView, QStringView>;
    QHash<OwnerAndName, RuleOrDefaultNode*> rules;
    QHash<OwnerAndName, RuleOrDefaultNode*> defaults;
    QHash<QStringView, std::vector<UserDefinedDatatypeNode*>> datatypes;

private:
    using Datatypes = std::vector<UserDefinedDatatypeNode*>;
    // The datatypes bound to a column's datatype text. Columns share their texts (the loader's
    // text pool), so the answers are kept by the text's address: most columns are answered
    // without hashing their text.
    const Datatypes* datatypesOf(const QString& datatype) const;
    struct Remembered {
        const QChar* text = nullptr;
        qsizetype size = 0;
        const Datatypes* found = nullptr;
    };
    mutable std::array<Remembered, 64> m_remembered{};
};

} // namespace catalogue::detail::loader
