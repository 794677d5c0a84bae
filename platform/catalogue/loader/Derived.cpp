// The values derived at load (see Derived.h).

#include "platform/catalogue/loader/Derived.h"

#include <bit>

namespace catalogue::detail::loader {

namespace {

// Points every permission entry of the holder at the holder's own name and owner texts by address
// instead of copying them, so these pointers stay valid only as long as the holder node they
// belong to.
void linkPermissions(ProgrammableParts& parts, const QString& name, const QString& owner,
                     QLatin1StringView typeName) {
    for (auto& e : parts.permissions) {
        e->holderName = &name;
        e->holderOwner = &owner;
        e->holderTypeName = typeName;
    }
}

// Fills only the values whose key was absent from the file, as the has flags tell. A column is
// computed when it has computed text, and its physical datatype defaults to its datatype. Views
// pass no primary key, so their columns keep the in-primary-key value they were read with or
// initialised to.
void deriveColumns(Children<Column, ColumnNode>& columns, const SchemaObject* parent,
                   const KeyNode* primaryKey) {
    for (auto& c : columns.nodes) {
        c->parent = parent;
        if (!c->hasIsComputed)
            c->isComputed = !c->computedText.isEmpty();
        if (!c->hasPhysicalDatatype)
            c->physicalDatatype = c->datatype;
        if (!c->hasInPrimaryKey && primaryKey != nullptr) {
            // The loop ORs across every key column without stopping early, so repeated names do no
            // harm. For example, with key columns {"id", "code"}, column "code" becomes true on
            // the second name.
            for (const QString& name : primaryKey->keyColumns)
                c->inPrimaryKey = c->inPrimaryKey || name == c->name;
        }
    }
}

} // namespace

// Each known code is a single bit. Any other code, such as 3 (two bits) or 64, gives an empty
// view.
QLatin1StringView privilegeName(std::int32_t code) {
    switch (code) {
    case 1:
        return QLatin1StringView("Select");
    case 2:
        return QLatin1StringView("Insert");
    case 4:
        return QLatin1StringView("Update");
    case 8:
        return QLatin1StringView("Delete");
    case 16:
        return QLatin1StringView("Execute");
    case 32:
        return QLatin1StringView("References");
    case 128:
        return QLatin1StringView("Create Table");
    case 256:
        return QLatin1StringView("Create Database");
    case 512:
        return QLatin1StringView("Create View");
    case 1024:
        return QLatin1StringView("Create Procedure");
    case 2048:
        return QLatin1StringView("Backup Database");
    case 4096:
        return QLatin1StringView("Create Default");
    case 8192:
        return QLatin1StringView("Backup Log");
    case 16384:
        return QLatin1StringView("Create Rule");
    case 32768:
        return QLatin1StringView("Backup Table");
    case 65536:
        return QLatin1StringView("Create Function");
    default:
        return {};
    }
}

// Codes that are missing from this switch, such as 32, give an empty view, exactly as combined
// codes do.
QLatin1StringView objectTypeName(std::int32_t code) {
    switch (code) {
    case 1:
        return QLatin1StringView("User-defined Datatype");
    case 2:
        return QLatin1StringView("System Table");
    case 4:
        return QLatin1StringView("View");
    case 8:
        return QLatin1StringView("User Table");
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
        return {};
    }
}

namespace {

// The names of the codes that are powers of two (every privilege and object type is one), made
// once and shared by every node that holds them: a text made from a Latin-1 name is an
// allocation, and thousands of permission entries name the same few privileges.
using SharedNames = std::array<QString, 31>;

// Builds one text for each bit from 0 to 30. Bits without a name give an empty text, which setName
// then refuses to share.
SharedNames namesOfPowersOfTwo(QLatin1StringView (*name)(std::int32_t)) {
    SharedNames names;
    for (std::size_t bit = 0; bit < names.size(); ++bit)
        names[bit] = QString(name(std::int32_t(1) << bit));
    return names;
}

void setName(QString& text, std::int32_t code, const SharedNames& shared,
             QLatin1StringView (*name)(std::int32_t)) {
    // This is the power-of-two test, and it excludes zero and negative codes. For example, code 8
    // gives 8 & 7 = 0, and countr_zero(8) = 3, so the shared text is taken from slot 3. Code 3
    // gives 3 & 2 = 2 and falls through to the fallback below.
    if (code > 0 && (code & (code - 1)) == 0) {
        const QString& made =
            shared[static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(code)))];
        if (!made.isEmpty()) {
            text = made;
            return;
        }
    }
    // This is the fallback for codes that are not powers of two, or whose shared text is empty. An
    // empty view yields an empty text.
    text = name(code);
}

} // namespace

