# Bakes the card portraits into the generated asset folder with `vostrel --tool bake_card_portraits` on the
# offscreen GL driver, then the cards' artwork and thumbnails from them (`vostrel_assetgen --cards`), unless
# the stamp says that neither the generated models nor the baker and card recipe changed since the last
# bake and every picture is there. A failed step warns and leaves no stamp, so the next build tries again;
# the game shows its fallbacks meanwhile.
# Run as: cmake -DPROGRAM=vostrel -DASSETGEN=vostrel_assetgen -DGENERATED=dir -DSPECIES=a,b,... -DCARDS=n
#         -DBAKER="files" -DSTAMP=file -P bake_card_portraits.cmake
set(inputs)
file(GLOB models LIST_DIRECTORIES false "${GENERATED}/monsters/*")
list(SORT models)
foreach(file IN LISTS models)
    file(SHA256 "${file}" hash)
    file(RELATIVE_PATH name "${GENERATED}" "${file}")
    string(APPEND inputs "${name} ${hash}\n")
endforeach()
string(REPLACE " " ";" baker_files "${BAKER}")
foreach(file IN LISTS baker_files)
    file(SHA256 "${file}" hash)
    get_filename_component(name "${file}" NAME)
    string(APPEND inputs "baker/${name} ${hash}\n")
endforeach()
string(APPEND inputs "species ${SPECIES}\n")

string(REPLACE "," ";" ids "${SPECIES}")
set(complete TRUE)
foreach(id IN LISTS ids)
    if(NOT EXISTS "${GENERATED}/cards/portraits/${id}.png")
        set(complete FALSE)
    endif()
endforeach()
foreach(kind IN ITEMS art thumbs)
    file(GLOB pictures "${GENERATED}/cards/${kind}/*.png")
    list(LENGTH pictures count)
    if(count LESS CARDS)
        set(complete FALSE)
    endif()
endforeach()
if(complete AND EXISTS "${STAMP}")
    file(READ "${STAMP}" old)
    if(old STREQUAL inputs)
        return()
    endif()
endif()

file(REMOVE "${STAMP}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=VOSTREL_ASSETS --unset=VOSTREL_SAVE --unset=VOSTREL_SPECIES
        --unset=VOSTREL_ENEMY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VOSTREL_PROFILE=1
        "VOSTREL_CARD_PORTRAIT=${SPECIES}" "${PROGRAM}" --tool bake_card_portraits
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
string(REGEX MATCH "bake_card_portraits: [^\n]*" timing "${out}")
if(NOT result EQUAL 0)
    message(WARNING "[assets] the card portraits could not be baked (exit ${result}):\n${out}${err}")
    return()
endif()
message(STATUS "[assets] ${timing}")
execute_process(COMMAND "${ASSETGEN}" --cards "${GENERATED}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(WARNING "[assets] the card artwork could not be made (exit ${result}):\n${out}${err}")
    return()
endif()
string(STRIP "${out}" out)
message(STATUS "${out}")
file(WRITE "${STAMP}" "${inputs}")
