# nlohmann_json for the web build: the host's headers, staged by cmake/web.cmake.
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${VOSTREL_WEB_INCLUDE}")
endif()
set(nlohmann_json_FOUND TRUE)