// The shared names are built on the first call only. A name that was given in the file is kept as
// it is.
void completePermission(PermissionNode& entry) {
    static const SharedNames names = namesOfPowersOfTwo(&privilegeName);
    if (!entry.hasPrivilegeName)
        setName(entry.privilegeName, entry.privilege, names, &privilegeName);
}

void completeOwnedObject(OwnedObjectNode& object) {
    static const SharedNames names = namesOfPowersOfTwo(&objectTypeName);
    if (!object.hasTypeName)
        setName(object.typeName, object.type, names, &objectTypeName);
}

// Filled while the table's nodes are still at hand in the processor's cache.
void completeTable(TableNode& t) {
    // A key of type 1 becomes the primary key, and if several keys have that type, the last one
    // wins. When the referenced-table flag is set, the text is rebuilt from the referenced owner
    // and name.
    for (const auto& k : t.keys.nodes) {
        if (k->type == 1)
            t.primaryKey = k.get();
        if (k->hasReferencedTable)
            k->referencedTable = qualifiedName(k->referencedOwner, k->referencedName);
    }
    // This must follow the key loop, because deriveColumns reads t.primaryKey, which that loop
    // sets.
    deriveColumns(t.columns, &t, t.primaryKey);
    if (!t.hasHasIndex)
        t.hasIndex = !t.indexes.nodes.empty();
    // The table has a clustered index when any of its indexes has the 16 bit set in its type. With
    // no indexes, the value keeps what it held before this loop.
    if (!t.hasHasClusteredIndex) {
        for (const auto& x : t.indexes.nodes)
            t.hasClusteredIndex = t.hasClusteredIndex || (x->type & 16) != 0;
    }
    for (auto& tr : t.triggers.nodes) {
        if (!tr->hasOwner)
            tr->owner = t.owner;
    }
    // A system table is named by code 2's type name and any other table by code 8's.
    linkPermissions(t.parts, t.name, t.owner,
                    t.systemObject ? objectTypeName(2) : objectTypeName(8));
}

void completeView(ViewNode& v) {
    deriveColumns(v.columns, &v, nullptr);
    linkPermissions(v.parts, v.name, v.owner, objectTypeName(4));
}

// The keys are views of the nodes' own texts, so the nodes must outlive these hashes. If owner and
// name repeat, insert keeps the last node. Datatypes are grouped by name alone, so datatypes of
// different owners share one vector.
Bindings::Bindings(const DatabaseNode& db) {
    for (const auto& r : db.rules.nodes)
        rules.insert(OwnerAndName(r->owner, r->name), r.get());
    for (const auto& d : db.defaults.nodes)
        defaults.insert(OwnerAndName(d->owner, d->name), d.get());
    for (const auto& d : db.userDefinedDatatypes.nodes)
        datatypes[d->name].push_back(d.get());
}

// The emptiness checks skip the hash look-ups when there is nothing to find. Because a column
// matches datatypes by name only, it is added to every datatype of that name.
void Bindings::bind(const ColumnNode* c) const {
    if (!c->rule.isEmpty() && !rules.isEmpty()) {
        if (RuleOrDefaultNode* r = rules.value(OwnerAndName(c->ruleOwner, c->rule)))
            r->boundColumns.push_back(c);
    }
    if (!c->defaultName.isEmpty() && !defaults.isEmpty()) {
        if (RuleOrDefaultNode* d = defaults.value(OwnerAndName(c->defaultOwner, c->defaultName)))
            d->boundColumns.push_back(c);
    }
    if (datatypes.isEmpty())
        return;
    if (const Datatypes* found = datatypesOf(c->datatype)) {
        for (UserDefinedDatatypeNode* d : *found)
            d->boundColumns.push_back(c);
    }
}

