# mapovnik_windows_program(target icon)
#
# On Windows, makes the target a program with windows rather than a console
# one, and gives it its icon and version in its resources, where Explorer,
# the Start menu and the task bar find them: MAPOVNIK_WINDOWS_ICONS/<icon>.ico
# (tools/windows.sh makes the icons from packaging/icons). Elsewhere it does
# nothing.
set(MAPOVNIK_WINDOWS_ICONS "" CACHE PATH "Folder of the programs' .ico icons for a Windows build")

function(mapovnik_windows_program target icon)
    if(NOT WIN32)
        return()
    endif()
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    string(REPLACE "." "," version_commas "${PROJECT_VERSION}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set(text "#include <winver.h>\n")
    if(MAPOVNIK_WINDOWS_ICONS)
        string(APPEND text "1 ICON \"${MAPOVNIK_WINDOWS_ICONS}/${icon}.ico\"\n")
    endif()
    string(APPEND text
        "VS_VERSION_INFO VERSIONINFO\n"
        "FILEVERSION ${version_commas},0\nPRODUCTVERSION ${version_commas},0\n"
        "FILEOS VOS_NT_WINDOWS32\nFILETYPE VFT_APP\n"
        "BEGIN\n"
        "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040504B0\"\n    BEGIN\n"
        "      VALUE \"ProductName\", \"Mapovnik\"\n"
        "      VALUE \"FileDescription\", \"${target}\"\n"
        "      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"\n"
        "      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"\n"
        "      VALUE \"OriginalFilename\", \"${target}.exe\"\n"
        "    END\n  END\n"
        "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x405, 1200\n  END\n"
        "END\n")
    file(CONFIGURE OUTPUT ${rc} CONTENT "${text}")
    target_sources(${target} PRIVATE ${rc})
endfunction()
