# The pages under ui/ are built into the binary: each file becomes a byte
# array in one generated source, looked up by its path below ui/.
file(GLOB_RECURSE ORVEL_UI_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/*)
set(ORVEL_UI_SOURCE ${CMAKE_BINARY_DIR}/generated/ui_assets.cpp)
add_custom_command(
  OUTPUT ${ORVEL_UI_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DUI_DIR=${CMAKE_SOURCE_DIR}/ui -DOUT=${ORVEL_UI_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_ui.cmake
  DEPENDS ${ORVEL_UI_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_ui.cmake
  COMMENT "Embedding ui/")
add_library(orvel_ui STATIC ${ORVEL_UI_SOURCE})
target_include_directories(orvel_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