const Bindings::Datatypes* Bindings::datatypesOf(const QString& datatype) const {
    const QChar* text = datatype.constData();
    // The slot from the high bits of the address times an odd constant, which depend on all of
    // its bits (allocations share their low bits).
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(text);
    // Shifting right by 58 keeps the top six bits, which selects one of 64 slots. A new text that
    // lands in a slot overwrites the answer remembered there.
    Remembered& remembered =
        m_remembered[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15u) >> 58)]; // 64 slots
    // A hit needs the same address and the same length, so a text of another length at that
    // address is looked up again.
    if (remembered.text == text && remembered.size == datatype.size())
        return remembered.found;
    const auto found = datatypes.constFind(QStringView(datatype));
    // Misses are remembered too, as nullptr, so a repeated unknown datatype is hashed only once
    // per slot.
    remembered = Remembered{text, datatype.size(), found != datatypes.cend() ? &*found : nullptr};
    return remembered.found;
}

void deriveDatabase(DatabaseNode& db, const ServerNode& server) {
    db.options.database = &db;
    db.transactionLog.database = &db;
    db.database2.database = &db;
    // Only a major version of 8 or above offers the second database.
    db.offersDatabase2 = server.versionMajor > 7;

    for (auto& p : db.storedProcedures.nodes)
        linkPermissions(p->parts, p->name, p->owner, objectTypeName(16));
    for (auto& f : db.functions.nodes)
        linkPermissions(f->parts, f->name, f->owner, objectTypeName(4096));

    // Permission entries by grantee: database-wide, then tables, views, procedures, functions.
    for (const auto& e : db.permissions)
        db.entriesByGrantee[e->grantee].database.push_back(e.get());
    // operator[] creates the grantee's entry on its first use. Object entries follow the order of
    // tables, views, procedures and then functions.
    const auto addObjects = [&db](const ProgrammableParts& parts) {
        for (const auto& e : parts.permissions)
            db.entriesByGrantee[e->grantee].objects.push_back(e.get());
    };
    for (const auto& t : db.tables.nodes)
        addObjects(t->parts);
    for (const auto& v : db.views.nodes)
        addObjects(v->parts);
    for (const auto& p : db.storedProcedures.nodes)
        addObjects(p->parts);
    for (const auto& f : db.functions.nodes)
        addObjects(f->parts);

    // Role names by member, in role order, each role once per member.
    for (auto& r : db.roles.nodes) {
        r->database = &db;
        for (const QString& member : r->members) {
            std::vector<QString>& names = db.rolesByMember[member];
            // Because roles form the outer loop, only a member listed twice in the same role can
            // repeat that role's name. For example, role "r" with members {"a", "a"} records "r"
            // once for "a".
            if (names.empty() || names.back() != r->name)
                names.push_back(r->name);
        }
    }
    for (auto& u : db.users.nodes)
        u->database = &db;

    // Bound datatypes (the bound columns were collected with the table checks).
    const Bindings bindings(db);
    const auto& rules = bindings.rules;
    const auto& defaults = bindings.defaults;
    // Only the rule and default hashes of this Bindings are used here. Datatypes bind to them by
    // owner and name, and one that names no existing rule or default binds to nothing.
    for (const auto& d : db.userDefinedDatatypes.nodes) {
        if (!d->rule.isEmpty()) {
            if (RuleOrDefaultNode* r = rules.value(Bindings::OwnerAndName(d->ruleOwner, d->rule)))
                r->boundDatatypes.push_back(d.get());
        }
        if (!d->defaultName.isEmpty()) {
            if (RuleOrDefaultNode* x =
                    defaults.value(Bindings::OwnerAndName(d->defaultOwner, d->defaultName)))
                x->boundDatatypes.push_back(d.get());
        }
    }
}

} // namespace catalogue::detail::loader
