# Helpers that give every layer the same shape: one library per folder under src/, our warnings,
# and an include root per layer so that a layer sees only the headers of the layers it declares.

set(NOMLET_SRC_DIR "${CMAKE_SOURCE_DIR}/src")
set(NOMLET_INCLUDE_STAGE "${CMAKE_BINARY_DIR}/include-stage")

option(NOMLET_PCH "Precompile the common headers of each target" ON)

# Every layer and test program precompiles the headers nearly all its files include; on a small CI
# machine this is a large part of the build.
function(nomlet_pch target kind)
  if(NOT NOMLET_PCH)
    return()
  endif()
  if(kind STREQUAL "test")
    target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/NomletTestPch.h")
  else()
    target_precompile_headers(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/NomletPch.h")
  endif()
endfunction()

function(nomlet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 reports overlapping, oversized or out-of-bounds copies inside std::string code that
  # cannot happen (GCC bug 105329); the warnings stay on for other compilers.
  # The clang fuzz build reports its warnings without failing on them; the GCC builds enforce them.
  if(NOMLET_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
  endif()
endfunction()

# Each layer gets its own include root holding a single link named after the layer, so that
# "#include \"config/Tables.h\"" resolves only for targets that link nomlet_config.
#
# nomlet_stage_includes(NAME [DIR path] [EXCLUDE subfolder...])
# DIR is the layer's folder under src/ (NAME by default; "engine/ui" for a library built from a
# subfolder). A folder with EXCLUDEd subfolders (each its own library with its own root) is staged
# as a real folder of links, one per entry, so that the excluded ones stay out of sight; the
# headers are globbed with CONFIGURE_DEPENDS so that a new one gets its link.
function(nomlet_stage_includes name)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  set(stage "${NOMLET_INCLUDE_STAGE}/${name}")
  set(link "${stage}/${ARG_DIR}")
  set(source "${NOMLET_SRC_DIR}/${ARG_DIR}")
  get_filename_component(link_parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT ARG_EXCLUDE)
    if(NOT EXISTS "${link}")
      file(CREATE_LINK "${source}" "${link}" SYMBOLIC)
    endif()
    return()
  endif()
  # An earlier configure may have made the whole folder one link.
  if(IS_SYMLINK "${link}")
    file(REMOVE "${link}")
  endif()
  file(MAKE_DIRECTORY "${link}")
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*")
  foreach(entry IN LISTS entries)
    if(entry IN_LIST ARG_EXCLUDE OR EXISTS "${link}/${entry}" OR IS_SYMLINK "${link}/${entry}")
      continue()
    endif()
    file(CREATE_LINK "${source}/${entry}" "${link}/${entry}" SYMBOLIC)
  endforeach()
  # Links of entries that left the folder would keep stale headers visible.
  file(GLOB staged LIST_DIRECTORIES true RELATIVE "${link}" "${link}/*")
  foreach(entry IN LISTS staged)
    if(entry IN_LIST ARG_EXCLUDE OR NOT EXISTS "${source}/${entry}")
      file(REMOVE "${link}/${entry}")
    endif()
  endforeach()
endfunction()

# nomlet_layer(NAME [DIR path] [DEPS layer...] [LIBS lib...] [SUBDIRS subdir...] [EXCLUDE subdir...])
# Builds every .cpp of src/DIR (DIR is NAME by default; not its subfolders unless listed) into
# nomlet_NAME. EXCLUDE names subfolders that are libraries of their own: their headers stay out of
# this layer's include root.
function(nomlet_layer name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LIBS;SUBDIRS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  nomlet_stage_includes(${name} DIR ${ARG_DIR} EXCLUDE ${ARG_EXCLUDE})
  set(dir "${NOMLET_SRC_DIR}/${ARG_DIR}")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS "${dir}/${sub}/*.cpp")
    list(APPEND sources ${sub_sources})
  endforeach()
  set(target nomlet_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${NOMLET_INCLUDE_STAGE}/${name}")
    nomlet_warnings(${target})
    nomlet_pch(${target} lib)
    foreach(dep IN LISTS ARG_DEPS)
      target_link_libraries(${target} PUBLIC nomlet_${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${NOMLET_INCLUDE_STAGE}/${name}")
    foreach(dep IN LISTS ARG_DEPS)
      target_link_libraries(${target} INTERFACE nomlet_${dep})
    endforeach()
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# nomlet_layer_tests(LAYER [LIBS lib...]): every .cpp under tests/LAYER becomes one test program.
function(nomlet_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${layer}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target test_${layer})
  add_executable(${target} ${sources})
  nomlet_warnings(${target})
  target_link_libraries(${target} PRIVATE nomlet_${layer} nomlet_testsupport GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  nomlet_pch(${target} test)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
endfunction()
