# mapovnik_windows_program(target icon description [CONSOLE])
#
# On Windows, gives the program what Explorer, the loader and a technician's
# inventory read from it:
#  - windows rather than a console (unless CONSOLE);
#  - its icon, MAPOVNIK_WINDOWS_ICONS/<icon>.ico (tools/windows.sh makes
#    the icons from packaging/icons);
#  - its version information: product "Mapovník", the version, and
#    `description` (what Explorer's details and the task manager show);
#  - an application manifest (packaging/windows/mapovnik.manifest.in): the
#    Windows versions it is made for, per-monitor DPI awareness as Qt sets
#    it, no elevation, long paths;
#  - Windows 10 as the oldest system the loader starts it on, and no link
#    time in the file, so that two builds of one source give the same bytes.
# Elsewhere it does nothing.
set(MAPOVNIK_WINDOWS_ICONS "" CACHE PATH "Folder of the programs' .ico icons for a Windows build")

function(mapovnik_windows_program target icon description)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 3 arg "CONSOLE" "" "")
    if(NOT arg_CONSOLE)
        set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    target_link_options(${target} PRIVATE
        -Wl,--no-insert-timestamp
        -Wl,--major-subsystem-version,10 -Wl,--minor-subsystem-version,0
        -Wl,--major-os-version,10 -Wl,--minor-os-version,0)
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
        set(output_name ${target})
    endif()
    get_target_property(suffix ${target} SUFFIX)
    if(NOT suffix)
        set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
    endif()

    set(MANIFEST_NAME "Mapovnik.${output_name}")
    set(MANIFEST_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
    if(PROJECT_VERSION_PATCH)
        set(MANIFEST_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    endif()
    set(MANIFEST_DESCRIPTION "${description}")
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/mapovnik.manifest.in ${manifest} @ONLY)

    string(REPLACE "." "," version_commas "${MANIFEST_VERSION}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    # UTF-8 text: the Czech letters of the descriptions.
    set(text "#pragma code_page(65001)\n#include <winver.h>\n")
    if(MAPOVNIK_WINDOWS_ICONS)
        string(APPEND text "1 ICON \"${MAPOVNIK_WINDOWS_ICONS}/${icon}.ico\"\n")
    endif()
    string(APPEND text
        "1 24 \"${manifest}\"\n"
        "VS_VERSION_INFO VERSIONINFO\n"
        "FILEVERSION ${version_commas}\nPRODUCTVERSION ${version_commas}\n"
        "FILEFLAGSMASK VS_FFI_FILEFLAGSMASK\nFILEFLAGS 0\n"
        "FILEOS VOS_NT_WINDOWS32\nFILETYPE VFT_APP\nFILESUBTYPE VFT2_UNKNOWN\n"
        "BEGIN\n"
        "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040504B0\"\n    BEGIN\n"
        "      VALUE \"CompanyName\", \"Autoři Mapovníku\"\n"
        "      VALUE \"ProductName\", \"Mapovník\"\n"
        "      VALUE \"FileDescription\", \"${description}\"\n"
        "      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"\n"
        "      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"\n"
        "      VALUE \"InternalName\", \"${output_name}\"\n"
        "      VALUE \"OriginalFilename\", \"${output_name}${suffix}\"\n"
        "      VALUE \"LegalCopyright\", \"© Autoři Mapovníku, GNU GPL 3 nebo novější\"\n"
        "    END\n  END\n"
        "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x405, 1200\n  END\n"
        "END\n")
    file(CONFIGURE OUTPUT ${rc} CONTENT "${text}")
    target_sources(${target} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
endfunction()
