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

# The Qt and standard headers nearly every source of ours includes, compiled
# once per build and reused: by every library from qel_pch, by every test
# from qel_pch_tests (GoogleTest added). GCC takes a precompiled header only
# where every macro defined for it is defined alike, so each is made by a
# target of its own that defines nothing beyond QtCore's macro; and only
# headers whose meaning no per-target macro changes belong here (QtTest's
# header, for one, depends on QT_WIDGETS_LIB). A fuzzing build compiles the
# codec with other flags, so it goes without.
set(QEL_PCH_HEADERS <QByteArray> <QList> <QObject> <QString> <QStringList> <QVariant>
  <cstdint> <functional> <memory> <optional> <span> <vector>)
if(QELTRIX_PCH AND QELTRIX_FUZZ)
  message(STATUS "QELTRIX_FUZZ: precompiled headers off")
  set(QELTRIX_PCH OFF)
endif()

# qel_precompiled_headers_owner(name [extra headers...] LIBS ...): the target
# whose precompiled headers others reuse; it compiles nothing else.
function(qel_precompiled_headers_owner name)
  if(NOT QELTRIX_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The owner of the shared precompiled headers.\n")
  endif()
  add_library(${name} STATIC ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${QEL_PCH_HEADERS} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# qel_use_precompiled_headers(target owner): `target` reuses the owner's.
function(qel_use_precompiled_headers target owner)
  if(QELTRIX_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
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
  qel_use_precompiled_headers(${name} qel_pch)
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
  qel_check_includes(faults)
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Libraries that break the floor plan:\n  ${text}")
  endif()
endfunction()

# The libraries `library` may use: those it links, and theirs.
function(qel_reachable library out)
  set(reached "")
  set(pending ${library})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET "${link}" AND NOT link IN_LIST reached)
        get_target_property(linkLevel ${link} QEL_LEVEL)
        if(NOT "${linkLevel}" STREQUAL "linkLevel-NOTFOUND")
          list(APPEND reached ${link})
          list(APPEND pending ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# A header belongs to the library whose sources share its folder. Every
# "folder/File.h" a library's sources (and their headers) include must
# belong to the library itself or to one it may use: an include from a floor
# above fails here even where the linker would not notice.
function(qel_check_includes faultsVar)
  set(faults ${${faultsVar}})
  get_property(libraries GLOBAL PROPERTY QEL_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_target_property(sources ${library} SOURCES)
    get_target_property(sourceDir ${library} SOURCE_DIR)
    set(files "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} OUTPUT_VARIABLE file)
      # Headers are included from src/ ("link/codec/Crc16.h"), or from the
      # project's root for the tools ("sim/SimPanel.h").
      if(file MATCHES "^${PROJECT_SOURCE_DIR}/src/")
        set(includeRoot ${PROJECT_SOURCE_DIR}/src)
      elseif(file MATCHES "^${PROJECT_SOURCE_DIR}/(sim|cli)/")
        set(includeRoot ${PROJECT_SOURCE_DIR})
      else()
        continue()
      endif()
      if(NOT EXISTS ${file})
        continue()
      endif()
      list(APPEND files ${file})
      string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
      if(EXISTS ${header} AND NOT header IN_LIST files)
        list(APPEND files ${header})
      endif()
      file(RELATIVE_PATH relative ${includeRoot} ${file})
      cmake_path(GET relative PARENT_PATH folder)
      set(QEL_FOLDER_${folder} ${library})
    endforeach()
    set(QEL_FILES_${library} ${files})
  endforeach()
  foreach(library IN LISTS libraries)
    qel_reachable(${library} reachable)
    foreach(file IN LISTS QEL_FILES_${library})
      file(STRINGS ${file} includes REGEX "^#include \"[^\"]+/[^\"]+\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
        cmake_path(GET included PARENT_PATH folder)
        set(owner "${QEL_FOLDER_${folder}}")
        if(owner AND NOT owner STREQUAL library AND NOT owner IN_LIST reachable)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
          list(APPEND faults "${shown} (${library}) includes ${included} of ${owner}, which ${library} may not use")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${faultsVar} ${faults} PARENT_SCOPE)
endfunction()
