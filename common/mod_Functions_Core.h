#pragma once

#include <QString>

// The common routines that need no user interface: paths, the check for a file, text helpers and
// a few system queries. They keep no state between calls. The routines that show something
// (messages, window places, settings with their warnings) are in mod_Functions.h, which includes
// this file, so the whole module is one include for the forms.

// The path with the folder separator appended unless it already ends in one.
QString AddBackslash(const QString& path);
// Everything up to and including the last folder separator; empty text when there is none.
QString FolderOf(const QString& filePath);
// A special folder by its shell number; empty text when there is none.
QString GetSpecialFolder(int folderNumber);
// The user's documents folder.
QString GetDocumentsFolder();
// True only for an existing ordinary, not hidden file. "*", "?" and "[" are ordinary
// characters of the path, never a pattern.
bool FileExists(const QString& path);
// The characters after the given (1-based) position; empty text at or past the end.
QString TextAfter(const QString& text, int position);
bool IsWindowsNT();
QString LocalComputerName();
// Every character moved one code down (down true) or up (down false).
QString ShiftText(const QString& text, bool down);
