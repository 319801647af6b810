# Warnings, sanitizers and the small functions every folder uses.

add_compile_options(-Wall -Wextra)

if(QELTRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# qel_add_subsystems(dir...): adds each folder that has a CMakeLists.txt, so a
# subsystem appears in the build the moment its folder gets one.
function(qel_add_subsystems)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# qel_library(name SOURCES ... DEPENDS ...): a static library whose headers are
# included as "subsystem/File.h" from src/.
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()
