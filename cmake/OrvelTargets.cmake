# A library made of every .cpp below a folder. A folder without sources yet
# gets an empty one, so the targets exist from the first commit on.
function(orvel_glob_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    set(sources ${CMAKE_BINARY_DIR}/generated/${name}_empty.cpp)
    file(WRITE ${sources} "// ${dir} has no sources yet.\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ORVEL_WARNINGS})
endfunction()

# Compile definitions every test, tool and benchmark may use to find data.
function(orvel_data_paths target)
  target_compile_definitions(${target} PRIVATE
    ORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ORVEL_SHARED_DIR="${ORVEL_SHARED_DIR}"
    ORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()
