# Rasterises every SVG asset into a PNG beside it in the generated folder (a long side of 1,024 px) with
# librsvg's rsvg-convert, so that the game, on the desktop or the web, never reads an SVG itself. Where the
# source tree and the generated folder both have an SVG of a path, the source tree's is drawn, as the
# game's asset search would find it. A PNG newer than its SVG is kept. Without rsvg-convert, or for an SVG
# it cannot read, a warning and no PNG: the reader then shows its fallback.
# Run as: cmake -DGENERATED=dir -DSOURCE=dir -DRSVG=program-or-empty -P rasterise_svgs.cmake
set(names)
foreach(root IN ITEMS "${GENERATED}" "${SOURCE}")
    if(IS_DIRECTORY "${root}")
        file(GLOB_RECURSE found RELATIVE "${root}" "${root}/*.svg")
        list(APPEND names ${found})
    endif()
endforeach()
list(REMOVE_DUPLICATES names)
if(names AND NOT RSVG)
    message(WARNING "[assets] rsvg-convert (librsvg2-bin) is missing: the SVG assets get no PNG")
    return()
endif()
foreach(name IN LISTS names)
    set(svg "${GENERATED}/${name}")
    if(SOURCE AND EXISTS "${SOURCE}/${name}")
        set(svg "${SOURCE}/${name}")
    endif()
    string(REGEX REPLACE "\\.svg$" ".png" png "${GENERATED}/${name}")
    if(EXISTS "${png}" AND NOT "${svg}" IS_NEWER_THAN "${png}")
        continue()
    endif()
    get_filename_component(folder "${png}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(
        COMMAND "${RSVG}" --keep-aspect-ratio --width 1024 --height 1024 --format png --output "${png}.part" "${svg}"
        RESULT_VARIABLE status
        ERROR_VARIABLE why)
    if(status EQUAL 0)
        file(RENAME "${png}.part" "${png}")
    else()
        file(REMOVE "${png}.part" "${png}")
        string(STRIP "${why}" why)
        message(WARNING "[assets] ${svg} could not be rasterised: ${why}")
    endif()
endforeach()
