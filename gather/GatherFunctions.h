#pragma once

class ReportDataWriter;

namespace catalogue {
class Database;
class Function;
} // namespace catalogue
namespace options {
class TickTree;
}

// The user-defined functions ticked in selFunctions: UDFHeader, UDFProps, UDFSQL,
// UDFPermissions, UDFParameters, UDFOutputs and UDFDependancies, read through the database's
// second interface. The seven files are recreated with their header lines first; without an
// open database or without the second interface (servers before version 8) nothing more is
// written.
//
// Per function the records come in the order header, properties, text, permissions,
// dependencies, parameters, outputs. Until the first text record is started, a catalogue
// error ends the section and passes to the caller. From then on a failure costs only what it
// touches: a function that cannot be looked up (dropped since the tree was built) is skipped
// whole, a failing record is left out, and a failing writer stops at the failing record with
// its earlier records kept; the walk goes on with the next step or function. A text that the
// catalogue cannot return (error -2147221504, an encrypted function) is written "Unable to
// retrieve"; any other failure to read it leaves the SQL field empty.
void GatherUserDefinedFunctions(const catalogue::Database* database,
                                const options::TickTree& selFunctions, const ReportDataWriter& out);

// One record per row of the function's parameter (output-column) query:
// ID|ParameterName|Datatype, the datatype followed by "(length)" unless the length is 0.
// Catalogue errors pass to the caller; records written stay.
void WriteUDFParameters(const catalogue::Function& function, const ReportDataWriter& out);
void WriteUDFOutputs(const catalogue::Function& function, const ReportDataWriter& out);
