#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A headless run of the wizard: the same forms and code paths, driven offscreen.
struct BatchOptions {
    QString server;
    bool integratedSecurity = true;
    QString login;
    QString password;
    QString database;            // "NAME (OWNER)", or a NAME that is unique on the server
    QString pdf = {};            // where to write the report as PDF; empty: no PDF
    QString rtf = {};            // where to write the report as RTF; empty: no RTF
    QString exportSnapshot = {}; // when set: write the catalogue there instead of a report
    QString settingsFile = {};   // the option ticks from this INI file; empty: the user's settings
    bool all = false;            // every box and item ticked, both property levels chosen
};

// Exit statuses of a headless run.
inline constexpr int kBatchSucceeded = 0;  // documented, nothing to warn about
inline constexpr int kBatchWarnings = 1;   // documented, but a warning or error was shown
inline constexpr int kBatchNotStarted = 2; // command line, login or database mistake

// Reads the command line; on a mistake, `error` says what is wrong. The password of
// --password-file is read here: the first line of the file, or of standard input for "-",
// without its line end.
std::optional<BatchOptions> ParseBatchArguments(const QStringList& arguments, QString& error,
                                                bool& helpRequested);

// The position of the database list entry that `wanted` names: the one entry whose whole text
// it is, else the one entry of a database of that name (`names` holds each entry's database
// name). -1 when none or several match; `error` says which.
int MatchDatabaseEntry(const QStringList& entries, const QStringList& names, const QString& wanted,
                       QString& error);

// Drives the wizard: start-up, login, database choice, Next, Next, Finish. Prints every
// message box on standard error, answers questions No, prints where the report data files
// are with their record counts, and ends with a summary of the sections that ended early and
// the files that could not be written. The settings are read only (the user's file, or
// `settingsFile`): nothing is ever written to them, no program is started, and only the
// command line's login is tried. Returns the exit status (above).
int RunBatch(const BatchOptions& options);

namespace catalogue {
class Server;
class Database;
} // namespace catalogue
// Writes the database's catalogue to `path` as a catalogue snapshot; returns the exit status.
int ExportSnapshot(const catalogue::Server& server, const catalogue::Database& database,
                   const QString& path);

inline constexpr const char* kBatchUsage =
    "Usage: catalogix-batch --server NAME\n"
    "                       [--nt | --login NAME (--password-file FILE | --password TEXT)]\n"
    "                       --database \"NAME (OWNER)\" | --database NAME\n"
    "                       [--pdf FILE] [--rtf FILE] [--export-snapshot FILE]\n"
    "                       [--settings FILE] [--all]\n"
    "\n"
    "Documents one database without a desktop, as the wizard would: logs in, chooses the\n"
    "database, takes the option ticks saved by the wizard, and writes the report data files.\n"
    "The settings are only read, never written; no program is started.\n"
    "\n"
    "  --server NAME      a listed server name, or the path of a catalogue snapshot file\n"
    "  --nt               integrated security (the default)\n"
    "  --login NAME       a SQL login instead of integrated security\n"
    "  --password-file FILE  read the SQL login's password from the first line of FILE\n"
    "                     (\"-\" reads it from standard input)\n"
    "  --password TEXT    the SQL login's password; every local user can see a command\n"
    "                     line, so prefer --password-file\n"
    "  --database NAME    \"NAME (OWNER)\" as the wizard lists it, or NAME when it is unique\n"
    "  --pdf FILE         also write the report \"DB Main\" as a PDF file, with its outline\n"
    "                     and links\n"
    "  --rtf FILE         also write the report \"DB Main\" as an RTF file\n"
    "  --export-snapshot FILE\n"
    "                     write the database's catalogue to FILE as a catalogue snapshot\n"
    "                     instead of documenting it\n"
    "  --settings FILE    take the option ticks from FILE (the settings file's INI layout)\n"
    "  --all              tick every box and item, with both property levels\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 documented; 1 documented, but a warning or error was shown (a summary\n"
    "at the end names what was lost); 2 a mistake on the command line, a failed login, an\n"
    "unknown database or a snapshot that could not be written.\n";
