/*
 * Writes the user-defined-function section: for every ticked function a header record and then its
 * ticked detail records, each built with a ReportDataWriter::Line and committed by done(). Every
 * step runs through one FunctionSteps shared by the whole walk, and the first ticked SQL step
 * switches it from passing errors on to swallowing them. WriteUDFParameters and WriteUDFOutputs
 * share WriteParameterRows and differ only in the query they read and the file they write.
 */
#include "gather/GatherFunctions.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectKeys.h"
#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TickedObjects.h"
#include "platform/RuntimeError.h"
#include "platform/catalogue/Catalogue.h"

namespace {

using catalogue::Function;

// Codes outside 1 to 3, including 0 and negative codes, give Unknown rather than failing.
QLatin1StringView FunctionType(std::int32_t typeCode) {
    switch (typeCode) {
    case 1:
        return QLatin1StringView("Scalar");
    case 2:
        return QLatin1StringView("Table");
    case 3:
        return QLatin1StringView("Inline");
    default:
        return QLatin1StringView("Unknown");
    }
}

void WriteUDFProps(const Function& function, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kUDFProps));
    r << function.id() << function.ansiNullsStatus() << function.createDate()
      << function.encrypted() << function.isDeterministic() << function.isSchemaBound()
      << function.quotedIdentifierStatus() << function.systemObject()
      << FunctionType(function.type());
    r.done();
}

// ID|SQL. A text the catalogue cannot return gives "Unable to retrieve"; any other failure to
// read it an empty SQL field. Without a readable ID there is no record to write.
void WriteUDFSQL(const Function& function, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kUDFSQL));
    // Only the text read sits inside the try, so a failing id() leaves this function before done()
    // is reached.
    r << function.id();
    try {
        r << Cleaned(function.text());
    } catch (const platform::RuntimeError& error) {
        r << (error.number() == catalogue::err::kTextUnavailable
                  ? QLatin1StringView("Unable to retrieve")
                  : QLatin1StringView());
    }
    r.done();
}

void WriteParameterRows(const Function& function, const catalogue::QueryResult& rows,
                        const char* file, const ReportDataWriter& out) {
    // Rows and columns are 1-based: column 1 holds the name, 2 the datatype, 3 the length.
    // Example: varchar with length 50 gives "varchar(50)"; int with length 0 stays "int".
    const int count = rows.rows();
    for (int row = 1; row <= count; ++row) {
        const QString name = rows.text(row, 1);
        QString datatype = rows.text(row, 2);
        const std::int32_t length = rows.number(row, 3);
        if (length != 0)
            datatype += QLatin1Char('(') + QString::number(length) + QLatin1Char(')');
        ReportDataWriter::Line r(out, QLatin1String(file));
        r << function.id() << name << datatype;
        r.done();
    }
}

// Runs the steps of one function. Until trapping is switched on a failure passes to the
// caller; afterwards it abandons only the step it happens in.
class FunctionSteps {
public:
    // One-way: nothing switches trapping off again, so every later step of the walk is trapped
    // too.
    void trapFromNowOn() { m_trapping = true; }

    template <class Step> void run(Step&& step) const {
        if (!m_trapping) {
            step();
            return;
        }
        try {
            step();
        } catch (const platform::RuntimeError&) {
            // Abandoned at the failing point; what the step wrote stays.
        }
    }

private:
    bool m_trapping = false;
};

} // namespace

void WriteUDFParameters(const Function& function, const ReportDataWriter& out) {
    WriteParameterRows(function, function.parameters(), report_file::kUDFParameters, out);
}

void WriteUDFOutputs(const Function& function, const ReportDataWriter& out) {
    WriteParameterRows(function, function.outputs(), report_file::kUDFOutputs, out);
}

void GatherUserDefinedFunctions(const catalogue::Database* database,
                                const options::TickTree& selFunctions,
                                const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::UserDefinedFunctions);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    if (database == nullptr)
        return;
    const catalogue::Database2* database2 = database->database2();
    // Functions are read only through the second interface; without it the section ends after its
    // header lines.
    if (database2 == nullptr || !SectionWanted(selFunctions, options::option_key::kUDFOptions,
                                               options::option_key::kAllUDFs))
        return;
    const catalogue::Collection<Function> functions = database2->functions();
    FunctionSteps steps;
    ForEachTickedObject(selFunctions, [&](const QString& key) {
        const Function* found = nullptr;
        // found stays null only when a trapped lookup throws; before trapping, a failing lookup
        // throws out of the whole walk instead.
        steps.run([&] { found = &FetchByObjectKey(functions, key); });
        if (found == nullptr)
            return; // Not found while trapping: skipped, never confused with another function.
        const Function& function = *found;
        // The header is its own step, so when trapped a failing header leaves the function's
        // detail records still to be tried.
        steps.run([&] {
            ReportDataWriter::Line header(out, QLatin1String(report_file::kUDFHeader));
            header << function.id() << function.name() << function.owner();
            header.done();
        });
        if (Ticked(selFunctions, options::option_key::kUDFProperties))
            steps.run([&] { WriteUDFProps(function, out); });
        // The SQL tick is a section-wide option, so it is the same for every function. Trapping
        // starts before the SQL step, so that step is already trapped. Example: with SQL ticked, a
        // failure in the first function's lookup, header or properties ends the section, while the
        // same failure in any later function is swallowed.
        if (Ticked(selFunctions, options::option_key::kUDFSQL)) {
            steps.trapFromNowOn();
            steps.run([&] { WriteUDFSQL(function, out); });
        }
        if (Ticked(selFunctions, options::option_key::kUDFPermissions))
            steps.run([&] { WriteUDFPermissions(function, out); });
        if (Ticked(selFunctions, options::option_key::kUDFDependancies))
            steps.run([&] { WriteUDFDependancies(function, out); });
        if (Ticked(selFunctions, options::option_key::kUDFParameters))
            steps.run([&] { WriteUDFParameters(function, out); });
        if (Ticked(selFunctions, options::option_key::kUDFOutputs))
            steps.run([&] { WriteUDFOutputs(function, out); });
    });
}
