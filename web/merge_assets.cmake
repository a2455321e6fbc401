# The web page's assets/ folder: the build's generated stand-ins, then the source tree's assets/ over them
# (real art wins, as the desktop's asset search has it). Fonts are left out: the web build packs the ones
# it uses itself. So are SVGs: the page reads the PNGs the build rasterised them into. With WITHOUT_CARDS
# set, so are the generated card pictures (cards/: the baked portraits), for a page that shows no card.
# Run as: cmake -DGENERATED=dir -DSOURCE=dir -DOUT=dir [-DWITHOUT_CARDS=ON] -P merge_assets.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(from IN ITEMS GENERATED SOURCE)
    if(NOT IS_DIRECTORY "${${from}}")
        continue()
    endif()
    file(GLOB_RECURSE names RELATIVE ${${from}} ${${from}}/*)
    string(COMPARE EQUAL "${from}" GENERATED generated)
    foreach(name IN LISTS names)
        if(name STREQUAL "manifest.json" OR name MATCHES "^fonts/" OR name MATCHES "\\.part$" OR name MATCHES "\\.svg$")
            continue()
        endif()
        if(WITHOUT_CARDS AND generated AND name MATCHES "^cards/")
            continue()
        endif()
        get_filename_component(folder ${OUT}/${name} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY_FILE ${${from}}/${name} ${OUT}/${name})
    endforeach()
endforeach()
