#pragma once

#include <QString>

#include <span>
#include <vector>

namespace options {

// The nine option trees of the report options page: their shapes, node keys and object names,
// without any widget (BuildOptionTree.h fills a selector control from them). Each has the same
// skeleton: a Root heading, an "Options" heading with the kind's options group and its items (and,
// for tables and views, the column and index choices), then the objects group with the objects of
// the database, split into user and system objects for tables, views, procedures and functions.
enum class OptionTree {
    Tables,
    Views,
    StoredProcedures,
    Users,
    Roles,
    Rules,
    Defaults,
    Datatypes,
    Functions
};

struct KeyCaption {
    const char* key;
    const char* caption;
};

struct OptionTreeShape {
    const char* selector;    // the selector's object name ("selTables")
    KeyCaption optionsGroup; // "TableOptions" / "Include for tables"
    std::span<const KeyCaption> optionItems;
    bool columnChoices;      // "FieldOptions" with its three choices
    bool indexChoices;       // "IndexOptions" with its three choices
    KeyCaption objectsGroup; // "AllTables" / "All tables"
    KeyCaption userGroup;    // empty key: objects go straight under the objects group
    KeyCaption systemGroup;
    bool ownedObjects; // keys "[owner].[name]"; else "[name]"
};

const OptionTreeShape& shapeOf(OptionTree tree);
// The choices under "FieldOptions" and "IndexOptions", in their order, the first the default.
std::span<const KeyCaption> columnChoices();
std::span<const KeyCaption> indexChoices();

// The nine trees in the order of the report options page.
inline constexpr OptionTree kOptionTrees[] = {
    OptionTree::Tables,   OptionTree::Views,     OptionTree::StoredProcedures,
    OptionTree::Users,    OptionTree::Roles,     OptionTree::Rules,
    OptionTree::Defaults, OptionTree::Datatypes, OptionTree::Functions};

// An object of the database as a tree lists it.
struct TreeObject {
    QString name;
    QString owner;
    bool systemObject = false;
};

// The key and caption of an object node: "[owner].[name]" and "name (owner)", or "[name]" and
// "name" for users and roles.
QString ObjectKey(const OptionTreeShape& shape, const TreeObject& object);
QString ObjectCaption(const OptionTreeShape& shape, const TreeObject& object);

// Owner and name from an object node's key: the owner is the text between the leading "[" and
// the first "]", the name what follows "].[" less the final "]". Keys of users and roles ("[x]")
// give an empty owner and the name between the brackets.
struct ObjectName {
    QString owner;
    QString name;
};
ObjectName SplitObjectKey(const QString& key, bool owned);

// "NAME (OWNER)": how the database list and the option trees show an owned object.
QString NameWithOwner(const QString& name, const QString& owner);
// The name and owner of such an entry, split at its last "(" (a name may hold "(" itself).
ObjectName SplitNameWithOwner(const QString& entry);

// Whether a node key names an object (object keys, and only they, begin with "[").
inline bool IsObjectKey(const QString& key) {
    return key.startsWith(QLatin1Char('['));
}

} // namespace options
