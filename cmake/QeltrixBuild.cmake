# Warnings, sanitizers and the small functions every folder uses.

add_compile_options(-Wall -Wextra)

if(QELTRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# qel_add_subsystems(dir...): adds each named folder; a name without its
# folder is an error, not a subsystem silently left out.
function(qel_add_subsystems)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}: named as a subsystem but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# The floors, lowest first (src/CMakeLists.txt says what stands on each).
set(QEL_LEVELS base codec core domain widgets ui application tools)

# qel_library(name LEVEL floor SOURCES ... DEPENDS ... [SIDEWAYS ...]): a
# static library whose headers are included as "subsystem/File.h" from src/.
# DEPENDS are libraries of lower floors (and outside libraries); SIDEWAYS are
# libraries of the same floor that this one may use. qel_check_levels()
# enforces both once every library is known.
function(qel_library name)
  cmake_parse_arguments(ARG "" "LEVEL" "SOURCES;DEPENDS;SIDEWAYS" ${ARGN})
  list(FIND QEL_LEVELS "${ARG_LEVEL}" level)
  if(level LESS 0)
    message(FATAL_ERROR "qel_library(${name}): LEVEL must be one of ${QEL_LEVELS}, not '${ARG_LEVEL}'")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_SIDEWAYS})
  set_target_properties(${name} PROPERTIES QEL_LEVEL ${level} QEL_SIDEWAYS "${ARG_SIDEWAYS}")
  set_property(GLOBAL APPEND PROPERTY QEL_LIBRARIES ${name})
endfunction()

# Fails the configure step on a library that links one of a higher floor, or
# one of its own floor that it did not name as SIDEWAYS. Links added later
# with target_link_libraries are checked too.
function(qel_check_levels)
  get_property(libraries GLOBAL PROPERTY QEL_LIBRARIES)
  set(faults "")
  foreach(library IN LISTS libraries)
    get_target_property(level ${library} QEL_LEVEL)
    get_target_property(sideways ${library} QEL_SIDEWAYS)
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT TARGET "${link}")
        continue()
      endif()
      get_target_property(linkLevel ${link} QEL_LEVEL)
      if("${linkLevel}" STREQUAL "linkLevel-NOTFOUND")
        continue()
      endif()
      list(GET QEL_LEVELS ${level} floor)
      list(GET QEL_LEVELS ${linkLevel} linkFloor)
      if(linkLevel GREATER level)
        list(APPEND faults "${library} (${floor}) uses ${link} (${linkFloor}), a floor above it")
      elseif(linkLevel EQUAL level AND NOT link IN_LIST sideways)
        list(APPEND faults "${library} uses ${link} on its own floor (${floor}) without naming it in SIDEWAYS")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Libraries that break the floor plan:\n  ${text}")
  endif()
endfunction()
