# The version of the programs is the upstream part of a Debian version, as far
# as it is dotted numbers. Every version Debian itself makes of a release
# keeps that part: a revision (1.2-1), a binNMU (1.2+b1, 1.2-1+b1), a
# non-maintainer upload (1.2+nmu1), a stable update (1.2+deb12u1), a backport
# (1.2~bpo12+1), a derivative's (1.2ubuntu1) and an epoch (1:1.2-1).

# mapovnik_upstream_version(VERSION OUT_VAR) sets OUT_VAR to that part of the
# Debian version VERSION, or to "" when VERSION does not begin with a number.
function(mapovnik_upstream_version version out_var)
    # The epoch before the first colon, the Debian revision after the last hyphen.
    string(REGEX REPLACE "^[0-9]+:" "" upstream "${version}")
    string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
    if(upstream MATCHES "^([0-9]+(\\.[0-9]+)*)")
        set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out_var} "" PARENT_SCOPE)
    endif()
endfunction()

# mapovnik_changelog_version(CHANGELOG OUT_VAR) sets OUT_VAR to the version of
# the programs from the newest entry of the Debian changelog CHANGELOG, and
# stops the configuration when that entry has none.
function(mapovnik_changelog_version changelog out_var)
    file(STRINGS "${changelog}" head LIMIT_COUNT 1)
    if(NOT head MATCHES "^mapovnik \\(([^ ()]+)\\)")
        message(FATAL_ERROR "${changelog} does not begin with \"mapovnik (VERSION)\": ${head}")
    endif()
    set(version "${CMAKE_MATCH_1}")
    mapovnik_upstream_version("${version}" upstream)
    if(upstream STREQUAL "")
        message(FATAL_ERROR "The version ${version} in ${changelog} does not begin with a number")
    endif()
    set(${out_var} "${upstream}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DCHANGELOG=FILE -P ChangelogVersion.cmake) it
# prints that version on the standard output.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    mapovnik_changelog_version("${CHANGELOG}" version)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
endif()
