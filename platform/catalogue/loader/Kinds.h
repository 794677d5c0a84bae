/*
 * Declares the root object of a snapshot file and gives, for the root and for each node type, the
 * `kindOf` specialization that returns its `Kind`. A `Kind` is the table of keys that the loader
 * reads that type by and later walks again for its fault markers. `Root` gathers the file's
 * top-level values: its format, version, visible servers and snapshot pointer.
 */
#pragma once

// Internal to the snapshot loader: the kinds of object of the snapshot format, each described
// by its table of keys (Kinds.cpp).

#include "platform/catalogue/loader/Fields.h"

namespace catalogue::detail::loader {

// The root object of a file.
struct Root {
    QString format;
    std::int32_t version = 0;
    std::vector<QString> visibleServers;
    // Set beside `visibleServers` rather than read from its emptiness, so code that uses `Root`
    // can consult this flag instead of testing the list.
    bool hasVisibleServers = false;
    Snapshot* snapshot = nullptr;
};

template <> const Kind<Root>& kindOf<Root>();
template <> const Kind<ServerNode>& kindOf<ServerNode>();
template <> const Kind<Login>& kindOf<Login>();
template <> const Kind<DatabaseNode>& kindOf<DatabaseNode>();
template <> const Kind<OptionsNode>& kindOf<OptionsNode>();
template <> const Kind<PermissionNode>& kindOf<PermissionNode>();
template <> const Kind<FilegroupNode>& kindOf<FilegroupNode>();
template <> const Kind<DataFileNode>& kindOf<DataFileNode>();
template <> const Kind<FullTextCatalogueNode>& kindOf<FullTextCatalogueNode>();
template <> const Kind<TransactionLogNode>& kindOf<TransactionLogNode>();
template <> const Kind<LogFileNode>& kindOf<LogFileNode>();
template <> const Kind<TableNode>& kindOf<TableNode>();
template <> const Kind<ColumnNode>& kindOf<ColumnNode>();
template <> const Kind<IndexNode>& kindOf<IndexNode>();
template <> const Kind<KeyNode>& kindOf<KeyNode>();
template <> const Kind<CheckNode>& kindOf<CheckNode>();
template <> const Kind<TriggerNode>& kindOf<TriggerNode>();
template <> const Kind<DependencyNode>& kindOf<DependencyNode>();
template <> const Kind<ViewNode>& kindOf<ViewNode>();
template <> const Kind<ProcedureNode>& kindOf<ProcedureNode>();
template <> const Kind<FunctionNode>& kindOf<FunctionNode>();
template <> const Kind<ParameterNode>& kindOf<ParameterNode>();
template <> const Kind<UserNode>& kindOf<UserNode>();
template <> const Kind<OwnedObjectNode>& kindOf<OwnedObjectNode>();
template <> const Kind<RoleNode>& kindOf<RoleNode>();
template <> const Kind<RuleOrDefaultNode>& kindOf<RuleOrDefaultNode>();
template <> const Kind<UserDefinedDatatypeNode>& kindOf<UserDefinedDatatypeNode>();

} // namespace catalogue::detail::loader
