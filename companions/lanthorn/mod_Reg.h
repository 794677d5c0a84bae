#pragma once

#include <QString>

#include <chrono>

// lanthorn: registers the catalogue library found under its own folder ("Binn/sqldmo.so"), first
// through the system's registration program, else by calling the library's own registration
// routine; when both fail it says so and offers the read-me beside it.
namespace lanthorn {

inline constexpr const char* kLibraryPath = "Binn/sqldmo.so";
inline constexpr const char* kReadMe = "readme.txt";
inline constexpr const char* kRegistrationProgram = "regsvr32.exe";
inline constexpr const char* kSilentSwitch = "/s";
inline constexpr const char* kEntryPoint = "DllRegisterServer";
inline constexpr std::chrono::milliseconds kRegistrationLimit{20000};

// The start routine.
void Main();

// The system folder, ending in the folder separator: "/usr/bin/" unless redirected.
QString GetSystemFolder();
// Redirects the system folder (tests); an empty text restores the default.
void setSystemFolderOverride(const QString& folder);

// The path's short form: this platform has none, so the path itself when the file exists and ""
// when it does not.
QString GetShortName(const QString& path);

// Whether a directory search of the path yields a name.
bool FileFound(const QString& path);

// Starts the registration program of the system folder on the library, silently, without waiting;
// true when it was started. Its own outcome is not learned.
bool RegisterWithRegsvr32(const QString& library);

// Loads the library and runs its registration routine on a thread of its own, waiting for it at
// most the registration limit. True only when the routine returned in time and reported success.
// A routine still running after the limit is left running and its library stays loaded for the
// rest of the process.
bool RegisterInProcess(const QString& library);

// Whether a registration routine was left running after the limit in this process.
bool RegistrationAbandoned();

// Shortens the registration limit (tests); zero or less restores kRegistrationLimit.
void setRegistrationLimit(std::chrono::milliseconds limit);

} // namespace lanthorn
