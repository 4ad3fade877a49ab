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
function(nomlet_stage_includes layer)
  set(stage "${NOMLET_INCLUDE_STAGE}/${layer}")
  file(MAKE_DIRECTORY "${stage}")
  if(NOT EXISTS "${stage}/${layer}")
    file(CREATE_LINK "${NOMLET_SRC_DIR}/${layer}" "${stage}/${layer}" SYMBOLIC)
  endif()
endfunction()

# nomlet_layer(NAME [DEPS layer...] [LIBS lib...] [SOURCES_GLOB subdir...])
# Builds every .cpp of src/NAME (not of its subfolders unless listed) into nomlet_NAME.
function(nomlet_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;SUBDIRS" ${ARGN})
  nomlet_stage_includes(${name})
  set(dir "${NOMLET_SRC_DIR}/${name}")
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
