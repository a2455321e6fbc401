# glm for the web build: the host's headers, staged by cmake/web.cmake.
if(NOT TARGET glm::glm)
    add_library(glm::glm INTERFACE IMPORTED)
    set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VOSTREL_WEB_INCLUDE}")
endif()
set(glm_FOUND TRUE)
