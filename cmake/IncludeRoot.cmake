# mapovnik_include_root(target)
#
# Gives a target of the calling folder its own include root. Headers are
# included by folder ("content/Deck.h", "game/GameScreen.h"); the root holds
# only the calling folder, so a target sees its own folder and the folders
# of the targets it links, which are the floors below it. A header of a
# floor above is not found at all.
function(mapovnik_include_root target)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
