#pragma once

class ReportDataWriter;

namespace catalogue {
class Database;
}
namespace options {
class TickTree;
}

// The stored procedures ticked in selSPs: SPHeader, SPProps, SPSQL, SPPermissions and
// SPDependancies. The five files are recreated with their header lines first, whatever is
// ticked; without an open database nothing more is written. Catalogue errors (a procedure
// dropped since the tree was built) end the section and pass to the caller; what was written
// stays.
void GatherStoredProcedures(const catalogue::Database* database, const options::TickTree& selSPs,
                            const ReportDataWriter& out);
