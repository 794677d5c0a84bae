# Run by `cmake --install` after the files are in place: the links in bin/, the empty
# ReportData/ folder, the desktop entry, and quillet, which writes the program folder into
# Reports.xml and vsw.dsn. CATALOGIX_INSTALL_DIR is the program folder below the prefix.

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(program_dir "${prefix}/${CATALOGIX_INSTALL_DIR}")
set(staged_prefix "$ENV{DESTDIR}${prefix}")
set(staged_program_dir "$ENV{DESTDIR}${program_dir}")

# The program never creates its report data folder itself.
file(MAKE_DIRECTORY "${staged_program_dir}/ReportData")

file(MAKE_DIRECTORY "${staged_prefix}/bin")
foreach(program catalogix catalogix-batch)
    file(REMOVE "${staged_prefix}/bin/${program}")
    file(CREATE_LINK "../${CATALOGIX_INSTALL_DIR}/${program}" "${staged_prefix}/bin/${program}"
         SYMBOLIC)
endforeach()

# The desktop entry. Exec quotes the program's path, escaping what the entry format
# reserves; the path may hold spaces, brackets or any other character.
set(exec "${program_dir}/catalogix")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
string(REPLACE "\"" "\\\\\"" exec "${exec}")
string(REPLACE "`" "\\\\`" exec "${exec}")
string(REPLACE "$" "\\\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(icon "${prefix}/share/icons/hicolor/scalable/apps/catalogix.svg")
string(REPLACE "\\" "\\\\" icon "${icon}")
file(WRITE "${staged_prefix}/share/applications/catalogix.desktop"
"[Desktop Entry]
Type=Application
Name=Catalogix
GenericName=Database documentation
Comment=Document a database: log in, pick a database, tick what to document, and print or export the report
Exec=\"${exec}\"
Icon=${icon}
Terminal=false
Categories=Development;Database;
")

if("$ENV{DESTDIR}" STREQUAL "")
    # Without a desktop quillet prints its messages instead of showing them.
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                "${program_dir}/quillet"
        ERROR_VARIABLE quillet_messages
        RESULT_VARIABLE quillet_result)
    if(NOT quillet_result EQUAL 0 OR NOT quillet_messages STREQUAL "")
        message(FATAL_ERROR "quillet could not set up ${program_dir}: ${quillet_messages}")
    endif()
    message(STATUS "Set up: ${program_dir}")
else()
    message(STATUS "Staged under DESTDIR: run ${program_dir}/quillet once the files are in place")
endif()
